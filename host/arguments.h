/* Checks of the gateway's arguments. Each predicate reads only an array's
 * class, flags and dimensions, never its data, and says exactly what it
 * accepts. The caller decides which array a predicate is asked of: see
 * distrelax.cpp on why the grid's dimensions are read from its copy.
 * Every raise* function reports through the host and does not return. */
#ifndef DISTRELAX_ARGUMENTS_H
#define DISTRELAX_ARGUMENTS_H

#include <stdint.h>

#include "errors.h"
#include "mex_api.h"

/* Class double, not complex, not sparse; any size, empty included. */
bool isRealFullDouble(const mxArray *array);

/* At most 3 dimensions: a matrix, or a volume of pages. */
bool hasAtMostThreeDimensions(const mxArray *array);

/* At most 2147483647 rows, columns and pages each. */
bool fitsKernelDimensions(const mxArray *array);

/* The product of the dimensions, taken from the dimensions themselves, at
 * most 2147483647: the element count a host reports in a 32-bit size_t
 * can wrap to a small number for an array beyond 32 bits of elements. */
bool dimensionsMultiplyToInt32(const mxArray *array);

/* The grid's rows, columns and pages (1 for a matrix), for an array that
 * passed the two checks above. */
void gridDimensions(const mxArray *array, int32_t *rows, int32_t *cols, int32_t *pages);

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

/* Destroys copy, an array the gateway made, and raises kind describing it:
 * nothing is left allocated by the refused call. */
[[noreturn]] void raiseForCopy(ErrorKind kind, mxArray *copy);

/* Raises kind with a number as what was given. */
[[noreturn]] void raiseForNumber(ErrorKind kind, unsigned long long number);

#endif
