/* Internal to the kernel: the column kernel written once over a small
 * vector interface V, included by each instruction-set translation unit
 * after it defines V: a column's interior as runs of pairs beyond the
 * band and vectors at it (vector_update.h), short columns joined into
 * spans. Internal linkage only: see node_update.h. */
#ifndef DISTRELAX_COLUMN_VECTOR_H
#define DISTRELAX_COLUMN_VECTOR_H

#include "boundary_words.h"
#include "tuning.h"
#include "vector_update.h"

namespace {

/* A run of vector pairs on one side of the band, from the pair at row i,
 * which is known to lie there, for as long as the pairs that follow do.
 * Returns the row after the run. Most of a distance function lies in
 * such runs: no division, no polynomial, no selects, and one test of the
 * band per two vectors. The square roots are taken one pair ahead of the
 * stores, so the operations waiting on a root do not crowd out the work
 * that keeps the root unit busy. */
template <class V, bool above, bool unitSignPlus, bool volume>
inline int32_t relaxRun(const double *src, double *dst, int32_t rows, int64_t pageStride, int32_t i,
                        int32_t last, typename V::Reg bound, const NodeParams *p,
                        typename VectorTests<V>::NanSeen *nanSeen)
{
    typedef typename V::Reg R;
    const int32_t lastPair = last - 2 * V::width + 1;
    typename VectorTests<V>::NanSeen seen = *nanSeen;
    R c0 = V::load(src + i), c1 = V::load(src + i + V::width);
    R norm0 = uniformNorm<V, unitSignPlus, volume>(src + i, c0, rows, pageStride);
    R norm1 = uniformNorm<V, unitSignPlus, volume>(src + i + V::width, c1, rows, pageStride);
    for (int32_t next = i + 2 * V::width;
         next <= lastPair && pairBeyond<V, above>(src + next, bound);
         next += 2 * V::width) {
        R nextC0 = V::load(src + next), nextC1 = V::load(src + next + V::width);
        R nextNorm0 = uniformNorm<V, unitSignPlus, volume>(src + next, nextC0, rows, pageStride);
        R nextNorm1 =
            uniformNorm<V, unitSignPlus, volume>(src + next + V::width, nextC1, rows, pageStride);
        seen = storeUniformPair<V, unitSignPlus>(src, dst, i, c0, c1, norm0, norm1, p, seen);
        c0 = nextC0;
        c1 = nextC1;
        norm0 = nextNorm0;
        norm1 = nextNorm1;
        i = next;
    }
    *nanSeen = storeUniformPair<V, unitSignPlus>(src, dst, i, c0, c1, norm0, norm1, p, seen);
    return i + 2 * V::width;
}

/* A run of pairs wholly above (or below) the band, with the variant its
 * sign factor picks. */
template <class V, bool above, bool volume>
inline int32_t relaxRunBeyondBand(const double *src, double *dst, int32_t rows, int64_t pageStride,
                                  int32_t i, int32_t last, typename V::Reg bound,
                                  const NodeParams *p,
                                  typename VectorTests<V>::NanSeen *nanSeen)
{
    return unitSignIsPlus(above, p)
               ? relaxRun<V, above, true, volume>(src, dst, rows, pageStride, i, last, bound, p,
                                                  nanSeen)
               : relaxRun<V, above, false, volume>(src, dst, rows, pageStride, i, last, bound, p,
                                                   nanSeen);
}

inline void canonicalizeNaNs(double *dst, int32_t first, int32_t last)
{
    for (int32_t i = first; i <= last; ++i)
        dst[i] = canonical(dst[i]);
}

/* The interior of `columns` consecutive columns as one span, from row 1 of
 * the first to row rows-2 of the last: one column, or several joined
 * (relaxJoinedColumns), whose boundary rows in between it overwrites. */
template <class V, bool volume>
DISTRELAX_ALWAYS_INLINE void relaxSpan(const double *src, double *dst, int32_t rows,
                                       int32_t columns, int64_t pageStride,
                                       const NodeParams *params)
{
    const int32_t first = 1, last = rows * columns - 2;
    if (last < V::width) {
        relaxColumnScalarOf<volume>(src, dst, rows, pageStride, first, last, params);
        return;
    }
    /* A local copy: stores to dst cannot alias it, so its fields stay in
     * registers through the loop. */
    const NodeParams local = *params;
    const NodeParams *p = &local;
    typedef typename V::Reg R;
    typename VectorTests<V>::NanSeen nanSeen = VectorTests<V>::noNaNs();
    const R upperBound = V::set1(p->unitSignBound);
    const R lowerBound = V::sub(V::zero(), upperBound);
    /* The bounds are written as last - ..., never i + ..., which cannot
     * overflow whatever the span's length. */
    int32_t i = first;
    while (i <= last - (2 * V::width - 1)) {
        if (pairBeyond<V, true>(src + i, upperBound))
            i = relaxRunBeyondBand<V, true, volume>(src, dst, rows, pageStride, i, last,
                                                    upperBound, p, &nanSeen);
        else if (pairBeyond<V, false>(src + i, lowerBound))
            i = relaxRunBeyondBand<V, false, volume>(src, dst, rows, pageStride, i, last,
                                                     lowerBound, p, &nanSeen);
        else {
            /* A pair that meets the band: a vector at a time. */
            nanSeen = relaxVector<V, volume>(src, dst, rows, pageStride, i, p, nanSeen);
            nanSeen = relaxVector<V, volume>(src, dst, rows, pageStride, i + V::width, p, nanSeen);
            i += 2 * V::width;
        }
    }
    for (; i <= last - (V::width - 1); i += V::width)
        nanSeen = relaxVector<V, volume>(src, dst, rows, pageStride, i, p, nanSeen);
    /* The tail: one more vector ending at the last word. It recomputes a
     * few nodes from the same snapshot, to the same bits. */
    if (i <= last)
        nanSeen =
            relaxVector<V, volume>(src, dst, rows, pageStride, last - V::width + 1, p, nanSeen);
    if (VectorTests<V>::anyNaN(nanSeen))
        canonicalizeNaNs(dst, first, last);
}

/* Columns joined into one span at most: the boundary words between them
 * are kept on the stack meanwhile. */
const int32_t maxJoinedColumns = 32;

/* The last row of each of `columns` columns but the last and the first
 * row of each but the first, to kept or back from it. */
inline void keepColumnBreaks(const double *dst, int32_t rows, int32_t columns, double *kept)
{
    for (int32_t c = 1; c < columns; ++c) {
        copyWord(&kept[2 * c - 2], dst + c * rows - 1);
        copyWord(&kept[2 * c - 1], dst + c * rows);
    }
}

inline void restoreColumnBreaks(double *dst, int32_t rows, int32_t columns, const double *kept)
{
    for (int32_t c = 1; c < columns; ++c) {
        copyWord(dst + c * rows - 1, &kept[2 * c - 2]);
        copyWord(dst + c * rows, &kept[2 * c - 1]);
    }
}

/* The interior of `columns` consecutive columns, up to maxJoinedColumns
 * of them as one span. The words the span overwrites in between are dst's
 * own, put back as they were: the kernel leaves every word outside the
 * interior of its columns as it found it (column_kernel.h). */
template <class V, bool volume>
inline void relaxJoinedColumns(const double *src, double *dst, int32_t rows, int32_t columns,
                               int64_t pageStride, const NodeParams *params)
{
    double kept[2 * (maxJoinedColumns - 1)];
    for (int32_t c = 0; c < columns; c += maxJoinedColumns) {
        const int32_t n = columns - c < maxJoinedColumns ? columns - c : maxJoinedColumns;
        double *to = dst + (int64_t)c * rows;
        keepColumnBreaks(to, rows, n, kept);
        relaxSpan<V, volume>(src + (int64_t)c * rows, to, rows, n, pageStride, params);
        restoreColumnBreaks(to, rows, n, kept);
    }
}

/* The interior of `columns` consecutive columns. */
template <class V, bool volume>
inline void relaxColumns(const double *src, double *dst, int32_t rows, int32_t columns,
                         int64_t pageStride, const NodeParams *params)
{
    if (JoinedColumns<V>::belowRows > 0 && rows - 2 < JoinedColumns<V>::belowRows) {
        relaxJoinedColumns<V, volume>(src, dst, rows, columns, pageStride, params);
    } else {
        for (int32_t c = 0; c < columns; ++c, src += rows, dst += rows)
            relaxSpan<V, volume>(src, dst, rows, 1, pageStride, params);
    }
}

} // namespace

/* The path's two column kernels (column_kernel.h) over its vector
 * interface V. */
#define DISTRELAX_DEFINE_COLUMN_KERNELS(id, V)                                                 \
    void relaxGridColumns##id(const double *src, double *dst, int32_t rows, int32_t columns,   \
                              int64_t, const NodeParams *params)                              \
    {                                                                                          \
        relaxColumns<V, false>(src, dst, rows, columns, 0, params);                            \
    }                                                                                          \
    void relaxVolumeColumns##id(const double *src, double *dst, int32_t rows, int32_t columns, \
                                int64_t pageStride, const NodeParams *params)                 \
    {                                                                                          \
        relaxColumns<V, true>(src, dst, rows, columns, pageStride, params);                    \
    }

#endif
