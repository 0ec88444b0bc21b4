/* Internal to the kernel: the update of one vector of nodes (and of a
 * pair), written once over a small vector interface V. Lane by lane it
 * performs the very operations of relaxedNodeOf (node_update.h), in the
 * same order, so every path gives the same bits:
 *   max(0, x) and min(0, x) as written return x for NaN, as the scalar
 *   tests x < 0 and x > 0 do;
 *   selects replace branches, and only the norm the sign picks is formed;
 *   a NaN result is written as canonicalNaN: a column that produced one
 *   is mended after it is complete (column_vector.h), so the common case
 *   pays one compare.
 * Internal linkage only: see node_update.h. */
#ifndef DISTRELAX_VECTOR_UPDATE_H
#define DISTRELAX_VECTOR_UPDATE_H

#include "column_kernel.h"
#include "vector_traits.h"

/* The sweep of a span, and of a vector on its own, is inlined wherever
 * it is called. Left to the compiler, what it inlined turned on how many
 * callers each had: a call per column or per vector at the band made
 * 64-row grids and thin volumes 5 to 15 per cent slower, and 128^3 3
 * (docs/performance.md, "The column kernel"). */
#if defined(__GNUC__)
#define DISTRELAX_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define DISTRELAX_ALWAYS_INLINE inline
#endif

