/* Internal to the kernel: the update of one node, in plain scalar code.
 * It is the truth: every code path (code_paths.h) must give its bits for
 * every input.
 *
 * Every function here has internal linkage on purpose: this header is
 * compiled into translation units built with different instruction-set
 * flags, and a shared inline definition could be merged by the linker
 * into the wrong one. */
#ifndef DISTRELAX_NODE_UPDATE_H
#define DISTRELAX_NODE_UPDATE_H

#include <math.h>
#include <stdint.h>

/* Per-call constants of the node update. */
struct NodeParams {
    double timeStep;
    double bandWidth;
    double absBandWidth;
    int exactSign;       /* bandWidth == 0 */
    int bandIsFinite;    /* |value| >= |bandWidth| then implies S = +-1 */
    /* |value| > unitSignBound implies S = +-1: 0 for the exact sign,
     * |bandWidth| for a finite band, infinity otherwise (never). */
    double unitSignBound;
    /* A negative band width: S then has the opposite sign of the value.
     * As the sign bit the vector code xors in (-0.0 or +0.0), and as a
     * flag. */
    double bandIsNegativeBit;
    int bandIsNegative;
};

namespace {

inline NodeParams makeNodeParams(double timeStep, double bandWidth)
{
    NodeParams p;
    p.timeStep = timeStep;
    p.bandWidth = bandWidth;
    p.absBandWidth = fabs(bandWidth);
    p.exactSign = bandWidth == 0.0;
    p.bandIsFinite = p.absBandWidth <= 1.79769313486231570815e308;
    p.unitSignBound = p.exactSign ? 0.0
                      : p.bandIsFinite ? p.absBandWidth
                                       : __builtin_inf();
    p.bandIsNegativeBit = bandWidth < 0.0 ? -0.0 : 0.0;
    p.bandIsNegative = bandWidth < 0.0;
    return p;
}

/* Every NaN the update writes is this one quiet NaN. When two different
 * NaNs meet in a commutative operation, which one comes out depends on the
 * operand order the compiler picked; writing one NaN keeps every build and
 * every path identical to the bit. */
const double canonicalNaN = __builtin_nan("");

inline double canonical(double v) { return v != v ? canonicalNaN : v; }

inline double positivePart(double x) { return x < 0.0 ? 0.0 : x; }
inline double negativePart(double x) { return x > 0.0 ? 0.0 : x; }

/* 2*H(x) - 1 inside the open band -1 < x < 1, in the fixed grouping and
 * with the powers formed as x^3 = x^2*x, x^5 = x^3*x^2, x^7 = x^5*x^2.
 * A NaN x comes back as itself. */
inline double bandPolynomial(double x)
{
    double x2 = x * x;
    double x3 = x2 * x;
    double x5 = x3 * x2;
    double x7 = x5 * x2;
    double h = (((105.0 * x - 175.0 * x3) + 147.0 * x5) - 45.0 * x7)
                   * 0.015625 + 0.5;
    return h * 2.0 - 1.0;
}

inline double signOfRatio(double x)
{
    if (x >= 1.0)
        return 1.0;
    if (x <= -1.0)
        return -1.0;
    return bandPolynomial(x);
}

inline double exactSign(double v)
{
    if (v > 0.0)
        return 1.0;
    if (v < 0.0)
        return -1.0;
    return 0.0;
}

/* The sign factor, skipping the division where |value| >= |bandWidth|
 * proves |value/bandWidth| >= 1 (rounding is monotonic and 1 is exact). */
inline double nodeSign(double c, const NodeParams *p)
{
    if (p->exactSign)
        return exactSign(c);
    if (p->bandIsFinite && fabs(c) >= p->absBandWidth)
        return (c > 0.0) == (p->bandWidth > 0.0) ? 1.0 : -1.0;
    return signOfRatio(c / p->bandWidth);
}

/* The squared upwind norms from the differences a = c - up, b = down - c,
 * e = c - left, f = right - c, each in its fixed grouping: for a node
 * moving outward (S > 0) and for one moving inward (S < 0). */
inline double upwindSquarePlus(double a, double b, double e, double f)
{
    double t1 = positivePart(a), t2 = negativePart(b);
    double t3 = positivePart(e), t4 = negativePart(f);
    return ((t1 * t1 + t2 * t2) + t3 * t3) + t4 * t4;
}

inline double upwindSquareMinus(double a, double b, double e, double f)
{
    double t1 = negativePart(a), t2 = positivePart(b);
    double t3 = positivePart(f), t4 = negativePart(e);
    return ((t1 * t1 + t2 * t2) + t3 * t3) + t4 * t4;
}

/* The new value of one node: phi - dt*S*(G - 1) in the grouping
 * (dt*S - dt*(S*G)) + phi, where G is the upwind norm that S selects and
 * the term S*G is 0 when S is 0. Only the selected norm is formed. A NaN
 * result is written as canonicalNaN.
 *
 * A node of a volume also has the page differences g = c - front and
 * h = back - c; their squares follow the four of the grid, in the order
 * pos(g), neg(h) for S > 0 and pos(h), neg(g) for S < 0. A grid node has
 * none (front and back are not read). */
template <bool volume>
inline double relaxedNodeOf(double c, double up, double down, double left,
                            double right, double front, double back,
                            const NodeParams *p)
{
    double a = c - up;
    double b = down - c;
    double e = c - left;
    double f = right - c;
    double s = nodeSign(c, p);
    double sumSq = s > 0.0 ? upwindSquarePlus(a, b, e, f) : upwindSquareMinus(a, b, e, f);
    if (volume) {
        double g = c - front, h = back - c;
        double t5 = s > 0.0 ? positivePart(g) : positivePart(h);
        double t6 = s > 0.0 ? negativePart(h) : negativePart(g);
        sumSq = (sumSq + t5 * t5) + t6 * t6;
    }
    double term = s == 0.0 ? 0.0 : s * sqrt(sumSq);
    return canonical((p->timeStep * s - p->timeStep * term) + c);
}

/* A node of a 2-D grid. */
inline double relaxedNode(double c, double up, double down, double left,
                          double right, const NodeParams *p)
{
    return relaxedNodeOf<false>(c, up, down, left, right, 0.0, 0.0, p);
}

/* Rows first .. last of one column with the scalar update: the portable
 * path, and the short columns and tails of the vector paths. src points at
 * the column in the snapshot; its left and right neighbours are rows
 * doubles before and after it, and in a volume its front and back
 * neighbours pageStride doubles before and after it. */
template <bool volume>
inline void relaxColumnScalarOf(const double *src, double *dst, int32_t rows,
                                int64_t pageStride, int32_t first, int32_t last,
                                const NodeParams *p)
{
    const double *left = src - rows;
    const double *right = src + rows;
    const double *front = src - pageStride;
    const double *back = src + pageStride;
    for (int32_t i = first; i <= last; ++i)
        dst[i] = relaxedNodeOf<volume>(src[i], src[i - 1], src[i + 1], left[i], right[i],
                                       volume ? front[i] : 0.0, volume ? back[i] : 0.0, p);
}

} // namespace

#endif
