/* relaxGrid: the iterations of one call, as the sweep plan schedules them.
 *
 * Each iteration computes every interior node from the grid as it stood
 * when the iteration began. Two buffers, the grid and the snapshot, take
 * turns as that starting state and as the destination (both hold the
 * boundary values, which no sweep changes), so no per-iteration copy is
 * needed. The visiting order cannot change a value; it matters only for
 * which held entries match, and that is settled once, before the first
 * iteration (held_nodes.h). */
#include "column_kernel.h"
#include "distrelax_kernel.h"
#include "held_nodes.h"
#include "snapshot.h"
#include "sweep_plan.h"

namespace {

/* Runs depth iterations from buffer a (the current state) in one pass
 * over the columns, chunk columns at a time: iteration s works two chunks
 * behind iteration s-1, reading one buffer and writing the other. Two
 * chunks (at least two columns) of lag keep every read ahead of the write
 * that would overwrite it. The result lands in a when depth is even, in b
 * when it is odd. */
void runPass(double *a, double *b, int32_t rows, int32_t cols,
             int32_t depth, int32_t chunk, ColumnKernel kernel,
             const NodeParams *params)
{
    if (depth == 1) {
        sweepAllColumns(a, b, rows, cols, kernel, params);
        return;
    }
    const int32_t interior = cols - 2;
    const int32_t chunks = (interior + chunk - 1) / chunk;
    for (int32_t step = 0; step < chunks + 2 * (depth - 1); ++step) {
        for (int32_t s = 0; s < depth; ++s) {
            const int32_t q = step - 2 * s;
            if (q < 0)
                break;
            if (q >= chunks)
                continue;
            const int32_t j = 1 + q * chunk;
            const int32_t width = chunk < cols - 1 - j ? chunk : cols - 1 - j;
            const double *src = (s % 2 == 0) ? a : b;
            double *dst = (s % 2 == 0) ? b : a;
            const int64_t offset = (int64_t)j * rows;
            kernel(src + offset, dst + offset, rows, width, params);
        }
    }
}

/* Passes of up to plan.depth iterations each, from buffer a. */
void sweepInPasses(double *a, double *b, int32_t rows, int32_t cols,
                   int32_t iterations, SweepPlan plan, ColumnKernel kernel,
                   const NodeParams *params)
{
    double *current = a, *other = b;
    for (int32_t done = 0; done < iterations;) {
        const int32_t left = iterations - done;
        const int32_t run = left < plan.depth ? left : plan.depth;
        runPass(current, other, rows, cols, run, plan.chunk, kernel, params);
        if (run % 2) {
            double *swap = current;
            current = other;
            other = swap;
        }
        done += run;
    }
}

} // namespace

void relaxGrid(GridView grid, SweepSettings settings, HeldNodeList held,
               double *snapshot)
{
    const int32_t rows = grid.rows, cols = grid.cols;
    if (settings.iterations <= 0 || rows < 3 || cols < 3)
        return;
    const int32_t matched = matchedHeldCount(held, rows, cols);
    const SweepPlan plan = planSweep(rows, cols, settings.iterations, matched);
    const NodeParams params = makeNodeParams(settings.timeStep, settings.bandWidth);
    const ColumnKernel kernel = activeColumnKernel();

    /* An odd count starts from the snapshot, so it needs the whole grid.
     * An even one starts from the grid, and the first iteration writes
     * every interior node of the snapshot before anything reads it: only
     * the boundary, which no sweep writes, must be there. Either way the
     * last iteration ends in the grid. */
    const bool odd = settings.iterations % 2 != 0;
    if (odd)
        copyValues(snapshot, grid.values, (size_t)rows * (size_t)cols);
    else
        copyBoundary(snapshot, grid.values, rows, cols);
    double *first = odd ? snapshot : grid.values;
    double *second = odd ? grid.values : snapshot;

    switch (plan.kind) {
    case sweepNothing:
        return;
    case sweepWhole:
    case sweepPipelined:
        sweepInPasses(first, second, rows, cols, settings.iterations, plan, kernel, &params);
        return;
    case sweepHeldWhole:
        relaxHeldWhole(first, second, rows, cols, settings.iterations, held.entries, matched,
                       kernel, &params);
        return;
    case sweepHeldBlocks:
        relaxHeldBlocks(first, second, rows, cols, settings.iterations, plan.blockColumns,
                        held.entries, matched, kernel, &params);
        return;
    }
}
