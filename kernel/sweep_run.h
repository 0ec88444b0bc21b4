/* Internal to the kernel: what every runner of the sweep plan works with.
 *
 * BufferPair   the two buffers, the state an iteration reads and the one
 *              it writes; the sides swap after every iteration, and
 *              afterSteps is the one place that says so.
 * ColumnSweep  the grid's shape, the column kernel and its per-call
 *              constants: everything a runner needs to sweep columns. */
#ifndef DISTRELAX_SWEEP_RUN_H
#define DISTRELAX_SWEEP_RUN_H

#include <stdint.h>

#include "column_kernel.h"
#include "node_update.h"

struct BufferPair {
    double *read;
    double *write;
};

struct ColumnSweep {
    int32_t rows;
    int32_t cols;
    ColumnKernel kernel;
    NodeParams params;
};

namespace {

inline BufferPair swapped(BufferPair pair)
{
    BufferPair other = {pair.write, pair.read};
    return other;
}

/* The pair as the iteration `steps` after the one that reads pair.read
 * sees it. */
inline BufferPair afterSteps(BufferPair pair, int32_t steps)
{
    return steps % 2 ? swapped(pair) : pair;
}

/* Interior columns first .. first+count-1, from the read side into the
 * write side. */
inline void sweepColumns(const ColumnSweep &sweep, BufferPair pair, int32_t first,
                         int32_t count)
{
    const int64_t offset = (int64_t)first * sweep.rows;
    sweep.kernel(pair.read + offset, pair.write + offset, sweep.rows, count, &sweep.params);
}

/* One whole sweep: every interior column. */
inline void sweepAllColumns(const ColumnSweep &sweep, BufferPair pair)
{
    sweepColumns(sweep, pair, 1, sweep.cols - 2);
}

} // namespace

#endif
