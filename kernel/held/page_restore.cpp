/* Held nodes put back page by page, in whole sweeps or whole pages
 * pipelined: after the page, or block by block. The column kernel writes
 * every interior node; the held ones then get back the value they had,
 * from the buffer the sweep read (as in held/slab_restore.cpp). */
#include "page_restore.h"

#include "boundary_words.h"
#include "held_bits.h"
#include "list_copy.h"
#include "schedule_runners.h"

namespace {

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

const int32_t noEntry = -1;
const int32_t noPosition = INT32_MAX;

/* One page's rows: a grid's only page, or an interior page of a volume,
 * with the matched entries that lie in it. */
struct HeldRows {
    double *buffer;  /* the buffer being written: the page's boundary holds the slots */
    int32_t rows, cols;
    int64_t pageOffset; /* where the page begins in the buffer */
    const double *entries; /* the page's first matched entry */
    int32_t matched;       /* and how many there are */
};

double *cursorSlot(const HeldRows &h, int32_t i) { return h.buffer + h.pageOffset + i; }
double *rangeSlot(const HeldRows &h, int32_t i)
{
    return h.buffer + h.pageOffset + (int64_t)(h.cols - 1) * h.rows + i;
}

/* Once per call: where the entries of every row begin and end. */
void indexHeldRows(const HeldRows &h)
{
    for (int32_t i = 1; i <= h.rows - 2; ++i) {
        storeInWord(cursorSlot(h, i), SlotPair{noEntry, noPosition});
        storeInWord(rangeSlot(h, i), SlotPair{noEntry, noEntry});
    }
    int32_t previousRow = -1, rowFirst = 0;
    for (int32_t n = 0; n <= h.matched; ++n) {
        const int32_t row = n < h.matched ? matchedPosition(h.entries, n) % h.rows : -1;
        if (row == previousRow)
            continue;
        if (previousRow >= 0)
            storeInWord(rangeSlot(h, previousRow), SlotPair{rowFirst, n});
        rowFirst = n;
        previousRow = row;
    }
}

/* Before every sweep: each row's cursor back at its first entry. */
void rewindHeldRows(const HeldRows &h)
{
    for (int32_t i = 1; i <= h.rows - 2; ++i) {
        const int32_t first = loadFromWord<SlotPair>(rangeSlot(h, i)).first;
        if (first != noEntry)
            storeInWord(cursorSlot(h, i), SlotPair{first, matchedPosition(h.entries, first)});
    }
}

/* Held nodes keep the value they had: copies it back over the new values
 * in the columns before endColumn. Row i's entries there are those at
 * positions below i + endColumn*rows; a row with none is passed over
 * without reading the list. */
void restoreHeldBefore(const HeldRows &h, const double *from, int32_t endColumn)
{
    for (int32_t i = 1; i <= h.rows - 2; ++i) {
        const SlotPair cursor = loadFromWord<SlotPair>(cursorSlot(h, i));
        const int64_t limit = h.pageOffset + i + (int64_t)endColumn * h.rows;
        int32_t k = cursor.second;
        if (k >= limit)
            continue;
        const int32_t end = loadFromWord<SlotPair>(rangeSlot(h, i)).second;
        int32_t n = cursor.first;
        do {
            h.buffer[k] = from[k];
            ++n;
            k = n < end ? matchedPosition(h.entries, n) : noPosition;
        } while (k < limit);
        storeInWord(cursorSlot(h, i), SlotPair{n, k});
    }
}

/* Held nodes put back from a bit per node (bitsInBoundary), where the
 * page's boundary has the room (heldPageBitsFit): a dense list's row walk
 * visits every row in every block for its one or two nodes, while a
 * block's bits name its nodes column by column. Column j's bitmap of the
 * interior rows, bit i-1 of word (i-1)/64 for row i, keeps its first two
 * words in the column's own first and last row, which the sweep of the
 * column brings into cache anyway, and the rest in the page's first and
 * last column, column after column. The bits are set once per call and
 * move between the buffers as the slots above do. */
double *pageBitsWord(double *buffer, const ColumnSweep &sweep, int32_t k, int32_t j, int32_t m)
{
    const int64_t page = pageOffset(sweep, k), rows = sweep.rows;
    if (m < 2)
        return buffer + page + j * rows + (m == 0 ? 0 : rows - 1);
    const int64_t q = (int64_t)(j - 1) * (heldBitmapWords(sweep.rows) - 2) + (m - 2);
    return buffer + page + (q < rows ? q : (int64_t)(sweep.cols - 1) * rows + (q - rows));
}

/* Once per call: the bits of page k's entries, from entry `from` on, in
 * `buffer`; returns the first entry beyond the page. */
int32_t indexPageBits(double *buffer, const ColumnSweep &sweep, int32_t k, MatchedHeld held,
                      int32_t from)
{
    const int32_t words = heldBitmapWords(sweep.rows);
    for (int32_t j = 1; j <= sweep.cols - 2; ++j)
        for (int32_t m = 0; m < words; ++m)
            storeInWord(pageBitsWord(buffer, sweep, k, j, m), (uint64_t)0);
    const int64_t page = pageOffset(sweep, k);
    const int32_t end = firstEntryFrom(held, from, pageOffset(sweep, k + 1));
    for (int32_t n = from; n < end; ++n) {
        const int32_t inPage = (int32_t)(matchedPosition(held.entries, n) - page);
        const int32_t j = inPage / sweep.rows, row = inPage % sweep.rows - 1;
        double *const word = pageBitsWord(buffer, sweep, k, j, row / 64);
        storeInWord(word, loadFromWord<uint64_t>(word) | (uint64_t)1 << (row % 64));
    }
    return end;
}

/* Puts back the held nodes of page k's columns first .. end-1, just swept
 * into now.write, from their bits there. */
void restoreColumnsFromBits(const ColumnSweep &sweep, BufferPair now, int32_t k, int32_t first,
                            int32_t end)
{
    const int32_t words = heldBitmapWords(sweep.rows);
    for (int32_t j = first; j < end; ++j) {
        const int64_t columnStart = pageOffset(sweep, k) + (int64_t)j * sweep.rows + 1;
        for (int32_t m = 0; m < words; ++m)
            putBackRowsOfWord(now, columnStart + 64 * (int64_t)m,
                              loadFromWord<uint64_t>(pageBitsWord(now.write, sweep, k, j, m)));
    }
}

/* Exchanges the words of page k that hold bits. */
void swapPageBits(double *a, double *b, const ColumnSweep &sweep, int32_t k)
{
    const int32_t words = heldBitmapWords(sweep.rows);
    for (int32_t j = 1; j <= sweep.cols - 2; ++j)
        for (int32_t m = 0; m < words; ++m)
            swapWords(pageBitsWord(a, sweep, k, j, m), pageBitsWord(b, sweep, k, j, m));
}

/* Exchanges the boundary words of one page that hold slots. */
void swapSlotWords(double *a, double *b, const HeldRows &h)
{
    const int64_t first = h.pageOffset, last = h.pageOffset + (int64_t)(h.cols - 1) * h.rows;
    for (int32_t i = 1; i <= h.rows - 2; ++i) {
        swapWords(a + first + i, b + first + i);
        swapWords(a + last + i, b + last + i);
    }
}

/* Page k's rows and entries, the page's entries starting at entry `from`. */
HeldRows heldRowsOfPage(double *buffer, const ColumnSweep &sweep, int32_t k, MatchedHeld held,
                        int32_t from)
{
    const int64_t offset = pageOffset(sweep, k);
    const int64_t end = offset + (int64_t)sweep.rows * sweep.cols;
    HeldRows h = {buffer, sweep.rows, sweep.cols, offset, held.entries + from,
                  firstEntryFrom(held, from, end) - from};
    return h;
}

/* restoreRowCursors, one block: the held nodes of page k's columns before
 * `end`, just swept into now.write; the page's rows h are set up and
 * rewound after its first block, and its slots move to now.read with the
 * page's boundary words after its last. Kept out of the pass that calls
 * it: inlined there, the row walk ran short of registers and kept its
 * cursor on the stack, which slowed large grids with held nodes
 * (docs/performance.md, "Held nodes"); a call per block costs nothing. */
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void restoreBlockFromCursors(const ColumnSweep &sweep, BufferPair now, int32_t k, int32_t from,
                             int32_t end, MatchedHeld held, int32_t *next, HeldRows *h)
{
    if (from == 1) {
        *h = heldRowsOfPage(now.write, sweep, k, held, *next);
        *next += h->matched;
        rewindHeldRows(*h);
    }
    restoreHeldBefore(*h, now.read, end);
    if (end == sweep.cols - 1)
        swapSlotWords(now.read, now.write, *h);
}

/* restoreRowCursors: after each block of a page, from the rows' slots in
 * the page's boundary; each iteration keeps its place in the list and its
 * page's rows. */
struct RowCursorRestore {
    const ColumnSweep &sweep;
    MatchedHeld held;
    int32_t next[maxPipelineDepth];
    HeldRows rows[maxPipelineDepth];

