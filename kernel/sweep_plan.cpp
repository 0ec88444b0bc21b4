/* The choice of schedule. Every schedule gives the same bits; they differ
 * in how long the buffers stay in cache. */
#include "sweep_plan.h"

namespace {

const int32_t maxPipelineDepth = 16;
/* Short columns go several to a kernel call, so the cost of a call is
 * spread over enough nodes. */
const int32_t pipelineNodesPerCall = 256;
/* Held nodes in blocks: few enough columns that the lines one pass down
 * the rows touches (a line per column in each buffer) stay in the
 * first-level cache, and enough to amortise visiting every row. */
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

int32_t clampedDepth(int64_t depth, int32_t iterations)
{
    if (depth < 1)
        depth = 1;
    if (depth > maxPipelineDepth)
        depth = maxPipelineDepth;
    if (depth > iterations)
        depth = iterations;
    return (int32_t)depth;
}

int32_t pipelineDepth(int32_t rows, int32_t cols, int32_t chunk,
                      int32_t iterations, const CacheBudgets &budgets)
{
    if (bothBuffersBytes(rows, cols) <= budgets.wholeSweepBytes)
        return 1;
    const int64_t chunkBytes = bothBuffersBytes(rows, chunk);
    /* About 2*depth + 2 chunks of each buffer are live at a time. */
    return clampedDepth(budgets.pipelineBytes / (2 * chunkBytes) - 1, iterations);
}

} // namespace

bool hasInterior(int32_t rows, int32_t cols, int32_t pages)
{
    /* A volume of two pages is all faces; one of no pages has no nodes. */
    return rows >= 3 && cols >= 3 && (pages == 1 || pages >= 3);
}

CacheBudgets defaultCacheBudgets()
{
    CacheBudgets budgets;
    budgets.pipelineBytes = 384 * 1024;
    /* Grids whose two buffers fit in 4 MB: the outer cache streams them to
     * the core about as fast as a pipeline keeps them close, without the
     * pipeline's many short calls. */
    budgets.wholeSweepBytes = 4 * 1024 * 1024;
    /* A grid whose two buffers fit in a core's second-level cache is swept
     * whole and its held nodes put back after the sweep. */
    budgets.heldWholeBytes = 512 * 1024;
    /* A volume's pages in flight: half the outer cache of the machine the
     * budget was measured on (32 MB); 8 and 32 MB measured within a few
     * per cent at 128^3, 4 MB a tenth slower, and 256^3 gains most from
     * 16 MB (docs/performance.md). */
    budgets.volumePipelineBytes = 16 * 1024 * 1024;
    return budgets;
}

SweepPlan planSweep(int32_t rows, int32_t cols, int32_t pages, int32_t iterations,
                    int32_t matchedHeld, CacheBudgets budgets)
{
    SweepPlan plan = {sweepNothing, 1, 1, 1};
    if (iterations <= 0 || !hasInterior(rows, cols, pages))
        return plan;
    if (matchedHeld > 0) {
        /* The restore's bookkeeping takes the boundary of the buffer being
         * written, so held iterations are never pipelined. A volume is
         * restored page by page, so the size that counts is a page's. */
        if (bothBuffersBytes(rows, cols) <= budgets.heldWholeBytes) {
            plan.kind = sweepHeldWhole;
        } else {
            plan.kind = sweepHeldBlocks;
            plan.blockColumns = heldBlockColumns;
        }
        return plan;
    }
    if (pages > 1) {
        /* A volume's pipeline runs each iteration two pages behind the one
         * before it: about 2*depth + 2 pages of each buffer are live. */
        const int64_t pageBytes = bothBuffersBytes(rows, cols);
        int64_t depth = 1;
        if (pageBytes * pages > budgets.wholeSweepBytes)
            depth = budgets.volumePipelineBytes / (2 * pageBytes) - 1;
        plan.depth = clampedDepth(depth, iterations);
        plan.kind = plan.depth > 1 ? sweepPipelined : sweepWhole;
        return plan;
    }
    plan.chunk = pipelineChunk(rows);
    plan.depth = pipelineDepth(rows, cols, plan.chunk, iterations, budgets);
    plan.kind = plan.depth > 1 ? sweepPipelined : sweepWhole;
    return plan;
}
