/* Internal to the kernel: the column kernel, the unit of work of every
 * sweep, and the code path that provides it.
 *
 * The contract of a column kernel, kernel(src, dst, rows, columns, page, p):
 *   src points at the first of `columns` consecutive interior columns of
 *   one buffer, dst at the same column of the other buffer (they never
 *   overlap); a column holds `rows` doubles, rows >= 3. page is 0 for a
 *   2-D grid, and rows*cols, the distance between pages, in a volume.
 *   It reads src[i + c*rows] for 0 <= i < rows and -1 <= c <= columns:
 *   the given columns and one neighbour column on either side; in a volume
 *   also src[i + c*rows - page] and src[i + c*rows + page] for
 *   0 <= c < columns: the same columns of the pages in front and behind.
 *   It writes dst[i + c*rows] for 1 <= i <= rows-2 and 0 <= c < columns.
 *   Every other word of dst it leaves as it found it, bit for bit: the
 *   first and last row of the given columns, the grid's boundary (a path
 *   that sweeps several columns as one span reads those between them,
 *   overwrites them meanwhile and puts them back), and every word outside
 *   the given columns, where held sweeps keep their bookkeeping.
 *   Each word it writes gets relaxedNodeOf (node_update.h) of the src
 *   values around it, to the bit. */
#ifndef DISTRELAX_COLUMN_KERNEL_H
#define DISTRELAX_COLUMN_KERNEL_H

#include <stdint.h>

#include "code_paths.h"
#include "node_update.h"

typedef void (*ColumnKernel)(const double *src, double *dst, int32_t rows,
                             int32_t columns, int64_t page, const NodeParams *params);

/* One per code path (code_paths.h), each in its own file; only the
 * builds of its family compile and refer to it. */
#define DISTRELAX_DECLARE_COLUMN_KERNEL(id, name, family, availability) \
    void relaxColumns##id(const double *src, double *dst, int32_t rows,   \
                          int32_t columns, int64_t page, const NodeParams *params);
DISTRELAX_CODE_PATHS(DISTRELAX_DECLARE_COLUMN_KERNEL)
#undef DISTRELAX_DECLARE_COLUMN_KERNEL

/* The kernel of the active path (dispatch.cpp). */
ColumnKernel activeColumnKernel();

#endif
