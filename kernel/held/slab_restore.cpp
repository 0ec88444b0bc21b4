/* Held nodes put back window by window of a pass over slabs. */
#include "slab_restore.h"

#include "boundary_words.h"
#include "held_bits.h"
#include "schedule_runners.h"

namespace {

/* Held grids and volumes in slabs of columns, in a free volume's order
 * (visitSlabs; a grid is one page): each iteration's window of columns
 * on a page has its held nodes put back as soon as it is swept.
 *
 * The bookkeeping is one word per interior row of every interior page:
 * which of the columns the pass's windows cover in the current slab hold
 * an entry of the row, a bit per column. The bits are taken from the list
 * once per slab, when the slab's first window reaches the page; every
 * window then puts back the nodes of its own columns from them, without
 * reading the list. They come from a cursor per row, the row's first
 * entry in the next slab's columns, kept in the word's upper half beside
 * 31 bits. The words live in a boundary column of the buffer the pass writes
 * first, taken while no sweep reads it: the last column while the pass's
 * first slab is swept (at least two slabs), the first column after it (a
 * depth of at most the slab's width keeps every later slab off column 1).
 * The other buffer holds the same boundary values, which put each column
 * back bit for bit. */

/* A row's word with a cursor: bits 0-30 for the columns, and from bit 32
 * the row's first entry at or right of the next slab's first column. */
static_assert(2 * maxHeldSlabColumns - 1 <= 32, "a slab's windows fit the bits beside a cursor");

uint64_t cursorWord(int32_t next, uint32_t bits)
{
    return (uint64_t)(uint32_t)next << 32 | bits;
}

int32_t cursorOf(uint64_t word)
{
    return (int32_t)(uint32_t)(word >> 32);
}

/* Where row i's word of page k lies in `column`. */
int64_t slabRowWord(const ColumnSweep &sweep, int32_t k, int32_t column, int32_t i)
{
    return pageOffset(sweep, k) + (int64_t)column * sweep.rows + i;
}

/* The words of page k's borrowed `column`: row i's is word i. */
template <class Word>
Word *columnWordsOfPage(const ColumnSweep &sweep, Word *words, int32_t column, int32_t k)
{
    return words + slabRowWord(sweep, k, column, 0);
}

/* A row's entries from its cursor n on that lie in the `span` columns
 * from rowStart, each given to onColumn as its column in the span. A
 * row's entries follow each other in the list; the first entry that is
 * not the row's, or lies right of the columns, ends them. Returns the
 * row's cursor for the next slab: its first entry at or right of column
 * nextColumn of the span, or where the walk ended. */
template <class OnColumn>
inline int32_t walkRowInSpan(MatchedHeld held, int32_t n, int64_t rowStart, uint32_t rows,
                             uint32_t span, uint32_t nextColumn, OnColumn onColumn)
{
    int32_t next = -1;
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
        onColumn(c);
    }
    return next < 0 ? n : next;
}

/* Every interior row's cursor, for the pass's start, given to
 * store(k, i, n): the first entry of the first row at or after it that
 * has any. */
template <class Store>
void indexRowCursors(const ColumnSweep &sweep, MatchedHeld held, Store store)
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
            store(k, i, n);
        }
}

/* Every row's cursor, for the pass's start, into its word of `column`. */
void indexSlabRows(double *buffer, const ColumnSweep &sweep, MatchedHeld held, int32_t column)
{
    indexRowCursors(sweep, held, [&](int32_t k, int32_t i, int32_t n) {
        storeInWord(buffer + slabRowWord(sweep, k, column, i), cursorWord(n, 0));
    });
}

/* The bits of page k's rows for a slab whose windows cover `covered`,
 * and each row's cursor to its first entry from column nextFrom on. */
void takeFromCursors(const ColumnSweep &sweep, double *words, int32_t column, int32_t k,
                  ColumnWindow covered, int32_t nextFrom, MatchedHeld held)
{
    const uint32_t rows = (uint32_t)sweep.rows;
    const uint32_t span = (uint32_t)(covered.to - covered.from);
    const uint32_t nextColumn = (uint32_t)(nextFrom - covered.from);
    double *const rowWords = columnWordsOfPage(sweep, words, column, k);
    for (int32_t i = 1; i <= sweep.rows - 2; ++i) {
        double *word = rowWords + i;
        const int64_t rowStart = pageOffset(sweep, k) + i + (int64_t)covered.from * sweep.rows;
        uint32_t bits = 0;
        const int32_t next =
            walkRowInSpan(held, cursorOf(loadFromWord<uint64_t>(word)), rowStart, rows, span,
                          nextColumn, [&](uint32_t c) { bits |= 1u << c; });
        storeInWord(word, cursorWord(next, bits));
    }
}

