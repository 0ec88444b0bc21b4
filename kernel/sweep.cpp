/* The relaxation sweep.
 *
 * Each iteration computes every interior node from the grid as it stood
 * when the iteration began. Two buffers take turns as that starting state
 * and as the destination (their boundaries are equal and never written),
 * so no per-iteration copy is needed. The visiting order cannot change a
 * value; it matters only for which held entries match, and that is
 * settled once before the first iteration. */
#include <string.h>

#include "distrelax_kernel.h"
#include "column.h"

namespace {

/* Bytes of both buffers that a pipeline of iterations may keep in flight;
 * chosen to stay within a core's second-level cache. */
const int64_t pipelineBytes = 384 * 1024;
const int32_t maxPipelineDepth = 16;

/* Converts a held entry to the 0-based position of an interior node, or
 * returns -1 when it names none. */
int64_t interiorPosition(double entry, int32_t rows, int32_t cols)
{
    int32_t index;
    if (!truncateToInt32(entry, &index) || index < 1)
        return -1;
    int64_t k = (int64_t)index - 1;
    if (k >= (int64_t)rows * cols)
        return -1;
    int64_t i = k % rows, j = k / rows;
    if (i < 1 || i > rows - 2 || j < 1 || j > cols - 2)
        return -1;
    return k;
}

/* The number of leading entries that the cursor matches in every
 * iteration: the longest prefix naming interior nodes in strictly
 * increasing sweep (row-major) order. Any other entry never comes along
 * and blocks all that follow it. */
int32_t matchedHeldCount(HeldNodeList held, int32_t rows, int32_t cols)
{
    int64_t previousKey = -1;
    int32_t matched = 0;
    for (; matched < held.count; ++matched) {
        int64_t k = interiorPosition(held.entries[matched], rows, cols);
        if (k < 0)
            break;
        int64_t key = (k % rows) * cols + k / rows;
        if (key <= previousKey)
            break;
        previousKey = key;
    }
    return matched;
}

/* Held nodes keep the value they had: copy it back over the new one. */
void restoreHeld(const double *from, double *to, const double *entries,
                 int32_t matched)
{
    for (int32_t n = 0; n < matched; ++n) {
        int32_t index;
        truncateToInt32(entries[n], &index); /* checked by matchedHeldCount */
        to[index - 1] = from[index - 1];
    }
}

/* Runs depth iterations from buffer a (the current state) in one pass
 * over the columns: iteration s works two columns behind iteration s-1,
 * reading one buffer and writing the other. Two columns of lag keep every
 * read ahead of the write that would overwrite it. The result lands in a
 * when depth is even, in b when it is odd. */
void sweepPipelined(double *a, double *b, int32_t rows, int32_t cols,
                    int32_t depth, ColumnKernel kernel,
                    const ColumnParams *params)
{
    const int32_t lastCol = cols - 2;
    for (int32_t step = 1; step <= lastCol + 2 * (depth - 1); ++step) {
        for (int32_t s = 0; s < depth; ++s) {
            int32_t j = step - 2 * s;
            if (j < 1)
                break;
            if (j > lastCol)
                continue;
            const double *src = (s % 2 == 0) ? a : b;
            double *dst = (s % 2 == 0) ? b : a;
            int64_t offset = (int64_t)j * rows;
            kernel(src + offset, dst + offset, rows, params);
        }
    }
}

int32_t pipelineDepth(int32_t rows, int32_t iterations)
{
    int64_t columnPairBytes = (int64_t)rows * 2 * (int64_t)sizeof(double);
    /* About 2*depth + 2 columns of each buffer are live at a time. */
    int64_t depth = pipelineBytes / (2 * columnPairBytes) - 1;
    if (depth < 1)
        depth = 1;
    if (depth > maxPipelineDepth)
        depth = maxPipelineDepth;
    if (depth > iterations)
        depth = iterations;
    return (int32_t)depth;
}

} // namespace

void relaxGrid(GridView grid, SweepSettings settings, HeldNodeList held,
               double *snapshot)
{
    if (settings.iterations <= 0 || grid.rows <= 0 || grid.cols <= 0)
        return;
    const int32_t rows = grid.rows, cols = grid.cols;
    const size_t bytes = (size_t)rows * (size_t)cols * sizeof(double);
    memcpy(snapshot, grid.values, bytes);
    if (rows < 3 || cols < 3)
        return;

    const int32_t matched = matchedHeldCount(held, rows, cols);
    const ColumnParams params =
        makeColumnParams(settings.timeStep, settings.bandWidth);
    const ColumnKernel kernel = activeColumnKernel();

    /* Start from the buffer that makes the last iteration end in the grid. */
    double *current = (settings.iterations % 2) ? snapshot : grid.values;
    double *other = (settings.iterations % 2) ? grid.values : snapshot;
    if (matched > 0) {
        /* Held nodes are put back after every iteration, so iterations
         * cannot be pipelined here. */
        for (int32_t t = 0; t < settings.iterations; ++t) {
            sweepPipelined(current, other, rows, cols, 1, kernel, &params);
            restoreHeld(current, other, held.entries, matched);
            double *swap = current;
            current = other;
            other = swap;
        }
        return;
    }
    const int32_t depth = pipelineDepth(rows, settings.iterations);
    for (int32_t done = 0; done < settings.iterations;) {
        int32_t left = settings.iterations - done;
        int32_t run = left < depth ? left : depth;
        sweepPipelined(current, other, rows, cols, run, kernel, &params);
        if (run % 2) {
            double *swap = current;
            current = other;
            other = swap;
        }
        done += run;
    }
}
