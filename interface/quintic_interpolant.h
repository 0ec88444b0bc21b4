/* The level-set function between the nodes: on each cell the tensor
 * product of quintic Lagrange polynomials through the 6 x 6 (x 6) nodes
 * around it, two before and three after the cell's first node along each
 * axis. Where that stencil would leave the array, it is moved inside, and
 * beyond the array's faces the outermost cell's polynomial goes on: the
 * closest point of a node near a face may lie a little outside. The pieces
 * agree at the cells' faces (each interpolates the same nodes there), so
 * the function is continuous; its derivatives jump across faces by as
 * much as the interpolation error. For a smooth function that error is of
 * the sixth power of the spacing, and so is the distance between its zero
 * set and the interpolant's.
 *
 * Why quintic: second differences of distances whose errors jump from
 * cell to cell divide those errors by the spacing squared. With cubic
 * pieces (errors of the fourth power) the curvature of the result
 * converged at second order only on average: its maximum wandered with
 * where the nodes fell on the interface. With quintic pieces the held
 * distances' errors are two orders below what central differences of the
 * exact distance leave, and the curvature's error is theirs.
 *
 * Positions are in node units, 0-based along each axis: node (i, j, k)
 * sits at (i, j, k). */
#ifndef DISTRELAX_QUINTIC_INTERPOLANT_H
#define DISTRELAX_QUINTIC_INTERPOLANT_H

#include "level_set.h"

/* The nodes of a stencil along one axis. */
enum { quinticStencil = 6 };

/* The interpolant's value, gradient and Hessian at a point. */
struct InterpolantSample {
    double value;
    double gradient[3];
    double hessian[3][3];
};

/* Whether the array has the nodes a quintic needs along every axis. */
bool hasQuinticStencils(LevelSet set);

/* Samples the interpolant of set (which hasQuinticStencils) at point,
 * whose axes beyond the array's (the third of a grid) are ignored; fills
 * only the entries of those axes. */
void sampleQuintic(LevelSet set, const double point[3], InterpolantSample *sample);

#endif
