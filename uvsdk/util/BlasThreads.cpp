#include "uvsdk/util/BlasThreads.h"

#include <mutex>

extern "C" {
void openblas_set_num_threads(int count);
int openblas_get_num_threads(void);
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

SingleThreadedScope::SingleThreadedScope()
{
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
}

} // namespace utilities::blas
