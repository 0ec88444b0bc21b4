/* The held-node list: matching its prefix, and putting held nodes back.
 *
 * The column kernel writes every interior node; the held ones are then
 * given back the value they had, from the buffer the sweep read. */
#include "held_nodes.h"

#include <string.h>

namespace {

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
 * matched count: matchHeld checked it, so the conversion is exact
 * and in range. */
int32_t matchedPosition(const double *entries, int32_t n)
{
    return (int32_t)entries[n] - 1;
}

/* Held nodes put back a block of columns at a time, while the block is in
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

} // namespace

MatchedHeld matchHeld(HeldNodeList held, int32_t rows, int32_t cols)
{
    int64_t previousKey = -1;
    int32_t matched = 0;
    for (; matched < held.count; ++matched) {
        const int64_t key = interiorSweepKey(held.entries[matched], rows, cols);
        if (key <= previousKey)
            break;
        previousKey = key;
    }
    MatchedHeld result = {held.entries, matched};
    return result;
}

void relaxHeldWhole(BufferPair buffers, int32_t iterations, MatchedHeld held,
                    const ColumnSweep &sweep)
{
    for (int32_t t = 0; t < iterations; ++t) {
        const BufferPair now = afterSteps(buffers, t);
        sweepAllColumns(sweep, now);
        for (int32_t n = 0; n < held.count; ++n) {
            const int32_t k = matchedPosition(held.entries, n);
            now.write[k] = now.read[k];
        }
    }
}

void relaxHeldBlocks(BufferPair buffers, int32_t iterations, int32_t blockColumns,
                     MatchedHeld held, const ColumnSweep &sweep)
{
    const int32_t rows = sweep.rows, cols = sweep.cols;
    HeldRows h = {buffers.write, rows, cols, held.entries, held.count};
    indexHeldRows(h);
    for (int32_t t = 0; t < iterations; ++t) {
        const BufferPair now = afterSteps(buffers, t);
        /* The slots moved into this iteration's write side with the last
         * swap of boundary words. */
        h.buffer = now.write;
        rewindHeldRows(h);
        for (int32_t j0 = 1; j0 <= cols - 2; j0 += blockColumns) {
            const int32_t end = j0 + blockColumns <= cols - 1 ? j0 + blockColumns : cols - 1;
            sweepColumns(sweep, now, j0, end - j0);
            restoreHeldBefore(h, now.read, end);
        }
        swapSlotWords(now.read, now.write, rows, cols);
    }
}
