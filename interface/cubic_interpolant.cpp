#include "cubic_interpolant.h"

namespace {

/* Along one axis of n nodes: the first node of the point's stencil, and
 * the Lagrange weights of its 4 nodes at the point with their first and
 * second derivatives. The cell is the one the point lies in, the last one
 * beyond the far face and the first before the near one; a NaN position
 * takes the first (the caller never passes one). */
struct AxisWeights {
    int64_t first;
    double w[4], d1[4], d2[4];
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
    int64_t first = cell - 1;
    if (first < 0)
        first = 0;
    if (first > n - 4)
        first = n - 4;
    AxisWeights a;
    a.first = first;
    double u = position - (double)first;
    double u1 = u - 1, u2 = u - 2, u3 = u - 3;
    a.w[0] = -(u1 * u2 * u3) / 6;
    a.w[1] = (u * u2 * u3) / 2;
    a.w[2] = -(u * u1 * u3) / 2;
    a.w[3] = (u * u1 * u2) / 6;
    double uu = u * u;
    a.d1[0] = -((3 * uu - 12 * u) + 11) / 6;
    a.d1[1] = ((3 * uu - 10 * u) + 6) / 2;
    a.d1[2] = -((3 * uu - 8 * u) + 3) / 2;
    a.d1[3] = ((3 * uu - 6 * u) + 2) / 6;
    a.d2[0] = -u2;
    a.d2[1] = 3 * u - 5;
    a.d2[2] = -(3 * u - 4);
    a.d2[3] = u1;
    return a;
}

double dot4(const double *w, const double *v) { return ((w[0] * v[0] + w[1] * v[1]) + w[2] * v[2]) + w[3] * v[3]; }

} // namespace

bool hasCubicStencils(LevelSet set)
{
    return set.rows >= 4 && set.cols >= 4 && (set.pages == 1 || set.pages >= 4);
}

void sampleCubic(LevelSet set, const double point[3], CubicSample *sample)
{
    Strides s = stridesOf(set);
    AxisWeights x = weightsAt(point[0], set.rows);
    AxisWeights y = weightsAt(point[1], set.cols);
    if (s.axes == 2) {
        /* Down each of the 4 columns: value, d/dx and d2/dx2; then across. */
        double f0[4], f1[4], f2[4];
        for (int b = 0; b < 4; ++b) {
            const double *column = set.values + x.first + (y.first + b) * s.step[1];
            f0[b] = dot4(x.w, column);
            f1[b] = dot4(x.d1, column);
            f2[b] = dot4(x.d2, column);
        }
        sample->value = dot4(y.w, f0);
        sample->gradient[0] = dot4(y.w, f1);
        sample->gradient[1] = dot4(y.d1, f0);
        sample->hessian[0][0] = dot4(y.w, f2);
        sample->hessian[1][1] = dot4(y.d2, f0);
        sample->hessian[0][1] = sample->hessian[1][0] = dot4(y.d1, f1);
        return;
    }
    AxisWeights z = weightsAt(point[2], set.pages);
    /* Per page of the stencil: f, f_x, f_xx, f_y, f_xy, f_yy; then across
     * the pages. */
    double g[6][4];
    for (int c = 0; c < 4; ++c) {
        double f0[4], f1[4], f2[4];
        for (int b = 0; b < 4; ++b) {
            const double *column =
                set.values + x.first + (y.first + b) * s.step[1] + (z.first + c) * s.step[2];
            f0[b] = dot4(x.w, column);
            f1[b] = dot4(x.d1, column);
            f2[b] = dot4(x.d2, column);
        }
        g[0][c] = dot4(y.w, f0);
        g[1][c] = dot4(y.w, f1);
        g[2][c] = dot4(y.w, f2);
        g[3][c] = dot4(y.d1, f0);
        g[4][c] = dot4(y.d1, f1);
        g[5][c] = dot4(y.d2, f0);
    }
    sample->value = dot4(z.w, g[0]);
    sample->gradient[0] = dot4(z.w, g[1]);
    sample->gradient[1] = dot4(z.w, g[3]);
    sample->gradient[2] = dot4(z.d1, g[0]);
    sample->hessian[0][0] = dot4(z.w, g[2]);
    sample->hessian[1][1] = dot4(z.w, g[5]);
    sample->hessian[2][2] = dot4(z.d2, g[0]);
    sample->hessian[0][1] = sample->hessian[1][0] = dot4(z.w, g[4]);
    sample->hessian[0][2] = sample->hessian[2][0] = dot4(z.d1, g[1]);
    sample->hessian[1][2] = sample->hessian[2][1] = dot4(z.d1, g[3]);
}
