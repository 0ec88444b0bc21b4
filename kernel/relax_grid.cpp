/* relaxGrid: the iterations of one call, as the sweep plan schedules them.
 *
 * Each iteration computes every interior node from the grid as it stood
 * when the iteration began. Two buffers, the grid and the snapshot, take
 * turns as that starting state and as the destination (both hold the
 * boundary values, which no sweep changes), so no per-iteration copy is
 * needed. The visiting order cannot change a value; it matters only for
 * which held entries match, and that is settled once, before the first
 * iteration (held_nodes.h). */
#include "relax_grid.h"

#include "snapshot.h"
#include "sweep_run.h"

namespace {

/* Runs depth iterations of a 2-D grid from buffers.read in one pass over
 * the columns,
 * chunk columns at a time: iteration s works two chunks behind iteration
 * s-1, reading one buffer and writing the other. Two chunks (at least two
 * columns) of lag keep every read ahead of the write that would overwrite
 * it. The result lands in afterSteps(buffers, depth).read. */
void runPass(BufferPair buffers, int32_t depth, int32_t chunk, const ColumnSweep &sweep)
{
    if (depth == 1) {
        sweepAllColumns(sweep, buffers);
        return;
    }
    const int32_t cols = sweep.cols;
    const int32_t interior = cols - 2;
    const int32_t chunks = (interior + chunk - 1) / chunk;
    visitPipelined(chunks, depth, 2, [&](int32_t s, int32_t q) {
        const int32_t j = 1 + q * chunk;
        const int32_t width = chunk < cols - 1 - j ? chunk : cols - 1 - j;
        sweepColumns(sweep, afterSteps(buffers, s), 0, j, width);
    });
}

/* Runs depth iterations of a volume from buffers.read, slab by slab of
 * `slab` columns, in one pass over the pages for each slab: at each step,
 * iteration s works a page behind iteration s-1, which has just finished
 * the page in front of it, and it overwrites the values of iteration s-2
 * only on pages iteration s-1 no longer reads. With several slabs,
 * iteration s also works a column to the left of iteration s-1: each
 * slab's iterations then read, at the slab's left edge, values the
 * previous slab's iteration s-1 made and its iteration s+1 has not yet
 * overwritten, and leave, at the right edge, the values of iteration s-2
 * the next slab's iteration s-1 still reads (the order is
 * visitVolumeSlabs'). The result lands in afterSteps(buffers, depth).read. */
void runVolumePass(BufferPair buffers, int32_t depth, int32_t slab, const ColumnSweep &sweep)
{
    visitVolumeSlabs(
        sweep, depth, slab,
        [&](int32_t, int32_t s, int32_t k, int32_t from, int32_t to) {
            sweepColumns(sweep, afterSteps(buffers, s), k, from, to - from);
        },
        [](int32_t) {});
}

/* Passes of up to plan.depth iterations each, from buffers.read. */
void sweepInPasses(BufferPair buffers, int32_t iterations, SweepPlan plan,
                   const ColumnSweep &sweep)
{
    runInPasses(buffers, iterations, plan.depth, [&](BufferPair pair, int32_t run) {
        if (sweep.pages > 1)
            runVolumePass(pair, run, plan.chunk, sweep);
        else
            runPass(pair, run, plan.chunk, sweep);
    });
}

} // namespace

CallPlan planCall(GridView grid, SweepSettings settings, HeldNodeList held,
                  CacheBudgets budgets)
{
    CallPlan call;
    call.held.entries = held.entries;
    call.held.count = 0;
    if (settings.iterations > 0 && hasInterior(grid.rows, grid.cols, grid.pages))
        call.held = matchHeld(held, grid.rows, grid.cols, grid.pages);
    call.sweep = planSweep(grid.rows, grid.cols, grid.pages, settings.iterations, call.held.count,
                           budgets);
    return call;
}

void relaxGridWithBudgets(GridView grid, SweepSettings settings, HeldNodeList held,
                          double *snapshot, CacheBudgets budgets)
{
    const CallPlan call = planCall(grid, settings, held, budgets);
    if (call.sweep.kind == sweepNothing)
        return;
    const int32_t rows = grid.rows, cols = grid.cols, pages = grid.pages;
    const ColumnSweep sweep = makeColumnSweep(rows, cols, pages, activeColumnKernel(),
                                              makeNodeParams(settings.timeStep, settings.bandWidth));

    /* An odd count starts from the snapshot, so it needs the whole grid.
     * An even one starts from the grid, and the first iteration writes
     * every interior node of the snapshot before anything reads it: only
     * the boundary, which no sweep writes, must be there. Either way the
     * last iteration ends in the grid. */
    const bool odd = settings.iterations % 2 != 0;
    if (odd)
        copyValues(snapshot, grid.values, (size_t)rows * (size_t)cols * (size_t)pages);
    else
        copyBoundary(snapshot, grid.values, rows, cols, pages);
    const BufferPair buffers = {odd ? snapshot : grid.values, odd ? grid.values : snapshot};

    if (call.sweep.kind == sweepHeldWhole || call.sweep.kind == sweepHeldBlocks)
        relaxHeld(buffers, settings.iterations, call.sweep.depth, call.sweep.blockColumns,
                  call.held, sweep);
    else if (call.sweep.kind == sweepHeldSlabs)
        relaxHeldInSlabs(buffers, settings.iterations, call.sweep.depth, call.sweep.chunk,
                         call.held, sweep);
    else
        sweepInPasses(buffers, settings.iterations, call.sweep, sweep);
}

void relaxGrid(GridView grid, SweepSettings settings, HeldNodeList held,
               double *snapshot)
{
    relaxGridWithBudgets(grid, settings, held, snapshot, defaultCacheBudgets());
}
