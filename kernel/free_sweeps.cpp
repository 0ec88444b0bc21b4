/* The free schedules: whole sweeps, and the pipelines that run several
 * iterations in one pass so that what is in flight stays in cache. */
#include "free_sweeps.h"

namespace {

/* Runs depth iterations of a grid from buffers.read in one pass over the
 * columns, chunk columns at a time: iteration s works
 * gridPipelineLagChunks chunks behind iteration s-1, reading one buffer
 * and writing the other. One chunk (at least one column) of lag keeps
 * every read ahead of the write that would overwrite it: iteration s
 * reads a column beyond its chunk, which iteration s-1 has made, and
 * writes over iteration s-2's values only where iteration s-1 is done
 * reading them. The result lands in afterSteps(buffers, depth).read. */
void runGridPass(BufferPair buffers, int32_t depth, int32_t chunk, const ColumnSweep &sweep)
{
    if (depth == 1) {
        sweepAllColumns(sweep, buffers);
        return;
    }
    visitGridChunks(sweep, depth, chunk, [&](int32_t s, int32_t first, int32_t width) {
        sweepColumns(sweep, afterSteps(buffers, s), 0, first, width);
    });
}

/* Runs depth iterations of a volume (or of a grid, one page) from
 * buffers.read, slab by slab of `slab` columns, in one pass over the
 * pages for each slab: at each step,
 * iteration s works a page behind iteration s-1, which has just finished
 * the page in front of it, and it overwrites the values of iteration s-2
 * only on pages iteration s-1 no longer reads. With several slabs,
 * iteration s also works a column to the left of iteration s-1: each
 * slab's iterations then read, at the slab's left edge, values the
 * previous slab's iteration s-1 made and its iteration s+1 has not yet
 * overwritten, and leave, at the right edge, the values of iteration s-2
 * the next slab's iteration s-1 still reads (the order is
 * visitSlabs'). The result lands in afterSteps(buffers, depth).read. */
void runSlabPass(BufferPair buffers, int32_t depth, int32_t slab, const ColumnSweep &sweep)
{
    visitSlabs(
        sweep, depth, slab,
        [&](int32_t, int32_t s, int32_t k, int32_t from, int32_t to) {
            sweepColumns(sweep, afterSteps(buffers, s), k, from, to - from);
        },
        [](int32_t) {});
}

} // namespace

void runWholeSweeps(BufferPair buffers, int32_t iterations, const CallPlan &,
                    const ColumnSweep &sweep)
{
    for (int32_t s = 0; s < iterations; ++s)
        sweepAllColumns(sweep, afterSteps(buffers, s));
}

void runGridPipeline(BufferPair buffers, int32_t iterations, const CallPlan &call,
                     const ColumnSweep &sweep)
{
    const GridPipeline plan = call.sweep.gridPipeline;
    runInPasses(buffers, iterations, plan.depth, [&](BufferPair pair, int32_t run) {
        runGridPass(pair, run, plan.chunkColumns, sweep);
    });
}

void runSlabPipeline(BufferPair buffers, int32_t iterations, const CallPlan &call,
                     const ColumnSweep &sweep)
{
    const SlabPipeline plan = call.sweep.slabPipeline;
    runInPasses(buffers, iterations, plan.depth, [&](BufferPair pair, int32_t run) {
        runSlabPass(pair, run, plan.slabColumns, sweep);
    });
}
