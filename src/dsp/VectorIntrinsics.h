#pragma once

// The vector instructions of the signal loops: the four-lane SSE2 forms wherever the compiler
// targets them, and the eight-lane forms where they can be compiled (x86-64 with GCC or clang;
// OVRA_WIDE_VECTORS is then 1), which a loop runs only when widevectors::available() says the
// processor has them.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define OVRA_WIDE_VECTORS 1
#else
#define OVRA_WIDE_VECTORS 0
#endif
