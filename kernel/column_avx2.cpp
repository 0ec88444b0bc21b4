/* The sweep of one column with AVX2, four nodes at a time. This file alone
 * is compiled with AVX2 enabled; it runs only after the CPU and the OS have
 * been found to support it. */
#include <immintrin.h>

#include "column_vector.h"

namespace {

struct Avx2 {
    typedef __m256d Reg;
    static const int width = 4;
    static Reg load(const double *p) { return _mm256_loadu_pd(p); }
    static void store(double *p, Reg v) { _mm256_storeu_pd(p, v); }
    static Reg set1(double x) { return _mm256_set1_pd(x); }
    static Reg zero() { return _mm256_setzero_pd(); }
    static Reg add(Reg a, Reg b) { return _mm256_add_pd(a, b); }
    static Reg sub(Reg a, Reg b) { return _mm256_sub_pd(a, b); }
    static Reg mul(Reg a, Reg b) { return _mm256_mul_pd(a, b); }
    static Reg div(Reg a, Reg b) { return _mm256_div_pd(a, b); }
    static Reg sqrt(Reg a) { return _mm256_sqrt_pd(a); }
    static Reg max(Reg a, Reg b) { return _mm256_max_pd(a, b); }
    static Reg min(Reg a, Reg b) { return _mm256_min_pd(a, b); }
    static Reg gt(Reg a, Reg b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    static Reg lt(Reg a, Reg b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    static Reg ge(Reg a, Reg b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    static Reg le(Reg a, Reg b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
    static Reg eq(Reg a, Reg b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
    static Reg unordered(Reg a, Reg b) { return _mm256_cmp_pd(a, b, _CMP_UNORD_Q); }
    static Reg andBits(Reg a, Reg b) { return _mm256_and_pd(a, b); }
    static Reg orBits(Reg a, Reg b) { return _mm256_or_pd(a, b); }
    /* ~mask & v */
    static Reg andNotBits(Reg mask, Reg v) { return _mm256_andnot_pd(mask, v); }
    static Reg abs(Reg a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
    static Reg select(Reg mask, Reg a, Reg b)
    {
        return _mm256_blendv_pd(b, a, mask);
    }
    static Reg xorBits(Reg a, Reg b) { return _mm256_xor_pd(a, b); }
    /* b where the sign bit of mask is set, a elsewhere */
    static Reg signSelect(Reg mask, Reg b, Reg a)
    {
        return _mm256_blendv_pd(a, b, mask);
    }
    static bool allTrue(Reg mask) { return _mm256_movemask_pd(mask) == 15; }
    static bool anyTrue(Reg mask) { return _mm256_movemask_pd(mask) != 0; }
};

/* Short columns joined into spans (tuning.h). */
template <>
struct JoinedColumns<Avx2> {
    static const int32_t belowRows = tuning::avx2JoinedBelowRows;
};

} // namespace

DISTRELAX_DEFINE_COLUMN_KERNELS(Avx2, Avx2)
