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

/* `iterations` iterations from buffers.read, in passes of up to `depth`
 * iterations over the pages (a grid is one page), each page's held nodes
 * put back as soon as it is swept: after the whole page in list order
 * (blockColumns 0), for pages that stay in cache; or every blockColumns
 * columns, while the block is in cache. The blocks use the boundary words
 * of each page of the buffer being written as their bookkeeping (the
 * column kernel never writes them); the result's boundary is as it was.
 * The result lands in afterSteps(buffers, iterations).read. */
void relaxHeld(BufferPair buffers, int32_t iterations, int32_t depth, int32_t blockColumns,
               MatchedHeld held, const ColumnSweep &sweep);

/* `iterations` iterations of a volume from buffers.read, in passes of up
 * to `depth` iterations over slabs of `slab` columns (at least two slabs,
 * depth <= slab <= maxHeldSlabColumns), each window's held nodes put
 * back as soon as it is swept. The bookkeeping borrows a boundary column
 * of the buffer a pass writes first and puts it back from the other. The
 * result lands in afterSteps(buffers, iterations).read. */
void relaxHeldInSlabs(BufferPair buffers, int32_t iterations, int32_t depth, int32_t slab,
                      MatchedHeld held, const ColumnSweep &sweep);

#endif