    void beginPass(BufferPair, int32_t run)
    {
        for (int32_t s = 0; s < run; ++s)
            next[s] = 0;
    }
    void takeWindow(int32_t, int32_t, int32_t, int32_t, int32_t) {}
    int32_t partColumns(int32_t, int32_t) { return tuning::heldBlockColumns; }
    void afterCall(int32_t s, BufferPair now, int32_t k, int32_t from, int32_t to)
    {
        restoreBlockFromCursors(sweep, now, k, from, to, held, &next[s], &rows[s]);
    }
    void slabDone(int32_t) {}
    void endPass() {}
};

/* restorePageBits: after each block of a page, from its columns' bits;
 * the page's bits move to now.read after its last block. */
struct PageBitsRestore {
    const ColumnSweep &sweep;

    void beginPass(BufferPair, int32_t) {}
    void takeWindow(int32_t, int32_t, int32_t, int32_t, int32_t) {}
    int32_t partColumns(int32_t, int32_t) { return tuning::heldBlockColumns; }
    void afterCall(int32_t, BufferPair now, int32_t k, int32_t from, int32_t to)
    {
        restoreColumnsFromBits(sweep, now, k, from, to);
        if (to == sweep.cols - 1)
            swapPageBits(now.read, now.write, sweep, k);
    }
    void slabDone(int32_t) {}
    void endPass() {}
};

} // namespace

