#pragma once
// The library's own parallelism runs its work on its worker pool; OpenBLAS
// threads inside that work only oversubscribe the cores and spin-wait in
// the sparse solves. While a scope is open (nested and concurrent scopes
// count as one) BLAS and LAPACK run on one thread; the host's setting comes
// back when the last scope closes.

namespace utilities::blas {

class SingleThreadedScope {
public:
    SingleThreadedScope();
    ~SingleThreadedScope();
    SingleThreadedScope(const SingleThreadedScope&) = delete;
    SingleThreadedScope& operator=(const SingleThreadedScope&) = delete;
};

} // namespace utilities::blas
