/* The per-node numerics as stand-alone functions: wrappers of the code
 * the sweep runs (node_update.h), so that testing them tests it. */
#include "distrelax_kernel.h"
#include "node_update.h"

GradientNorms upwindGradientNorms(double c, double up, double down,
                                  double left, double right)
{
    double a = c - up;
    double b = down - c;
    double e = c - left;
    double f = right - c;
    GradientNorms g;
    g.gradPlus = sqrt(upwindSquarePlus(a, b, e, f));
    g.gradMinus = sqrt(upwindSquareMinus(a, b, e, f));
    return g;
}

/* The sweep's own sign, shortcut beyond the band included. */
double smoothedSign(double value, double bandWidth)
{
    NodeParams params = makeNodeParams(0.0, bandWidth);
    return nodeSign(value, &params);
}
