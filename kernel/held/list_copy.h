/* Internal to the kernel: held nodes put back in the order of their
 * positions, from the list or from the positions a call keeps on the
 * stack (held/page_restore.cpp: a page's, in list order;
 * held/chunk_restore.cpp: a grid's chunks, in column order), and the
 * restore step that does so after each column-kernel call. */
#ifndef DISTRELAX_LIST_COPY_H
#define DISTRELAX_LIST_COPY_H

#include <stdint.h>

#include "held_list.h"
#include "sweep_plan.h"
#include "sweep_run.h"

namespace {

/* The positions of the matched entries, as the list gives them or as
 * read from it once per call into the stack, where a call sorts them. */
struct PositionsInList {
    const double *entries;
    int32_t operator[](int32_t n) const { return matchedPosition(entries, n); }
};

struct PositionsOnStack {
    const int32_t *positions;
    int32_t operator[](int32_t n) const { return positions[n]; }
};

/* Once per call: every matched entry's position, into `positions`
 * (room for held.count, at most tuning::maxHeldPositionsOnStack). */
inline void readPositions(MatchedHeld held, int32_t *positions)
{
    for (int32_t n = 0; n < held.count; ++n)
        positions[n] = matchedPosition(held.entries, n);
}

/* Held nodes keep the value they had: the entries from `from` on (at
 * most to `count`) that lie before `end` copied back, four at a time,
 * their four loads before their four stores, which copies a fifth faster
 * than node by node (docs/performance.md, "Held nodes"). Returns the first
 * entry beyond. Once an entry lies at or beyond `end`, every later one
 * does (a page's entries in list order, their pages never decreasing; a
 * grid's positions sorted), so when the fourth of four lies before it,
 * all four do. */
template <class Positions>
int32_t restoreEntriesBefore(Positions position, int32_t from, int32_t count, int64_t end,
                             BufferPair now)
{
    int32_t n = from;
    for (; count - n >= 4 && position[n + 3] < end; n += 4) {
        const int32_t at0 = position[n], at1 = position[n + 1];
        const int32_t at2 = position[n + 2], at3 = position[n + 3];
        const double value0 = now.read[at0], value1 = now.read[at1];
        const double value2 = now.read[at2], value3 = now.read[at3];
        now.write[at0] = value0;
        now.write[at1] = value1;
        now.write[at2] = value2;
        now.write[at3] = value3;
    }
    for (; n < count && position[n] < end; ++n) {
        const int32_t at = position[n];
        now.write[at] = now.read[at];
    }
    return n;
}

/* The restore step of positions in storage order, or of a page's
 * entries in list order where each call sweeps a whole page
 * (restoreListOrder; a page's entries all lie before its last column's
 * end): after each call, the nodes before the end of its last column.
 * Each iteration of a pass keeps its own place in the positions, which
 * only moves on. */
template <class Positions>
struct PositionRestore {
    const ColumnSweep &sweep;
    Positions position;
    int32_t count;
    int32_t next[maxPipelineDepth];

    void beginPass(BufferPair, int32_t run)
    {
        for (int32_t s = 0; s < run; ++s)
            next[s] = 0;
    }
    void takeWindow(int32_t, int32_t, int32_t, int32_t, int32_t) {}
    int32_t partColumns(int32_t from, int32_t to) { return to - from; }
    void afterCall(int32_t s, BufferPair now, int32_t k, int32_t, int32_t to)
    {
        next[s] = restoreEntriesBefore(position, next[s], count,
                                       pageOffset(sweep, k) + (int64_t)to * sweep.rows, now);
    }
    void slabDone(int32_t) {}
    void endPass() {}
};

} // namespace

#endif
