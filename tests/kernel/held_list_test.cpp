/* Which entries of a held list match, against the cursor rule itself: one
 * walk over the interior nodes in sweep order, a cursor moving past each
 * entry that names the node it stands at. Every pair of entries on small
 * grids and volumes (into and out of boundary rows, columns and pages, and
 * from page to page), triples from each interior node; and shapes too
 * large to walk, against counts worked out by hand. */
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "grid_shape.h"
#include "held_list.h"
#include "reference_sweep.h"

namespace {

struct Shape {
    int32_t rows, cols, pages;
};

std::string named(const Shape &s, const std::vector<double> &list)
{
    std::string name = std::to_string(s.rows) + "x" + std::to_string(s.cols) + "x"
                       + std::to_string(s.pages) + ", list";
    for (double entry : list)
        name += " " + std::to_string(entry);
    return name;
}

/* How far the cursor gets in one walk over the interior in sweep order:
 * page by page (a grid is one page), each page row by row. */
int32_t cursorRuleMatches(const Shape &s, const std::vector<double> &list)
{
    int32_t cursor = 0;
    const int32_t firstPage = isVolume(s.pages) ? 1 : 0;
    const int32_t lastPage = isVolume(s.pages) ? s.pages - 2 : 0;
    for (int32_t k = firstPage; k <= lastPage; ++k)
        for (int32_t i = 1; i <= s.rows - 2; ++i)
            for (int32_t j = 1; j <= s.cols - 2; ++j) {
                const int64_t node = i + (int64_t)j * s.rows + (int64_t)k * s.rows * s.cols;
                int32_t entry;
                if (cursor < (int32_t)list.size() && reference::toInt32(list[cursor], &entry)
                    && entry == node + 1)
                    ++cursor;
            }
    return cursor;
}

int32_t matched(const Shape &s, const std::vector<double> &list)
{
    HeldNodeList held = {list.data(), (int32_t)list.size()};
    return matchHeld(held, s.rows, s.cols, s.pages).count;
}

} // namespace

TEST(MatchHeld, EveryPairAndTripleStopsWhereTheCursorRuleDoes)
{
    const Shape shapes[] = {{3, 3, 1}, {4, 5, 1}, {6, 4, 1}, {3, 3, 3},
                            {4, 5, 5}, {5, 3, 4}, {3, 6, 4}};
    for (const Shape &s : shapes) {
        const int32_t total = s.rows * s.cols * s.pages;
        /* Every index, and beyond them a column's worth, which a grid
         * would take for the interior of a next page; fractions that
         * truncate onto a node, and entries that name none. */
        std::vector<double> entries = {0.5, 1.5, total + 0.5, -1.0, NAN, 2147483648.0, 2147483647.0};
        for (int32_t n = 0; n <= total + s.rows + 2; ++n)
            entries.push_back(n);
        for (double a : entries)
            for (double b : entries) {
                const std::vector<double> list = {a, b};
                ASSERT_EQ(matched(s, list), cursorRuleMatches(s, list)) << named(s, list);
            }
        for (int32_t first = 1; first <= total; ++first) {
            if (cursorRuleMatches(s, {(double)first}) == 0)
                continue;
            for (double b : entries)
                for (double c : entries) {
                    const std::vector<double> list = {(double)first, b, c};
                    ASSERT_EQ(matched(s, list), cursorRuleMatches(s, list)) << named(s, list);
                }
        }
    }
}

/* Arrays of 2^31 nodes or more, never allocated: matching reads the list
 * alone. Entry e names node e - 1 (truncated) of row (e-1) % rows, column
 * (e-1) / rows % cols and page (e-1) / (rows*cols); the counts below
 * were worked out so, by hand. */
TEST(MatchHeld, ShapesTooLargeToWalkMatchAsWorkedOut)
{
    struct Row {
        Shape shape;
        std::vector<double> list;
        int32_t matched;
    };
    const int32_t wide = (1 << 30) + 10, tall = (1 << 30) - 5;
    const Row rows[] = {
        /* More interior columns than 2^30: column 0 is boundary, 1 and 2
         * are not. */
        {{3, wide, 1}, {2}, 0},
        {{3, wide, 1}, {5, 8}, 2},
        /* The indices below 2^31 end in column 715827882 (rows 0, 1) and
         * start in 715827881 (rows 1, 2): row 1 is the interior one, and
         * 2^31 itself names nothing. */
        {{3, wide, 1}, {2147483645.0}, 1},
        {{3, wide, 1}, {2147483646.0}, 0},
        {{3, wide, 1}, {2147483647.0}, 0},
        {{3, wide, 1}, {2147483648.0}, 0},
        /* Pages of nine nodes: the centres of pages 1, 2 and 238609293,
         * then the centre's neighbour in boundary row 2. */
        {{3, 3, 1 << 30}, {14, 23, 2147483642.0}, 3},
        {{3, 3, 1 << 30}, {14, 2147483643.0}, 1},
        /* A page of more than 2^31 nodes: every entry is on page 0, a
         * boundary face. */
        {{50000, 50000, 3}, {50002}, 0},
        /* Columns of more than 2^31 / 3 nodes: row 1 of columns 1 and 2
         * in sweep order, and row 2 of column 1, which comes after row 1
         * of column 2. */
        {{tall, 4, 1}, {tall + 2.0, 2.0 * tall + 2}, 2},
        {{tall, 4, 1}, {tall + 3.0, 2.0 * tall + 2}, 1},
    };
    for (const Row &row : rows)
        EXPECT_EQ(matched(row.shape, row.list), row.matched) << named(row.shape, row.list);
}
