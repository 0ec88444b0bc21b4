/* Internal to the kernel: held nodes of a volume whose pages are too large
 * to run several deep, put back window by window in the free volume's
 * order of slabs, from a bit per column of each row. */
#ifndef DISTRELAX_SLAB_RESTORE_H
#define DISTRELAX_SLAB_RESTORE_H

#include "call_plan.h"

/* sweepHeldSlabs. The bookkeeping borrows a boundary column of the buffer
 * a pass writes first and puts it back from the other. */
void runHeldSlabs(BufferPair buffers, int32_t iterations, const CallPlan &call,
                  const ColumnSweep &sweep);

#endif
