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
     * columns per kernel call, so the columns in flight stay in cache; in
     * a volume, over the pages, a page per step. */
    sweepPipelined,
    /* Held nodes: one whole sweep per iteration, each page's held nodes
     * put back in list order after it. */
    sweepHeldWhole,
    /* Held nodes: one pass per iteration, each page `blockColumns` columns
     * at a time, each block's held nodes put back while it is in cache. */
    sweepHeldBlocks
};

struct SweepPlan {
    SweepKind kind;
    int32_t depth;        /* iterations per pass: 1 but for sweepPipelined */
    int32_t chunk;        /* columns per kernel call of a pipelined pass */
    int32_t blockColumns; /* columns per block of sweepHeldBlocks */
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
    /* What a pipeline of a volume's iterations may keep in flight, a page
     * per step: within the outer cache. */
    int64_t volumePipelineBytes;
    /* Held nodes: grids up to this are swept whole, larger ones in blocks
     * of columns. */
    int64_t heldWholeBytes;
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
