/* The level-set function as the interface tools see it: rows x cols x
 * pages doubles, column-major, read only (pages 1 for a grid). Node
 * (i, j, k), counted from 0, is at values[i + j*rows + k*rows*cols], the
 * array's linear position; interior nodes are those off every face, as in
 * the relaxation kernel. The element count must not exceed 2147483647.
 *
 * Nothing here knows the host, and nothing allocates: the caller provides
 * every buffer. */
#ifndef DISTRELAX_LEVEL_SET_H
#define DISTRELAX_LEVEL_SET_H

#include <stdint.h>

struct LevelSet {
    int32_t rows;
    int32_t cols;
    int32_t pages;
    const double *values;
};

/* The distance between neighbours along each axis in storage, and the
 * count of axes (2 for a grid, 3 for a volume). */
struct Strides {
    int64_t step[3];
    int axes;
};

inline Strides stridesOf(LevelSet set)
{
    Strides s;
    s.step[0] = 1;
    s.step[1] = set.rows;
    s.step[2] = (int64_t)set.rows * set.cols;
    s.axes = set.pages > 1 ? 3 : 2;
    return s;
}

inline int64_t nodeCount(LevelSet set)
{
    return (int64_t)set.rows * set.cols * set.pages;
}

/* Whether the array has interior nodes: a volume of two pages is all
 * faces. */
inline bool hasInteriorNodes(LevelSet set)
{
    return set.rows >= 3 && set.cols >= 3 && (set.pages == 1 || set.pages >= 3);
}

/* The pages that hold interior nodes: page 0 alone in a grid. */
inline int32_t firstInteriorPage(LevelSet set) { return set.pages > 1 ? 1 : 0; }
inline int32_t lastInteriorPage(LevelSet set) { return set.pages > 1 ? set.pages - 2 : 0; }

/* The node at linear position node as (row, column, page). */
inline void placeOf(LevelSet set, int64_t node, int64_t place[3])
{
    place[0] = node % set.rows;
    place[1] = node / set.rows % set.cols;
    place[2] = node / ((int64_t)set.rows * set.cols);
}

#endif
