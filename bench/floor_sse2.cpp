/* The SSE2 path's floor: square roots two at a time. */
#include <emmintrin.h>
#include <stddef.h>

void sqrtLoopSse2(const double *in, double *out, size_t n)
{
    size_t k = 0;
    for (; k + 2 <= n; k += 2)
        _mm_storeu_pd(out + k, _mm_sqrt_pd(_mm_loadu_pd(in + k)));
    for (; k < n; ++k)
        out[k] = _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(in[k])));
}
