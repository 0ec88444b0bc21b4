/* Internal to the kernel: the plan of one call, and the one signature of
 * the runners that carry out its schedules (schedule_runners.h, held/). */
#ifndef DISTRELAX_CALL_PLAN_H
#define DISTRELAX_CALL_PLAN_H

#include <stdint.h>

#include "held_list.h"
#include "sweep_plan.h"
#include "sweep_run.h"

/* The schedule of one call and the held entries that match. */
struct CallPlan {
    SweepPlan sweep;
    MatchedHeld held;
};

/* Runs `iterations` iterations from buffers.read as call.sweep schedules
 * them; the result lands in afterSteps(buffers, iterations).read. */
typedef void (*ScheduleRunner)(BufferPair buffers, int32_t iterations, const CallPlan &call,
                               const ColumnSweep &sweep);

#endif
