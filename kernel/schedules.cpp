/* The one table from a plan's kind to the runner that carries it out. */
#include "schedules.h"

#include "free_sweeps.h"
#include "held/chunk_restore.h"
#include "held/page_restore.h"
#include "held/slab_restore.h"

namespace {

void runNothing(BufferPair, int32_t, const CallPlan &, const ColumnSweep &) {}

/* In the order of SweepKind. */
const ScheduleRunner runners[] = {runNothing,        runWholeSweeps, runGridPipeline,
                                  runSlabPipeline, runHeldPages,   runHeldSlabs,
                                  runHeldGridPipeline};
static_assert(sizeof runners / sizeof runners[0] == sweepHeldGridPipeline + 1,
              "one runner for every SweepKind");

} // namespace

void runSchedule(BufferPair buffers, int32_t iterations, const CallPlan &call,
                 const ColumnSweep &sweep)
{
    runners[call.sweep.kind](buffers, iterations, call, sweep);
}
