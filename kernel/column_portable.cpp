/* The portable sweep of one column: plain scalar code, always built and
 * always selectable. The vector paths are checked against it. */
#include "column.h"

void relaxColumnPortable(const double *src, double *dst, int32_t rows,
                         const ColumnParams *params)
{
    relaxColumnScalar(src, dst, rows, 1, rows - 2, params);
}
