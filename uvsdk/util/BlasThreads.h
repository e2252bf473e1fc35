#pragma once
// The library's own parallelism runs its work on its worker pool; OpenBLAS
// threads and the OpenMP teams of the sparse Cholesky inside that work only
// oversubscribe the cores and spin-wait (a Tutte embedding of 20k triangles
// took 25 times as long). While a scope is open, BLAS and LAPACK run on one
// thread (nested and concurrent scopes count as one; the host's setting comes
// back when the last one closes) and so do OpenMP regions started by the
// scope's own thread. The solvers, the eigen solver and the mixture fit open
// one, and so does every entry point of the C interface.

namespace utilities::blas {

class SingleThreadedScope {
public:
    SingleThreadedScope();
    ~SingleThreadedScope();
    SingleThreadedScope(const SingleThreadedScope&) = delete;
    SingleThreadedScope& operator=(const SingleThreadedScope&) = delete;

private:
    int ompThreads_;
};

} // namespace utilities::blas
