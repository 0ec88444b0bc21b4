/* The interface nodes, in two passes over one byte a node: each node's
 * sign class, then, column by column, whether a face neighbour's class
 * differs. Both are loops over bytes the compiler vectorises; the list in
 * sweep order is then written page by page from a count of each row's
 * marks. */
#include "interface_nodes.h"

#include <string.h>

namespace {

/* A node's class in a mark's low two bits: positive, negative, zero or
 * NaN, each differing from every other. */
const unsigned char classBits = 3;
const unsigned char nanClass = 3;

/* Columns are marked a chunk of rows at a time, the chunk's flags first
 * into a buffer of their own so that the loop reads only bytes it does
 * not write. */
const int32_t chunkRows = 256;

/* Each node's class from its sign bit alone, which is right for every
 * value but zero and NaN; returns whether there is one of those. One
 * pass, which the compilers vectorise, at about the speed of reading the
 * values: the full choice of four (classifyFully) took twice as long
 * with SSE2. */
bool classifyBySign(const double *values, int64_t count, unsigned char *marks)
{
    const uint64_t *bits = (const uint64_t *)values;
    int special = 0;
    for (int64_t k = 0; k < count; ++k) {
        marks[k] = (unsigned char)(1 + (bits[k] >> 63));
        special |= !(values[k] > 0.0 || values[k] < 0.0);
    }
    return special != 0;
}

/* Written as a choice, which GCC vectorises (as sums of the compares it
 * did not). */
void classifyFully(const double *values, int64_t count, unsigned char *marks)
{
    for (int64_t k = 0; k < count; ++k) {
        double v = values[k];
        marks[k] = v > 0.0 ? 1 : v < 0.0 ? 2 : v == 0.0 ? 0 : nanClass;
    }
}

/* Marks rows first .. first + rows - 1 of the column starting at column,
 * whose neighbour columns lie across and deep away (deep 0 for a grid,
 * which then compares the column with itself); returns the marks set. */
int64_t markChunk(unsigned char *column, int64_t first, int32_t rows, int64_t across, int64_t deep)
{
    unsigned char flags[chunkRows];
    const unsigned char *c = column + first;
    for (int32_t i = 0; i < rows; ++i) {
        unsigned char own = c[i];
        unsigned char differs = (c[i - 1] ^ own) | (c[i + 1] ^ own) | (c[i - across] ^ own)
                                | (c[i + across] ^ own) | (c[i - deep] ^ own) | (c[i + deep] ^ own);
        flags[i] = (unsigned char)(((differs & classBits) != 0) | ((own & classBits) == nanClass));
    }
    int64_t marked = 0;
    unsigned char *out = column + first;
    for (int32_t i = 0; i < rows; ++i) {
        out[i] |= (unsigned char)(flags[i] << 7);
        marked += flags[i];
    }
    return marked;
}

} // namespace

int64_t markInterfaceNodes(LevelSet set, unsigned char *marks)
{
    int64_t count = nodeCount(set);
    if (classifyBySign(set.values, count, marks))
        classifyFully(set.values, count, marks);
    if (!hasInteriorNodes(set))
        return 0;
    int64_t rows = set.rows;
    int64_t page = rows * set.cols;
    int64_t deep = set.pages > 1 ? page : 0;
    int64_t marked = 0;
    for (int32_t k = firstInteriorPage(set); k <= lastInteriorPage(set); ++k) {
        for (int32_t j = 1; j <= set.cols - 2; ++j) {
            unsigned char *column = marks + k * page + j * rows;
            for (int32_t first = 1; first <= set.rows - 2; first += chunkRows) {
                int32_t n = set.rows - 1 - first < chunkRows ? set.rows - 1 - first : chunkRows;
                marked += markChunk(column, first, n, rows, deep);
            }
        }
    }
    return marked;
}

/* Whether any of the 8 bytes from p on has flag. */
inline bool anyMarkIn8(const unsigned char *p, unsigned char flag)
{
    uint64_t word;
    memcpy(&word, p, 8);
    return (word & (0x0101010101010101ull * flag)) != 0;
}

void listMarkedInSweepOrder(LevelSet set, const unsigned char *marks, unsigned char flag,
                            int32_t *rowCounts, double *indices, const double *storageValues,
                            double *values)
{
    if (!hasInteriorNodes(set))
        return;
    int64_t rows = set.rows;
    int64_t page = rows * set.cols;
    int64_t written = 0;
    for (int32_t k = firstInteriorPage(set); k <= lastInteriorPage(set); ++k) {
        const unsigned char *pageMarks = marks + k * page;
        for (int64_t i = 0; i <= rows; ++i)
            rowCounts[i] = 0;
        /* The interior columns' marks lie in one stretch of the page,
         * from row 1 of column 1; boundary rows hold none, so the stretch
         * is scanned 8 bytes at a time and only words with a mark are
         * looked into. */
        int64_t first = rows + 1;
        int64_t last = (set.cols - 2) * rows + rows - 2;
        for (int64_t p = first; p <= last; p += 8) {
            if (p + 8 <= last + 1 && !anyMarkIn8(pageMarks + p, flag))
                continue;
            for (int64_t q = p; q < p + 8 && q <= last; ++q)
                if (pageMarks[q] & flag)
                    ++rowCounts[q % rows + 1];
        }
        /* Each row's first place in the page's part of the list. */
        for (int64_t i = 1; i <= rows; ++i)
            rowCounts[i] += rowCounts[i - 1];
        for (int64_t p = first; p <= last; p += 8) {
            if (p + 8 <= last + 1 && !anyMarkIn8(pageMarks + p, flag))
                continue;
            for (int64_t q = p; q < p + 8 && q <= last; ++q) {
                if (!(pageMarks[q] & flag))
                    continue;
                int64_t slot = written + rowCounts[q % rows]++;
                indices[slot] = (double)(k * page + q + 1);
                if (values)
                    values[slot] = *storageValues++;
            }
        }
        written += rowCounts[rows];
    }
}
