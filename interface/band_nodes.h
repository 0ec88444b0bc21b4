/* The closest-point form of the interface values: every interior node
 * within a band of the interface gets its distance from the zero set of
 * the quintic interpolant (closest_point.h), with its own sign; the
 * interface nodes whose closest point is not found keep the crossing
 * rule's value (crossing_distance.h). The held list is those nodes in
 * sweep order.
 *
 * The candidates are the interior nodes within reach of an interface node
 * (a box of floor (band) + 1 nodes: a node within the band of the zero set
 * is within that many nodes, along every axis, of a node next to it). Each
 * is solved from its own projection onto the zero set, then again from
 * each face neighbour's closest point where that one lies nearer: a node
 * whose own start leads to a farther point of the zero set (across a
 * narrow gap, near a corner) takes its neighbour's. */
#ifndef DISTRELAX_BAND_NODES_H
#define DISTRELAX_BAND_NODES_H

#include <stdint.h>

#include "level_set.h"

/* The buffers one call needs, from the caller: marks (a byte a node, the
 * interface nodes marked by markInterfaceNodes), then what
 * markBandCandidates counts. */
struct BandBuffers {
    int32_t *candidates;  /* count: their positions, in storage order */
    double *offsets;      /* count * 3: each one's closest point, from it */
    unsigned char *found; /* count */
    double *values;       /* count: the held ones' values, in storage order */
};

/* The half-width of the box of candidates around each interface node, for
 * a band in [1, 64]. */
int32_t candidateReach(double band);

/* Marks the candidates of a band of the given width (in node units, at
 * least 1) among the interface nodes marked in marks; returns how many. */
int64_t markBandCandidates(LevelSet set, unsigned char *marks, double band);

/* Solves every candidate and marks the held ones in marks; returns how
 * many there are, their values in buffers.values in storage order. */
int64_t solveBand(LevelSet set, unsigned char *marks, double band, int64_t candidates,
                  BandBuffers buffers);

/* The held nodes' 1-based indices in sweep order into indices, and their
 * values (buffers.values, storage order) in the same order into values.
 * rowCounts holds rows + 1 counters. */
void listHeldInSweepOrder(LevelSet set, const unsigned char *marks, const double *storageValues,
                          int32_t *rowCounts, double *indices, double *values);

#endif
