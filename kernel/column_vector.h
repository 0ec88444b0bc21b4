/* The column sweep written once over a small vector interface V, included
 * by each instruction-set translation unit after it defines V. Lane by
 * lane it performs the very operations of relaxedNode (column.h), in the
 * same order, so every path gives the same bits:
 *   max(0, x) and min(0, x) as written return x for NaN, as the scalar
 *   tests x < 0 and x > 0 do;
 *   selects replace branches, and only the norm the sign picks is formed;
 *   a NaN result is written as canonicalNaN.
 * Internal linkage only: see column.h. */
#ifndef DISTRELAX_COLUMN_VECTOR_H
#define DISTRELAX_COLUMN_VECTOR_H

#include "column.h"

namespace {

template <class V>
inline typename V::Reg vectorSign(typename V::Reg c, const ColumnParams *p)
{
    typedef typename V::Reg R;
    const R zero = V::zero();
    const R one = V::set1(1.0);
    const R minusOne = V::set1(-1.0);
    if (p->exactSign)
        return V::orBits(V::andBits(V::gt(c, zero), one),
                         V::andBits(V::lt(c, zero), minusOne));
    if (p->bandIsFinite
        && V::allTrue(V::ge(V::abs(c), V::set1(p->absBandWidth)))) {
        /* Every lane lies on or beyond the band edge: S = +-1, no division. */
        R sameSign = p->bandWidth > 0.0 ? V::gt(c, zero) : V::lt(c, zero);
        return V::select(sameSign, one, minusOne);
    }
    R x = V::div(c, V::set1(p->bandWidth));
    R x2 = V::mul(x, x);
    R x3 = V::mul(x2, x);
    R x5 = V::mul(x3, x2);
    R x7 = V::mul(x5, x2);
    R poly = V::sub(V::add(V::sub(V::mul(V::set1(105.0), x),
                                  V::mul(V::set1(175.0), x3)),
                           V::mul(V::set1(147.0), x5)),
                    V::mul(V::set1(45.0), x7));
    R h = V::add(V::mul(poly, V::set1(0.015625)), V::set1(0.5));
    R s = V::sub(V::mul(h, V::set1(2.0)), one);
    s = V::select(V::ge(x, one), one, s);
    return V::select(V::le(x, minusOne), minusOne, s);
}

template <class V>
inline void relaxVector(const double *src, double *dst, int32_t rows,
                        int32_t i, const ColumnParams *p)
{
    typedef typename V::Reg R;
    const R zero = V::zero();
    R c = V::load(src + i);
    R up = V::load(src + i - 1);
    R down = V::load(src + i + 1);
    R left = V::load(src + i - rows);
    R right = V::load(src + i + rows);
    R a = V::sub(c, up);
    R b = V::sub(down, c);
    R e = V::sub(c, left);
    R f = V::sub(right, c);
    R s = vectorSign<V>(c, p);
    R plus = V::gt(s, zero);
    R t1 = V::select(plus, V::max(zero, a), V::min(zero, a));
    R t2 = V::select(plus, V::min(zero, b), V::max(zero, b));
    R t3 = V::max(zero, V::select(plus, e, f));
    R t4 = V::min(zero, V::select(plus, f, e));
    R sumSq = V::add(V::add(V::add(V::mul(t1, t1), V::mul(t2, t2)),
                            V::mul(t3, t3)),
                     V::mul(t4, t4));
    R term = V::andNotBits(V::eq(s, zero), V::mul(s, V::sqrt(sumSq)));
    R dt = V::set1(p->timeStep);
    R value = V::add(V::sub(V::mul(dt, s), V::mul(dt, term)), c);
    V::store(dst + i, V::select(V::unordered(value, value),
                                V::set1(canonicalNaN), value));
}

template <class V>
inline void relaxColumnVector(const double *src, double *dst, int32_t rows,
                              const ColumnParams *p)
{
    const int32_t last = rows - 2;
    if (last < V::width) {
        relaxColumnScalar(src, dst, rows, 1, last, p);
        return;
    }
    int32_t i = 1;
    for (; i + V::width - 1 <= last; i += V::width)
        relaxVector<V>(src, dst, rows, i, p);
    /* The tail: one more vector ending at the last interior row. It
     * recomputes a few nodes from the same snapshot, to the same bits. */
    if (i <= last)
        relaxVector<V>(src, dst, rows, last - V::width + 1, p);
}

} // namespace

#endif
