/* The column sweep written once over a small vector interface V, included
 * by each instruction-set translation unit after it defines V. Lane by
 * lane it performs the very operations of relaxedNode (column.h), in the
 * same order, so every path gives the same bits:
 *   max(0, x) and min(0, x) as written return x for NaN, as the scalar
 *   tests x < 0 and x > 0 do;
 *   selects replace branches, and only the norm the sign picks is formed;
 *   a NaN result is written as canonicalNaN: a column that produced one
 *   is mended after it is complete, so the common case pays one compare.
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

/* The upwind norm from the four differences that the sign picked, each
 * already oriented so that the part kept is max(0, .) for the first and
 * third and min(0, .) for the second and fourth, summed in that order. */
template <class V>
inline typename V::Reg upwindNorm(typename V::Reg d1, typename V::Reg d2,
                                  typename V::Reg d3, typename V::Reg d4)
{
    typedef typename V::Reg R;
    const R zero = V::zero();
    R t1 = V::max(zero, d1);
    R t2 = V::min(zero, d2);
    R t3 = V::max(zero, d3);
    R t4 = V::min(zero, d4);
    return V::sqrt(V::add(V::add(V::add(V::mul(t1, t1), V::mul(t2, t2)),
                                 V::mul(t3, t3)),
                          V::mul(t4, t4)));
}

/* dt - dt*G, the change at S = +1. */
template <class V>
inline typename V::Reg unitChange(typename V::Reg norm, const ColumnParams *p)
{
    typename V::Reg dt = V::set1(p->timeStep);
    return V::sub(dt, V::mul(dt, norm));
}

/* Four nodes whose sign factor is +1 or -1 in every lane. sgn holds the
 * sign bit where S = -1 and 0 elsewhere. Then S*x is x ^ sgn exactly, so
 *   pos(a) for S > 0 and neg(a) for S < 0 square alike as max(0, a ^ sgn),
 *   neg(b) and pos(b) as min(0, b ^ sgn), and
 *   (dt*S - dt*(S*G)) + c is ((dt - dt*G) ^ sgn) + c: rounding is
 * symmetric, and a zero of either sign added to c != 0 gives c. */
template <class V>
inline typename V::Reg relaxUnitSign(typename V::Reg c, typename V::Reg a,
                                     typename V::Reg b, typename V::Reg e,
                                     typename V::Reg f, typename V::Reg sgn,
                                     const ColumnParams *p)
{
    typename V::Reg norm = upwindNorm<V>(V::xorBits(a, sgn), V::xorBits(b, sgn),
                                         V::signSelect(sgn, f, e),
                                         V::signSelect(sgn, e, f));
    return V::add(V::xorBits(unitChange<V>(norm, p), sgn), c);
}

/* Four nodes with any sign factor, including 0 and NaN. */
template <class V>
inline typename V::Reg relaxAnySign(typename V::Reg c, typename V::Reg a,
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
    return V::add(V::sub(V::mul(dt, s), V::mul(dt, term)), c);
}

/* Four nodes with S = +1 in every lane: the scalar steps with the sign
 * folded in. */
template <class V>
inline typename V::Reg relaxPlusOne(typename V::Reg c, typename V::Reg up,
                                    typename V::Reg down, typename V::Reg left,
                                    typename V::Reg right, const ColumnParams *p)
{
    typename V::Reg norm = upwindNorm<V>(V::sub(c, up), V::sub(down, c),
                                         V::sub(c, left), V::sub(right, c));
    return V::add(unitChange<V>(norm, p), c);
}

/* Four nodes with S = -1 in every lane. neg(c - up) squares as
 * max(0, up - c), pos(down - c) as min(0, c - down): negation is exact.
 * (-dt - dt*(-G)) + c is c - (dt - dt*G): they differ at most in the sign
 * of a zero, which c != 0 absorbs. */
template <class V>
inline typename V::Reg relaxMinusOne(typename V::Reg c, typename V::Reg up,
                                     typename V::Reg down, typename V::Reg left,
                                     typename V::Reg right, const ColumnParams *p)
{
    typename V::Reg norm = upwindNorm<V>(V::sub(up, c), V::sub(c, down),
                                         V::sub(right, c), V::sub(c, left));
    return V::sub(c, unitChange<V>(norm, p));
}

/* Rows at .. at+width-1 when every lane has the sign factor +1 (plusOne)
 * or -1. Outside the band the factor is the sign of c, flipped for a
 * negative band width: plusOne is (c > 0) != bandIsNegative. */
template <class V>
inline typename V::Reg relaxUniform(const double *at, int32_t rows, bool plusOne,
                                    const ColumnParams *p)
{
    typedef typename V::Reg R;
    R c = V::load(at);
    R up = V::load(at - 1);
    R down = V::load(at + 1);
    R left = V::load(at - rows);
    R right = V::load(at + rows);
    return plusOne ? relaxPlusOne<V>(c, up, down, left, right, p)
                   : relaxMinusOne<V>(c, up, down, left, right, p);
}

