/* Matching the held list's prefix. */
#include "held_list.h"

#include "exact_quotient.h"
#include "grid_shape.h"

namespace {

/* The page the entries being matched lie in, kept while they stay in it:
 * an entry's column counted over the whole array (page k's columns are
 * k*cols .. k*cols + cols - 1) tells by a subtraction whether it is an
 * interior column of that page, and only a change of page takes a second
 * quotient. */
struct EntryPage {
    uint32_t firstInteriorColumn; /* k*cols + 1 */
    int64_t rowKeyBase;           /* k*rows: row i's sweep keys begin at (k*rows + i)*cols */
};

/* Whether `column` is an interior column of an interior page; if so,
 * `page` becomes that page. */
bool enterPage(uint32_t column, int32_t rows, int32_t cols, int32_t pages, ExactDivisor byCols,
               EntryPage *page)
{
    const uint32_t k = (uint32_t)exactQuotient((int32_t)column, byCols);
    /* Unsigned: 0 wraps past the top. */
    if (isVolume(pages) && k - 1 >= (uint32_t)pages - 2)
        return false;
    if (column - k * (uint32_t)cols - 1 >= (uint32_t)cols - 2)
        return false;
    page->firstInteriorColumn = k * (uint32_t)cols + 1;
    page->rowKeyBase = (int64_t)k * rows;
    return true;
}

/* What the entries that name a node stay below: an entry truncates to
 * its 1-based index, which stops at the array's end, and at 2^31, inside
 * the range truncatesToInt32 lets through (where the conversion is
 * defined; checking both bounds a fourth slower). Exact as a double. */
double entryLimit(int32_t rows, int32_t cols, int32_t pages)
{
    const int64_t top = (int64_t)1 << 31;
    const int64_t page = (int64_t)rows * cols;
    return page >= top || page * pages >= top ? (double)top : (double)(page * pages + 1);
}

} // namespace

MatchedHeld matchHeld(HeldNodeList held, int32_t rows, int32_t cols, int32_t pages)
{
    /* An entry names interior node (k, i, j) of sweep key (k*rows + i)*cols
     * + j, or no interior node; the prefix ends at the first that names
     * none or does not come after the one before it. The range check
     * comes before the conversion (NaN fails it), and what passes
     * truncates to an index below 2^31, which exactQuotient takes. */
    const double limit = entryLimit(rows, cols, pages);
    const ExactDivisor byRows = exactDivisor(rows), byCols = exactDivisor(cols);
    const uint32_t interiorRows = (uint32_t)rows - 2, interiorCols = (uint32_t)cols - 2;
    /* Columns lie below 2^31 / 3 (rows >= 3), so each is at least 2^31 on
     * from this one, beyond every page's interior columns: the first entry
     * enters its page. */
    EntryPage page = {(uint32_t)1 << 31, 0};
    int64_t previousKey = -1;
    int32_t matched = 0;
    for (; matched < held.count; ++matched) {
        const double entry = held.entries[matched];
        if (!(entry >= 1.0 && entry < limit))
            break;
        const int32_t index = (int32_t)entry - 1;
        const uint32_t column = (uint32_t)exactQuotient(index, byRows);
        const uint32_t i = (uint32_t)index - column * (uint32_t)rows;
        if (i - 1 >= interiorRows)
            break;
        if (column - page.firstInteriorColumn >= interiorCols
            && !enterPage(column, rows, cols, pages, byCols, &page))
            break;
        const int64_t key =
            (page.rowKeyBase + i) * cols + (column - page.firstInteriorColumn + 1);
        if (key <= previousKey)
            break;
        previousKey = key;
    }
    MatchedHeld result = {held.entries, matched};
    return result;
}

int32_t firstEntryFrom(MatchedHeld held, int32_t from, int64_t pageStart)
{
    /* A grid's only page, and a volume's last. */
    if (held.count == from || matchedPosition(held.entries, held.count - 1) < pageStart)
        return held.count;
    /* Steps of 1, 2, 4, ... past `from` until one lands at or beyond the
     * page, then halves: the entries looked at lie near `from`, where the
     * caller has just been, and not across a list larger than the caches. */
    int32_t low = from, step = 1;
    while (low < held.count && matchedPosition(held.entries, low) < pageStart) {
        from = low + 1;
        low = held.count - low > step ? low + step : held.count;
        step *= 2;
    }
    int32_t high = low;
    low = from;
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        if (matchedPosition(held.entries, mid) < pageStart)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}
