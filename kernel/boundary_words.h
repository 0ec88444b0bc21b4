/* Internal to the kernel: boundary words borrowed and given back.
 *
 * The module has no memory of its own but the two buffers, and some
 * sweeps need a little more: a joined span of short columns overwrites
 * the boundary rows between them (column_vector.h), and a held sweep
 * keeps a row's place in the list, or which of its columns hold an entry,
 * in words of the boundary (held/). They rely on one invariant: no column
 * kernel writes a boundary word, both buffers hold the same boundary
 * values, and a word is borrowed only while no sweep reads it as a value;
 * before anything does, it gets its value back, bit for bit, from where
 * it was kept or from the other buffer.
 *
 * Every copy here is of bytes: a boundary value may be a signalling NaN,
 * which a copy through a floating-point register might quieten, and a
 * word of bookkeeping is no double at all. */
#ifndef DISTRELAX_BOUNDARY_WORDS_H
#define DISTRELAX_BOUNDARY_WORDS_H

#include <stdint.h>
#include <string.h>

inline void copyWord(double *to, const double *from) { memcpy(to, from, sizeof *to); }

inline void swapWords(double *a, double *b)
{
    uint64_t x, y;
    memcpy(&x, a, sizeof x);
    memcpy(&y, b, sizeof y);
    memcpy(a, &y, sizeof y);
    memcpy(b, &x, sizeof x);
}

/* A borrowed word read as bookkeeping of type T, and T written into one. */
template <class T>
T loadFromWord(const double *word)
{
    static_assert(sizeof(T) == sizeof(double), "a row's bookkeeping is one boundary word");
    T value;
    memcpy(&value, word, sizeof value);
    return value;
}

template <class T>
void storeInWord(double *word, T value)
{
    static_assert(sizeof(T) == sizeof(double), "a row's bookkeeping is one boundary word");
    memcpy(word, &value, sizeof value);
}

#endif
