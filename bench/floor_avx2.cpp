/* The AVX2 path's floor: AVX square roots, four at a time. Compiled with
 * AVX2; called only when that path runs. */
#include <immintrin.h>
#include <stddef.h>

void sqrtLoopAvx2(const double *in, double *out, size_t n)
{
    size_t k = 0;
    for (; k + 4 <= n; k += 4)
        _mm256_storeu_pd(out + k, _mm256_sqrt_pd(_mm256_loadu_pd(in + k)));
    for (; k < n; ++k)
        out[k] = _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(in[k])));
}
