#include "uvsdk/solver/SymmetricArpack.h"

#include "uvsdk/util/BlasThreads.h"

#include <arpack/arpack.h>

#include <algorithm>
#include <mutex>
#include <numeric>

namespace utilities::linalg::sparse_eigen_solver {

namespace {

// dsaupd and dseupd keep their iteration state in static storage.
std::mutex& arpackMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool sizesValid(const SymmetricArpackProblem& p)
{
    if (p.n < 2 || p.nev < 1 || p.nev >= p.n || p.ncv <= p.nev || p.ncv > p.n || p.maxIterations < 1)
        return false;
    if (!p.start.empty() && p.start.size() != static_cast<std::size_t>(p.n))
        return false;
    if (!p.op)
        return false;
    if (p.mode == ArpackMode::RegularInverse && !p.mass)
        return false;
    return p.mode != ArpackMode::ShiftInvert || !p.mass || p.shiftedSolve;
}

} // namespace

std::int32_t solveSymmetricEigenproblem(const SymmetricArpackProblem& p, SymmetricArpackResult& result)
{
    result = {};
    if (!sizesValid(p))
        return -1;

    const std::size_t n = static_cast<std::size_t>(p.n);
    const std::size_t ncv = static_cast<std::size_t>(p.ncv);
    const int lworkl = p.ncv * (p.ncv + 8);
    std::vector<double> resid(n, 0.0);
    std::vector<double> v(n * ncv, 0.0);
    std::vector<double> workd(3 * n, 0.0);
    std::vector<double> workl(static_cast<std::size_t>(lworkl), 0.0);
    a_int iparam[11] = {};
    a_int ipntr[11] = {};
    iparam[0] = 1; // exact shifts
    iparam[2] = p.maxIterations;
    iparam[6] = static_cast<a_int>(p.mode);
    a_int info = 0;
    if (!p.start.empty()) {
        std::copy(p.start.begin(), p.start.end(), resid.begin());
        info = 1;
    }
    const bool generalized = p.mode != ArpackMode::Standard && p.mass;
    const char* bmat = generalized ? "G" : "I";

    std::lock_guard lock(arpackMutex());
    const utilities::blas::SingleThreadedScope blas;
    a_int ido = 0;
    for (;;) {
        dsaupd_c(&ido, bmat, p.n, p.which, p.nev, p.tolerance, resid.data(), p.ncv, v.data(), p.n, iparam, ipntr,
                 workd.data(), workl.data(), lworkl, &info);
        // ipntr holds Fortran (1-based) offsets into workd.
        double* x = workd.data() + (ipntr[0] - 1);
        double* y = workd.data() + (ipntr[1] - 1);
        if (ido == -1 || ido == 1) {
            if (p.mode == ArpackMode::ShiftInvert && generalized && ido == 1)
                p.shiftedSolve(workd.data() + (ipntr[2] - 1), y);
            else
                p.op(x, y);
        } else if (ido == 2) {
            p.mass(x, y);
        } else {
            break;
        }
    }
    if (info < 0 || iparam[4] < p.nev)
        return -1;

    std::vector<a_int> select(ncv, 0);
    std::vector<double> values(static_cast<std::size_t>(p.nev), 0.0);
    std::vector<double> vectors(n * static_cast<std::size_t>(p.nev), 0.0);
    a_int einfo = 0;
    dseupd_c(1, "A", select.data(), values.data(), vectors.data(), p.n, p.sigma, bmat, p.n, p.which, p.nev,
             p.tolerance, resid.data(), p.ncv, v.data(), p.n, iparam, ipntr, workd.data(), workl.data(), lworkl,
             &einfo);
    if (einfo != 0)
        return -1;

    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) { return values[l] < values[r]; });
    result.values.reserve(values.size());
    result.vectors.reserve(vectors.size());
    for (const std::size_t k : order) {
        result.values.push_back(values[k]);
        result.vectors.insert(result.vectors.end(), vectors.begin() + static_cast<std::ptrdiff_t>(k * n),
                              vectors.begin() + static_cast<std::ptrdiff_t>((k + 1) * n));
    }
    return 0;
}

} // namespace utilities::linalg::sparse_eigen_solver
