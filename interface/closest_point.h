/* A node's closest point on the zero set of the quintic interpolant
 * (quintic_interpolant.h), by Newton's method on the conditions of a
 * closest point: the offset from the node along the gradient, and the
 * interpolant zero there. Its distance is the node's distance from the
 * interface to the interpolant's accuracy, the sixth power of the
 * spacing for a smooth level-set function. */
#ifndef DISTRELAX_CLOSEST_POINT_H
#define DISTRELAX_CLOSEST_POINT_H

#include "level_set.h"

/* From the start point's offset from the node (start, node units), the
 * closest point's offset into offset; returns whether it was found: the
 * iteration settled (or came to rest on a cell face, where the
 * derivatives jump) at a point of the zero set whose offset lies along the
 * gradient there, within reach (at most reach from the node, and no
 * further than reach beyond the array's faces). The node's position and
 * the offsets have as many entries as the array has axes. */
bool closestPointFrom(LevelSet set, const double node[3], const double start[3], double reach,
                      double offset[3]);

#endif
