/* The sweep of one column with NEON (64-bit ARM), two nodes at a time.
 * NEON is part of every AArch64 CPU, so this path needs no check.
 *
 * NEON's max and min differ from SSE2's where the shared column code uses
 * them, and give the same results all the same:
 *   max(0, x) and min(0, x) of a NaN x return a NaN (SSE2 returns x), and
 *   the node comes out NaN either way; of a -0 they may return +0, which
 *   squares alike;
 *   the pair test's min or max of two vectors returns a NaN where either
 *   holds one (SSE2 may pass over it), so such a pair takes the general
 *   path, which gives NaN for it as the one-sided loop would.
 * allTrue and anyTrue read the sign bit of each lane, as movemask does. */
#include <arm_neon.h>

#include "column_vector.h"

namespace {

struct Neon {
    typedef float64x2_t Reg;
    static const int width = 2;
    static uint64x2_t bits(Reg a) { return vreinterpretq_u64_f64(a); }
    static Reg fromBits(uint64x2_t a) { return vreinterpretq_f64_u64(a); }
    static Reg load(const double *p) { return vld1q_f64(p); }
    static void store(double *p, Reg v) { vst1q_f64(p, v); }
    static Reg set1(double x) { return vdupq_n_f64(x); }
    static Reg zero() { return vdupq_n_f64(0.0); }
    static Reg add(Reg a, Reg b) { return vaddq_f64(a, b); }
    static Reg sub(Reg a, Reg b) { return vsubq_f64(a, b); }
    static Reg mul(Reg a, Reg b) { return vmulq_f64(a, b); }
    static Reg div(Reg a, Reg b) { return vdivq_f64(a, b); }
    static Reg sqrt(Reg a) { return vsqrtq_f64(a); }
    static Reg max(Reg a, Reg b) { return vmaxq_f64(a, b); }
    static Reg min(Reg a, Reg b) { return vminq_f64(a, b); }
    static Reg gt(Reg a, Reg b) { return fromBits(vcgtq_f64(a, b)); }
    static Reg lt(Reg a, Reg b) { return fromBits(vcltq_f64(a, b)); }
    static Reg ge(Reg a, Reg b) { return fromBits(vcgeq_f64(a, b)); }
    static Reg le(Reg a, Reg b) { return fromBits(vcleq_f64(a, b)); }
    static Reg eq(Reg a, Reg b) { return fromBits(vceqq_f64(a, b)); }
    /* Set where a or b is NaN: neither equals itself. */
    static Reg unordered(Reg a, Reg b)
    {
        return fromBits(vmvnq_u32_as_u64(vandq_u64(vceqq_f64(a, a), vceqq_f64(b, b))));
    }
    static Reg andBits(Reg a, Reg b) { return fromBits(vandq_u64(bits(a), bits(b))); }
    static Reg orBits(Reg a, Reg b) { return fromBits(vorrq_u64(bits(a), bits(b))); }
    /* ~mask & v */
    static Reg andNotBits(Reg mask, Reg v) { return fromBits(vbicq_u64(bits(v), bits(mask))); }
    static Reg abs(Reg a) { return fromBits(vbicq_u64(bits(a), bits(vdupq_n_f64(-0.0)))); }
    static Reg select(Reg mask, Reg a, Reg b) { return vbslq_f64(bits(mask), a, b); }
    static Reg xorBits(Reg a, Reg b) { return fromBits(veorq_u64(bits(a), bits(b))); }
    /* b where the sign bit of mask is set, a elsewhere */
    static Reg signSelect(Reg mask, Reg b, Reg a)
    {
        uint64x2_t m = vreinterpretq_u64_s64(vshrq_n_s64(vreinterpretq_s64_f64(mask), 63));
        return vbslq_f64(m, b, a);
    }
    static bool allTrue(Reg mask)
    {
        uint64x2_t m = bits(mask);
        return ((vgetq_lane_u64(m, 0) & vgetq_lane_u64(m, 1)) >> 63) != 0;
    }
    static bool anyTrue(Reg mask)
    {
        uint64x2_t m = bits(mask);
        return ((vgetq_lane_u64(m, 0) | vgetq_lane_u64(m, 1)) >> 63) != 0;
    }

private:
    static uint64x2_t vmvnq_u32_as_u64(uint64x2_t a)
    {
        return vreinterpretq_u64_u32(vmvnq_u32(vreinterpretq_u32_u64(a)));
    }
};

} // namespace

DISTRELAX_DEFINE_COLUMN_KERNELS(Neon, Neon)
