/* Held nodes of a short list put back call by call in storage order: in
 * the free grid's pipeline (schedule_runners.h), each iteration's chunk
 * of columns has its held nodes put back as soon as it is swept, before
 * the next iteration, two chunks behind, reads them. A chunk's nodes are
 * those of its columns, which the list, in sweep order (row by row),
 * scatters over its length: the positions, column-major, are read into
 * the stack and sorted once per call, and each iteration keeps a place in
 * them that only moves on. */
#include "chunk_restore.h"

#include <algorithm>

#include "list_copy.h"
#include "schedule_runners.h"

void runSortedPositionsRestore(BufferPair buffers, int32_t iterations, const CallPlan &call,
                               const ColumnSweep &sweep)
{
    int32_t positions[tuning::maxHeldPositionsOnStack];
    readPositions(call.held, positions);
    std::sort(positions, positions + call.held.count);
    PositionRestore<PositionsOnStack> restore = {sweep, {positions}, call.held.count, {}};
    runPlannedSchedule(buffers, iterations, call.sweep, sweep, restore);
}
