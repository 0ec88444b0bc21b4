/* The per-node numerics against their worked numbers. */
#include <gtest/gtest.h>

#include <math.h>

#include "distrelax_kernel.h"

namespace {

// One node and its four neighbours. With a = c - up, b = down - c, e = c - left and f = right - c,
// gradPlus sums the squares of the positive parts of a and e and the negative parts of b and f;
// gradMinus takes the opposite parts.
struct NormCase {
    const char *name;
    double c, up, down, left, right;
    double gradPlus, gradMinus;
};

TEST(UpwindGradientNorms, WorkedNumbers)
{
    const NormCase cases[] = {
        {"strict local minimum", 0, 1, 1, 1, 1, 0, 2},
        {"strict local maximum", 0, -1, -1, -1, -1, 2, 0},
        /* The Godunov form would give gradPlus = 1 here. */
        {"ridge along the rows", 0, -1, -1, 0, 0, sqrt(2.0), 0},
        {"unit ramp", 5, 4, 6, 5, 5, 1, 1},
        {"unit ramp along columns", 5, 5, 5, 6, 4, 1, 1},
        {"centre of 3x3", 1, 0, 0, 0, 0, 2, 0},
    };
    // Exact comparison works because the sums of squares here are small integers (0, 1, 2, 4) and
    // sqrt is correctly rounded, so even sqrt(2.0) must agree to the last bit.
    for (const NormCase &k : cases) {
        GradientNorms g = upwindGradientNorms(k.c, k.up, k.down, k.left, k.right);
        EXPECT_EQ(g.gradPlus, k.gradPlus) << k.name;
        EXPECT_EQ(g.gradMinus, k.gradMinus) << k.name;
    }
}

TEST(UpwindGradientNorms, SumsAllFourOneSidedTerms)
{
    /* a = 3, b = -4, e = 0, f = 0: plus takes pos(a) and neg(b). */
    GradientNorms g = upwindGradientNorms(0, -3, -4, 0, 0);
    // 3*3 + 4*4 = 25, whose root is 5; keeping just the larger term of the axis would give 4.
    EXPECT_EQ(g.gradPlus, 5.0);
    EXPECT_EQ(g.gradMinus, 0.0);
}

struct SignCase {
    const char *name;
    double value, bandWidth, expected;
};

TEST(SmoothedSign, WorkedNumbers)
{
    // In the band the expected value is (105x - 175x^3 + 147x^5 - 45x^7) / 32 with x = value /
    // bandWidth. For x = 0.5 that is 34.8671875 / 32 = 1.089599609375, exact in binary.
    const SignCase cases[] = {
        {"exact positive", 3, 0, 1},
        {"exact negative", -1e-300, 0, -1},
        {"exact zero", 0, 0, 0},
        {"exact negative zero", -0.0, 0, 0},
        {"zero in a band", 0, 1.5, 0},
        {"zero in a negative band", 0, -3, 0},
        {"x = 0.5", 1, 2, 1.089599609375},
        {"x = 0.25", 0.5, 2, 0.7392635345458984375},
        {"negative width reverses", 1, -2, -1.089599609375},
        {"x = 1 exactly", 2, 2, 1},
        {"x = -1 exactly", -2, 2, -1},
        {"beyond the band", 7, 2, 1},
        {"beyond, below", -7, 2, -1},
        {"x = -0.5", -1, 2, -1.089599609375},
    };
    for (const SignCase &k : cases)
        EXPECT_EQ(smoothedSign(k.value, k.bandWidth), k.expected) << k.name;
}

TEST(SmoothedSign, PeaksAboveOneInsideTheBand)
{
    // The polynomial's slope is proportional to (1 - x^2)^2 * (1 - 3x^2), so it peaks at
    // 1/sqrt(3), near 1.107. That x is rounded, hence the tolerance.
    double x = 1 / sqrt(3.0);
    EXPECT_NEAR(smoothedSign(x, 1.0), 23 / (12 * sqrt(3.0)), 1e-15);
    EXPECT_GT(smoothedSign(0.4, 1.0), 1.0);
    EXPECT_LT(smoothedSign(0.39, 1.0), 1.0);
}

/* The degree-7 term overflows for |x| beyond about 2.6e44; the sign must
 * still be exactly +-1 there rather than inf * 0 = NaN. */
TEST(SmoothedSign, FarOutsideTheBandIsExact)
{
    // 1e-10 over 1e-60 gives 1e50, whose seventh power overflows; 1e300 over 1e-60 is already
    // infinite as a ratio.
    const double values[] = {1.0, -1.0, 1e-10, -3e5, 1e300, -INFINITY, INFINITY};
    for (double v : values) {
        EXPECT_EQ(smoothedSign(v, 1e-60), v > 0 ? 1.0 : -1.0) << v;
        EXPECT_EQ(smoothedSign(v, -1e-60), v > 0 ? -1.0 : 1.0) << v;
    }
}

TEST(SmoothedSign, NaNRatioGivesNaN)
{
    EXPECT_TRUE(isnan(smoothedSign(NAN, 1.5)));
    EXPECT_TRUE(isnan(smoothedSign(1.0, NAN)));
    EXPECT_TRUE(isnan(smoothedSign(INFINITY, INFINITY)));
    EXPECT_EQ(smoothedSign(NAN, 0), 0.0); /* exact sign: neither > nor < 0 */
    // 5 / INFINITY is 0, the middle of the band, not a NaN.
    EXPECT_EQ(smoothedSign(5.0, INFINITY), 0.0);
}

// expected is read only when fits is 1; the zeros in the other rows are filler.
struct TruncCase {
    double value;
    int fits;
    int32_t expected;
};

/* The range rule, and the truncation it guards (both the gateway's count
 * and the held entries convert so). */
TEST(TruncatesToInt32, TowardZeroWithinRange)
{
    const TruncCase cases[] = {
        {2.9, 1, 2},
        {-2.9, 1, -2},
        {-0.5, 1, 0},
        {6.9, 1, 6},
        {2147483647.0, 1, 2147483647},
        {2147483647.9, 1, 2147483647},
        {-2147483648.0, 1, INT32_MIN},
        {-2147483648.9, 1, INT32_MIN},
        {2147483648.0, 0, 0},
        {-2147483649.0, 0, 0},
        {3e9, 0, 0},
        {NAN, 0, 0},
        {INFINITY, 0, 0},
        {-INFINITY, 0, 0},
    };
    for (const TruncCase &k : cases) {
        EXPECT_EQ(truncatesToInt32(k.value), k.fits != 0) << k.value;
        // Converting a double whose truncated value is outside int32_t is undefined behaviour, so
        // the cast runs only for rows that fit.
        if (k.fits) {
            EXPECT_EQ((int32_t)k.value, k.expected) << k.value;
        }
    }
}

} // namespace
