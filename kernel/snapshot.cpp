/* The snapshot copies, in fixed-size pieces that compile to plain vector
 * moves. The C library's block copy can run many times slower for some
 * relative placements of the two buffers (on some CPUs a destination just
 * past a 4 KB multiple from the source), which two allocations of one
 * size often have. */
#include "snapshot.h"

#include "grid_shape.h"

#include <string.h>

void copyValues(double *dst, const double *src, size_t count)
{
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        memcpy(dst + i, src + i, 8 * sizeof(double));
    for (; i < count; ++i)
        dst[i] = src[i];
}

namespace {

void copyPageBoundary(double *dst, const double *src, int32_t rows, int32_t cols)
{
    const int64_t lastColumn = (int64_t)(cols - 1) * rows;
    copyValues(dst, src, (size_t)rows);
    copyValues(dst + lastColumn, src + lastColumn, (size_t)rows);
    for (int32_t j = 1; j <= cols - 2; ++j) {
        const int64_t column = (int64_t)j * rows;
        dst[column] = src[column];
        dst[column + rows - 1] = src[column + rows - 1];
    }
}

} // namespace

void copyBoundary(double *dst, const double *src, int32_t rows, int32_t cols, int32_t pages)
{
    if (!isVolume(pages)) {
        copyPageBoundary(dst, src, rows, cols);
        return;
    }
    const size_t pageSize = (size_t)rows * (size_t)cols;
    const size_t last = (size_t)(pages - 1) * pageSize;
    copyValues(dst, src, pageSize);
    copyValues(dst + last, src + last, pageSize);
    for (int32_t k = 1; k <= pages - 2; ++k)
        copyPageBoundary(dst + k * pageSize, src + k * pageSize, rows, cols);
}
