/* The interface nodes: the interior nodes whose sign differs from the
 * sign of one of their four face neighbours (six in a volume). Zero is a
 * sign of its own, and a NaN has none, so it differs from every
 * neighbour, NaN or not. Listed in the relaxation's sweep order (page by
 * page, each page row by row), the order its held list must follow. */
#ifndef DISTRELAX_INTERFACE_NODES_H
#define DISTRELAX_INTERFACE_NODES_H

#include <stdint.h>

#include "level_set.h"

/* Classifies every node into marks (one byte a node, nodeCount(set) of
 * them) and marks the interface nodes there; returns how many there are. */
int64_t markInterfaceNodes(LevelSet set, unsigned char *marks);

/* The marked nodes' 1-based linear indices, in sweep order, into
 * indices (as many as markInterfaceNodes counted). rowCounts holds rows + 1
 * counters. */
void listMarkedInSweepOrder(LevelSet set, const unsigned char *marks, int32_t *rowCounts,
                            double *indices);

#endif
