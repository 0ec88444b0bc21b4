/* Internal to the kernel: running the schedule a call's plan names. */
#ifndef DISTRELAX_SCHEDULES_H
#define DISTRELAX_SCHEDULES_H

#include "call_plan.h"

/* call.sweep's schedule with its restore step (schedules.cpp: the one
 * switch), for `iterations` iterations from buffers.read. */
void runSchedule(BufferPair buffers, int32_t iterations, const CallPlan &call,
                 const ColumnSweep &sweep);

#endif
