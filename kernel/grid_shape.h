/* Internal to the kernel: what the shape of a call's array says. A grid
 * is one page (pages 1); a volume has pages >= 2, every node on a face of
 * it boundary. Every part of the kernel asks these, and nothing else
 * tells a grid from a volume. */
#ifndef DISTRELAX_GRID_SHAPE_H
#define DISTRELAX_GRID_SHAPE_H

#include <stdint.h>

inline bool isVolume(int32_t pages) { return pages > 1; }

/* Whether the array has interior nodes: a volume of two pages is all
 * faces, one of no pages has no nodes. */
inline bool hasInterior(int32_t rows, int32_t cols, int32_t pages)
{
    return rows >= 3 && cols >= 3 && (pages == 1 || pages >= 3);
}

#endif
