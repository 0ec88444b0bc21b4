/* Internal to the kernel: held nodes named by a word of bits, a bit for
 * each column of a row (held/slab_restore.cpp) or for each of 64 rows of
 * a column (the columns' bitmaps of both restores). */
#ifndef DISTRELAX_HELD_BITS_H
#define DISTRELAX_HELD_BITS_H

#include <stdint.h>

#include "sweep_run.h"

/* The index of the lowest set bit of bits != 0. */
inline int32_t lowestBit(uint64_t bits)
{
#if defined(__GNUC__)
    return __builtin_ctzll(bits);
#else
    int32_t c = 0;
    while (!(bits & 1u)) {
        bits >>= 1;
        ++c;
    }
    return c;
#endif
}

/* Held nodes keep the value they had: node first + b, for each set bit
 * b of a column's bitmap word, gets back its value from now.read. */
inline void putBackRowsOfWord(BufferPair now, int64_t first, uint64_t bits)
{
    for (; bits != 0; bits &= bits - 1) {
        const int64_t node = first + lowestBit(bits);
        now.write[node] = now.read[node];
    }
}

#endif