/* Puts back the held nodes of window w of page k, just swept into
 * now.write, from the rows' bits for the slab's columns from
 * coveredFrom on. */
void restoreSlabWindow(const ColumnSweep &sweep, BufferPair now, const double *words,
                       int32_t column, int32_t k, ColumnWindow w, int32_t coveredFrom)
{
    const int32_t shift = w.from - coveredFrom, width = w.to - w.from;
    /* A window is narrower than the 64 columns a word covers, and a
     * cursor's windows end before its bits do. */
    const uint64_t inWindow = ((uint64_t)1 << width) - 1;
    const double *rowWords = columnWordsOfPage(sweep, words, column, k);
    const int64_t windowStart = pageOffset(sweep, k) + (int64_t)w.from * sweep.rows;
    for (int32_t i = 1; i <= sweep.rows - 2; ++i) {
        uint64_t bits = (loadFromWord<uint64_t>(rowWords + i) >> shift) & inWindow;
        for (; bits != 0; bits &= bits - 1) {
            const int64_t node = windowStart + i + (int64_t)lowestBit(bits) * sweep.rows;
            now.write[node] = now.read[node];
        }
    }
}

/* Dense lists on long columns keep their bits by column
 * (restoreSlabColumnBits): a window then puts back its nodes column by
 * column, a word of 64 rows at a time, instead of visiting every row,
 * most of which a dense list's window holds one or two nodes of. The
 * borrowed column of each page holds every interior row's cursor, 32
 * bits each from the column's first word on, then the covered columns'
 * bitmaps, heldBitmapWords words each, bit i-1 of a bitmap for row i
 * (heldColumnBitsFit says the column has the room). */
int32_t cursorInColumn(const double *columnWords, int32_t i)
{
    int32_t n;
    memcpy(&n, (const char *)columnWords + 4 * (int64_t)(i - 1), sizeof n);
    return n;
}

void setCursorInColumn(double *columnWords, int32_t i, int32_t n)
{
    memcpy((char *)columnWords + 4 * (int64_t)(i - 1), &n, sizeof n);
}

/* Every row's cursor, for the pass's start, into the cursors of
 * `column`. */
void indexColumnCursors(double *buffer, const ColumnSweep &sweep, MatchedHeld held, int32_t column)
{
    indexRowCursors(sweep, held, [&](int32_t k, int32_t i, int32_t n) {
        setCursorInColumn(columnWordsOfPage(sweep, buffer, column, k), i, n);
    });
}

/* The bitmaps of page k's covered columns for a slab whose windows cover
 * `covered`, from each row's cursor, which moves to the row's first
 * entry from column nextFrom on. */
void takeColumnBits(const ColumnSweep &sweep, double *words, int32_t column, int32_t k,
                    ColumnWindow covered, int32_t nextFrom, MatchedHeld held)
{
    const uint32_t rows = (uint32_t)sweep.rows;
    const uint32_t span = (uint32_t)(covered.to - covered.from);
    const uint32_t nextColumn = (uint32_t)(nextFrom - covered.from);
    const int32_t bitmapWords = heldBitmapWords(sweep.rows);
    double *const columnWords = columnWordsOfPage(sweep, words, column, k);
    double *const bitmaps = columnWords + heldCursorWords(sweep.rows);
    for (int64_t w = 0; w < (int64_t)span * bitmapWords; ++w)
        storeInWord(bitmaps + w, (uint64_t)0);
    for (int32_t i = 1; i <= sweep.rows - 2; ++i) {
        const int64_t rowStart = pageOffset(sweep, k) + i + (int64_t)covered.from * sweep.rows;
        double *const rowWord = bitmaps + (i - 1) / 64;
        const uint64_t rowBit = (uint64_t)1 << ((i - 1) % 64);
        const int32_t next = walkRowInSpan(held, cursorInColumn(columnWords, i), rowStart, rows,
                                           span, nextColumn, [&](uint32_t c) {
                                               double *const word = rowWord + (int64_t)c * bitmapWords;
                                               storeInWord(word, loadFromWord<uint64_t>(word) | rowBit);
                                           });
        setCursorInColumn(columnWords, i, next);
    }
}

/* Puts back the held nodes of window w of page k, just swept into
 * now.write, from the bitmaps of the slab's columns from coveredFrom
 * on. */
