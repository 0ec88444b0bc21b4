/* Internal to the kernel: how relaxGrid schedules the iterations of one
 * call, as a value. planSweep decides it from the array's shape, the
 * count and how many held entries match; schedules.cpp carries it out;
 * the tests check the plan of each array they were written for. Each kind
 * has its own fields, and only its own mean anything. */
#ifndef DISTRELAX_SWEEP_PLAN_H
#define DISTRELAX_SWEEP_PLAN_H

#include <stdint.h>

#include "tuning.h"

enum SweepKind {
    /* Nothing to do: no iterations, or no interior. */
    sweepNothing,
    /* One whole sweep per iteration, the buffers taking turns. */
    sweepWhole,
    /* A grid: several iterations per pass over its columns (free_sweeps.cpp). */
    sweepGridPipeline,
    /* A volume, or a grid of tall columns (one page): several iterations
     * per pass over the pages, slab by slab of columns (free_sweeps.cpp). */
    sweepSlabPipeline,
    /* Held nodes, page by page (a grid is one page): each page swept and
     * its held nodes put back, after the page or block by block, and a
     * volume's pages pipelined (held/page_restore.cpp). */
    sweepHeldPages,
    /* Held nodes of a grid beyond a core's second-level cache, of a
     * volume whose pages are too large to run several deep, and a sparse
     * list on a volume the free sweep runs in slabs: a free volume's
     * order in slabs of columns (a grid is one page), each window's held
     * nodes put back as soon as it is swept (held/slab_restore.cpp). */
    sweepHeldSlabs,
    /* A short list on a grid the free sweep pipelines as deep as held
     * slabs would go: the free grid's pipeline (gridPipeline), each
     * chunk's held nodes put back as soon as it is swept
     * (held/chunk_restore.cpp). */
    sweepHeldGridPipeline
};

/* The most iterations a pass runs: its runners keep a few integers per
 * iteration on the stack. */
const int32_t maxPipelineDepth = 16;

/* The widest slab of held columns whose rows keep a cursor: the windows
 * of a pass on one slab, at most slab + depth - 1 <= 2 slab - 1 columns,
 * are a bit each in a 32-bit half of a row's bookkeeping word
 * (held/slab_restore.cpp). */
const int32_t maxHeldSlabColumns = 16;

/* The most columns the windows of a pass on one held slab may cover where
 * a row's whole word is its bits (rowBitsFromPages). */
const int32_t maxColumnsCoveredFromPages = 64;

/* Held slabs with their bits by column (columnBitsBesideCursors): a
 * page's borrowed column holds every interior row's cursor, two to a
 * word, then a bitmap of the interior rows for each covered column. */
inline int32_t heldCursorWords(int32_t rows) { return (rows - 2 + 1) / 2; }
inline int32_t heldBitmapWords(int32_t rows) { return (rows - 2 + 63) / 64; }
inline bool heldColumnBitsFit(int32_t rows, int32_t coveredColumns)
{
    return heldCursorWords(rows) + (int64_t)coveredColumns * heldBitmapWords(rows) <= rows;
}

/* sweepGridPipeline and sweepHeldGridPipeline: depth iterations per
 * pass, chunkColumns columns per kernel call, each iteration two chunks
 * behind the one before. */
struct GridPipeline {
    int32_t depth;
    int32_t chunkColumns;
};

/* sweepSlabPipeline: depth iterations per pass over the pages, for each
 * slab of slabColumns columns (all interior columns: one slab). */
struct SlabPipeline {
    int32_t depth;
    int32_t slabColumns;
};

/* Held pages in blocks with their bits in the page's boundary
 * (bitsInBoundary): a bitmap of the interior rows for each interior
 * column, heldBitmapWords words each, the first two in the column's own
 * first and last row, the rest in the page's first and last column. */
inline bool heldPageBitsFit(int32_t rows, int32_t cols)
{
    const int32_t beyondOwnRows = heldBitmapWords(rows) > 2 ? heldBitmapWords(rows) - 2 : 0;
    return (int64_t)(cols - 2) * beyondOwnRows <= 2 * (int64_t)rows;
}

/* sweepHeldPages: pagesDeep iterations per pass over the pages, each a
 * page behind the one before (1 for a grid); blockColumns 0 puts a page's
 * held nodes back after the whole page, in list order, from the entries'
 * positions read once per call into the stack where there are at most
 * tuning::maxHeldPositionsOnStack of them (positionsOnStack), from the list
 * otherwise; other values every that many columns, from a cursor per row
 * or, bitsInBoundary, from a bit per node (heldPageBitsFit). */
struct HeldPages {
    int32_t pagesDeep;
    int32_t blockColumns;
    bool positionsOnStack;
    bool bitsInBoundary;
};

/* Where a held slab keeps a bit for each column the pass's windows cover
 * and each interior row's entry there (held/slab_restore.cpp). */
enum HeldSlabBits {
    /* A word per row: its bits, and beside them a cursor into the row's
     * entries (slabColumns <= maxHeldSlabColumns). */
    rowBitsBesideCursors,
    /* A word per row, all bits, taken from the page's entries: a sparse
     * list on a volume in the free volume's own slabs (covering at most
     * maxColumnsCoveredFromPages). */
    rowBitsFromPages,
    /* A bitmap of the rows for each covered column, the rows' cursors
     * beside them: a dense list on columns long enough
     * (heldColumnBitsFit). */
    columnBitsBesideCursors
};

/* sweepHeldSlabs: depth iterations per pass over the pages, for each slab
 * of slabColumns columns (depth <= slabColumns, at least two slabs), the
 * bits kept as `bits` says. halfWindows: each iteration's window swept
 * and put back half at a time, for dense lists. */
struct HeldSlabs {
    int32_t depth;
    int32_t slabColumns;
    HeldSlabBits bits;
    bool halfWindows;
};

struct SweepPlan {
    SweepKind kind;
    GridPipeline gridPipeline;
    SlabPipeline slabPipeline;
    HeldPages heldPages;
    HeldSlabs heldSlabs;
};

/* The plan for `iterations` iterations of a rows x cols grid (pages 1) or
 * a rows x cols x pages volume whose held list matches `matchedHeld`
 * entries. */
SweepPlan planSweep(int32_t rows, int32_t cols, int32_t pages, int32_t iterations,
                    int32_t matchedHeld, CacheBudgets budgets);

#endif
