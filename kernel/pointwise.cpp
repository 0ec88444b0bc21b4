/* The per-node numerics as stand-alone functions. */
#include "distrelax_kernel.h"
#include "node_update.h"

GradientNorms upwindGradientNorms(double c, double up, double down,
                                  double left, double right)
{
    double a = c - up;
    double b = down - c;
    double e = c - left;
    double f = right - c;
    double pa = positivePart(a), na = negativePart(a);
    double pb = positivePart(b), nb = negativePart(b);
    double pe = positivePart(e), ne = negativePart(e);
    double pf = positivePart(f), nf = negativePart(f);
    GradientNorms g;
    g.gradPlus = sqrt(((pa * pa + nb * nb) + pe * pe) + nf * nf);
    g.gradMinus = sqrt(((na * na + pb * pb) + pf * pf) + ne * ne);
    return g;
}

double smoothedSign(double value, double bandWidth)
{
    if (bandWidth == 0.0)
        return exactSign(value);
    return signOfRatio(value / bandWidth);
}

int truncateToInt32(double value, int32_t *out)
{
    /* Both bounds are exact doubles; NaN fails both comparisons. */
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return 0;
    *out = (int32_t)value;
    return 1;
}
