#include "crossing_distance.h"

#include <float.h>
#include <math.h>

double crossingAlongLine(double pb, double p0, double p1)
{
    double line = p0 / (p0 - p1);
    double a = (p1 + pb) / 2 - p0;
    double b = (p1 - pb) / 2;
    double discriminant = b * b - 4 * a * p0;
    /* A NaN discriminant has no root: 0, as the tools' max (d, 0) gives. */
    double root = sqrt(discriminant >= 0 ? discriminant : 0.0);
    /* The two zeros, in the form that loses no digits to cancellation. */
    double q = -(b + (b < 0 ? -1.0 : 1.0) * root) / 2;
    double r1 = q / a;
    double r2 = p0 / q;
    bool in1 = r1 >= 0 && r1 <= 1;
    bool in2 = r2 >= 0 && r2 <= 1;
    /* Both can lie in [0, 1] only through rounding at an end: the one
     * nearer the straight line's crossing. */
    bool pick2 = in2 && (!in1 || fabs(r2 - line) < fabs(r1 - line));
    double t = line;
    if (in1 && !pick2)
        t = r1;
    if (pick2)
        t = r2;
    if (!(discriminant >= 0 && isfinite(t) && t >= 0 && t <= 1))
        t = line;
    return t;
}

double crossingDistance(LevelSet set, int64_t node)
{
    const double *v = set.values;
    Strides strides = stridesOf(set);
    const int64_t *step = strides.step;
    int64_t dims[3] = {set.rows, set.cols, set.pages};
    int64_t place[3];
    placeOf(set, node, place);
    double p0 = v[node];
    double weights = 0;
    double distances = 0;
    for (int a = 0; a < strides.axes; ++a) {
        for (int side = -1; side <= 1; side += 2) {
            int64_t next = node + side * step[a];
            double p1 = v[next];
            if (!(isfinite(p0) && isfinite(p1) && ((p0 > 0 && p1 <= 0) || (p0 < 0 && p1 >= 0))))
                continue;
            double t = crossingAlongLine(v[node - side * step[a]], p0, p1);
            /* The neighbour's place along the line's axis; on a face of
             * the array its difference along that axis is one-sided. */
            int64_t beyond = place[a] + side;
            bool edgeUp = beyond == dims[a] - 1;
            bool edgeDown = beyond == 0;
            double g[3];
            for (int b = 0; b < strides.axes; ++b) {
                bool on = b == a;
                int64_t high = next + step[b] * (on && edgeUp ? 0 : 1);
                int64_t low = next - step[b] * (on && edgeDown ? 0 : 1);
                double atNode = (v[node + step[b]] - v[node - step[b]]) / 2;
                double atNext = (v[high] - v[low]) / (on && (edgeUp || edgeDown) ? 1 : 2);
                g[b] = (1 - t) * atNode + t * atNext;
            }
            double squares = g[0] * g[0] + g[1] * g[1];
            if (strides.axes == 3)
                squares += g[2] * g[2];
            double norm = sqrt(squares);
            if (!(norm > 0 && isfinite(norm)))
                continue;
            double cosine = fabs(g[a]) / norm;
            double weight = cosine * cosine;
            weights += weight;
            distances += weight * t * cosine;
        }
    }
    if (!(weights > 0))
        return p0;
    return (p0 > 0 ? 1.0 : -1.0) * distances / weights;
}
