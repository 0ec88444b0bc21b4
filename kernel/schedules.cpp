/* The one place a plan's restore step picks the code that sets it up and
 * runs the plan's schedule with it (schedule_runners.h). */
#include "schedules.h"

#include "held/chunk_restore.h"
#include "held/page_restore.h"
#include "held/slab_restore.h"
#include "schedule_runners.h"

void runSchedule(BufferPair buffers, int32_t iterations, const CallPlan &call,
                 const ColumnSweep &sweep)
{
    /* Every restore named, no default: one added without its runner is a
     * compiler warning (-Wswitch), an error in CI's builds (-Werror). */
    switch (call.sweep.restore) {
    case restoreNothing: {
        NoRestore none;
        runPlannedSchedule(buffers, iterations, call.sweep, sweep, none);
        return;
    }
    case restoreListOrder:
    case restorePageBits:
        runPageRestore(buffers, iterations, call, sweep);
        return;
    case restoreSortedPositions:
        runSortedPositionsRestore(buffers, iterations, call, sweep);
        return;
    case restoreSlabRowCursors:
    case restoreSlabColumnBits:
        runSlabRestore(buffers, iterations, call, sweep);
        return;
    }
}
