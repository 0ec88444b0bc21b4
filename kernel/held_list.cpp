/* Matching the held list's prefix. */
#include "held_list.h"

#include "grid_shape.h"

namespace {

/* The sweep key of the interior node that a held entry names (page, then
 * row, then column), or -1 when it names none. The range check comes
 * before the conversion (NaN fails it), and what passes truncates to an
 * index in the grid, which fits in int32_t, so 32-bit division does. */
int64_t interiorSweepKey(double entry, int32_t rows, int32_t cols, int32_t pages)
{
    if (!(truncatesToInt32(entry) && entry >= 1.0))
        return -1;
    const int32_t index = (int32_t)entry - 1;
    if ((int64_t)index >= (int64_t)rows * cols * pages)
        return -1;
    const int32_t pageSize = rows * cols;
    const int32_t k = index / pageSize, inPage = index % pageSize;
    const int32_t i = inPage % rows, j = inPage / rows;
    if (i < 1 || i > rows - 2 || j < 1 || j > cols - 2)
        return -1;
    if (isVolume(pages) && (k < 1 || k > pages - 2))
        return -1;
    return ((int64_t)k * rows + i) * cols + j;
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
