/* Held nodes of a grid put back chunk by chunk of the free grid's
 * pipeline (free_sweeps.cpp): each iteration's chunk of columns has its
 * held nodes put back as soon as it is swept, before the next iteration,
 * two chunks behind, reads them. A chunk's nodes are those of its columns,
 * which the list, in sweep order (row by row), scatters over its length:
 * the positions, column-major, are read into the stack and sorted once per
 * call, and each iteration keeps a place in them that only moves on. */
#include "chunk_restore.h"

#include <algorithm>

#include "list_copy.h"

namespace {

/* depth iterations from buffers.read in one pass over the columns, as the
 * free grid's pass with its chunks. */
void runHeldGridPass(BufferPair buffers, int32_t depth, int32_t chunk, const int32_t *positions,
                     int32_t count, const ColumnSweep &sweep)
{
    int32_t next[maxPipelineDepth];
    for (int32_t s = 0; s < depth; ++s)
        next[s] = 0;
    visitGridChunks(sweep, depth, chunk, [&](int32_t s, int32_t first, int32_t width) {
        const BufferPair now = afterSteps(buffers, s);
        sweepColumns(sweep, now, 0, first, width);
        next[s] = restoreEntriesBefore(PositionsOnStack{positions}, next[s], count,
                                       (int64_t)(first + width) * sweep.rows, now);
    });
}

} // namespace

void runHeldGridPipeline(BufferPair buffers, int32_t iterations, const CallPlan &call,
                         const ColumnSweep &sweep)
{
    const GridPipeline plan = call.sweep.gridPipeline;
    int32_t positions[tuning::maxHeldPositionsOnStack];
    const int32_t count = call.held.count;
    readPositions(call.held, positions);
    std::sort(positions, positions + count);
    runInPasses(buffers, iterations, plan.depth, [&](BufferPair pair, int32_t run) {
        runHeldGridPass(pair, run, plan.chunkColumns, positions, count, sweep);
    });
}
