/* Internal to the kernel: what every runner of the sweep plan works with.
 *
 * BufferPair   the two buffers, the state an iteration reads and the one
 *              it writes; the sides swap after every iteration, and
 *              afterSteps is the one place that says so.
 * ColumnSweep  the grid's shape, the column kernel and its per-call
 *              constants: everything a runner needs to sweep columns.
 *              A 2-D grid is one page (page 0, pageStride 0); a volume's
 *              interior pages are 1 .. pages-2, pageStride apart.
 * visitPipelined, visitGridChunks, visitSlabs, runInPasses
 *              the order of a pipelined pass, of a grid's pass over
 *              chunks of columns, of a pass over slabs of columns, and
 *              the passes of a call. */
#ifndef DISTRELAX_SWEEP_RUN_H
#define DISTRELAX_SWEEP_RUN_H

#include <stdint.h>

#include "column_kernel.h"
#include "grid_shape.h"
#include "node_update.h"
#include "tuning.h"

struct BufferPair {
    double *read;
    double *write;
};

struct ColumnSweep {
    int32_t rows;
    int32_t cols;
    int32_t pages;
    int64_t pageStride; /* rows*cols in a volume, 0 in a grid */
    ColumnKernel kernel; /* the grid's or the volume's update */
    NodeParams params;
};

namespace {

inline BufferPair swapped(BufferPair pair)
{
    BufferPair other = {pair.write, pair.read};
    return other;
}

/* The pair as the iteration `steps` after the one that reads pair.read
 * sees it. */
inline BufferPair afterSteps(BufferPair pair, int32_t steps)
{
    return steps % 2 ? swapped(pair) : pair;
}

inline ColumnSweep makeColumnSweep(int32_t rows, int32_t cols, int32_t pages,
                                   ColumnKernels kernels, NodeParams params)
{
    const bool volume = isVolume(pages);
    ColumnSweep sweep = {rows, cols, pages, volume ? (int64_t)rows * cols : 0,
                         volume ? kernels.volume : kernels.grid, params};
    return sweep;
}

/* The interior pages: page 0 alone in a grid. */
inline int32_t firstPage(const ColumnSweep &sweep) { return isVolume(sweep.pages) ? 1 : 0; }
inline int32_t lastPage(const ColumnSweep &sweep)
{
    return isVolume(sweep.pages) ? sweep.pages - 2 : 0;
}

/* Where page k begins. */
inline int64_t pageOffset(const ColumnSweep &sweep, int32_t k)
{
    return (int64_t)k * sweep.rows * sweep.cols;
}

/* Interior columns first .. first+count-1 of page k, from the read side
 * into the write side. */
inline void sweepColumns(const ColumnSweep &sweep, BufferPair pair, int32_t k, int32_t first,
                         int32_t count)
{
    const int64_t offset = pageOffset(sweep, k) + (int64_t)first * sweep.rows;
    sweep.kernel(pair.read + offset, pair.write + offset, sweep.rows, count, sweep.pageStride,
                 &sweep.params);
}

/* Every interior column of page k. */
inline void sweepPage(const ColumnSweep &sweep, BufferPair pair, int32_t k)
{
    sweepColumns(sweep, pair, k, 1, sweep.cols - 2);
}

/* One whole sweep: every interior column of every interior page. */
inline void sweepAllColumns(const ColumnSweep &sweep, BufferPair pair)
{
    for (int32_t k = firstPage(sweep); k <= lastPage(sweep); ++k)
        sweepPage(sweep, pair, k);
}

/* The order of every pipelined pass: `count` units (a grid's column
 * chunks, a volume's pages) in turn, iteration s working `lag` units
 * behind iteration s-1, the iterations of one step in order. visit(s, q)
 * does iteration s's work on unit q. */
template <class Visit>
inline void visitPipelined(int32_t count, int32_t depth, int32_t lag, Visit visit)
{
    for (int32_t step = 0; step < count + lag * (depth - 1); ++step) {
        for (int32_t s = 0; s < depth; ++s) {
            const int32_t q = step - lag * s;
            if (q < 0)
                break;
            if (q < count)
                visit(s, q);
        }
    }
}

/* The order of a grid's pipelined pass over chunks of `chunk` columns:
 * iteration s gridPipelineLagChunks behind iteration s-1 (schedule_runners.h
 * says why that is enough). visit(s, first, width) does iteration s's work on
 * columns first .. first+width-1, the last chunk ragged. */
template <class Visit>
inline void visitGridChunks(const ColumnSweep &sweep, int32_t depth, int32_t chunk, Visit visit)
{
    const int32_t cols = sweep.cols;
    const int32_t chunks = (cols - 2 + chunk - 1) / chunk;
    visitPipelined(chunks, depth, tuning::gridPipelineLagChunks, [&](int32_t s, int32_t q) {
        const int32_t first = 1 + q * chunk;
        visit(s, first, chunk < cols - 1 - first ? chunk : cols - 1 - first);
    });
}

/* Columns from .. to-1 (none if from >= to). */
struct ColumnWindow {
    int32_t from;
    int32_t to;
};

/* The columns iteration s of a pass over slabs of `slab` columns sweeps
 * in the slab starting at column j0: with several slabs, s columns to
 * the left of the slab. */
inline ColumnWindow slabWindow(const ColumnSweep &sweep, int32_t slab, int32_t j0, int32_t s)
{
    const int32_t end = sweep.cols - 1;
    const int32_t skew = slab >= end - 1 ? 0 : 1;
    ColumnWindow w;
    w.from = j0 - skew * s < 1 ? 1 : j0 - skew * s;
    w.to = j0 + slab - skew * s < end ? j0 + slab - skew * s : end;
    return w;
}

/* The order of a pipelined pass over slabs of `slab` columns: for each
 * slab, one pass over the pages, iteration s a page behind iteration s-1
 * and, with several slabs, a column to its left (schedule_runners.h says why
 * that order is safe). A grid is one page: each slab's iterations then
 * come one after the other, each a column to the left of the one before,
 * which is safe for the same reasons. window(j0, s, k, from, to) sweeps
 * iteration s's columns from .. to-1 of page k in the slab starting at
 * column j0; slabDone(j0) runs after every iteration is done with that
 * slab. */
template <class Window, class SlabDone>
inline void visitSlabs(const ColumnSweep &sweep, int32_t depth, int32_t slab, Window window,
                       SlabDone slabDone)
{
    const int32_t first = firstPage(sweep), count = lastPage(sweep) - first + 1;
    /* Until the last iteration's columns reach the last interior one. */
    for (int32_t j0 = 1; slabWindow(sweep, slab, j0, depth - 1).from < sweep.cols - 1;
         j0 += slab) {
        visitPipelined(count, depth, 1, [&](int32_t s, int32_t q) {
            const ColumnWindow w = slabWindow(sweep, slab, j0, s);
            if (w.from < w.to)
                window(j0, s, first + q, w.from, w.to);
        });
        slabDone(j0);
    }
}

/* `iterations` iterations from pair.read in passes of up to `depth`
 * each: pass(pair, run) runs `run` iterations from pair.read. A depth
 * below 1 runs passes of one, so that no plan can stall the loop. */
template <class Pass>
inline void runInPasses(BufferPair pair, int32_t iterations, int32_t depth, Pass pass)
{
    if (depth < 1)
        depth = 1;
    for (int32_t done = 0; done < iterations;) {
        const int32_t run = iterations - done < depth ? iterations - done : depth;
        pass(pair, run);
        pair = afterSteps(pair, run);
        done += run;
    }
}

} // namespace

#endif
