// The few library routines the compiler emits calls to for block copies and
// clears. Nothing else: any other library call leaves an undefined symbol and
// fails the link on purpose. Written with string instructions so the compiler
// cannot turn them back into calls to themselves; DS = ES and DF clear hold in
// the tiny model.
#include <stddef.h>

extern "C" {

void* memset(void* dst, int value, size_t n) {
    void* d = dst;
    asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(value) : "memory");
    return dst;
}

void* memcpy(void* dst, const void* src, size_t n) {
    void* d = dst;
    asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(n) : : "memory");
    return dst;
}

void* memmove(void* dst, const void* src, size_t n) {
    if (dst <= src || static_cast<const char*>(src) + n <= dst) return memcpy(dst, src, n);
    // Overlap with the source below: copy from the top down.
    void* d = static_cast<char*>(dst) + n - 1;
    const void* s = static_cast<const char*>(src) + n - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
    return dst;
}

}  // extern "C"
