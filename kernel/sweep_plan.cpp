/* The choice of schedule. Every schedule gives the same bits; they differ
 * in how long the buffers stay in cache. */
#include "sweep_plan.h"

namespace {

/* Bytes of both buffers that a pipeline of iterations may keep in
 * flight: within a core's second-level cache. */
const int64_t pipelineBytes = 384 * 1024;
const int32_t maxPipelineDepth = 16;
/* Short columns go several to a kernel call, so the cost of a call is
 * spread over enough nodes. */
const int32_t pipelineNodesPerCall = 256;
/* Grids whose two buffers fit in this many bytes are swept whole, one
 * iteration at a time: the outer cache streams them to the core about as
 * fast as a pipeline keeps them close, without the pipeline's many short
 * calls. */
const int64_t wholeSweepBytes = 4 * 1024 * 1024;
/* Held nodes: a grid whose two buffers fit in a core's second-level
 * cache is swept whole and its held nodes put back after the sweep; a
 * larger one goes in blocks of columns few enough that the lines one
 * pass down the rows touches (a line per column in each buffer) stay in
 * the first-level cache, and enough to amortise visiting every row. */
const int64_t heldWholeBytes = 512 * 1024;
const int32_t heldBlockColumns = 8;

int64_t bothBuffersBytes(int32_t rows, int32_t cols)
{
    return (int64_t)rows * cols * 2 * (int64_t)sizeof(double);
}

int32_t pipelineChunk(int32_t rows)
{
    const int32_t chunk = pipelineNodesPerCall / rows;
    return chunk < 1 ? 1 : chunk;
}

int32_t pipelineDepth(int32_t rows, int32_t cols, int32_t chunk,
                      int32_t iterations)
{
    if (bothBuffersBytes(rows, cols) <= wholeSweepBytes)
        return 1;
    const int64_t chunkBytes = bothBuffersBytes(rows, chunk);
    /* About 2*depth + 2 chunks of each buffer are live at a time. */
    int64_t depth = pipelineBytes / (2 * chunkBytes) - 1;
    if (depth < 1)
        depth = 1;
    if (depth > maxPipelineDepth)
        depth = maxPipelineDepth;
    if (depth > iterations)
        depth = iterations;
    return (int32_t)depth;
}

} // namespace

SweepPlan planSweep(int32_t rows, int32_t cols, int32_t iterations,
                    int32_t matchedHeld)
{
    SweepPlan plan = {sweepNothing, 1, 1, 1};
    if (iterations <= 0 || rows < 3 || cols < 3)
        return plan;
    if (matchedHeld > 0) {
        /* The restore's bookkeeping takes the boundary of the buffer being
         * written, so held iterations are never pipelined. */
        if (bothBuffersBytes(rows, cols) <= heldWholeBytes) {
            plan.kind = sweepHeldWhole;
        } else {
            plan.kind = sweepHeldBlocks;
            plan.blockColumns = heldBlockColumns;
        }
        return plan;
    }
    plan.chunk = pipelineChunk(rows);
    plan.depth = pipelineDepth(rows, cols, plan.chunk, iterations);
    plan.kind = plan.depth > 1 ? sweepPipelined : sweepWhole;
    return plan;
}
