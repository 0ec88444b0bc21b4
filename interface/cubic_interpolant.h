/* The level-set function between the nodes: on each cell the tensor
 * product of cubic Lagrange polynomials through the 4 x 4 (x 4) nodes
 * around it, one before and two after the cell's first node along each
 * axis. Where that stencil would leave the array, it is moved inside, and
 * beyond the array's faces the outermost cell's polynomial goes on: the
 * closest point of a node near a face may lie a little outside. The pieces
 * agree at the cells' faces (each interpolates the same nodes there), so
 * the function is continuous; its derivatives jump across faces by as
 * much as the interpolation error. For a smooth function that error is of
 * the fourth power of the spacing, and so is the distance between its
 * zero set and the interpolant's.
 *
 * Positions are in node units, 0-based along each axis: node (i, j, k)
 * sits at (i, j, k). */
#ifndef DISTRELAX_CUBIC_INTERPOLANT_H
#define DISTRELAX_CUBIC_INTERPOLANT_H

#include "level_set.h"

/* The interpolant's value, gradient and Hessian at a point. */
struct CubicSample {
    double value;
    double gradient[3];
    double hessian[3][3];
};

/* Whether the array has the 4 nodes a cubic needs along every axis. */
bool hasCubicStencils(LevelSet set);

/* Samples the interpolant of set (which hasCubicStencils) at point, whose
 * axes beyond the array's (the third of a grid) are ignored; fills only
 * the entries of those axes. */
void sampleCubic(LevelSet set, const double point[3], CubicSample *sample);

#endif
