/* Newton's method on the closest point q (an offset from the node x) and
 * its multiplier l:  q + l g = 0  and  f = 0,  f, g and H the interpolant
 * and its derivatives at x + q. Each step solves
 *     [I + l H   g] [dq]   [q + l g]
 *     [   g'     0] [dl] = -[   f   ]
 * by elimination with partial pivoting, where A = I + l H is positive
 * definite along the tangent plane (the distance is a minimum there, and
 * only there does a closest point lie; across it A may have any sign,
 * where the level-set function's slope changes fast along the normal).
 * Where it is not, the step moves q to the foot of the node on the tangent
 * plane instead, and a projection along the gradient brings it back to
 * the zero set.
 * Steps longer than a cell are cut to one, so that a start far off cannot
 * throw the point away. Written for 2 and 3 axes apart, so that every
 * loop over them unrolls. */
#include "closest_point.h"

#include <math.h>

#include "quintic_interpolant.h"

namespace {

const int projectionSteps = 8;
const int newtonSteps = 40;
/* Settled: a Newton step under this many node units, or a step to the
 * tangent plane's foot that short at a point that passes the closest
 * point's tests. Newton converges quadratically there: the point is then
 * off by about the interface's curvature (in node units) times the
 * square of the step: 1e-12 node units on a circle of radius 100 nodes,
 * where the interpolant's own error is 3e-10. 1e-6 took a tenth more
 * time and changed no error by more than 0.3 %. */
const double settledStep = 1e-5;
/* On the zero set: |f| / |g| under this; along the gradient: the offset's
 * part across it under this many node units times (1 + |q|). Both far
 * above what rounding leaves and far below the interpolation error the
 * distance carries at any spacing a grid can have. */
const double onZeroSet = 1e-10;
const double alongGradient = 1e-9;
/* Near enough for Newton's steps: within this many node units. */
const double nearZeroSet = 1e-2;

template <int n>
double dot(const double *a, const double *b)
{
    double d = a[0] * b[0] + a[1] * b[1];
    return n == 3 ? d + a[2] * b[2] : d;
}

template <int n>
struct Solver {
    LevelSet set;
    double x[3];
    double q[3];
    InterpolantSample s;
    double reach;

    void sample()
    {
        double point[3] = {x[0] + q[0], x[1] + q[1], n == 3 ? x[2] + q[2] : 0};
        sampleQuintic(set, point, &s);
    }

    /* Moves q by step, cut to at most one node unit; returns the factor
     * the step was cut by (1 if it was not). */
    double move(const double *step)
    {
        double length = sqrt(dot<n>(step, step));
        double scale = length > 1 ? 1 / length : 1;
        for (int a = 0; a < n; ++a)
            q[a] += scale * step[a];
        return scale;
    }

    bool usableGradient() const
    {
        double gg = dot<n>(s.gradient, s.gradient);
        return gg > 0 && isfinite(gg) && isfinite(s.value);
    }

    /* Projections along the gradient until the point is near the zero set
     * (Newton takes it from there), or the gradient vanishes or stops
     * being finite. */
    bool projectToZeroSet()
    {
        for (int k = 0; k < projectionSteps; ++k) {
            sample();
            if (!usableGradient())
                return false;
            double gg = dot<n>(s.gradient, s.gradient);
            if (fabs(s.value) <= nearZeroSet * sqrt(gg))
                return true;
            double step[3] = {0, 0, 0};
            for (int a = 0; a < n; ++a)
                step[a] = -s.value / gg * s.gradient[a];
            move(step);
        }
        sample();
        return usableGradient();
    }

    /* On the zero set, with the offset along the gradient. */
    bool atClosestPoint() const
    {
        const double *g = s.gradient;
        double gg = dot<n>(g, g);
        if (!(gg > 0) || !(fabs(s.value) <= onZeroSet * sqrt(gg)))
            return false;
        double along = dot<n>(q, g) / gg;
        double across = 0;
        for (int a = 0; a < n; ++a) {
            double c = q[a] - along * g[a];
            across += c * c;
        }
        return sqrt(across) <= alongGradient * (1 + sqrt(dot<n>(q, q)));
    }

    bool withinReach() const
    {
        const double dims[3] = {(double)set.rows, (double)set.cols, (double)set.pages};
        if (!(dot<n>(q, q) <= reach * reach))
            return false;
        for (int a = 0; a < n; ++a) {
            double p = x[a] + q[a];
            if (!(p >= -reach && p <= dims[a] - 1 + reach))
                return false;
        }
        return true;
    }

