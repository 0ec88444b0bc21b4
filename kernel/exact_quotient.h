/* Internal to the kernel: quotients by a divisor fixed for a call, from a
 * multiply and a shift. Matching a held list takes a quotient per entry,
 * which the division instruction made a fifth slower (docs/performance.md,
 * "Held nodes"). */
#ifndef DISTRELAX_EXACT_QUOTIENT_H
#define DISTRELAX_EXACT_QUOTIENT_H

#include <stdint.h>

/* n / divisor for 0 <= n < 2^31 is (n * multiplier) >> shift. */
struct ExactDivisor {
    uint64_t multiplier;
    int32_t shift;
};

/* For divisor >= 1: with L the bits of divisor - 1 and shift 31 + L, the
 * multiplier is 2^shift / divisor rounded up, at most 2^32 + 1, so the
 * product stays below 2^64; it is off 2^shift / divisor by less than
 * 2^L / divisor, which keeps every n below 2^31 at its quotient
 * (Granlund and Montgomery, 1994, Theorem 4.2). A divisor of 2^31 or
 * more has quotient 0 for every such n. */
inline ExactDivisor exactDivisor(int64_t divisor)
{
    ExactDivisor d = {0, 0};
    if (divisor >= ((int64_t)1 << 31))
        return d;
    int32_t bits = 0;
    while (((int64_t)1 << bits) < divisor)
        ++bits;
    d.shift = 31 + bits;
    d.multiplier = (((uint64_t)1 << d.shift) + (uint64_t)divisor - 1) / (uint64_t)divisor;
    return d;
}

inline int32_t exactQuotient(int32_t n, ExactDivisor d)
{
    return (int32_t)(((uint64_t)n * d.multiplier) >> d.shift);
}

#endif
