#pragma once
// The one place the library talks to ARPACK: its implicitly restarted Lanczos
// iteration for symmetric problems, driven through reverse communication
// (dsaupd, then dseupd for the Ritz vectors). The caller applies the
// operators; no ARPACK state outlives a call.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace utilities::linalg::sparse_eigen_solver {

// ARPACK's computational modes for A x = lambda M x.
enum class ArpackMode {
    Standard = 1,       // M is the identity; op: y = A x
    RegularInverse = 2, // op: y = M^-1 A x, and x := A x (ARPACK reuses it); mass: y = M x
    ShiftInvert = 3,    // op: y = (A - sigma M)^-1 M x; shiftedSolve: y = (A - sigma M)^-1 b; mass: y = M x
                        // (without mass, M is the identity and shiftedSolve is not used)
};

struct SymmetricArpackProblem
{
    int n = 0;
    int nev = 1;
    int ncv = 0;                // Lanczos basis size, nev < ncv <= n
    const char* which = "LM";   // "LM", "SM", "LA", "SA" or "BE" of the operator's eigenvalues
    ArpackMode mode = ArpackMode::Standard;
    double sigma = 0.0;         // shift of ShiftInvert
    double tolerance = 0.0;     // 0: machine precision
    int maxIterations = 300;    // restarts of the Lanczos iteration
    std::span<const double> start; // initial residual of n values; empty: ARPACK's own random vector

    std::function<void(double* x, double* y)> op;
    std::function<void(const double* b, double* y)> shiftedSolve;
    std::function<void(const double* x, double* y)> mass;
};

struct SymmetricArpackResult
{
    std::vector<double> values;  // of the pencil (A, M), ascending
    std::vector<double> vectors; // n values per eigenvalue, in the order of `values`
};

// 0 with nev eigenpairs; -1 for invalid sizes, an ARPACK error or fewer than
// nev converged pairs (result left empty). Exceptions of the operators
// propagate after ARPACK's state is dropped. Calls are serialised: ARPACK
// keeps its iteration state in static storage.
std::int32_t solveSymmetricEigenproblem(const SymmetricArpackProblem& problem, SymmetricArpackResult& result);

} // namespace utilities::linalg::sparse_eigen_solver
