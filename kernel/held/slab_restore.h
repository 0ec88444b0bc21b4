/* Internal to the kernel: held nodes put back window by window of a
 * slab pipeline (a grid is a volume of one page), from a bit per column
 * of each row, or per row of each column: for grids beyond the outer
 * cache's budget and volumes whose pages are too large to run several
 * deep. */
#ifndef DISTRELAX_SLAB_RESTORE_H
#define DISTRELAX_SLAB_RESTORE_H

#include "call_plan.h"

/* restoreSlabRowCursors and restoreSlabColumnBits, in call.sweep's sweepSlabPipeline of at least two
 * slabs, no deeper than a slab is wide. The bookkeeping borrows a
 * boundary column of the buffer each pass writes first and puts it back
 * from the other. */
void runSlabRestore(BufferPair buffers, int32_t iterations, const CallPlan &call,
                    const ColumnSweep &sweep);

#endif
