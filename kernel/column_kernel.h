/* Internal to the kernel: the column kernel, the unit of work of every
 * sweep, and the code path that provides it.
 *
 * The contract of a column kernel, kernel(src, dst, rows, columns, p):
 *   src points at the first of `columns` consecutive interior columns of
 *   one buffer, dst at the same column of the other buffer (they never
 *   overlap); a column holds `rows` doubles, rows >= 3.
 *   It reads src[i + c*rows] for 0 <= i < rows and -1 <= c <= columns:
 *   the given columns and one neighbour column on either side.
 *   It writes dst[i + c*rows] for 1 <= i <= rows-2 and 0 <= c < columns,
 *   and no other word: not the first and last row of the given columns
 *   (the grid's boundary, where held sweeps keep their bookkeeping), and
 *   nothing outside the given columns.
 *   Each word it writes gets relaxedNode (node_update.h) of the src values
 *   around it, to the bit. */
#ifndef DISTRELAX_COLUMN_KERNEL_H
#define DISTRELAX_COLUMN_KERNEL_H

#include <stdint.h>

#include "node_update.h"

typedef void (*ColumnKernel)(const double *src, double *dst, int32_t rows,
                             int32_t columns, const NodeParams *params);

void relaxColumnsPortable(const double *src, double *dst, int32_t rows,
                          int32_t columns, const NodeParams *params);
#if defined(__x86_64__) || defined(__i386__)
void relaxColumnsSse2(const double *src, double *dst, int32_t rows,
                      int32_t columns, const NodeParams *params);
void relaxColumnsAvx2(const double *src, double *dst, int32_t rows,
                      int32_t columns, const NodeParams *params);
#endif
#if defined(__aarch64__)
void relaxColumnsNeon(const double *src, double *dst, int32_t rows,
                      int32_t columns, const NodeParams *params);
#endif

/* The kernel of the active path (dispatch.cpp). */
ColumnKernel activeColumnKernel();

namespace {

/* One whole sweep of a grid: every interior column from src into dst. */
inline void sweepAllColumns(const double *src, double *dst, int32_t rows,
                            int32_t cols, ColumnKernel kernel,
                            const NodeParams *params)
{
    kernel(src + rows, dst + rows, rows, cols - 2, params);
}

} // namespace

#endif
