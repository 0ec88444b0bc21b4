/* The portable path's floor: one scalar square root at a time. Compiled
 * without the vectoriser, which would otherwise make it a vector loop. */
#include <math.h>
#include <stddef.h>

void sqrtLoopPortable(const double *in, double *out, size_t n)
{
    for (size_t k = 0; k < n; ++k)
        out[k] = sqrt(in[k]);
}
