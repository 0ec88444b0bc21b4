/* Internal to the kernel: how relaxGrid schedules the iterations of one
 * call, as a value. planSweep decides it from the grid's size, the count
 * and how many held entries match; relaxGrid carries it out; the tests
 * check the plan of each grid they were written for. */
#ifndef DISTRELAX_SWEEP_PLAN_H
#define DISTRELAX_SWEEP_PLAN_H

#include <stdint.h>

enum SweepKind {
    /* Nothing to do: no iterations, or no interior. */
    sweepNothing,
    /* One whole sweep per iteration, the buffers taking turns. */
    sweepWhole,
    /* Up to `depth` iterations in one pass over the columns, `chunk`
     * columns per kernel call, so the columns in flight stay in cache. In
     * a volume, one pass over the pages for each slab of `chunk` columns,
     * each iteration a page behind and a column to the left of the one
     * before (relax_grid.cpp). */
    sweepPipelined,
    /* Held nodes: each page swept whole and its held nodes put back in
     * list order after it; in a volume up to `depth` iterations in one
     * pass over the pages, each a page behind the one before. */
    sweepHeldWhole,
    /* Held nodes: the same, each page `blockColumns` columns at a time,
     * each block's held nodes put back while it is in cache. */
    sweepHeldBlocks,
    /* Held nodes in a volume whose pages are too large to run several
     * deep: up to `depth` iterations in one pass over the pages for each
     * slab of `chunk` columns, as sweepPipelined, each window of columns'
     * held nodes put back as soon as it is swept (held_nodes.h). */
    sweepHeldSlabs
};

/* The most iterations a pass runs: its runners keep a few integers per
 * iteration on the stack. */
const int32_t maxPipelineDepth = 16;

/* The widest slab of held columns (sweepHeldSlabs): the windows of a pass
 * on one slab, at most slab + depth - 1 <= 2 slab - 1 columns, are a bit
 * each in a 32-bit half of a row's bookkeeping word (held_nodes.cpp). */
const int32_t maxHeldSlabColumns = 16;

struct SweepPlan {
    SweepKind kind;
    int32_t depth;        /* iterations per pass: 1 but for sweepPipelined,
                             sweepHeldSlabs and a volume's held sweeps */
    int32_t chunk;        /* columns per kernel call of a pipelined pass: in a
                             volume, the width of a slab (sweepPipelined,
                             sweepHeldSlabs) */
    int32_t blockColumns; /* columns per block of sweepHeldBlocks, else 0 */
};

/* Whether a rows x cols grid (pages 1) or volume has interior nodes. */
bool hasInterior(int32_t rows, int32_t cols, int32_t pages);

/* The cache sizes a plan is made for, in bytes of both buffers together. */
struct CacheBudgets {
    /* What a pipeline of iterations may keep in flight: within a core's
     * second-level cache. */
    int64_t pipelineBytes;
    /* Grids up to this are swept whole, one iteration at a time. */
    int64_t wholeSweepBytes;
    /* What a pipeline of a volume's iterations may keep in flight: the
     * slabs of columns of the pages under way. Larger than a core's
     * second-level cache: slabs that fit it ran no faster. */
    int64_t volumePipelineBytes;
    /* Held nodes: grids up to this are swept whole, larger ones in blocks
     * of columns. */
    int64_t heldWholeBytes;
    /* What a pipeline of a volume's held iterations may keep in flight:
     * whole pages, within the outer cache. */
    int64_t heldVolumePipelineBytes;
};

/* The budgets relaxGrid plans with, measured on the machines in
 * docs/performance.md. */
CacheBudgets defaultCacheBudgets();

/* The plan for `iterations` iterations of a rows x cols grid (pages 1) or
 * a rows x cols x pages volume whose held list matches `matchedHeld`
 * entries. */
SweepPlan planSweep(int32_t rows, int32_t cols, int32_t pages, int32_t iterations,
                    int32_t matchedHeld, CacheBudgets budgets);

#endif
