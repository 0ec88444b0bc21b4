/* The sweep of one column with AVX-512 (F and DQ), eight nodes at a time.
 * This file alone is compiled with AVX-512 enabled; it runs only after the
 * CPU and the OS have been found to support it.
 *
 * The column code works with masks that are vectors: every lane all ones
 * or all zeros, usable in bitwise operations. AVX-512 compares give mask
 * registers instead, so each compare is widened to such a vector and each
 * test or select narrows it again, by the sign bit of every lane; the
 * tests of whole vectors in the one-sided runs and the record of NaNs keep
 * to mask registers (VectorTests below). */
#include <immintrin.h>

#include "column_vector.h"

namespace {

struct Avx512 {
    typedef __m512d Reg;
    static const int width = 8;
    static const __mmask8 allLanes = 0xFF;
    static Reg load(const double *p) { return _mm512_loadu_pd(p); }
    static void store(double *p, Reg v) { _mm512_storeu_pd(p, v); }
    static Reg set1(double x) { return _mm512_set1_pd(x); }
    static Reg zero() { return _mm512_setzero_pd(); }
    static Reg add(Reg a, Reg b) { return _mm512_add_pd(a, b); }
    static Reg sub(Reg a, Reg b) { return _mm512_sub_pd(a, b); }
    static Reg mul(Reg a, Reg b) { return _mm512_mul_pd(a, b); }
    static Reg div(Reg a, Reg b) { return _mm512_div_pd(a, b); }
    /* Square root, max and min through their zero-masking forms with every
     * lane on: the same instructions, unmasked, but GCC 12's plain forms
     * pass an undefined vector that its own warnings then flag. */
    static Reg sqrt(Reg a) { return _mm512_maskz_sqrt_pd(allLanes, a); }
    /* The second operand where either is NaN, as maxpd and minpd. */
    static Reg max(Reg a, Reg b) { return _mm512_maskz_max_pd(allLanes, a, b); }
    static Reg min(Reg a, Reg b) { return _mm512_maskz_min_pd(allLanes, a, b); }
    static Reg widened(__mmask8 k) { return _mm512_castsi512_pd(_mm512_movm_epi64(k)); }
    static __mmask8 signBits(Reg v) { return _mm512_movepi64_mask(_mm512_castpd_si512(v)); }
    static Reg gt(Reg a, Reg b) { return widened(_mm512_cmp_pd_mask(a, b, _CMP_GT_OQ)); }
    static Reg lt(Reg a, Reg b) { return widened(_mm512_cmp_pd_mask(a, b, _CMP_LT_OQ)); }
    static Reg ge(Reg a, Reg b) { return widened(_mm512_cmp_pd_mask(a, b, _CMP_GE_OQ)); }
    static Reg le(Reg a, Reg b) { return widened(_mm512_cmp_pd_mask(a, b, _CMP_LE_OQ)); }
    static Reg eq(Reg a, Reg b) { return widened(_mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ)); }
    static Reg unordered(Reg a, Reg b) { return widened(_mm512_cmp_pd_mask(a, b, _CMP_UNORD_Q)); }
    static Reg andBits(Reg a, Reg b) { return _mm512_and_pd(a, b); }
    static Reg orBits(Reg a, Reg b) { return _mm512_or_pd(a, b); }
    /* ~mask & v */
    static Reg andNotBits(Reg mask, Reg v) { return _mm512_andnot_pd(mask, v); }
    static Reg abs(Reg a) { return _mm512_andnot_pd(_mm512_set1_pd(-0.0), a); }
    static Reg select(Reg mask, Reg a, Reg b) { return _mm512_mask_blend_pd(signBits(mask), b, a); }
    static Reg xorBits(Reg a, Reg b) { return _mm512_xor_pd(a, b); }
    /* b where the sign bit of mask is set, a elsewhere */
    static Reg signSelect(Reg mask, Reg b, Reg a) { return _mm512_mask_blend_pd(signBits(mask), a, b); }
    static bool allTrue(Reg mask) { return signBits(mask) == allLanes; }
    static bool anyTrue(Reg mask) { return signBits(mask) != 0; }
};

/* The column's tests of whole vectors and its record of NaNs, in mask
 * registers. */
template <>
struct VectorTests<Avx512> {
    typedef __m512d Reg;
    typedef __mmask8 NanSeen;
    static NanSeen noNaNs() { return 0; }
    static NanSeen notedNaNs(NanSeen seen, Reg x)
    {
        return seen | _mm512_cmp_pd_mask(x, x, _CMP_UNORD_Q);
    }
    /* One compare for two vectors: unordered where a lane of either is NaN. */
    static NanSeen notedNaNs(NanSeen seen, Reg x0, Reg x1)
    {
        return seen | _mm512_cmp_pd_mask(x0, x1, _CMP_UNORD_Q);
    }
    static bool anyNaN(NanSeen seen) { return seen != 0; }
    static bool allGreater(Reg a, Reg b)
    {
        return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ) == Avx512::allLanes;
    }
    static bool allLess(Reg a, Reg b)
    {
        return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ) == Avx512::allLanes;
    }
};

/* With 32 vector registers, a centre kept across its root costs no
 * vector under way, and reading it again would cost a load, which the
 * one-sided runs are short of (docs/performance.md, "AVX-512"). */
template <>
struct CentreInRegister<Avx512> {
    static const bool kept = true;
};

/* Short columns joined into spans (tuning.h): with eight lanes a short
 * column is mostly its ends. */
template <>
struct JoinedColumns<Avx512> {
    static const int32_t belowRows = tuning::avx512JoinedBelowRows;
};

/* max(0, x) and min(0, x) by vfixupimmpd, which issues on the multipliers
 * rather than on the adders that max and min share with the differences
 * and sums. Its table maps each class of x to a result, a nibble per
 * class (QNaN, SNaN, zero, one, -Inf, +Inf, negative, positive, from the
 * lowest): 1 keeps x, 8 gives +0. Every class, NaNs and zeros of either
 * sign included, comes out as max(0, x) and min(0, x) give it. */
template <>
struct SignedParts<Avx512> {
    typedef __m512d Reg;
    static Reg positive(Reg x)
    {
        return _mm512_fixupimm_pd(x, x, _mm512_set1_epi64(0x18181111), 0);
    }
    static Reg negative(Reg x)
    {
        return _mm512_fixupimm_pd(x, x, _mm512_set1_epi64(0x81818111), 0);
    }
};

} // namespace

DISTRELAX_DEFINE_COLUMN_KERNELS(Avx512, Avx512)
