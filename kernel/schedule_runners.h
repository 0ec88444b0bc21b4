/* Internal to the kernel: the runner of each schedule, one for free and
 * held calls alike. A runner sweeps the columns in its schedule's order,
 * and after each column-kernel call it runs the call's restore step,
 * which puts that call's held nodes back before anything reads them. A
 * free call's restore step does nothing (NoRestore), and compiles to
 * nothing.
 *
 * The restore step is a class with these members (held/ has one for each
 * HeldRestore):
 *   beginPass(pair, run)            before a pass of `run` iterations from
 *                                   pair.read (whole sweeps: an iteration)
 *   takeWindow(j0, s, k, from, to)  slab pipelines: before iteration s
 *                                   sweeps columns from .. to-1 of page k
 *                                   in the slab from column j0
 *   partColumns(from, to)           the widest kernel call into which the
 *                                   columns from .. to-1 of a page, a
 *                                   window or a chunk are cut
 *   afterCall(s, now, k, from, to)  iteration s has swept columns from ..
 *                                   to-1 of page k into now.write
 *   slabDone(j0)                    slab pipelines: every iteration is done
 *                                   with the slab from column j0
 *   endPass()                       after the pass */
#ifndef DISTRELAX_SCHEDULE_RUNNERS_H
#define DISTRELAX_SCHEDULE_RUNNERS_H

#include "sweep_plan.h"
#include "sweep_run.h"

namespace {

struct NoRestore {
    void beginPass(BufferPair, int32_t) {}
    void takeWindow(int32_t, int32_t, int32_t, int32_t, int32_t) {}
    int32_t partColumns(int32_t from, int32_t to) { return to - from; }
    void afterCall(int32_t, BufferPair, int32_t, int32_t, int32_t) {}
    void slabDone(int32_t) {}
    void endPass() {}
};

/* Iteration s's columns from .. to-1 of page k, from now.read into
 * now.write, in the restore step's parts, each put back as it is swept. */
template <class Restore>
inline void sweepAndRestore(const ColumnSweep &sweep, BufferPair now, int32_t s, int32_t k,
                            int32_t from, int32_t to, Restore &restore)
{
    const int32_t part = restore.partColumns(from, to);
    for (int32_t first = from; first < to; first += part) {
        const int32_t end = to - first > part ? first + part : to;
        sweepColumns(sweep, now, k, first, end - first);
        restore.afterCall(s, now, k, first, end);
    }
}

/* `iterations` iterations from buffers.read in passes of up to `depth`,
 * each pass(pair, run) between the restore step's beginPass and
 * endPass. */
template <class Restore, class Pass>
inline void runRestoredPasses(BufferPair buffers, int32_t iterations, int32_t depth,
                              Restore &restore, Pass pass)
{
    runInPasses(buffers, iterations, depth, [&](BufferPair pair, int32_t run) {
        restore.beginPass(pair, run);
        pass(pair, run);
        restore.endPass();
    });
}

/* Every interior column of every interior page, one iteration from
 * pair.read, page by page. */
template <class Restore>
inline void sweepWholeAndRestore(const ColumnSweep &sweep, BufferPair pair, Restore &restore)
{
    for (int32_t k = firstPage(sweep); k <= lastPage(sweep); ++k)
        sweepAndRestore(sweep, pair, 0, k, 1, sweep.cols - 1, restore);
}

/* sweepWhole: one whole sweep per iteration, a pass each. */
template <class Restore>
void runWholeSweeps(BufferPair buffers, int32_t iterations, const ColumnSweep &sweep,
                    Restore &restore)
{
    runRestoredPasses(buffers, iterations, 1, restore,
                      [&](BufferPair pair, int32_t) { sweepWholeAndRestore(sweep, pair, restore); });
}

/* sweepGridPipeline: depth iterations of a grid from pair.read in each
 * pass over the columns, chunk columns at a time: iteration s works
 * gridPipelineLagChunks chunks behind iteration s-1, reading one buffer
 * and writing the other. One chunk (at least one column) of lag keeps
 * every read ahead of the write that would overwrite it: iteration s
 * reads a column beyond its chunk, which iteration s-1 has made (and put
 * back), and writes over iteration s-2's values only where iteration s-1
 * is done reading them. A pass of one iteration sweeps the grid whole. */
template <class Restore>
void runGridPipeline(BufferPair buffers, int32_t iterations, GridPipeline plan,
                     const ColumnSweep &sweep, Restore &restore)
{
    runRestoredPasses(buffers, iterations, plan.depth, restore, [&](BufferPair pair, int32_t run) {
        if (run == 1) {
            sweepWholeAndRestore(sweep, pair, restore);
            return;
        }
        visitGridChunks(sweep, run, plan.chunkColumns, [&](int32_t s, int32_t first, int32_t width) {
            sweepAndRestore(sweep, afterSteps(pair, s), s, 0, first, first + width, restore);
        });
    });
}

/* sweepSlabPipeline: depth iterations of a volume (or of a grid, one
 * page) from pair.read in each pass, slab by slab of slabColumns
 * columns, in one pass over the pages for each slab: at each step,
 * iteration s works a page behind iteration s-1, which has just finished
 * the page in front of it, and it overwrites the values of iteration s-2
 * only on pages iteration s-1 no longer reads. With several slabs,
 * iteration s also works a column to the left of iteration s-1: each
 * slab's iterations then read, at the slab's left edge, values the
 * previous slab's iteration s-1 made and its iteration s+1 has not yet
 * overwritten, and leave, at the right edge, the values of iteration s-2
 * the next slab's iteration s-1 still reads (the order is
 * visitSlabs'). */
template <class Restore>
void runSlabPipeline(BufferPair buffers, int32_t iterations, SlabPipeline plan,
                     const ColumnSweep &sweep, Restore &restore)
{
    runRestoredPasses(buffers, iterations, plan.depth, restore, [&](BufferPair pair, int32_t run) {
        visitSlabs(
            sweep, run, plan.slabColumns,
            [&](int32_t j0, int32_t s, int32_t k, int32_t from, int32_t to) {
                restore.takeWindow(j0, s, k, from, to);
                sweepAndRestore(sweep, afterSteps(pair, s), s, k, from, to, restore);
            },
            [&](int32_t j0) { restore.slabDone(j0); });
    });
}

/* The runner of plan.kind, for `iterations` iterations from
 * buffers.read; the result lands in afterSteps(buffers, iterations).read.
 * Every kind named, no default: a kind added without its runner is a
 * compiler warning (-Wswitch), an error in CI's builds (-Werror). */
template <class Restore>
void runPlannedSchedule(BufferPair buffers, int32_t iterations, const SweepPlan &plan,
                        const ColumnSweep &sweep, Restore &restore)
{
    switch (plan.kind) {
    case sweepNothing:
        return;
    case sweepWhole:
        runWholeSweeps(buffers, iterations, sweep, restore);
        return;
    case sweepGridPipeline:
        runGridPipeline(buffers, iterations, plan.gridPipeline, sweep, restore);
        return;
    case sweepSlabPipeline:
        runSlabPipeline(buffers, iterations, plan.slabPipeline, sweep, restore);
        return;
    }
}

} // namespace

#endif
