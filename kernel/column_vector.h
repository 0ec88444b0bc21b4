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

/* Writes x, or canonicalNaN where x is NaN. */
template <class V>
inline void storeCanonical(double *to, typename V::Reg x)
{
    V::store(to, V::select(V::unordered(x, x), V::set1(canonicalNaN), x));
}

/* Four nodes whose sign factor is +1 or -1 in every lane. sgn holds the
 * sign bit where S = -1 and 0 elsewhere. Then S*x is x ^ sgn exactly, so
 *   pos(a) for S > 0 and neg(a) for S < 0 square alike as max(0, a ^ sgn),
 *   neg(b) and pos(b) as min(0, b ^ sgn), and
 *   (dt*S - dt*(S*G)) + c is ((dt - dt*G) ^ sgn) + c: rounding is
 * symmetric, and a zero of either sign added to c != 0 gives c. */
template <class V>
inline void relaxUnitSign(double *dst, typename V::Reg c, typename V::Reg a,
                          typename V::Reg b, typename V::Reg e,
                          typename V::Reg f, typename V::Reg sgn,
                          const ColumnParams *p)
{
    typedef typename V::Reg R;
    const R zero = V::zero();
    R t1 = V::max(zero, V::xorBits(a, sgn));
    R t2 = V::min(zero, V::xorBits(b, sgn));
    R t3 = V::max(zero, V::signSelect(sgn, f, e));
    R t4 = V::min(zero, V::signSelect(sgn, e, f));
    R sumSq = V::add(V::add(V::add(V::mul(t1, t1), V::mul(t2, t2)),
                            V::mul(t3, t3)),
                     V::mul(t4, t4));
    R dt = V::set1(p->timeStep);
    R change = V::sub(dt, V::mul(dt, V::sqrt(sumSq)));
    storeCanonical<V>(dst, V::add(V::xorBits(change, sgn), c));
}

/* Four nodes with any sign factor, including 0 and NaN. */
template <class V>
inline void relaxAnySign(double *dst, typename V::Reg c, typename V::Reg a,
                         typename V::Reg b, typename V::Reg e,
                         typename V::Reg f, const ColumnParams *p)
{
    typedef typename V::Reg R;
    const R zero = V::zero();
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
    storeCanonical<V>(dst, V::add(V::sub(V::mul(dt, s), V::mul(dt, term)), c));
}

template <class V>
inline void relaxVector(const double *src, double *dst, int32_t rows,
                        int32_t i, const ColumnParams *p)
{
    typedef typename V::Reg R;
    R c = V::load(src + i);
    R a = V::sub(c, V::load(src + i - 1));
    R b = V::sub(V::load(src + i + 1), c);
    R e = V::sub(c, V::load(src + i - rows));
    R f = V::sub(V::load(src + i + rows), c);
    /* |c| > unitSignBound proves S = +-1 (see ColumnParams). Most nodes of a
     * distance function lie there: no division, no polynomial. */
    if (V::allTrue(V::gt(V::abs(c), V::set1(p->unitSignBound)))) {
        R sgn = V::xorBits(V::andBits(c, V::set1(-0.0)), V::set1(p->bandSignBit));
        relaxUnitSign<V>(dst + i, c, a, b, e, f, sgn, p);
    } else {
        relaxAnySign<V>(dst + i, c, a, b, e, f, p);
    }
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