namespace {

template <class V>
inline typename V::Reg vectorSign(typename V::Reg c, const NodeParams *p)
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

/* ((t1^2 + t2^2) + t3^2) + t4^2, in that grouping. */
template <class V>
inline typename V::Reg sumOfSquares(typename V::Reg t1, typename V::Reg t2,
                                    typename V::Reg t3, typename V::Reg t4)
{
    return V::add(V::add(V::add(V::mul(t1, t1), V::mul(t2, t2)), V::mul(t3, t3)),
                  V::mul(t4, t4));
}

/* sqrt(((t1^2 + t2^2) + t3^2) + t4^2), in that grouping. */
template <class V>
inline typename V::Reg rootOfSquares(typename V::Reg t1, typename V::Reg t2,
                                     typename V::Reg t3, typename V::Reg t4)
{
    return V::sqrt(sumOfSquares<V>(t1, t2, t3, t4));
}

/* A volume's: sqrt(((((t1^2 + t2^2) + t3^2) + t4^2) + t5^2) + t6^2). */
template <class V>
inline typename V::Reg rootOfSquares(typename V::Reg t1, typename V::Reg t2,
                                     typename V::Reg t3, typename V::Reg t4,
                                     typename V::Reg t5, typename V::Reg t6)
{
    return V::sqrt(V::add(V::add(sumOfSquares<V>(t1, t2, t3, t4), V::mul(t5, t5)),
                          V::mul(t6, t6)));
}

/* The upwind norm from the four differences that the sign picked, each
 * already oriented so that the part kept is max(0, .) for the first and
 * third and min(0, .) for the second and fourth, summed in that order. */
template <class V>
inline typename V::Reg upwindNorm(typename V::Reg d1, typename V::Reg d2,
                                  typename V::Reg d3, typename V::Reg d4)
{
    typedef SignedParts<V> Part;
    return rootOfSquares<V>(Part::positive(d1), Part::negative(d2),
                            Part::positive(d3), Part::negative(d4));
}

/* dt - dt*G, the change at S = +1. */
template <class V>
inline typename V::Reg unitChange(typename V::Reg norm, const NodeParams *p)
{
    typename V::Reg dt = V::set1(p->timeStep);
    return V::sub(dt, V::mul(dt, norm));
}

/* The sign bit, set in the lanes where the sign factor S is negative and
 * clear where it is positive: the sign of c, flipped for a negative band
 * width. Wherever S is not 0 it has the sign of value/bandWidth (the
 * polynomial is odd and increasing on the band), so the norm these bits
 * pick is the norm S picks. Where S is 0 the norm is not used, and where
 * S is NaN the result is NaN whatever the norm. */
template <class V>
inline typename V::Reg factorSignBits(typename V::Reg c, const NodeParams *p)
{
    return V::xorBits(V::andBits(c, V::set1(-0.0)), V::set1(p->bandIsNegativeBit));
}

/* The upwind norm that the sign bits pick. Where they are set, S*x is the
 * negation of x, so
 *   pos(a) for S > 0 and neg(a) for S < 0 square alike as max(0, a ^ sgn),
 *   neg(b) and pos(b) as min(0, b ^ sgn).
 * In a volume the page differences g and h follow as e and f do: pos(g),
 * neg(h) for S > 0 and pos(h), neg(g) for S < 0. */
template <class V, bool volume>
inline typename V::Reg pickedNorm(typename V::Reg a, typename V::Reg b,
                                  typename V::Reg e, typename V::Reg f,
                                  typename V::Reg g, typename V::Reg h,
                                  typename V::Reg sgn)
{
    if (!volume)
        return upwindNorm<V>(V::xorBits(a, sgn), V::xorBits(b, sgn),
                             V::signSelect(sgn, f, e), V::signSelect(sgn, e, f));
    typedef SignedParts<V> Part;
    return rootOfSquares<V>(Part::positive(V::xorBits(a, sgn)),
                            Part::negative(V::xorBits(b, sgn)),
                            Part::positive(V::signSelect(sgn, f, e)),
                            Part::negative(V::signSelect(sgn, e, f)),
                            Part::positive(V::signSelect(sgn, h, g)),
                            Part::negative(V::signSelect(sgn, g, h)));
}

/* Four nodes whose sign factor is +1 or -1 in every lane, sgn set where
 * it is -1: (dt*S - dt*(S*G)) + c is ((dt - dt*G) ^ sgn) + c, since
 * rounding is symmetric, and a zero of either sign added to c != 0
 * gives c. */
template <class V>
inline typename V::Reg relaxUnitSign(typename V::Reg c, typename V::Reg norm,
                                     typename V::Reg sgn, const NodeParams *p)
{
    return V::add(V::xorBits(unitChange<V>(norm, p), sgn), c);
}

/* Four nodes with any sign factor, including 0 and NaN. The norm does not
 * wait for S: its root is under way while the division and the
 * polynomial are. */
template <class V>
inline typename V::Reg relaxAnySign(typename V::Reg c, typename V::Reg norm,
                                    const NodeParams *p)
{
    typedef typename V::Reg R;
    R s = vectorSign<V>(c, p);
    R term = V::andNotBits(V::eq(s, V::zero()), V::mul(s, norm));
    R dt = V::set1(p->timeStep);
    return V::add(V::sub(V::mul(dt, s), V::mul(dt, term)), c);
}

/* The upwind norm of the nodes at `at`, whose values are c, when every
 * lane has the sign factor +1 (unitSignPlus) or -1: the scalar steps with
 * the sign folded in, from the four differences c - neighbour (six in a
 * volume). Each is a subtraction straight
 * from memory, so no neighbour takes a register of its own; with the roots
 * far slower than the rest, fewer registers in flight per vector keep more
 * vectors under way. A forward difference enters negated, which is exact
 * and squares alike: neg(down - c) as max(0, c - down), pos(down - c) as
 * min(0, c - down). So S = +1 takes max(0, .) in the order up, down, left,
 * right, and S = -1 takes min(0, .) in the order up, down, right, left; in
 * a volume then front, back for S = +1 and back, front for S = -1. */
template <class V, bool unitSignPlus, bool volume>
inline typename V::Reg uniformNorm(const double *at, typename V::Reg c, int32_t rows,
                                   int64_t pageStride)
{
    typedef typename V::Reg R;
    typedef SignedParts<V> Part;
    R du = V::sub(c, V::load(at - 1));
    R dd = V::sub(c, V::load(at + 1));
    R dl = V::sub(c, V::load(at - rows));
    R dr = V::sub(c, V::load(at + rows));
    if (volume) {
        R df = V::sub(c, V::load(at - pageStride));
        R db = V::sub(c, V::load(at + pageStride));
        if (unitSignPlus)
            return rootOfSquares<V>(Part::positive(du), Part::positive(dd), Part::positive(dl),
                                    Part::positive(dr), Part::positive(df), Part::positive(db));
        return rootOfSquares<V>(Part::negative(du), Part::negative(dd), Part::negative(dr),
                                Part::negative(dl), Part::negative(db), Part::negative(df));
    }
    if (unitSignPlus)
        return rootOfSquares<V>(Part::positive(du), Part::positive(dd),
                                Part::positive(dl), Part::positive(dr));
    return rootOfSquares<V>(Part::negative(du), Part::negative(dd),
                            Part::negative(dr), Part::negative(dl));
}

/* The same address, hidden from the optimiser, so that a load through it
 * cannot be replaced by a register that already holds those values. */
inline const double *reloadedAddress(const double *at)
{
#if defined(__GNUC__)
    __asm__("" : "+r"(at));
#endif
    return at;
}

/* The new values from that norm and the centre c (read again unless
 * kept). At S = -1, (dt*S - dt*(S*G)) + c is (dt*G - dt) + c, since
 * negation is exact. */
template <class V, bool unitSignPlus>
inline typename V::Reg uniformResult(const double *at, typename V::Reg c,
                                     typename V::Reg norm, const NodeParams *p)
{
    typedef typename V::Reg R;
    if (!CentreInRegister<V>::kept)
        c = V::load(reloadedAddress(at));
    if (unitSignPlus)
        return V::add(unitChange<V>(norm, p), c);
    R dt = V::set1(p->timeStep);
    return V::add(V::sub(V::mul(dt, norm), dt), c);
}

template <class V, bool unitSignPlus, bool volume>
inline typename V::Reg relaxUniform(const double *at, int32_t rows, int64_t pageStride,
                                    const NodeParams *p)
{
    typename V::Reg c = V::load(at);
    typename V::Reg norm = uniformNorm<V, unitSignPlus, volume>(at, c, rows, pageStride);
    return uniformResult<V, unitSignPlus>(at, c, norm, p);
}

/* Beyond the band every lane has the same sign factor: +1 above the band
 * and -1 below it, the other way round for a negative band width. The
 * one place that says so; it picks the variant of the one-sided code. */
inline bool unitSignIsPlus(bool above, const NodeParams *p)
{
    return above != (p->bandIsNegative != 0);
}

/* The new values of a vector wholly above (or below) the band. Its centre
 * is loaded again here, not passed from relaxVector's load: passed, the
 * compiler scheduled the column so that volumes ran slower on AVX-512
 * (docs/performance.md, "The column kernel"). */
template <class V, bool above, bool volume>
inline typename V::Reg relaxBeyondBand(const double *at, int32_t rows, int64_t pageStride,
                                       const NodeParams *p)
{
    return unitSignIsPlus(above, p) ? relaxUniform<V, true, volume>(at, rows, pageStride, p)
                                    : relaxUniform<V, false, volume>(at, rows, pageStride, p);
}

/* Stores the new values of rows i .. i+width-1 and returns nanSeen with
 * them noted. */
template <class V, bool volume>
DISTRELAX_ALWAYS_INLINE typename VectorTests<V>::NanSeen
relaxVector(const double *src, double *dst, int32_t rows, int64_t pageStride, int32_t i,
            const NodeParams *p, typename VectorTests<V>::NanSeen nanSeen)
{
    typedef typename V::Reg R;
    const double *at = src + i;
    R c = V::load(at);
    const R bound = V::set1(p->unitSignBound);
    R x;
    /* c > unitSignBound proves S = +-1 (see NodeParams), the same in
     * every lane. Outside the band the factor is the sign of c, flipped
     * for a negative band width. */
    if (VectorTests<V>::allGreater(c, bound)) {
        x = relaxBeyondBand<V, true, volume>(at, rows, pageStride, p);
    } else if (VectorTests<V>::allLess(c, V::sub(V::zero(), bound))) {
        x = relaxBeyondBand<V, false, volume>(at, rows, pageStride, p);
    } else {
        R a = V::sub(c, V::load(at - 1));
        R b = V::sub(V::load(at + 1), c);
        R e = V::sub(c, V::load(at - rows));
        R f = V::sub(V::load(at + rows), c);
        R g = volume ? V::sub(c, V::load(at - pageStride)) : V::zero();
        R h = volume ? V::sub(V::load(at + pageStride), c) : V::zero();
        R sgn = factorSignBits<V>(c, p);
        R norm = pickedNorm<V, volume>(a, b, e, f, g, h, sgn);
        x = VectorTests<V>::allGreater(V::abs(c), bound) ? relaxUnitSign<V>(c, norm, sgn, p)
                                                         : relaxAnySign<V>(c, norm, p);
    }
    V::store(dst + i, x);
    return VectorTests<V>::notedNaNs(nanSeen, x);
}

/* Whether both vectors lie wholly above bound (above) or below it. The
 * lane-wise min or max may pass over a NaN in the first vector; that node
 * comes out NaN on any path, since c is the last term added. */
template <class V, bool above>
inline bool pairBeyond(const double *at, typename V::Reg bound)
{
    typename V::Reg c0 = V::load(at), c1 = V::load(at + V::width);
    if (above)
        return VectorTests<V>::allGreater(V::min(c0, c1), bound);
    return VectorTests<V>::allLess(V::max(c0, c1), bound);
}

/* Stores the pair at row i from its two norms; returns nanSeen updated. */
template <class V, bool unitSignPlus>
inline typename VectorTests<V>::NanSeen storeUniformPair(const double *src, double *dst,
                                                         int32_t i, typename V::Reg c0,
                                                         typename V::Reg c1,
                                                         typename V::Reg norm0,
                                                         typename V::Reg norm1,
                                                         const NodeParams *p,
                                                         typename VectorTests<V>::NanSeen nanSeen)
{
    typename V::Reg x0 = uniformResult<V, unitSignPlus>(src + i, c0, norm0, p);
    typename V::Reg x1 = uniformResult<V, unitSignPlus>(src + i + V::width, c1, norm1, p);
    V::store(dst + i, x0);
    V::store(dst + i + V::width, x1);
    return VectorTests<V>::notedNaNs(nanSeen, x0, x1);
}

} // namespace

#endif
