/* Internal to the kernel: the held-node list. Which entries match, once
 * per call, and the iterations with held nodes, which put each held node's
 * value back after the column kernel has overwritten it. */
#ifndef DISTRELAX_HELD_NODES_H
#define DISTRELAX_HELD_NODES_H

#include <stdint.h>

#include "column_kernel.h"
#include "distrelax_kernel.h"

/* The number of leading entries that the cursor matches in every
 * iteration: the longest prefix naming interior nodes in strictly
 * increasing sweep (row-major) order. Any other entry never comes along
 * and blocks all that follow it, so only this prefix is ever held. */
int32_t matchedHeldCount(HeldNodeList held, int32_t rows, int32_t cols);

/* `iterations` whole sweeps from buffer a, each followed by the matched
 * entries' nodes put back in list order. The result lands in a when the
 * count is even, in b when it is odd. For grids that stay in cache. */
void relaxHeldWhole(double *a, double *b, int32_t rows, int32_t cols,
                    int32_t iterations, const double *entries, int32_t matched,
                    ColumnKernel kernel, const NodeParams *params);

/* The same, each sweep in blocks of blockColumns columns, each block's
 * held nodes put back while it is in cache. Uses the boundary words of
 * the buffer being written as its bookkeeping (the column kernel never
 * writes them) and returns both buffers' boundaries as they were. */
void relaxHeldBlocks(double *a, double *b, int32_t rows, int32_t cols,
                     int32_t iterations, int32_t blockColumns,
                     const double *entries, int32_t matched,
                     ColumnKernel kernel, const NodeParams *params);

#endif
