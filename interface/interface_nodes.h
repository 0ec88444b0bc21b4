/* The interface nodes: the interior nodes whose sign differs from the
 * sign of one of their four face neighbours (six in a volume). Zero is a
 * sign of its own, and a NaN has none, so it differs from every
 * neighbour, NaN or not. Listed in the relaxation's sweep order (page by
 * page, each page row by row), the order its held list must follow. */
#ifndef DISTRELAX_INTERFACE_NODES_H
#define DISTRELAX_INTERFACE_NODES_H

#include <stdint.h>

#include "level_set.h"

/* A node's byte in marks: its sign class in the low two bits (positive,
 * negative, zero, NaN) and these flags. */
const unsigned char interfaceMark = 0x80;  /* an interface node */
const unsigned char candidateMark = 0x40;  /* band_nodes.h: within reach of one */
const unsigned char heldMark = 0x20;       /* band_nodes.h: held, with a value */
const unsigned char scratchMarks = 0x18;   /* band_nodes.h: in passing */

/* Classifies every node into marks (one byte a node, nodeCount(set) of
 * them) and marks the interface nodes there; returns how many there are. */
int64_t markInterfaceNodes(LevelSet set, unsigned char *marks);

/* The 1-based linear indices of the nodes whose mark has flag, in sweep
 * order, into indices (as many as are marked). Unless values is null, also
 * each one's value into values in the same order, from storageValues,
 * which holds them in storage order. rowCounts holds rows + 1 counters. */
void listMarkedInSweepOrder(LevelSet set, const unsigned char *marks, unsigned char flag,
                            int32_t *rowCounts, double *indices, const double *storageValues,
                            double *values);

#endif
