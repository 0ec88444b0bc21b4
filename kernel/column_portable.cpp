/* The portable sweep of one column: plain scalar code, always built and
 * always selectable. The vector paths are checked against it. */
#include "column_kernel.h"

void relaxColumnsPortable(const double *src, double *dst, int32_t rows,
                          int32_t columns, int64_t page, const NodeParams *params)
{
    for (int32_t c = 0; c < columns; ++c, src += rows, dst += rows)
        relaxColumnScalar(src, dst, rows, page, 1, rows - 2, params);
}
