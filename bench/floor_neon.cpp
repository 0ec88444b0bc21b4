/* The NEON path's floor: square roots two at a time. */
#include <arm_neon.h>
#include <stddef.h>

void sqrtLoopNeon(const double *in, double *out, size_t n)
{
    size_t k = 0;
    for (; k + 2 <= n; k += 2)
        vst1q_f64(out + k, vsqrtq_f64(vld1q_f64(in + k)));
    for (; k < n; ++k)
        out[k] = vgetq_lane_f64(vsqrtq_f64(vdupq_n_f64(in[k])), 0);
}
