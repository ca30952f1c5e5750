// Preloaded into a program to make one allocation fail: every malloc of exactly
// TARN_FAIL_MALLOC_SIZE bytes returns null, as an allocator out of memory does.
#include <errno.h>
#include <stdlib.h>

extern "C" void* __libc_malloc(size_t size);

extern "C" void* malloc(size_t size) {
    static size_t failing = 0;
    static bool read = false;
    if (!read) {
        read = true; // getenv allocates nothing
        const char* text = getenv("TARN_FAIL_MALLOC_SIZE");
        failing = text != nullptr ? (size_t)strtoull(text, nullptr, 10) : 0;
    }
    if (failing != 0 && size == failing) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
