/* The choice of schedule. Every schedule gives the same bits; they differ
 * in how long the buffers stay in cache. */
#include "sweep_plan.h"

namespace {

/* Short columns go several to a kernel call, so the cost of a call is
 * spread over enough nodes. */
const int32_t pipelineNodesPerCall = 256;
/* Held nodes in blocks: few enough columns that the lines one pass down
 * the rows touches (a line per column in each buffer) stay in the
 * first-level cache, and enough to amortise visiting every row: 16
 * measured the fastest of 8 to 32 (docs/performance.md). */
const int32_t heldBlockColumns = 16;
static_assert(heldBlockColumns <= maxHeldSlabColumns, "held slabs are as wide as the blocks");

/* Held volumes whose pages would run fewer iterations deep than this are
 * swept in slabs of columns instead: pages of 268x268 run 12 deep, and
 * in slabs 1.2 times faster; 256^3 runs 14 deep, and in slabs 1.15 times
 * slower (docs/performance.md). */
const int32_t heldSlabsBelowDepth = 13;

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

/* A volume's pipeline (relax_grid.cpp): a pass of `depth` iterations
 * over the pages for each slab of columns, iteration s a page behind
 * iteration s-1 and, with several slabs, a column to its left. Live at a
 * time: the pages under way and the one on either side, each as wide as
 * the columns every iteration of the slab touches, slab + depth + 1 (all
 * of them with one slab). The widest slab within the budget, or 0. */
int32_t volumeSlabColumns(int32_t rows, int32_t cols, int32_t pages, int32_t depth,
                          int64_t budget)
{
    const int64_t livePages = depth + 2 < pages ? depth + 2 : pages;
    const int64_t columnBytes = livePages * bothBuffersBytes(rows, 1);
    if (columnBytes * cols <= budget)
        return cols - 2;
    const int64_t slab = budget / columnBytes - depth - 1;
    return slab < 1 ? 0 : (int32_t)(slab < cols - 3 ? slab : cols - 3);
}

/* The node updates a pass makes for every column it brings into the
 * cache: depth for one slab as wide as the volume, less for narrower
 * slabs, whose passes each bring depth + 1 more columns than they
 * finish. */
double volumePipelineReuse(int32_t cols, int32_t depth, int32_t slab)
{
    if (slab >= cols - 2)
        return depth;
    return (double)slab * depth / ((double)slab + depth + 1);
}

/* The depth and slab width that make the most updates for each column
 * brought into the cache, within the budget. A volume that fits in a
 * core's second-level cache is swept whole; larger ones gain from the
 * pipeline even while they fit in the outer cache. */
void planVolumePipeline(int32_t rows, int32_t cols, int32_t pages, int32_t iterations,
                        const CacheBudgets &budgets, SweepPlan *plan)
{
    plan->kind = sweepWhole;
    plan->depth = 1;
    plan->chunk = cols - 2;
    if (bothBuffersBytes(rows, cols) * pages <= budgets.pipelineBytes)
        return;
    double best = 1;
    for (int32_t depth = 2; depth <= clampedDepth(maxPipelineDepth, iterations); ++depth) {
        const int32_t slab = volumeSlabColumns(rows, cols, pages, depth, budgets.volumePipelineBytes);
        if (slab == 0)
            break;
        const double reuse = volumePipelineReuse(cols, depth, slab);
        if (reuse > best) {
            best = reuse;
            plan->kind = sweepPipelined;
            plan->depth = depth;
            plan->chunk = slab;
        }
    }
}

/* The depth of a pipeline of held iterations over a volume's pages, each
 * a page behind the one before: about depth + 2 whole pages of both
 * buffers are live. 1 for a volume that fits in a core's second-level
 * cache. */
int32_t heldVolumeDepth(int32_t rows, int32_t cols, int32_t pages, int32_t iterations,
                        const CacheBudgets &budgets)
{
    const int64_t pageBytes = bothBuffersBytes(rows, cols);
    if (pageBytes * pages <= budgets.pipelineBytes)
        return 1;
    return clampedDepth(budgets.heldVolumePipelineBytes / pageBytes - 2, iterations);
}

/* Whether a held volume's pages are too large to run several deep: the
 * volume beyond a core's second-level cache (where heldVolumeDepth is 1
 * for another reason), and its pages' pipeline, given every iteration it
 * could take, fewer than heldSlabsBelowDepth deep. */
bool heldPagesRunShallow(int32_t rows, int32_t cols, int32_t pages, const CacheBudgets &budgets)
{
    return bothBuffersBytes(rows, cols) * pages > budgets.pipelineBytes
           && heldVolumeDepth(rows, cols, pages, maxPipelineDepth, budgets) < heldSlabsBelowDepth;
}

/* The depth of a held volume's pass over slabs of `slab` columns: as
 * many iterations as the free pipeline's budget keeps in flight
 * (volumeSlabColumns), at most `slab` of them, so that only the first
 * slab of a pass reaches the first column; 0 if fewer than two fit. */
int32_t heldSlabDepth(int32_t rows, int32_t cols, int32_t pages, int32_t slab,
                      int32_t iterations, const CacheBudgets &budgets)
{
    int32_t depth = 0;
    const int32_t most = clampedDepth(slab, iterations);
    for (int32_t d = 2; d <= most; ++d)
        if (volumeSlabColumns(rows, cols, pages, d, budgets.volumePipelineBytes) >= slab)
            depth = d;
    return depth;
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
    /* A volume's slabs in flight: 1 to 4 MB measured within a few per
     * cent of each other, 4 MB a little ahead at 256^3 (docs/performance.md). */
    budgets.volumePipelineBytes = 4 * 1024 * 1024;
    /* A volume's held pages in flight: half the outer cache here; 4 MB
     * ran a fifth slower at 256^3, 32 MB no faster (docs/performance.md). */
    budgets.heldVolumePipelineBytes = 16 * 1024 * 1024;
    return budgets;
}

SweepPlan planSweep(int32_t rows, int32_t cols, int32_t pages, int32_t iterations,
                    int32_t matchedHeld, CacheBudgets budgets)
{
    SweepPlan plan = {sweepNothing, 1, 1, 0};
    if (iterations <= 0 || !hasInterior(rows, cols, pages))
        return plan;
    if (matchedHeld > 0) {
        /* Held nodes are put back page by page (a grid is one page), so
         * the size that counts is a page's. */
        if (bothBuffersBytes(rows, cols) <= budgets.heldWholeBytes) {
            plan.kind = sweepHeldWhole;
        } else {
            plan.kind = sweepHeldBlocks;
            plan.blockColumns = heldBlockColumns;
        }
        /* A volume's held iterations are pipelined over whole pages: the
         * restore's bookkeeping of a page lives in that page's own
         * boundary. A grid's are not, since its bookkeeping spans the
         * columns a pipeline would take apart. */
        if (pages > 1)
            plan.depth = heldVolumeDepth(rows, cols, pages, iterations, budgets);
        /* Pages too large to run several deep: slabs of columns, at least
         * two of them, as the free pipeline's. */
        if (pages > 1 && plan.kind == sweepHeldBlocks && cols - 2 > heldBlockColumns
            && heldPagesRunShallow(rows, cols, pages, budgets)) {
            const int32_t depth =
                heldSlabDepth(rows, cols, pages, heldBlockColumns, iterations, budgets);
            if (depth > 0) {
                plan.kind = sweepHeldSlabs;
                plan.depth = depth;
                plan.chunk = heldBlockColumns;
                plan.blockColumns = 0;
            }
        }
        return plan;
    }
    if (pages > 1) {
        planVolumePipeline(rows, cols, pages, iterations, budgets, &plan);
        return plan;
    }
    plan.chunk = pipelineChunk(rows);
    plan.depth = pipelineDepth(rows, cols, plan.chunk, iterations, budgets);
    plan.kind = plan.depth > 1 ? sweepPipelined : sweepWhole;
    return plan;
}
