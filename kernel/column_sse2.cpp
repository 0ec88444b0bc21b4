/* The sweep of one column with SSE2, two nodes at a time. */
#include <emmintrin.h>

#include "column_vector.h"

namespace {

// Supplies the two-lane operations that the column code in column_vector.h is written over;
// comparisons return vectors whose lanes are all ones or all zeros, so their results can go
// straight into the bitwise operations and select.
struct Sse2 {
    typedef __m128d Reg;
    static const int width = 2;
    // Unaligned, because spans start at row 1 and the tail vector starts wherever it must to end
    // on the last row.
    static Reg load(const double *p) { return _mm_loadu_pd(p); }
    static void store(double *p, Reg v) { _mm_storeu_pd(p, v); }
    static Reg set1(double x) { return _mm_set1_pd(x); }
    static Reg zero() { return _mm_setzero_pd(); }
    static Reg add(Reg a, Reg b) { return _mm_add_pd(a, b); }
    static Reg sub(Reg a, Reg b) { return _mm_sub_pd(a, b); }
    static Reg mul(Reg a, Reg b) { return _mm_mul_pd(a, b); }
    static Reg div(Reg a, Reg b) { return _mm_div_pd(a, b); }
    static Reg sqrt(Reg a) { return _mm_sqrt_pd(a); }
    // Operand order matters: maxpd and minpd return the second operand when either is NaN.
    static Reg max(Reg a, Reg b) { return _mm_max_pd(a, b); }
    static Reg min(Reg a, Reg b) { return _mm_min_pd(a, b); }
    static Reg gt(Reg a, Reg b) { return _mm_cmpgt_pd(a, b); }
    static Reg lt(Reg a, Reg b) { return _mm_cmplt_pd(a, b); }
    static Reg ge(Reg a, Reg b) { return _mm_cmpge_pd(a, b); }
    static Reg le(Reg a, Reg b) { return _mm_cmple_pd(a, b); }
    static Reg eq(Reg a, Reg b) { return _mm_cmpeq_pd(a, b); }
    static Reg unordered(Reg a, Reg b) { return _mm_cmpunord_pd(a, b); }
    static Reg andBits(Reg a, Reg b) { return _mm_and_pd(a, b); }
    static Reg orBits(Reg a, Reg b) { return _mm_or_pd(a, b); }
    /* ~mask & v */
    static Reg andNotBits(Reg mask, Reg v) { return _mm_andnot_pd(mask, v); }
    static Reg abs(Reg a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
    static Reg select(Reg mask, Reg a, Reg b)
    {
        // Mixes bit by bit, so mask lanes must be uniform; a mask with only its sign meaningful
        // needs signSelect.
        return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
    }
    static Reg xorBits(Reg a, Reg b) { return _mm_xor_pd(a, b); }
    /* b where the sign bit of mask is set, a elsewhere */
    static Reg signSelect(Reg mask, Reg b, Reg a)
    {
        // SSE2 has no 64-bit arithmetic shift, so each lane's high half is copied over its low
        // half and shifted: 0x80000000 becomes all ones in both.
        __m128i m = _mm_srai_epi32(
            _mm_shuffle_epi32(_mm_castpd_si128(mask), _MM_SHUFFLE(3, 3, 1, 1)), 31);
        return select(_mm_castsi128_pd(m), b, a);
    }
    static bool allTrue(Reg mask) { return _mm_movemask_pd(mask) == 3; }
    static bool anyTrue(Reg mask) { return _mm_movemask_pd(mask) != 0; }
};

} // namespace

// Stays outside the unnamed namespace so the kernels match their external declarations.
DISTRELAX_DEFINE_COLUMN_KERNELS(Sse2, Sse2)
