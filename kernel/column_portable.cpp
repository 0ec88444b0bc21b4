/* The portable sweep of one column: plain scalar code, always built and
 * always selectable. The vector paths are checked against it. */
#include "column_kernel.h"

void relaxGridColumnsPortable(const double *src, double *dst, int32_t rows, int32_t columns,
                              int64_t, const NodeParams *params)
{
    for (int32_t c = 0; c < columns; ++c, src += rows, dst += rows)
        relaxColumnScalarOf<false>(src, dst, rows, 0, 1, rows - 2, params);
}

void relaxVolumeColumnsPortable(const double *src, double *dst, int32_t rows, int32_t columns,
                                int64_t pageStride, const NodeParams *params)
{
    for (int32_t c = 0; c < columns; ++c, src += rows, dst += rows)
        relaxColumnScalarOf<true>(src, dst, rows, pageStride, 1, rows - 2, params);
}
