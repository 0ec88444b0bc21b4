/* The choice of schedule. Every schedule gives the same bits; they differ
 * in how long the buffers stay in cache. */
#include "sweep_plan.h"

#include "grid_shape.h"

namespace {

static_assert(tuning::heldSlabColumns <= maxHeldSlabColumns,
              "held slabs fit their bits");

int64_t bothBuffersBytes(int32_t rows, int32_t cols)
{
    return (int64_t)rows * cols * 2 * (int64_t)sizeof(double);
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

SweepPlan planOfKind(SweepKind kind)
{
    SweepPlan plan = {};
    plan.kind = kind;
    return plan;
}

/* A volume's pipeline (schedule_runners.h): a pass of `depth` iterations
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
double slabPipelineReuse(int32_t cols, int32_t depth, int32_t slab)
{
    if (slab >= cols - 2)
        return depth;
    return (double)slab * depth / ((double)slab + depth + 1);
}

/* A free volume: swept whole where it fits a core's second-level cache;
 * larger ones gain from the pipeline even while they fit the outer
 * cache, with the depth and slab width that make the most updates for
 * each column brought into the cache within the budget. */
SweepPlan planFreeVolume(int32_t rows, int32_t cols, int32_t pages, int32_t iterations,
                         const CacheBudgets &budgets)
{
    SweepPlan plan = planOfKind(sweepWhole);
    if (bothBuffersBytes(rows, cols) * pages <= budgets.secondLevelBytes)
        return plan;
    double best = 1;
    for (int32_t depth = 2; depth <= clampedDepth(maxPipelineDepth, iterations); ++depth) {
        const int32_t slab = volumeSlabColumns(rows, cols, pages, depth, budgets.slabPipelineBytes);
        if (slab <= 0)
            break;
        const double reuse = slabPipelineReuse(cols, depth, slab);
        if (reuse > best) {
            best = reuse;
            plan.kind = sweepSlabPipeline;
            plan.slabPipeline.depth = depth;
            plan.slabPipeline.slabColumns = slab;
        }
    }
    return plan;
}

/* A free grid: swept whole where its two buffers fit the outer cache's
 * budget; otherwise pipelined over chunks of columns, about 2 depth + 2
 * chunks of each buffer live at a time within the pipeline's budget.
 * Where columns are so tall that the pipeline would run fewer than
 * gridSlabsBelowDepth deep, the volume's order in slabs of columns (a
 * grid is one page): slabs within a core's second-level cache
 * (gridSlabPipelineBytes) where their passes make at least half the
 * updates per column brought in that slabs within the outer cache's
 * budget would, those otherwise (the tallest columns leave the near
 * slabs too narrow). */
SweepPlan planFreeGrid(int32_t rows, int32_t cols, int32_t iterations, const CacheBudgets &budgets)
{
    if (bothBuffersBytes(rows, cols) <= budgets.wholeSweepBytes)
        return planOfKind(sweepWhole);
    const int32_t perCall = tuning::pipelineNodesPerCall / rows;
    const int32_t chunk = perCall < 1 ? 1 : perCall;
    const int64_t fitting = budgets.pipelineBytes / (2 * bothBuffersBytes(rows, chunk)) - 1;
    const int32_t depth = clampedDepth(fitting, iterations);
    const int32_t fullDepth = clampedDepth(fitting, maxPipelineDepth);
    if (fullDepth < tuning::gridSlabsBelowDepth) {
        CacheBudgets nearBudgets = budgets;
        nearBudgets.slabPipelineBytes = budgets.gridSlabPipelineBytes;
        const SweepPlan near = planFreeVolume(rows, cols, 1, iterations, nearBudgets);
        const SweepPlan far = planFreeVolume(rows, cols, 1, iterations, budgets);
        if (near.kind == sweepSlabPipeline
            && (far.kind != sweepSlabPipeline
                || 2 * slabPipelineReuse(cols, near.slabPipeline.depth, near.slabPipeline.slabColumns)
                       >= slabPipelineReuse(cols, far.slabPipeline.depth, far.slabPipeline.slabColumns)))
            return near;
        if (far.kind == sweepSlabPipeline)
            return far;
    }
    if (depth < 2)
        return planOfKind(sweepWhole);
    SweepPlan plan = planOfKind(sweepGridPipeline);
    plan.gridPipeline.depth = depth;
    plan.gridPipeline.chunkColumns = chunk;
    return plan;
}

/* The depth of a pipeline of held iterations over a volume's pages, each
 * a page behind the one before: about depth + 2 whole pages of both
 * buffers are live. 1 for a volume that fits in a core's second-level
 * cache. */
int32_t heldVolumeDepth(int32_t rows, int32_t cols, int32_t pages, int32_t iterations,
                        const CacheBudgets &budgets)
{
    const int64_t pageBytes = bothBuffersBytes(rows, cols);
    if (pageBytes * pages <= budgets.secondLevelBytes)
        return 1;
    return clampedDepth(budgets.heldVolumePipelineBytes / pageBytes - 2, iterations);
}

/* Whether a held volume's pages are too large to run several deep: the
 * volume beyond a core's second-level cache (where heldVolumeDepth is 1
 * for another reason), its pages beyond heldWholeBytes, more columns than
 * a slab has, and its pages' pipeline, given every iteration it could
 * take, fewer than heldSlabsBelowDepth deep. */
bool heldPagesRunShallow(int32_t rows, int32_t cols, int32_t pages, const CacheBudgets &budgets)
{
    return bothBuffersBytes(rows, cols) * pages > budgets.secondLevelBytes
           && bothBuffersBytes(rows, cols) > budgets.heldWholeBytes
           && cols - 2 > tuning::heldSlabColumns
           && heldVolumeDepth(rows, cols, pages, maxPipelineDepth, budgets)
                  < tuning::heldSlabsBelowDepth;
}

/* The depth of a held pass over slabs of `slab` columns (a grid's, or a
 * volume's): as many iterations as the slabs' budget keeps in flight
 * (volumeSlabColumns, for which a grid is a volume of one page), at most
 * `slab` of them, so that only the first slab of a pass reaches the
 * first column; 0 if fewer than two fit. */
int32_t heldSlabDepth(int32_t rows, int32_t cols, int32_t pages, int32_t slab,
                      int32_t iterations, const CacheBudgets &budgets)
{
    int32_t depth = 0;
    const int32_t most = clampedDepth(slab, iterations);
    for (int32_t d = 2; d <= most; ++d)
        if (volumeSlabColumns(rows, cols, pages, d, budgets.slabPipelineBytes) >= slab)
            depth = d;
    return depth;
}

/* The held schedules, docs/design.md's table. Held nodes are put back
 * page by page (a grid is one page): whole pages that fit a core's
 * second-level cache, and pages of a sparse list (fewer entries than one
 * in heldDenseNodesPerEntry nodes), are put back after the whole page in
 * list order; a dense list's larger pages block by block from a bit per
 * node where the page's boundary has the room, in list order where not. A
 * volume's held iterations are pipelined over whole pages: a page's bits
 * live in its own boundary. The exceptions take slabs of columns, each a
 * pass of several iterations: a grid the free sweep would pipeline (a
 * grid's bookkeeping by row spans its columns, which a pipeline over its
 * chunks would take apart), and a volume whose pages are too large to run
 * several deep. A dense list is put back there from its bits by column
 * where the borrowed column has the room. A short list on a grid the free
 * sweep pipelines as deep as those slabs would go takes the free grid's
 * own pipeline (restoreSortedPositions), which brings each column into
 * the cache once a pass where slabs bring in depth + 1 more for each
 * slab: its positions fit on the stack, sorted into the chunks' order. */
SweepPlan planHeld(int32_t rows, int32_t cols, int32_t pages, int32_t iterations,
                   int32_t matchedHeld, const CacheBudgets &budgets)
{
    /* Whether an average row holds an entry in every block of columns. */
    const double interior = (double)(rows - 2) * (cols - 2) * (isVolume(pages) ? pages - 2 : 1);
    const bool dense = (double)matchedHeld * tuning::heldDenseNodesPerEntry >= interior;
    const bool slabsPay = isVolume(pages) ? heldPagesRunShallow(rows, cols, pages, budgets)
                                          : bothBuffersBytes(rows, cols) > budgets.wholeSweepBytes
                                                && cols - 2 > tuning::heldSlabColumns;
    if (slabsPay) {
        const int32_t slab = tuning::heldSlabColumns;
        const int32_t depth = heldSlabDepth(rows, cols, pages, slab, iterations, budgets);
        if (!isVolume(pages) && depth > 0 && matchedHeld <= tuning::maxHeldPositionsOnStack) {
            const SweepPlan free = planFreeGrid(rows, cols, iterations, budgets);
            if (free.kind == sweepGridPipeline && free.gridPipeline.depth >= depth) {
                SweepPlan plan = free;
                plan.restore = restoreSortedPositions;
                return plan;
            }
        }
        if (depth > 0) {
            SweepPlan plan = planOfKind(sweepSlabPipeline);
            plan.slabPipeline.depth = depth;
            plan.slabPipeline.slabColumns = slab;
            plan.restore = dense && heldColumnBitsFit(rows, slab + depth - 1)
                               ? restoreSlabColumnBits
                               : restoreSlabRowCursors;
            return plan;
        }
    }
    /* Whole pages: swept whole, or a volume's pages pipelined, each
     * iteration a page behind the one before (one slab as wide as the
     * page). */
    const int32_t pagesDeep =
        isVolume(pages) ? heldVolumeDepth(rows, cols, pages, iterations, budgets) : 1;
    SweepPlan plan = planOfKind(pagesDeep > 1 ? sweepSlabPipeline : sweepWhole);
    if (pagesDeep > 1) {
        plan.slabPipeline.depth = pagesDeep;
        plan.slabPipeline.slabColumns = cols - 2;
    }
    const bool blocks = dense && bothBuffersBytes(rows, cols) > budgets.heldWholeBytes
                        && heldPageBitsFit(rows, cols);
    plan.restore = blocks ? restorePageBits : restoreListOrder;
    return plan;
}

} // namespace

SweepPlan planSweep(int32_t rows, int32_t cols, int32_t pages, int32_t iterations,
                    int32_t matchedHeld, CacheBudgets budgets)
{
    if (iterations <= 0 || !hasInterior(rows, cols, pages))
        return planOfKind(sweepNothing);
    if (matchedHeld > 0)
        return planHeld(rows, cols, pages, iterations, matchedHeld, budgets);
    if (isVolume(pages))
        return planFreeVolume(rows, cols, pages, iterations, budgets);
    return planFreeGrid(rows, cols, iterations, budgets);
}
