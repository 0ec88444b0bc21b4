#include "quintic_interpolant.h"

namespace {

enum { K = quinticStencil };

/* A polynomial's value and first two derivatives at one point. */
struct Jet {
    double v, d1, d2;
};

/* a times the linear factor (u - node), whose jet is (t, 1, 0). */
Jet timesFactor(Jet a, double t)
{
    Jet r;
    r.v = a.v * t;
    r.d1 = a.d1 * t + a.v;
    r.d2 = a.d2 * t + 2 * a.d1;
    return r;
}

/* Along one axis of n nodes: the first node of the point's stencil, and
 * the Lagrange weights of its nodes at the point with their first and
 * second derivatives. The cell is the one the point lies in, the last one
 * beyond the far face and the first before the near one; a NaN position
 * takes the first (the caller never passes one). */
struct AxisWeights {
    int64_t first;
    double w[K], d1[K], d2[K];
};

AxisWeights weightsAt(double position, int64_t n)
{
    /* Truncation is the floor once the position is known to be in
     * [0, n - 2); the 32-bit Windows C library's floor is x87 code. */
    int64_t cell = 0;
    if (position >= (double)(n - 2))
        cell = n - 2;
    else if (position >= 0)
        cell = (int64_t)position;
    int64_t first = cell - 2;
    if (first < 0)
        first = 0;
    if (first > n - K)
        first = n - K;
    AxisWeights a;
    a.first = first;
    double u = position - (double)first;
    /* Weight j is prod over k != j of (u - k) / (j - k): the products of
     * the factors before j and after j, each built once. */
    static const double denominators[K] = {-120, 24, -12, 12, -24, 120};
    Jet before[K], after[K];
    before[0] = after[K - 1] = Jet{1, 0, 0};
    for (int j = 1; j < K; ++j)
        before[j] = timesFactor(before[j - 1], u - (j - 1));
    for (int j = K - 2; j >= 0; --j)
        after[j] = timesFactor(after[j + 1], u - (j + 1));
    for (int j = 0; j < K; ++j) {
        Jet p = before[j], q = after[j];
        a.w[j] = (p.v * q.v) / denominators[j];
        a.d1[j] = (p.d1 * q.v + p.v * q.d1) / denominators[j];
        a.d2[j] = ((p.d2 * q.v + 2 * (p.d1 * q.d1)) + p.v * q.d2) / denominators[j];
    }
    return a;
}

double dot6(const double *w, const double *v)
{
    return ((((w[0] * v[0] + w[1] * v[1]) + w[2] * v[2]) + w[3] * v[3]) + w[4] * v[4]) + w[5] * v[5];
}

} // namespace

bool hasQuinticStencils(LevelSet set)
{
    return set.rows >= K && set.cols >= K && (set.pages == 1 || set.pages >= K);
}

void sampleQuintic(LevelSet set, const double point[3], InterpolantSample *sample)
{
    Strides s = stridesOf(set);
    AxisWeights x = weightsAt(point[0], set.rows);
    AxisWeights y = weightsAt(point[1], set.cols);
    if (s.axes == 2) {
        /* Down each column of the stencil: value, d/dx and d2/dx2; then
         * across. */
        double f0[K], f1[K], f2[K];
        for (int b = 0; b < K; ++b) {
            const double *column = set.values + x.first + (y.first + b) * s.step[1];
            f0[b] = dot6(x.w, column);
            f1[b] = dot6(x.d1, column);
            f2[b] = dot6(x.d2, column);
        }
        sample->value = dot6(y.w, f0);
        sample->gradient[0] = dot6(y.w, f1);
        sample->gradient[1] = dot6(y.d1, f0);
        sample->hessian[0][0] = dot6(y.w, f2);
        sample->hessian[1][1] = dot6(y.d2, f0);
        sample->hessian[0][1] = sample->hessian[1][0] = dot6(y.d1, f1);
        return;
    }
    AxisWeights z = weightsAt(point[2], set.pages);
    /* Per page of the stencil: f, f_x, f_xx, f_y, f_xy, f_yy; then across
     * the pages. */
    double g[6][K];
    for (int c = 0; c < K; ++c) {
        double f0[K], f1[K], f2[K];
        for (int b = 0; b < K; ++b) {
            const double *column =
                set.values + x.first + (y.first + b) * s.step[1] + (z.first + c) * s.step[2];
            f0[b] = dot6(x.w, column);
            f1[b] = dot6(x.d1, column);
            f2[b] = dot6(x.d2, column);
        }
        g[0][c] = dot6(y.w, f0);
        g[1][c] = dot6(y.w, f1);
        g[2][c] = dot6(y.w, f2);
        g[3][c] = dot6(y.d1, f0);
        g[4][c] = dot6(y.d1, f1);
        g[5][c] = dot6(y.d2, f0);
    }
    sample->value = dot6(z.w, g[0]);
    sample->gradient[0] = dot6(z.w, g[1]);
    sample->gradient[1] = dot6(z.w, g[3]);
    sample->gradient[2] = dot6(z.d1, g[0]);
    sample->hessian[0][0] = dot6(z.w, g[2]);
    sample->hessian[1][1] = dot6(z.w, g[5]);
    sample->hessian[2][2] = dot6(z.d2, g[0]);
    sample->hessian[0][1] = sample->hessian[1][0] = dot6(z.w, g[4]);
    sample->hessian[0][2] = sample->hessian[2][0] = dot6(z.d1, g[1]);
    sample->hessian[1][2] = sample->hessian[2][1] = dot6(z.d1, g[3]);
}
