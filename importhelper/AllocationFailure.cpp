// In the helper, an allocation that fails ends the process: the limit it hit
// is the one the program set. A library that carries on without the memory
// it asked for (libhdf5 does, on sizes read from a crafted file) would pass
// the file on to the program, which has no such limit and would get it.
// Sanitizer builds leave the allocator to the runtime, which the program
// tells the same through its options.
#include "zdkqt/helperprocess/HelperProtocol.h"
#include "zdkqt/helperprocess/SanitizerBuild.h"

#include <cstddef>

#include <unistd.h>

#if !ATELION_SANITIZER_BUILD

extern "C" {

void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

namespace {

void* orEnd(void* block, bool wanted)
{
    if (block == nullptr && wanted)
        _exit(Zdk::HelperProtocol::ExitOutOfMemory);
    return block;
}

} // namespace

void* malloc(std::size_t size)
{
    return orEnd(__libc_malloc(size), size != 0);
}

void* calloc(std::size_t count, std::size_t size)
{
    return orEnd(__libc_calloc(count, size), count != 0 && size != 0);
}

void* realloc(void* block, std::size_t size)
{
    return orEnd(__libc_realloc(block, size), size != 0);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    return orEnd(__libc_memalign(alignment, size), size != 0);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return orEnd(__libc_memalign(alignment, size), size != 0);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL
    *block = orEnd(__libc_memalign(alignment, size), size != 0);
    return 0;
}

} // extern "C"

#endif
