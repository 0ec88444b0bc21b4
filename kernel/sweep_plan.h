/* Internal to the kernel: how relaxGrid schedules the iterations of one
 * call, as a value. planSweep decides it from the array's shape, the
 * count and how many held entries match; schedules.cpp carries it out;
 * the tests check the plan of each array they were written for. A plan is
 * a schedule, run by the same runner for free and held calls, and the
 * restore step a held call runs after each of its column-kernel calls.
 * Each kind has its own fields, and only its own mean anything. */
#ifndef DISTRELAX_SWEEP_PLAN_H
#define DISTRELAX_SWEEP_PLAN_H

#include <stdint.h>

#include "tuning.h"

enum SweepKind {
    /* Nothing to do: no iterations, or no interior. */
    sweepNothing,
    /* One whole sweep per iteration, the buffers taking turns, page by
     * page. */
    sweepWhole,
    /* A grid: several iterations per pass over its columns, chunk by
     * chunk (schedule_runners.h). */
    sweepGridPipeline,
    /* A volume, or a grid of tall columns (one page): several iterations
     * per pass over the pages, slab by slab of columns; one slab as wide
     * as the page pipelines whole pages (schedule_runners.h). */
    sweepSlabPipeline
};

/* How a held call's restore step puts its nodes back after each
 * column-kernel call of the schedule (held/). Each serves the schedules
 * it names; planHeld pairs them (docs/design.md has the table). */
enum HeldRestore {
    /* No held nodes. */
    restoreNothing,
    /* After each whole page, the page's entries in list order: whole
     * sweeps and whole pages pipelined (held/page_restore.cpp). */
    restoreListOrder,
    /* After each block of tuning::heldBlockColumns columns of a page,
     * from a bit per node kept in the page's boundary (heldPageBitsFit):
     * whole sweeps and whole pages pipelined (held/page_restore.cpp). */
    restorePageBits,
    /* After each chunk, from the positions sorted on the stack once per
     * call (at most tuning::maxHeldPositionsOnStack): a grid's pipeline
     * (held/chunk_restore.cpp). */
    restoreSortedPositions,
    /* After each window of a slab, from a bit for each covered column of
     * every row, taken once per slab from a cursor per row beside them
     * (at most maxHeldSlabColumns columns a slab): slab pipelines of at
     * least two slabs, at most as deep as a slab is wide
     * (held/slab_restore.cpp). */
    restoreSlabRowCursors,
    /* As restoreSlabRowCursors, the bits by column, a bitmap of the rows
     * for each covered column beside the rows' cursors
     * (heldColumnBitsFit): dense lists on long columns. */
    restoreSlabColumnBits
};

/* The most iterations a pass runs: its runners keep a few integers per
 * iteration on the stack. */
const int32_t maxPipelineDepth = 16;

/* The widest slab of held columns whose rows keep a cursor: the windows
 * of a pass on one slab, at most slab + depth - 1 <= 2 slab - 1 columns,
 * are a bit each in a 32-bit half of a row's bookkeeping word
 * (held/slab_restore.cpp). */
const int32_t maxHeldSlabColumns = 16;

/* Held slabs with their bits by column (restoreSlabColumnBits): a
 * page's borrowed column holds every interior row's cursor, two to a
 * word, then a bitmap of the interior rows for each covered column. */
inline int32_t heldCursorWords(int32_t rows) { return (rows - 2 + 1) / 2; }
inline int32_t heldBitmapWords(int32_t rows) { return (rows - 2 + 63) / 64; }
inline bool heldColumnBitsFit(int32_t rows, int32_t coveredColumns)
{
    return heldCursorWords(rows) + (int64_t)coveredColumns * heldBitmapWords(rows) <= rows;
}

/* sweepGridPipeline: depth iterations per pass, chunkColumns columns per
 * kernel call, each iteration two chunks behind the one before. */
struct GridPipeline {
    int32_t depth;
    int32_t chunkColumns;
};

/* sweepSlabPipeline: depth iterations per pass over the pages, for each
 * slab of slabColumns columns (all interior columns: one slab, whole
 * pages pipelined). */
struct SlabPipeline {
    int32_t depth;
    int32_t slabColumns;
};

/* Held pages in blocks with their bits in the page's boundary
 * (restorePageBits): a bitmap of the interior rows for each interior
 * column, heldBitmapWords words each, the first two in the column's own
 * first and last row, the rest in the page's first and last column. */
inline bool heldPageBitsFit(int32_t rows, int32_t cols)
{
    const int32_t beyondOwnRows = heldBitmapWords(rows) > 2 ? heldBitmapWords(rows) - 2 : 0;
    return (int64_t)(cols - 2) * beyondOwnRows <= 2 * (int64_t)rows;
}

/* The schedule, its fields (gridPipeline for sweepGridPipeline,
 * slabPipeline for sweepSlabPipeline), and the restore step it runs. */
struct SweepPlan {
    SweepKind kind;
    GridPipeline gridPipeline;
    SlabPipeline slabPipeline;
    HeldRestore restore;
};

/* The plan for `iterations` iterations of a rows x cols grid (pages 1) or
 * a rows x cols x pages volume whose held list matches `matchedHeld`
 * entries. */
SweepPlan planSweep(int32_t rows, int32_t cols, int32_t pages, int32_t iterations,
                    int32_t matchedHeld, CacheBudgets budgets);

#endif
