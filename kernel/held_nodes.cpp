/* The held-node list: matching its prefix, and putting held nodes back.
 *
 * The column kernel writes every interior node; the held ones are then
 * given back the value they had, from the buffer the sweep read. */
#include "held_nodes.h"

#include "snapshot.h"
#include "sweep_plan.h"

#include <string.h>

namespace {

/* The sweep key of the interior node that a held entry names (page,
 * then row, then column), or -1 when it names none. The range check comes
 * before the conversion: NaN fails it, and whatever passes truncates to an
 * index that fits in int32_t and lies in the grid, so 32-bit division
 * does. */
int64_t interiorSweepKey(double entry, int32_t rows, int32_t cols, int32_t pages)
{
    const double elements = (double)rows * (double)cols * (double)pages;
    if (!(entry >= 1.0 && entry < elements + 1.0 && entry < 2147483648.0))
        return -1;
    const int32_t index = (int32_t)entry - 1;
    const int32_t pageSize = rows * cols;
    const int32_t k = index / pageSize, inPage = index % pageSize;
    const int32_t i = inPage % rows, j = inPage / rows;
    if (i < 1 || i > rows - 2 || j < 1 || j > cols - 2)
        return -1;
    if (pages > 1 && (k < 1 || k > pages - 2))
        return -1;
    return ((int64_t)k * rows + i) * cols + j;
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

const int32_t noEntry = -1;
const int32_t noPosition = INT32_MAX;

/* A boundary word read as bookkeeping of type T, and T written into one. */
template <class T>
T loadFromWord(const double *word)
{
    static_assert(sizeof(T) == sizeof(double), "the bookkeeping of a row is one boundary word");
    T value;
    memcpy(&value, word, sizeof value);
    return value;
}

template <class T>
void storeInWord(double *word, T value)
{
    static_assert(sizeof(T) == sizeof(double), "the bookkeeping of a row is one boundary word");
    memcpy(word, &value, sizeof value);
}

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

/* Bit for bit, whatever the words hold. */
void swapWords(double *a, double *b)
{
    uint64_t x, y;
    memcpy(&x, a, sizeof x);
    memcpy(&y, b, sizeof y);
    memcpy(a, &y, sizeof y);
    memcpy(b, &x, sizeof x);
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

/* The number of matched entries from entry `from` on that lie before
 * position `end`: the entries of one page, which follow each other in the
 * list since the list is in sweep order. */
int32_t entriesBefore(MatchedHeld held, int32_t from, int64_t end)
{
    /* The last page (a grid's only one) takes all that are left. */
    if (held.count == from || matchedPosition(held.entries, held.count - 1) < end)
        return held.count - from;
    int32_t n = from;
    while (n < held.count && matchedPosition(held.entries, n) < end)
        ++n;
    return n - from;
}

/* Page k's rows and entries, the page's entries starting at entry `from`. */
HeldRows heldRowsOfPage(double *buffer, const ColumnSweep &sweep, int32_t k, MatchedHeld held,
                        int32_t from)
{
    const int64_t offset = pageOffset(sweep, k);
    const int64_t end = offset + (int64_t)sweep.rows * sweep.cols;
    HeldRows h = {buffer, sweep.rows, sweep.cols, offset, held.entries + from,
                  entriesBefore(held, from, end)};
    return h;
}

} // namespace

MatchedHeld matchHeld(HeldNodeList held, int32_t rows, int32_t cols, int32_t pages)
{
    int64_t previousKey = -1;
    int32_t matched = 0;
    for (; matched < held.count; ++matched) {
        const int64_t key = interiorSweepKey(held.entries[matched], rows, cols, pages);
        if (key <= previousKey)
            break;
        previousKey = key;
    }
    MatchedHeld result = {held.entries, matched};
    return result;
}

namespace {

/* Sweeps page k from now.read into now.write and puts back the page's held
 * nodes: the page's matched entries begin at *next, which moves past them.
 * blockColumns 0: the whole page, then its entries in list order.
 * Otherwise blocks of that many columns, each block's held nodes put back
 * while it is in cache, from the page's bookkeeping in the boundary of
 * now.write, which then moves to now.read with the page's boundary words.
 * Kept out of the pass that calls it: inlined there, the restore's walk ran
 * short of registers and kept its cursor on the stack, which slowed large
 * grids with held nodes (docs/performance.md); a call per page costs
 * nothing. */
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void sweepPageWithHeld(const ColumnSweep &sweep, BufferPair now, int32_t k, MatchedHeld held,
                       int32_t blockColumns, int32_t *next)
{
    if (blockColumns == 0) {
        sweepPage(sweep, now, k);
        const int64_t end = pageOffset(sweep, k + 1);
        int32_t n = *next;
        for (; n < held.count && matchedPosition(held.entries, n) < end; ++n) {
            const int32_t at = matchedPosition(held.entries, n);
            now.write[at] = now.read[at];
        }
        *next = n;
        return;
    }
    const int32_t cols = sweep.cols;
    const HeldRows h = heldRowsOfPage(now.write, sweep, k, held, *next);
    *next += h.matched;
    rewindHeldRows(h);
    for (int32_t j0 = 1; j0 <= cols - 2; j0 += blockColumns) {
        const int32_t end = j0 + blockColumns <= cols - 1 ? j0 + blockColumns : cols - 1;
        sweepColumns(sweep, now, k, j0, end - j0);
        restoreHeldBefore(h, now.read, end);
    }
    swapSlotWords(now.read, now.write, h);
}

/* depth iterations from buffers.read in one pass over the pages, each a
 * page behind the one before, as a free volume's pass (relax_grid.cpp)
 * with one slab; each iteration keeps its own place in the list. A page's
 * sweeps still come in iteration order, so its bookkeeping moves between
 * the buffers as it does when the iterations run one by one. */
void runHeldPass(BufferPair buffers, int32_t depth, int32_t blockColumns, MatchedHeld held,
                 const ColumnSweep &sweep)
{
    int32_t next[maxPipelineDepth];
    for (int32_t s = 0; s < depth; ++s)
        next[s] = 0;
    const int32_t first = firstPage(sweep), count = lastPage(sweep) - first + 1;
    visitPipelined(count, depth, 1, [&](int32_t s, int32_t q) {
        sweepPageWithHeld(sweep, afterSteps(buffers, s), first + q, held, blockColumns, &next[s]);
    });
}

} // namespace

void relaxHeld(BufferPair buffers, int32_t iterations, int32_t depth, int32_t blockColumns,
               MatchedHeld held, const ColumnSweep &sweep)
{
    if (blockColumns > 0) {
        /* Once per call: every page's slots, in the buffer every page is
         * first written into. */
        for (int32_t k = firstPage(sweep), n = 0; k <= lastPage(sweep); ++k) {
            const HeldRows h = heldRowsOfPage(buffers.write, sweep, k, held, n);
            indexHeldRows(h);
            n += h.matched;
        }
    }
    if (depth > maxPipelineDepth)
        depth = maxPipelineDepth;
    runInPasses(buffers, iterations, depth, [&](BufferPair pair, int32_t run) {
        runHeldPass(pair, run, blockColumns, held, sweep);
    });
}

namespace {

/* Held volumes in slabs of columns, in a free volume's order
 * (visitVolumeSlabs): each iteration's window of columns on a page has its
 * held nodes put back as soon as it is swept.
 *
 * The bookkeeping is one word per interior row of every interior page:
 * which of the columns the pass's windows cover in the current slab hold
 * an entry of the row, a bit per column, and the row's first entry in the
 * next slab's columns. The bits are taken from the list once per slab, when
 * the slab's first window reaches the page; every window then puts back
 * the nodes of its own columns from them, without reading the list.
 * The words live in a boundary column of the buffer the pass writes
 * first, taken while no sweep reads it: the last column while the pass's
 * first slab is swept (at least two slabs), the first column after it (a
 * depth of at most the slab's width keeps every later slab off column 1).
 * The other buffer holds the same boundary values, which put each column
 * back bit for bit. */
struct SlabRow {
    int32_t next;  /* the row's first entry at or right of the next slab's first column */
    uint32_t held; /* bit c: the slab's windows' column c from the left holds an entry */
};
static_assert(2 * maxHeldSlabColumns - 1 <= 32, "a slab's windows fit the bits of a row");

/* Where row i's word of page k lies in `column`. */
int64_t slabRowWord(const ColumnSweep &sweep, int32_t k, int32_t column, int32_t i)
{
    return pageOffset(sweep, k) + (int64_t)column * sweep.rows + i;
}

/* Every row's first entry, for the pass's start, into `column`: the
 * entry of the first row at or after it that has any. */
void indexSlabRows(double *buffer, const ColumnSweep &sweep, MatchedHeld held, int32_t column)
{
    /* matchHeld checked that the volume fits in 32 bits. */
    const int32_t pageSize = sweep.rows * sweep.cols;
    int32_t n = 0;
    for (int32_t k = firstPage(sweep); k <= lastPage(sweep); ++k)
        for (int32_t i = 1; i <= sweep.rows - 2; ++i) {
            const int64_t row = (int64_t)k * sweep.rows + i;
            for (; n < held.count; ++n) {
                const int32_t at = matchedPosition(held.entries, n);
                if ((int64_t)(at / pageSize) * sweep.rows + at % sweep.rows >= row)
                    break;
            }
            storeInWord(buffer + slabRowWord(sweep, k, column, i), SlabRow{n, 0});
        }
}

/* The bits of page k's rows for a slab whose windows cover `covered`,
 * and each row's first entry from column nextFrom on. A row's entries
 * follow each other in the list, from its word's entry on; the first
 * entry that is not the row's, or lies right of the columns, ends them. */
void takeSlabRows(const ColumnSweep &sweep, double *words, int32_t column, int32_t k,
                  ColumnWindow covered, int32_t nextFrom, MatchedHeld held)
{
    const uint32_t rows = (uint32_t)sweep.rows;
    const uint32_t span = (uint32_t)(covered.to - covered.from);
    const uint32_t nextColumn = (uint32_t)(nextFrom - covered.from);
    for (int32_t i = 1; i <= sweep.rows - 2; ++i) {
        double *word = words + slabRowWord(sweep, k, column, i);
        const int64_t rowStart = pageOffset(sweep, k) + i + (int64_t)covered.from * sweep.rows;
        int32_t n = loadFromWord<SlabRow>(word).next, next = -1;
        uint32_t bits = 0;
        for (; n < held.count; ++n) {
            /* Entries lie in the volume, within 32 bits. */
            const int64_t offset = matchedPosition(held.entries, n) - rowStart;
            if (offset < 0)
                break;
            const uint32_t c = (uint32_t)offset / rows;
            if ((uint32_t)offset != c * rows || c >= span)
                break;
            if (next < 0 && c >= nextColumn)
                next = n;
            bits |= 1u << c;
        }
        storeInWord(word, SlabRow{next < 0 ? n : next, bits});
    }
}

/* The index of the lowest set bit of bits != 0. */
inline int32_t lowestBit(uint32_t bits)
{
#if defined(__GNUC__)
    return __builtin_ctz(bits);
#else
    int32_t c = 0;
    while (!(bits & 1u)) {
        bits >>= 1;
        ++c;
    }
    return c;
#endif
}

/* Puts back the held nodes of window w of page k, just swept into
 * now.write, from the rows' bits for the slab's columns from
 * coveredFrom on. */
void restoreSlabWindow(const ColumnSweep &sweep, BufferPair now, const double *words,
                       int32_t column, int32_t k, ColumnWindow w, int32_t coveredFrom)
{
    const int32_t shift = w.from - coveredFrom, width = w.to - w.from;
    /* A window is at most maxHeldSlabColumns wide. */
    const uint32_t inWindow = (1u << width) - 1;
    for (int32_t i = 1; i <= sweep.rows - 2; ++i) {
        const SlabRow row = loadFromWord<SlabRow>(words + slabRowWord(sweep, k, column, i));
        uint32_t bits = (row.held >> shift) & inWindow;
        const int64_t first = pageOffset(sweep, k) + i + (int64_t)w.from * sweep.rows;
        for (; bits != 0; bits &= bits - 1) {
            const int64_t node = first + (int64_t)lowestBit(bits) * sweep.rows;
            now.write[node] = now.read[node];
        }
    }
}

/* Every interior row's word of column `fromColumn` of `from` into column
 * `toColumn` of `to`, bit for bit. */
void copyRowWords(double *to, int32_t toColumn, const double *from, int32_t fromColumn,
                  const ColumnSweep &sweep)
{
    for (int32_t k = firstPage(sweep); k <= lastPage(sweep); ++k)
        for (int32_t i = 1; i <= sweep.rows - 2; ++i)
            copyWord(to + slabRowWord(sweep, k, toColumn, i),
                     from + slabRowWord(sweep, k, fromColumn, i));
}

/* `run` iterations from pair.read in one pass over the slabs. */
void runHeldSlabPass(BufferPair pair, int32_t run, int32_t slab, MatchedHeld held,
                     const ColumnSweep &sweep)
{
    double *words = pair.write;
    const double *other = pair.read;
    int32_t column = sweep.cols - 1;
    indexSlabRows(words, sweep, held, column);
    /* The slab whose bits the rows hold, and its last page taken. */
    int32_t takenSlab = 0, takenPage = 0;
    visitVolumeSlabs(
        sweep, run, slab,
        [&](int32_t j0, int32_t s, int32_t k, int32_t from, int32_t to) {
            const BufferPair now = afterSteps(pair, s);
            sweepColumns(sweep, now, k, from, to - from);
            /* Every window of the slab lies between the last iteration's
             * first column and the first iteration's end. */
            const ColumnWindow covered = {slabWindow(sweep, slab, j0, run - 1).from,
                                          slabWindow(sweep, slab, j0, 0).to};
            /* The slab's first window on page k: its pages come in order. */
            if (j0 != takenSlab || k > takenPage) {
                takeSlabRows(sweep, words, column, k, covered,
                             slabWindow(sweep, slab, j0 + slab, run - 1).from, held);
                takenSlab = j0;
                takenPage = k;
            }
            restoreSlabWindow(sweep, now, words, column, k, ColumnWindow{from, to}, covered.from);
        },
        [&](int32_t j0) {
            if (j0 == 1) {
                /* The words move to the first column, and the last one
                 * gets its boundary values back. */
                copyRowWords(words, 0, words, sweep.cols - 1, sweep);
                copyRowWords(words, sweep.cols - 1, other, sweep.cols - 1, sweep);
                column = 0;
            }
        });
    copyRowWords(words, 0, other, 0, sweep);
}

} // namespace

void relaxHeldInSlabs(BufferPair buffers, int32_t iterations, int32_t depth, int32_t slab,
                      MatchedHeld held, const ColumnSweep &sweep)
{
    runInPasses(buffers, iterations, depth, [&](BufferPair pair, int32_t run) {
        runHeldSlabPass(pair, run, slab, held, sweep);
    });
}
