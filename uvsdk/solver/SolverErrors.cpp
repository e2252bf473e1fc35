#include "uvsdk/solver/SolverErrors.h"

namespace utilities::linalg::solver_error {

const char* text(std::int32_t code)
{
    switch (code) {
    case 0:
        return "no error";
    case -1:
        return "input inconsistent";
    case -2:
        return "not enough memory";
    case -3:
        return "reordering problem";
    case -4:
        return "Zero pivot, numerical factorization or iterative refinement problem.If the error appears during the "
               "solution phase, try to change the pivoting perturbation(iparm[9]) and also increase the number of "
               "iterative refinement steps.If it does not help, consider changing the scaling, matching and pivoting "
               "options(iparm[10], iparm[12], iparm[20])";
    case -5:
        return "unclassified(internal) error";
    case -6:
        return "reordering failed(matrix types 11 and 13 only)";
    case -7:
        return "diagonal matrix is singular";
    case -8:
        return "32 - bit integer overflow problem";
    case -9:
        return "not enough memory for OOC";
    case -10:
        return "error opening OOC files";
    case -11:
        return "read / write error with OOC files";
    case -12:
        return "(pardiso_64 only) pardiso_64 called from 32 - bit library";
    case -13:
        return "interrupted by the(user - defined) mkl_progress function";
    case -15:
        return "internal error which can appear for iparm[23] = 10 and iparm[12] = 1. Try switch matching off(set "
               "iparm[12] = 0 and rerun.)";
    default:
        return "developer warning : unknown pardiso error code, fix me!!!";
    }
}

} // namespace utilities::linalg::solver_error
