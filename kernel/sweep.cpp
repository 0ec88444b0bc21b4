/* The relaxation sweep.
 *
 * Each iteration computes every interior node from the grid as it stood
 * when the iteration began. Two buffers take turns as that starting state
 * and as the destination (both hold the boundary values, which no sweep
 * changes), so no per-iteration copy is needed. The visiting order cannot
 * change a value; it matters only for which held entries match, and that
 * is settled once before the first iteration. */
#include <string.h>

#include "distrelax_kernel.h"
#include "column.h"

namespace {

/* Bytes of both buffers that a pipeline of iterations may keep in flight;
 * chosen to stay within a core's second-level cache. */
const int64_t pipelineBytes = 384 * 1024;
const int32_t maxPipelineDepth = 16;
const int32_t pipelineNodesPerCall = 256;
/* Grids whose two buffers fit in this many bytes are swept whole, one
 * iteration at a time: the outer cache streams them to the core about as
 * fast as a pipeline keeps them close, and whole sweeps were a few per
 * cent faster than the pipeline's many short calls up to here. */
const int64_t wholeSweepBytes = 4 * 1024 * 1024;

/* Bytes of both buffers over `cols` columns. */
int64_t bothBuffersBytes(int32_t rows, int32_t cols)
{
    return (int64_t)rows * cols * 2 * (int64_t)sizeof(double);
}

/* The row-major sweep key of the interior node that a held entry names,
 * or -1 when it names none. The range check comes before the conversion:
 * NaN fails it, and whatever passes truncates to an index that fits in
 * int32_t and lies in the grid, so 32-bit division does. */
int64_t interiorSweepKey(double entry, int32_t rows, int32_t cols)
{
    const double elements = (double)rows * (double)cols;
    if (!(entry >= 1.0 && entry < elements + 1.0 && entry < 2147483648.0))
        return -1;
    const int32_t k = (int32_t)entry - 1;
    const int32_t i = k % rows, j = k / rows;
    if (i < 1 || i > rows - 2 || j < 1 || j > cols - 2)
        return -1;
    return (int64_t)i * cols + j;
}

/* The 0-based position that entry n of the list names, for n below the
 * matched count: matchedHeldCount checked it, so the conversion is exact
 * and in range. */
int32_t matchedPosition(const double *entries, int32_t n)
{
    return (int32_t)entries[n] - 1;
}

/* One whole sweep: every interior column from src into dst. */
void sweepWhole(const double *src, double *dst, int32_t rows, int32_t cols,
                ColumnKernel kernel, const ColumnParams *params)
{
    kernel(src + rows, dst + rows, rows, cols - 2, params);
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
        const int64_t key = interiorSweepKey(held.entries[matched], rows, cols);
        if (key <= previousKey)
            break;
        previousKey = key;
    }
    return matched;
}

/* Held nodes restored a block of columns at a time, while the block is in
 * cache.
 *
 * The matched entries are in row-major order, the sweep goes column by
 * column. After each block the restore walks every row's entries up to the
 * block's last column, from a cursor per row. The per-row bookkeeping
 * lives in the boundary of the buffer being written, the only memory at
 * hand: nothing reads that boundary during a sweep (the kernel and the
 * restore read the other buffer). After each sweep the two buffers swap
 * those boundary words, so the grid's boundary values move between them
 * and are never lost, and the bookkeeping moves into the next buffer to be
 * written.
 *
 * Two 32-bit integers in each boundary word, for interior row i:
 *   column 0:        its cursor, and the position of the node the cursor
 *                    names (noPosition once past the row's last entry)
 *   column cols-1:   the row's first entry, and one past its last
 * A pass down the rows reads the first word of every row and writes it
 * back only where it restores; the second is read only there, and is
 * written once per call. */
struct SlotPair {
    int32_t first, second;
};
static_assert(sizeof(SlotPair) == sizeof(double), "a slot is one boundary word");

const int32_t noEntry = -1;
const int32_t noPosition = INT32_MAX;

/* Columns per block: few enough that the lines one pass down the rows
 * touches (a line per column in each buffer) stay in the first-level
 * cache, enough to amortise visiting every row. A grid whose two buffers
 * fit in heldSingleBlockBytes (a core's second-level cache) needs no
 * blocks and no bookkeeping: each sweep is done whole and its held nodes
 * put back in list order. */
const int32_t heldBlockColumns = 8;
const int64_t heldSingleBlockBytes = 512 * 1024;

SlotPair loadSlot(const double *word)
{
    SlotPair pair;
    memcpy(&pair, word, sizeof pair);
    return pair;
}

void storeSlot(double *word, SlotPair pair) { memcpy(word, &pair, sizeof pair); }

struct HeldRows {
    double *buffer;  /* the buffer being written: its boundary holds the slots */
    int32_t rows, cols;
    const double *entries;
    int32_t matched;
};

double *cursorSlot(const HeldRows &h, int32_t i) { return h.buffer + i; }
double *rangeSlot(const HeldRows &h, int32_t i)
{
    return h.buffer + (int64_t)(h.cols - 1) * h.rows + i;
}

