/* Matching the held list's prefix. */
#include "held_list.h"

#include "exact_quotient.h"
#include "grid_shape.h"

namespace {

/* The sweep key of the interior node that a held entry names (page, then
 * row, then column), or -1 when it names none. The range check comes
 * before the conversion (NaN fails it), and what passes truncates to an
 * index below 2^31, which exactQuotient takes. */
int64_t interiorSweepKey(double entry, int32_t rows, int32_t cols, int32_t pages,
                         ExactDivisor byPage, ExactDivisor byRows)
{
    if (!(truncatesToInt32(entry) && entry >= 1.0))
        return -1;
    const int32_t index = (int32_t)entry - 1;
    if ((int64_t)index >= (int64_t)rows * cols * pages)
        return -1;
    /* Below 2^31, so every product here is below index. A grid's index
     * is its page's (a third faster to match). */
    const uint32_t k = isVolume(pages) ? (uint32_t)exactQuotient(index, byPage) : 0;
    const uint32_t inPage = (uint32_t)index - k * (uint32_t)rows * (uint32_t)cols;
    const uint32_t j = (uint32_t)exactQuotient((int32_t)inPage, byRows);
    const uint32_t i = inPage - j * (uint32_t)rows;
    /* Unsigned: 0 wraps past the top. */
    if (i - 1 >= (uint32_t)rows - 2 || j - 1 >= (uint32_t)cols - 2)
        return -1;
    if (isVolume(pages) && k - 1 >= (uint32_t)pages - 2)
        return -1;
    return ((int64_t)k * rows + i) * cols + j;
}

} // namespace

MatchedHeld matchHeld(HeldNodeList held, int32_t rows, int32_t cols, int32_t pages)
{
    const ExactDivisor byPage = exactDivisor((int64_t)rows * cols), byRows = exactDivisor(rows);
    int64_t previousKey = -1;
    int32_t matched = 0;
    for (; matched < held.count; ++matched) {
        const int64_t key = interiorSweepKey(held.entries[matched], rows, cols, pages, byPage, byRows);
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
