/* The AVX-512 path's floor: square roots eight at a time. Compiled with
 * AVX-512; called only when that path runs. */
#include <immintrin.h>
#include <stddef.h>

void sqrtLoopAvx512(const double *in, double *out, size_t n)
{
    size_t k = 0;
    for (; k + 8 <= n; k += 8)
        _mm512_storeu_pd(out + k, _mm512_maskz_sqrt_pd(0xFF, _mm512_loadu_pd(in + k)));
    for (; k < n; ++k)
        out[k] = _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(in[k])));
}
