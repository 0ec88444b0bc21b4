/* The one place a plan's kind picks the runner that carries it out. */
#include "schedules.h"

#include "free_sweeps.h"
#include "held/chunk_restore.h"
#include "held/page_restore.h"
#include "held/slab_restore.h"

void runSchedule(BufferPair buffers, int32_t iterations, const CallPlan &call,
                 const ColumnSweep &sweep)
{
    /* Every kind named, no default: a kind added without its runner is a
     * compiler warning (-Wswitch), an error in CI's builds (-Werror). */
    switch (call.sweep.kind) {
    case sweepNothing:
        return;
    case sweepWhole:
        runWholeSweeps(buffers, iterations, call, sweep);
        return;
    case sweepGridPipeline:
        runGridPipeline(buffers, iterations, call, sweep);
        return;
    case sweepSlabPipeline:
        runSlabPipeline(buffers, iterations, call, sweep);
        return;
    case sweepHeldPages:
        runHeldPages(buffers, iterations, call, sweep);
        return;
    case sweepHeldSlabs:
        runHeldSlabs(buffers, iterations, call, sweep);
        return;
    case sweepHeldGridPipeline:
        runHeldGridPipeline(buffers, iterations, call, sweep);
        return;
    }
}