    /* Whether A is positive definite along the tangent plane of g: on
     * the line across g in 2-D, on a basis of the plane in 3-D. */
    static bool positiveAlongTangents(const double A[3][3], const double *g)
    {
        if (n == 2) {
            double t[2] = {-g[1], g[0]};
            return ((A[0][0] * t[0] + A[0][1] * t[1]) * t[0] + (A[1][0] * t[0] + A[1][1] * t[1]) * t[1]) > 0;
        }
        /* Two tangents from g crossed with the axis it leans on least. */
        int least = fabs(g[0]) <= fabs(g[1]) ? (fabs(g[0]) <= fabs(g[2]) ? 0 : 2)
                                             : (fabs(g[1]) <= fabs(g[2]) ? 1 : 2);
        double e[3] = {0, 0, 0};
        e[least] = 1;
        double t1[3] = {g[1] * e[2] - g[2] * e[1], g[2] * e[0] - g[0] * e[2], g[0] * e[1] - g[1] * e[0]};
        double t2[3] = {g[1] * t1[2] - g[2] * t1[1], g[2] * t1[0] - g[0] * t1[2], g[0] * t1[1] - g[1] * t1[0]};
        double At1[3], At2[3];
        for (int i = 0; i < 3; ++i) {
            At1[i] = (A[i][0] * t1[0] + A[i][1] * t1[1]) + A[i][2] * t1[2];
            At2[i] = (A[i][0] * t2[0] + A[i][1] * t2[1]) + A[i][2] * t2[2];
        }
        double m11 = dot<3>(t1, At1), m12 = dot<3>(t1, At2), m22 = dot<3>(t2, At2);
        return m11 > 0 && m11 * m22 - m12 * m12 > 0;
    }

    /* The Newton step into step and dl; false where A is not positive
     * definite along the tangent plane, or the system is singular. */
    bool newtonStep(double l, double *step, double *dl) const
    {
        const double *g = s.gradient;
        double A[3][3];
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                A[i][j] = (i == j ? 1.0 : 0.0) + l * s.hessian[i][j];
        if (!positiveAlongTangents(A, g))
            return false;
        /* The bordered system, n + 1 rows, and its right-hand side. */
        const int m = n + 1;
        double M[4][5];
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j)
                M[i][j] = A[i][j];
            M[i][n] = g[i];
            M[i][m] = -(q[i] + l * g[i]);
            M[n][i] = g[i];
        }
        M[n][n] = 0;
        M[n][m] = -s.value;
        for (int c = 0; c < m; ++c) {
            int pivot = c;
            for (int r = c + 1; r < m; ++r)
                if (fabs(M[r][c]) > fabs(M[pivot][c]))
                    pivot = r;
            if (!(fabs(M[pivot][c]) > 0))
                return false;
            if (pivot != c)
                for (int j = 0; j <= m; ++j) {
                    double t = M[c][j];
                    M[c][j] = M[pivot][j];
                    M[pivot][j] = t;
                }
            for (int r = c + 1; r < m; ++r) {
                double factor = M[r][c] / M[c][c];
                for (int j = c; j <= m; ++j)
                    M[r][j] -= factor * M[c][j];
            }
        }
        double x[4];
        for (int r = m - 1; r >= 0; --r) {
            double sum = M[r][m];
            for (int j = r + 1; j < m; ++j)
                sum -= M[r][j] * x[j];
            x[r] = sum / M[r][r];
        }
        for (int i = 0; i < n; ++i)
            step[i] = x[i];
        *dl = x[n];
        return isfinite(*dl) && isfinite(dot<n>(step, step));
    }

    bool solve()
    {
        if (!projectToZeroSet() || !withinReach())
            return false;
        double l = -dot<n>(q, s.gradient) / dot<n>(s.gradient, s.gradient);
        for (int k = 0; k < newtonSteps; ++k) {
            double step[3] = {0, 0, 0};
            double dl;
            if (newtonStep(l, step, &dl)) {
                l += move(step) * dl;
                /* A step this short from a minimum along the tangent plane
                 * leaves the point off by about its square: settled,
                 * without sampling there again (a quarter of the samples
                 * a solve takes). */
                if (dot<n>(step, step) <= settledStep * settledStep)
                    return withinReach();
                sample();
                if (!usableGradient())
                    return false;
            } else {
                /* Not a minimum here: to the node's foot on the tangent
                 * plane, and back near the zero set. */
                const double *g = s.gradient;
                double along = dot<n>(q, g) / dot<n>(g, g);
                for (int i = 0; i < n; ++i)
                    step[i] = -(q[i] - along * g[i]);
                move(step);
                if (!projectToZeroSet())
                    return false;
                l = -dot<n>(q, s.gradient) / dot<n>(s.gradient, s.gradient);
            }
            if (!withinReach())
                return false;
            if (dot<n>(step, step) <= settledStep * settledStep && atClosestPoint())
                return true;
        }
        return atClosestPoint();
    }
};

template <int n>
bool closestPointFor(LevelSet set, const double node[3], const double start[3], double reach,
                     double offset[3])
{
    Solver<n> solver;
    solver.set = set;
    solver.reach = reach;
    for (int a = 0; a < 3; ++a) {
        solver.x[a] = a < n ? node[a] : 0;
        solver.q[a] = a < n ? start[a] : 0;
    }
    if (!solver.solve())
        return false;
    for (int a = 0; a < n; ++a)
        offset[a] = solver.q[a];
    return true;
}

} // namespace

bool closestPointFrom(LevelSet set, const double node[3], const double start[3], double reach,
                      double offset[3])
{
    return stridesOf(set).axes == 3 ? closestPointFor<3>(set, node, start, reach, offset)
                                    : closestPointFor<2>(set, node, start, reach, offset);
}
