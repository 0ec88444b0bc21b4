/* Internal to the kernel: held nodes put back window by window in the
 * free volume's order of slabs (a grid is a volume of one page), from a
 * bit per column of each row: for grids beyond a core's second-level
 * cache, volumes whose pages are too large to run several deep, and
 * sparse lists on volumes the free sweep runs in slabs. */
#ifndef DISTRELAX_SLAB_RESTORE_H
#define DISTRELAX_SLAB_RESTORE_H

#include "call_plan.h"

/* sweepHeldSlabs. The bookkeeping borrows a boundary column of the buffer
 * a pass writes first and puts it back from the other. */
void runHeldSlabs(BufferPair buffers, int32_t iterations, const CallPlan &call,
                  const ColumnSweep &sweep);

#endif
