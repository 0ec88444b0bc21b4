/* Internal to the kernel: which entries of the held list match, settled
 * once per call.
 *
 * The cursor of the stated rule compares one entry at a time with the
 * interior nodes in sweep order (row-major; in a volume page by page, each
 * page row-major), restarting every iteration. The entries it matches in
 * every iteration are exactly the longest prefix naming interior nodes in
 * strictly increasing sweep order: any other entry never comes along and
 * blocks all that follow it. The restores put back that prefix alone. */
#ifndef DISTRELAX_HELD_LIST_H
#define DISTRELAX_HELD_LIST_H

#include <stdint.h>

#include "distrelax_kernel.h"

struct MatchedHeld {
    const double *entries;
    int32_t count;
};

MatchedHeld matchHeld(HeldNodeList held, int32_t rows, int32_t cols, int32_t pages);

/* The 0-based position that entry n of matched entries names: matchHeld
 * checked it, so the conversion is exact and in range. */
inline int32_t matchedPosition(const double *entries, int32_t n)
{
    return (int32_t)entries[n] - 1;
}

/* The first matched entry from entry `from` on whose position is at least
 * `pageStart`, the start of a page (or one past the last page): the
 * entries of a page follow each other in the list, in order of page, so
 * a search by halves finds it. held.count if there is none. */
int32_t firstEntryFrom(MatchedHeld held, int32_t from, int64_t pageStart);

#endif