/* Once per call: where the entries of every row begin and end. */
void indexHeldRows(const HeldRows &h)
{
    for (int32_t i = 1; i <= h.rows - 2; ++i) {
        storeSlot(cursorSlot(h, i), SlotPair{noEntry, noPosition});
        storeSlot(rangeSlot(h, i), SlotPair{noEntry, noEntry});
    }
    int32_t previousRow = -1, rowFirst = 0;
    for (int32_t n = 0; n <= h.matched; ++n) {
        const int32_t row = n < h.matched ? matchedPosition(h.entries, n) % h.rows : -1;
        if (row == previousRow)
            continue;
        if (previousRow >= 0)
            storeSlot(rangeSlot(h, previousRow), SlotPair{rowFirst, n});
        rowFirst = n;
        previousRow = row;
    }
}

/* Before every sweep: each row's cursor back at its first entry. */
void rewindHeldRows(const HeldRows &h)
{
    for (int32_t i = 1; i <= h.rows - 2; ++i) {
        const int32_t first = loadSlot(rangeSlot(h, i)).first;
        if (first != noEntry)
            storeSlot(cursorSlot(h, i), SlotPair{first, matchedPosition(h.entries, first)});
    }
}

/* Held nodes keep the value they had: copies it back over the new values
 * in the columns before endColumn. Row i's entries there are those at
 * positions below i + endColumn*rows; a row with none is passed over
 * without reading the list. */
void restoreHeldBefore(const HeldRows &h, const double *from, int32_t endColumn)
{
    for (int32_t i = 1; i <= h.rows - 2; ++i) {
        const SlotPair cursor = loadSlot(cursorSlot(h, i));
        const int64_t limit = i + (int64_t)endColumn * h.rows;
        int32_t k = cursor.second;
        if (k >= limit)
            continue;
        const int32_t end = loadSlot(rangeSlot(h, i)).second;
        int32_t n = cursor.first;
        do {
            h.buffer[k] = from[k];
            ++n;
            k = n < end ? matchedPosition(h.entries, n) : noPosition;
        } while (k < limit);
        storeSlot(cursorSlot(h, i), SlotPair{n, k});
    }
}

/* Bit for bit, whatever the words hold. */
void swapWords(double *a, double *b)
{
    uint64_t x, y;
    memcpy(&x, a, sizeof x);
    memcpy(&y, b, sizeof y);
    memcpy(a, &y, sizeof y);
    memcpy(b, &x, sizeof x);
}

/* Exchanges the boundary words that hold slots. */
void swapSlotWords(double *a, double *b, int32_t rows, int32_t cols)
{
    const int64_t last = (int64_t)(cols - 1) * rows;
    for (int32_t i = 1; i <= rows - 2; ++i) {
        swapWords(a + i, b + i);
        swapWords(a + last + i, b + last + i);
    }
}

/* A sweep with held nodes over a grid small enough to stay in cache: the
 * whole sweep, then every held node put back in list order. */
void sweepSmallWithHeld(const double *src, double *dst, int32_t rows,
                        int32_t cols, const double *entries, int32_t matched,
                        ColumnKernel kernel, const ColumnParams *params)
{
    sweepWhole(src, dst, rows, cols, kernel, params);
    for (int32_t n = 0; n < matched; ++n) {
        const int32_t k = matchedPosition(entries, n);
        dst[k] = src[k];
    }
}

/* The iterations with held nodes, one sweep each, from buffer a; the
 * result lands in a when the count is even, in b when it is odd. */
void sweepWithHeld(double *a, double *b, int32_t rows, int32_t cols,
                   int32_t iterations, const double *entries, int32_t matched,
                   ColumnKernel kernel, const ColumnParams *params)
{
    if (bothBuffersBytes(rows, cols) <= heldSingleBlockBytes) {
        for (int32_t t = 0; t < iterations; ++t) {
            const bool even = t % 2 == 0;
            sweepSmallWithHeld(even ? a : b, even ? b : a, rows, cols, entries,
                               matched, kernel, params);
        }
        return;
    }
    HeldRows h = {b, rows, cols, entries, matched};
    indexHeldRows(h);
    double *src = a;
    for (int32_t t = 0; t < iterations; ++t) {
        rewindHeldRows(h);
        for (int32_t j0 = 1; j0 <= cols - 2; j0 += heldBlockColumns) {
            const int32_t end = j0 + heldBlockColumns <= cols - 1
                                    ? j0 + heldBlockColumns : cols - 1;
            const int64_t offset = (int64_t)j0 * rows;
            kernel(src + offset, h.buffer + offset, rows, end - j0, params);
            restoreHeldBefore(h, src, end);
        }
        swapSlotWords(src, h.buffer, rows, cols);
        double *written = h.buffer;
        h.buffer = src;
        src = written;
    }
}

/* Runs depth iterations from buffer a (the current state) in one pass
 * over the columns, chunk columns at a time: iteration s works two chunks
 * behind iteration s-1, reading one buffer and writing the other. Two
 * chunks (at least two columns) of lag keep every read ahead of the write
 * that would overwrite it. The result lands in a when depth is even, in b
 * when it is odd. */
