/* relaxGrid: the iterations of one call, as the sweep plan schedules them.
 *
 * Each iteration computes every interior node from the grid as it stood
 * when the iteration began. Two buffers, the grid and the snapshot, take
 * turns as that starting state and as the destination (both hold the
 * boundary values, which no sweep changes), so no per-iteration copy is
 * needed. The visiting order cannot change a value; it matters only for
 * which held entries match, and that is settled once, before the first
 * iteration (held_list.h). */
#include "relax_grid.h"

#include "grid_shape.h"
#include "snapshot.h"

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
    relaxGridWithPlan(grid, settings, planCall(grid, settings, held, budgets), snapshot);
}

void relaxGridWithPlan(GridView grid, SweepSettings settings, const CallPlan &call,
                       double *snapshot)
{
    if (call.sweep.kind == sweepNothing)
        return;
    const int32_t rows = grid.rows, cols = grid.cols, pages = grid.pages;
    const ColumnSweep sweep = makeColumnSweep(rows, cols, pages, activeColumnKernels(),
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
    runSchedule(buffers, settings.iterations, call, sweep);
}

void relaxGrid(GridView grid, SweepSettings settings, HeldNodeList held,
               double *snapshot)
{
    relaxGridWithBudgets(grid, settings, held, snapshot, defaultCacheBudgets());
}