void runPageRestore(BufferPair buffers, int32_t iterations, const CallPlan &call,
                    const ColumnSweep &sweep)
{
    const SweepPlan &plan = call.sweep;
    if (plan.held.restore == restorePageBits) {
        /* Once per call: every page's bits, in the buffer every page is
         * first written into. */
        for (int32_t k = firstPage(sweep), n = 0; k <= lastPage(sweep); ++k)
            n = indexPageBits(buffers.write, sweep, k, call.held, n);
        PageBitsRestore restore = {sweep};
        runPlannedSchedule(buffers, iterations, plan, sweep, restore);
        return;
    }
    if (plan.held.restore == restoreRowCursors) {
        /* Once per call: every page's slots, in the buffer every page is
         * first written into. */
        for (int32_t k = firstPage(sweep), n = 0; k <= lastPage(sweep); ++k) {
            const HeldRows h = heldRowsOfPage(buffers.write, sweep, k, call.held, n);
            indexHeldRows(h);
            n += h.matched;
        }
        RowCursorRestore restore = {sweep, call.held, {}, {}};
        runPlannedSchedule(buffers, iterations, plan, sweep, restore);
        return;
    }
    if (plan.held.positionsOnStack) {
        int32_t positions[tuning::maxHeldPositionsOnStack];
        readPositions(call.held, positions);
        PositionRestore<PositionsOnStack> restore = {sweep, {positions}, call.held.count, {}};
        runPlannedSchedule(buffers, iterations, plan, sweep, restore);
        return;
    }
    PositionRestore<PositionsInList> restore = {sweep, {call.held.entries}, call.held.count, {}};
    runPlannedSchedule(buffers, iterations, plan, sweep, restore);
}