void sweepPipelined(double *a, double *b, int32_t rows, int32_t cols,
                    int32_t depth, int32_t chunk, ColumnKernel kernel,
                    const ColumnParams *params)
{
    if (depth == 1) {
        sweepWhole(a, b, rows, cols, kernel, params);
        return;
    }
    const int32_t interior = cols - 2;
    const int32_t chunks = (interior + chunk - 1) / chunk;
    for (int32_t step = 0; step < chunks + 2 * (depth - 1); ++step) {
        for (int32_t s = 0; s < depth; ++s) {
            const int32_t q = step - 2 * s;
            if (q < 0)
                break;
            if (q >= chunks)
                continue;
            const int32_t j = 1 + q * chunk;
            const int32_t width = chunk < cols - 1 - j ? chunk : cols - 1 - j;
            const double *src = (s % 2 == 0) ? a : b;
            double *dst = (s % 2 == 0) ? b : a;
            const int64_t offset = (int64_t)j * rows;
            kernel(src + offset, dst + offset, rows, width, params);
        }
    }
}

/* Columns per kernel call in a pipelined pass: short columns are taken
 * several at a time, so the cost of a call is spread over enough nodes. */
int32_t pipelineChunk(int32_t rows)
{
    const int32_t chunk = pipelineNodesPerCall / rows;
    return chunk < 1 ? 1 : chunk;
}

int32_t pipelineDepth(int32_t rows, int32_t cols, int32_t chunk,
                      int32_t iterations)
{
    if (bothBuffersBytes(rows, cols) <= wholeSweepBytes)
        return 1;
    const int64_t chunkBytes = bothBuffersBytes(rows, chunk);
    /* About 2*depth + 2 chunks of each buffer are live at a time. */
    int64_t depth = pipelineBytes / (2 * chunkBytes) - 1;
    if (depth < 1)
        depth = 1;
    if (depth > maxPipelineDepth)
        depth = maxPipelineDepth;
    if (depth > iterations)
        depth = iterations;
    return (int32_t)depth;
}

/* The snapshot copy, in fixed-size pieces that compile to plain vector
 * moves. The C library's block copy can run many times slower for some
 * relative placements of the two buffers (on some CPUs a destination just
 * past a 4 KB multiple from the source), which two allocations of one
 * size often have. */
void copyValues(double *dst, const double *src, size_t count)
{
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        memcpy(dst + i, src + i, 8 * sizeof(double));
    for (; i < count; ++i)
        dst[i] = src[i];
}

/* The boundary alone: the first and last columns, and the first and last
 * rows between them. */
void copyBoundary(double *dst, const double *src, int32_t rows, int32_t cols)
{
    const int64_t lastColumn = (int64_t)(cols - 1) * rows;
    copyValues(dst, src, (size_t)rows);
    copyValues(dst + lastColumn, src + lastColumn, (size_t)rows);
    for (int32_t j = 1; j <= cols - 2; ++j) {
        const int64_t column = (int64_t)j * rows;
        dst[column] = src[column];
        dst[column + rows - 1] = src[column + rows - 1];
    }
}

} // namespace

void relaxGrid(GridView grid, SweepSettings settings, HeldNodeList held,
               double *snapshot)
{
    if (settings.iterations <= 0 || grid.rows <= 0 || grid.cols <= 0)
        return;
    const int32_t rows = grid.rows, cols = grid.cols;
    if (rows < 3 || cols < 3)
        return;
    /* An odd count starts from the snapshot, so it needs the whole grid.
     * An even one starts from the grid, and the first iteration writes
     * every interior node of the snapshot before anything reads it: only
     * the boundary, which no sweep writes, must be there. */
    if (settings.iterations % 2)
        copyValues(snapshot, grid.values, (size_t)rows * (size_t)cols);
    else
        copyBoundary(snapshot, grid.values, rows, cols);

    const int32_t matched = matchedHeldCount(held, rows, cols);
    const ColumnParams params =
        makeColumnParams(settings.timeStep, settings.bandWidth);
    const ColumnKernel kernel = activeColumnKernel();

    /* Start from the buffer that makes the last iteration end in the grid. */
    double *current = (settings.iterations % 2) ? snapshot : grid.values;
    double *other = (settings.iterations % 2) ? grid.values : snapshot;
    if (matched > 0) {
        /* The restore's bookkeeping takes the boundary of the buffer being
         * written, so iterations are not pipelined here. */
        sweepWithHeld(current, other, rows, cols, settings.iterations,
                      held.entries, matched, kernel, &params);
        return;
    }
    const int32_t chunk = pipelineChunk(rows);
    const int32_t depth = pipelineDepth(rows, cols, chunk, settings.iterations);
    for (int32_t done = 0; done < settings.iterations;) {
        int32_t left = settings.iterations - done;
        int32_t run = left < depth ? left : depth;
        sweepPipelined(current, other, rows, cols, run, chunk, kernel, &params);
        if (run % 2) {
            double *swap = current;
            current = other;
            other = swap;
        }
        done += run;
    }
}