/* Stores the new values of rows i .. i+width-1 and returns nanSeen with
 * every lane set once any result so far was NaN: a set mask reads as a
 * NaN, so one unordered compare both tests and accumulates. */
template <class V>
inline typename V::Reg relaxVector(const double *src, double *dst, int32_t rows,
                                   int32_t i, const ColumnParams *p,
                                   typename V::Reg nanSeen)
{
    typedef typename V::Reg R;
    const double *at = src + i;
    R c = V::load(at);
    const R bound = V::set1(p->unitSignBound);
    R x;
    /* c > unitSignBound proves S = +-1 (see ColumnParams), the same in
     * every lane. Most vectors of a distance function lie wholly on one
     * side: no division, no polynomial, no selects. */
    if (V::allTrue(V::gt(c, bound))) {
        x = relaxUniform<V>(at, rows, !p->bandIsNegative, p);
    } else if (V::allTrue(V::lt(c, V::sub(V::zero(), bound)))) {
        x = relaxUniform<V>(at, rows, p->bandIsNegative != 0, p);
    } else {
        R a = V::sub(c, V::load(at - 1));
        R b = V::sub(V::load(at + 1), c);
        R e = V::sub(c, V::load(at - rows));
        R f = V::sub(V::load(at + rows), c);
        if (V::allTrue(V::gt(V::abs(c), bound))) {
            R sgn = V::xorBits(V::andBits(c, V::set1(-0.0)),
                               V::set1(p->bandSignBit));
            x = relaxUnitSign<V>(c, a, b, e, f, sgn, p);
        } else {
            x = relaxAnySign<V>(c, a, b, e, f, p);
        }
    }
    V::store(dst + i, x);
    return V::unordered(nanSeen, x);
}

/* Rows i .. i+2*width-1: one test of the band for both vectors, which
 * nearly always lie on the same side. */
template <class V>
inline typename V::Reg relaxPair(const double *src, double *dst, int32_t rows,
                                 int32_t i, const ColumnParams *p,
                                 typename V::Reg nanSeen)
{
    typedef typename V::Reg R;
    const R c0 = V::load(src + i);
    const R c1 = V::load(src + i + V::width);
    const R bound = V::set1(p->unitSignBound);
    const R negativeBound = V::sub(V::zero(), bound);
    bool plusOne;
    if (V::allTrue(V::andBits(V::gt(c0, bound), V::gt(c1, bound))))
        plusOne = !p->bandIsNegative;
    else if (V::allTrue(V::andBits(V::lt(c0, negativeBound), V::lt(c1, negativeBound))))
        plusOne = p->bandIsNegative != 0;
    else {
        nanSeen = relaxVector<V>(src, dst, rows, i, p, nanSeen);
        return relaxVector<V>(src, dst, rows, i + V::width, p, nanSeen);
    }
    R x0 = relaxUniform<V>(src + i, rows, plusOne, p);
    R x1 = relaxUniform<V>(src + i + V::width, rows, plusOne, p);
    V::store(dst + i, x0);
    V::store(dst + i + V::width, x1);
    return V::unordered(V::unordered(nanSeen, x0), x1);
}

inline void canonicalizeNaNs(double *dst, int32_t first, int32_t last)
{
    for (int32_t i = first; i <= last; ++i)
        dst[i] = canonical(dst[i]);
}

template <class V>
inline void relaxColumnVector(const double *src, double *dst, int32_t rows,
                              const ColumnParams *params)
{
    const int32_t last = rows - 2;
    if (last < V::width) {
        relaxColumnScalar(src, dst, rows, 1, last, params);
        return;
    }
    /* A local copy: stores to dst cannot alias it, so its fields stay in
     * registers through the loop. */
    const ColumnParams local = *params;
    const ColumnParams *p = &local;
    typename V::Reg nanSeen = V::zero();
    int32_t i = 1;
    for (; i + 2 * V::width - 1 <= last; i += 2 * V::width)
        nanSeen = relaxPair<V>(src, dst, rows, i, p, nanSeen);
    for (; i + V::width - 1 <= last; i += V::width)
        nanSeen = relaxVector<V>(src, dst, rows, i, p, nanSeen);
    /* The tail: one more vector ending at the last interior row. It
     * recomputes a few nodes from the same snapshot, to the same bits. */
    if (i <= last)
        nanSeen = relaxVector<V>(src, dst, rows, last - V::width + 1, p, nanSeen);
    if (V::anyTrue(nanSeen))
        canonicalizeNaNs(dst, 1, last);
}

template <class V>
inline void relaxColumnsVector(const double *src, double *dst, int32_t rows,
                               int32_t columns, const ColumnParams *params)
{
    for (int32_t c = 0; c < columns; ++c, src += rows, dst += rows)
        relaxColumnVector<V>(src, dst, rows, params);
}

} // namespace

#endif