void restoreWindowByColumns(const ColumnSweep &sweep, BufferPair now, const double *words,
                            int32_t column, int32_t k, ColumnWindow w, int32_t coveredFrom)
{
    const int32_t bitmapWords = heldBitmapWords(sweep.rows);
    const double *const bitmaps = columnWordsOfPage(sweep, words, column, k) + heldCursorWords(sweep.rows);
    for (int32_t j = w.from; j < w.to; ++j) {
        const double *bitmap = bitmaps + (int64_t)(j - coveredFrom) * bitmapWords;
        const int64_t columnStart = pageOffset(sweep, k) + (int64_t)j * sweep.rows + 1;
        for (int32_t word = 0; word < bitmapWords; ++word)
            putBackRowsOfWord(now, columnStart + 64 * (int64_t)word,
                              loadFromWord<uint64_t>(bitmap + word));
    }
}

/* Every row's word of column `fromColumn` of `from` into column
 * `toColumn` of `to`, its corners included, bit for bit. */
void copyRowWords(double *to, int32_t toColumn, const double *from, int32_t fromColumn,
                  const ColumnSweep &sweep)
{
    for (int32_t k = firstPage(sweep); k <= lastPage(sweep); ++k)
        for (int32_t i = 0; i <= sweep.rows - 1; ++i)
            copyWord(to + slabRowWord(sweep, k, toColumn, i),
                     from + slabRowWord(sweep, k, fromColumn, i));
}

/* The slabs' restore step, a pass at a time: the words in a borrowed
 * column of the buffer the pass writes first, `other` holding its
 * boundary values. */
struct SlabRestore {
    const ColumnSweep &sweep;
    MatchedHeld held;
    HeldRestore bits;
    int32_t slab;
    double *words;
    const double *other;
    int32_t column;
    int32_t run;
    /* The slab whose bits the rows hold, its last page taken, and the
     * first column its windows cover. */
    int32_t takenSlab, takenPage, coveredFrom;

    void beginPass(BufferPair pair, int32_t passRun)
    {
        words = pair.write;
        other = pair.read;
        column = sweep.cols - 1;
        run = passRun;
        if (bits == restoreSlabColumnBits)
            indexColumnCursors(words, sweep, held, column);
        else
            indexSlabRows(words, sweep, held, column);
        takenSlab = takenPage = 0;
    }

    void takeWindow(int32_t j0, int32_t, int32_t k, int32_t, int32_t)
    {
        /* Every window of the slab lies between the last iteration's
         * first column and the first iteration's end. */
        const ColumnWindow covered = {slabWindow(sweep, slab, j0, run - 1).from,
                                      slabWindow(sweep, slab, j0, 0).to};
        coveredFrom = covered.from;
        /* The slab's first window on page k: its pages come in order. */
        if (j0 == takenSlab && k <= takenPage)
            return;
        /* Where the next slab's columns begin for its last iteration: the
         * rows' cursors move there. */
        const int32_t nextFrom = slabWindow(sweep, slab, j0 + slab, run - 1).from;
        if (bits == restoreSlabColumnBits)
            takeColumnBits(sweep, words, column, k, covered, nextFrom, held);
        else
            takeFromCursors(sweep, words, column, k, covered, nextFrom, held);
        takenSlab = j0;
        takenPage = k;
    }

    int32_t partColumns(int32_t from, int32_t to) { return to - from; }

    void afterCall(int32_t, BufferPair now, int32_t k, int32_t from, int32_t to)
    {
        const ColumnWindow swept = {from, to};
        if (bits == restoreSlabColumnBits)
            restoreWindowByColumns(sweep, now, words, column, k, swept, coveredFrom);
        else
            restoreSlabWindow(sweep, now, words, column, k, swept, coveredFrom);
    }

    void slabDone(int32_t j0)
    {
        if (j0 != 1)
            return;
        /* The words move to the first column, and the last one gets its
         * boundary values back. */
        copyRowWords(words, 0, words, sweep.cols - 1, sweep);
        copyRowWords(words, sweep.cols - 1, other, sweep.cols - 1, sweep);
        column = 0;
    }

    void endPass() { copyRowWords(words, 0, other, 0, sweep); }
};

} // namespace

void runSlabRestore(BufferPair buffers, int32_t iterations, const CallPlan &call,
                    const ColumnSweep &sweep)
{
    const SweepPlan &plan = call.sweep;
    SlabRestore restore = {sweep, call.held, plan.restore, plan.slabPipeline.slabColumns,
                           nullptr, nullptr, 0, 0, 0, 0, 0};
    runPlannedSchedule(buffers, iterations, plan, sweep, restore);
}
