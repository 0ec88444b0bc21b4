/* Internal to the kernel: a short list held on a grid the free sweep
 * pipelines, put back chunk by chunk of the free grid's own pipeline. */
#ifndef DISTRELAX_CHUNK_RESTORE_H
#define DISTRELAX_CHUNK_RESTORE_H

#include "call_plan.h"

/* restoreSortedPositions, in the schedule call.sweep names (a schedule
 * whose every iteration sweeps in storage order: sweepWhole,
 * sweepGridPipeline): the matched entries' positions, at most
 * tuning::maxHeldPositionsOnStack of them, sorted on the stack once per
 * call. */
void runSortedPositionsRestore(BufferPair buffers, int32_t iterations, const CallPlan &call,
                               const ColumnSweep &sweep);

#endif
