/* Checks of the gateway's arguments. Each predicate reads only an array's
 * class, flags and dimensions, never its data, and says exactly what it
 * accepts. Every raise* function reports through the host and does not
 * return. */
#ifndef DISTRELAX_ARGUMENTS_H
#define DISTRELAX_ARGUMENTS_H

#include "errors.h"
#include "mex_api.h"

/* Class double, not complex, not sparse, at most 2 dimensions; empty is
 * accepted. */
bool isRealFullDoubleMatrix(const mxArray *array);

/* At most 2147483647 elements, rows and columns each. */
bool fitsKernelGrid(const mxArray *array);

/* Any numeric class or logical, full or sparse, real or complex, any
 * number of dimensions, with at least one element. */
bool isNonEmptyNumericOrLogical(const mxArray *array);

/* Class double, not complex, not sparse, any dimensions, with at least
 * minElements elements. */
bool isRealFullDoubleArray(const mxArray *array, size_t minElements);

/* At most 2147483647 elements. */
bool fitsInt32Count(const mxArray *array);

/* Raises kind, describing array (class, size, complexity, sparsity) as
 * what was given. */
[[noreturn]] void raiseForArray(ErrorKind kind, const mxArray *array);

/* Raises kind with a number as what was given. */
[[noreturn]] void raiseForNumber(ErrorKind kind, unsigned long long number);

#endif
