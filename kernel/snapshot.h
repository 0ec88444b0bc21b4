/* Internal to the kernel: filling the snapshot, the second buffer. */
#ifndef DISTRELAX_SNAPSHOT_H
#define DISTRELAX_SNAPSHOT_H

#include <stddef.h>
#include <stdint.h>

/* count doubles from src to dst. */
void copyValues(double *dst, const double *src, size_t count);

/* The boundary alone: the first and last columns, and the first and last
 * rows between them; in a volume (pages > 1) the first and last pages
 * whole, and that boundary of every page between them. */
void copyBoundary(double *dst, const double *src, int32_t rows, int32_t cols, int32_t pages);

#endif
