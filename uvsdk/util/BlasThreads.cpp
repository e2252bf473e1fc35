#include "uvsdk/util/BlasThreads.h"

#include <mutex>

extern "C" {
void openblas_set_num_threads(int count);
int openblas_get_num_threads(void);
int omp_get_max_threads(void);
void omp_set_num_threads(int count);
}

namespace utilities::blas {

namespace {

struct Scopes {
    std::mutex mutex;
    int depth = 0;
    int hostThreads = 1;
};

Scopes& scopes()
{
    static Scopes instance;
    return instance;
}

} // namespace

SingleThreadedScope::SingleThreadedScope() : ompThreads_(omp_get_max_threads())
{
    omp_set_num_threads(1);
    Scopes& s = scopes();
    const std::lock_guard lock(s.mutex);
    if (s.depth++ == 0) {
        s.hostThreads = openblas_get_num_threads();
        if (s.hostThreads != 1)
            openblas_set_num_threads(1);
    }
}

SingleThreadedScope::~SingleThreadedScope()
{
    Scopes& s = scopes();
    const std::lock_guard lock(s.mutex);
    if (--s.depth == 0 && s.hostThreads != 1)
        openblas_set_num_threads(s.hostThreads);
    omp_set_num_threads(ompThreads_);
}

} // namespace utilities::blas
