/* Internal to the kernel: held nodes put back page by page (a grid is one
 * page), after the whole page for pages that stay in cache, or every few
 * columns while the block is in cache: whole sweeps, or whole pages
 * pipelined, each iteration a page behind the one before with its own
 * place in the list. */
#ifndef DISTRELAX_PAGE_RESTORE_H
#define DISTRELAX_PAGE_RESTORE_H

#include "call_plan.h"

/* restoreListOrder and restorePageBits, in the
 * schedule call.sweep names (sweepWhole, or sweepSlabPipeline of one
 * slab). The blocks keep their bits in the boundary words of each page
 * of the buffer being written; the result's boundary is as it was. */
void runPageRestore(BufferPair buffers, int32_t iterations, const CallPlan &call,
                    const ColumnSweep &sweep);

#endif
