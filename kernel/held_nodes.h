/* Internal to the kernel: the held-node list. Which entries match, once
 * per call, and the iterations with held nodes, which put each held node's
 * value back after the column kernel has overwritten it. */
#ifndef DISTRELAX_HELD_NODES_H
#define DISTRELAX_HELD_NODES_H

#include <stdint.h>

#include "distrelax_kernel.h"
#include "sweep_run.h"

/* The entries the cursor matches in every iteration: the longest prefix
 * of the list naming interior nodes in strictly increasing sweep order
 * (row-major; in a volume page by page, each page row-major). Any other entry never comes along and blocks all that
 * follow it, so only this prefix is ever held. */
struct MatchedHeld {
    const double *entries;
    int32_t count;
};

MatchedHeld matchHeld(HeldNodeList held, int32_t rows, int32_t cols, int32_t pages);

/* `iterations` whole sweeps from buffers.read, each page followed by its
 * matched entries' nodes put back in list order. The result lands in
 * afterSteps(buffers, iterations).read. For pages that stay in cache. */
void relaxHeldWhole(BufferPair buffers, int32_t iterations, MatchedHeld held,
                    const ColumnSweep &sweep);

/* The same, each page in blocks of blockColumns columns, each block's
 * held nodes put back while it is in cache. Uses the boundary words of
 * each page of the buffer being written as its bookkeeping (the column
 * kernel never writes them) and returns both buffers' boundaries as they
 * were. */
void relaxHeldBlocks(BufferPair buffers, int32_t iterations, int32_t blockColumns,
                     MatchedHeld held, const ColumnSweep &sweep);

#endif
