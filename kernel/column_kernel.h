/* Internal to the kernel: the column kernel, the unit of work of every
 * sweep, and the code path that provides it.
 *
 * The contract of a column kernel, kernel(src, dst, rows, columns,
 * pageStride, p): src points at the first of `columns` consecutive
 * interior columns of one buffer, dst at the same column of the other
 * buffer (they never overlap); a column holds `rows` doubles, rows >= 3.
 *   It reads src[i + c*rows] for 0 <= i < rows and -1 <= c <= columns:
 *   the given columns and one neighbour column on either side. A volume's
 *   kernel also reads src[i + c*rows - pageStride] and
 *   src[i + c*rows + pageStride] for 0 <= c < columns: the same columns
 *   of the pages in front and behind, pageStride (rows*cols) apart; a
 *   grid's is given 0 and reads no page.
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

typedef void (*ColumnKernel)(const double *src, double *dst, int32_t rows, int32_t columns,
                             int64_t pageStride, const NodeParams *params);

/* A path's two kernels: the grid's update (four neighbours) and the
 * volume's (six). */
struct ColumnKernels {
    ColumnKernel grid;
    ColumnKernel volume;
};

/* Two per code path (code_paths.h), each path's in its own file; only the
 * builds of its family compile and refer to them. */
#define DISTRELAX_DECLARE_COLUMN_KERNELS(id, name, family, availability)                     \
    void relaxGridColumns##id(const double *src, double *dst, int32_t rows, int32_t columns,   \
                              int64_t pageStride, const NodeParams *params);                  \
    void relaxVolumeColumns##id(const double *src, double *dst, int32_t rows, int32_t columns, \
                                int64_t pageStride, const NodeParams *params);
DISTRELAX_CODE_PATHS(DISTRELAX_DECLARE_COLUMN_KERNELS)
#undef DISTRELAX_DECLARE_COLUMN_KERNELS

/* The kernels of the active path (dispatch.cpp). */
ColumnKernels activeColumnKernels();

#endif
