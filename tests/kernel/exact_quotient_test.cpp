/* Quotients from a multiply and a shift against the division instruction,
 * where an error would show: at and around multiples of the divisor, at
 * the top of the range, and for the divisors the shapes give (one row,
 * powers of two and their neighbours, a page of 2^31 nodes or more). */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "exact_quotient.h"

TEST(ExactQuotient, MatchesDivisionAroundEveryMultipleTried)
{
    const int64_t top = ((int64_t)1 << 31) - 1;
    const int64_t divisors[] = {1,       2,         3,          7,          62,         64,
                                65,      1000,      65535,      65536,      65537,      46341,
                                1 << 30, (1 << 30) + 1, top - 1, top,       top + 1,    (int64_t)1 << 40};
    std::mt19937 random(7);
    for (int64_t d : divisors) {
        std::vector<int64_t> numerators = {0, 1, top, top - 1};
        for (int64_t m : {(int64_t)1, (int64_t)2, (int64_t)3, top / d, top / d - 1})
            for (int64_t delta : {-1, 0, 1})
                numerators.push_back(m * d + delta);
        for (int n = 0; n < 1000; ++n)
            numerators.push_back((int64_t)(random() % (uint32_t)(top + 1)));
        const ExactDivisor divisor = exactDivisor(d);
        for (int64_t n : numerators) {
            if (n < 0 || n > top)
                continue;
            EXPECT_EQ(exactQuotient((int32_t)n, divisor), n / d) << n << " / " << d;
        }
    }
}
