/* The crossing rule: an interface node's distance from where the
 * interface crosses the grid lines to its face neighbours of the other
 * sign (or zero). Along such a line the crossing lies where the parabola
 * through the node behind, the node and the neighbour is zero; that
 * distance along the line, times the cosine between the line and the
 * normal at the crossing (the central-difference gradient of the two
 * nodes, one-sided on the array's faces, interpolated there), is the
 * distance to the interface where it is flat. A node with several
 * crossings takes their mean weighted by the squared cosines, lines in
 * the order: axis by axis, the side before then the side after. A node
 * with no crossing whose interpolated gradient is non-zero and finite
 * keeps its value.
 *
 * Every operation is in the order the tools' Octave transcription takes
 * it, so that the two agree to the bit. */
#ifndef DISTRELAX_CROSSING_DISTANCE_H
#define DISTRELAX_CROSSING_DISTANCE_H

#include <stdint.h>

#include "level_set.h"

/* The value the crossing rule gives the interior node at 0-based linear
 * position node. */
double crossingDistance(LevelSet set, int64_t node);

/* Where, between 0 (the node, value p0) and 1 (its neighbour, p1, of the
 * other sign or zero), the parabola through the node behind (pb, at -1),
 * the node and the neighbour is zero: its root in [0, 1] nearest the
 * straight line's crossing, or the straight line's crossing where it has
 * none there (or cannot be formed). */
double crossingAlongLine(double pb, double p0, double p1);

#endif
