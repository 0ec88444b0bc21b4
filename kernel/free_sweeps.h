/* Internal to the kernel: the schedules without held nodes. Each runs
 * `iterations` iterations from buffers.read; the result lands in
 * afterSteps(buffers, iterations).read. */
#ifndef DISTRELAX_FREE_SWEEPS_H
#define DISTRELAX_FREE_SWEEPS_H

#include "call_plan.h"

/* sweepWhole: one whole sweep per iteration. */
void runWholeSweeps(BufferPair buffers, int32_t iterations, const CallPlan &call,
                    const ColumnSweep &sweep);

/* sweepGridPipeline: passes over a grid's column chunks. */
void runGridPipeline(BufferPair buffers, int32_t iterations, const CallPlan &call,
                     const ColumnSweep &sweep);

/* sweepSlabPipeline: passes over the pages, slab by slab (a grid is
 * one page). */
void runSlabPipeline(BufferPair buffers, int32_t iterations, const CallPlan &call,
                     const ColumnSweep &sweep);

#endif
