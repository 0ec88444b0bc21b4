/* distrelax(PHI, COUNT, [DT EPSILON]) and distrelax(PHI, COUNT,
 * [DT EPSILON], HELD), PHI a matrix or an M x N x P volume: the host entry
 * point. It checks the arguments,
 * copies PHI into the result, runs the kernel on the copy with a snapshot
 * from the host's allocator, and frees the snapshot. PHI itself is never
 * written. Inputs after the fourth are ignored. */
#include <stdint.h>

#include "arguments.h"
#include "distrelax_kernel.h"
#include "mex_api.h"
#include "module_exports.h"

namespace {

/* Raises before anything is allocated or any data is read. Input 1 is
 * asked only for its class, flags and element count here: its dimensions
 * are read from the module's copy (checkCopiedGrid). Octave keeps the
 * dimensions a module asks of an array with that array, and a copy made
 * of it afterwards carries a copy of them that is never released, even
 * when the module destroys the copy: about 80 bytes a call. Asked of the
 * copy itself, they are released with it. */
void checkArguments(int nrhs, const mxArray *prhs[])
{
    if (nrhs < 3)
        raiseForNumber(errTooFewInputs, nrhs < 0 ? 0u : (unsigned)nrhs);
    if (!isRealFullDouble(prhs[0]))
        raiseForArray(errBadGrid, prhs[0]);
    if (!fitsInt32Count(prhs[0]))
        /* Refused uncopied; with no copy to follow, asking input 1 for
         * its dimensions costs nothing here. */
        raiseForArray(hasAtMostThreeDimensions(prhs[0]) ? errGridTooLarge : errBadGrid,
                      prhs[0]);
    if (!isNonEmptyNumericOrLogical(prhs[1]))
        raiseForArray(errBadCount, prhs[1]);
    if (!isRealFullDoubleArray(prhs[2], 2))
        raiseForArray(errBadStepBand, prhs[2]);
    if (nrhs >= 4) {
        if (!isRealFullDoubleArray(prhs[3], 0))
            raiseForArray(errBadHeld, prhs[3]);
        if (!fitsInt32Count(prhs[3]))
            raiseForArray(errHeldTooLong, prhs[3]);
    }
}

/* The checks that need the grid's dimensions, asked of the copy; a
 * refused copy is destroyed before the error is raised. An empty grid
 * may still have a dimension beyond 32 bits. */
void checkCopiedGrid(mxArray *copy)
{
    if (!hasAtMostThreeDimensions(copy))
        raiseForCopy(errBadGrid, copy);
    if (!fitsKernelDimensions(copy))
        raiseForCopy(errGridTooLarge, copy);
}

/* Truncated toward zero; NaN and values outside 32 bits run nothing. */
int32_t iterationCount(double count)
{
    return truncatesToInt32(count) ? (int32_t)count : 0;
}

} // namespace

extern "C" DISTRELAX_EXPORT void mexFunction(int nlhs, mxArray *plhs[],
                                             int nrhs, const mxArray *prhs[])
{
    (void)nlhs; /* the result always goes to the first slot */
    checkArguments(nrhs, prhs);

    mxArray *result = mxDuplicateArray(prhs[0]);
    if (!result)
        raiseForNumber(errOutOfMemory, mxGetNumberOfElements(prhs[0]));
    checkCopiedGrid(result);
    plhs[0] = result;
    double *values = mxGetPr(result);

    SweepSettings settings;
    settings.iterations = iterationCount(mxGetScalar(prhs[1]));

    HeldNodeList held = {0, 0};
    if (nrhs >= 4) {
        held.entries = mxGetPr(prhs[3]);
        held.count = (int32_t)mxGetNumberOfElements(prhs[3]);
    }

    settings.timeStep = mxGetPr(prhs[2])[0];
    settings.bandWidth = mxGetPr(prhs[2])[1];

    GridView grid;
    gridDimensions(result, &grid.rows, &grid.cols, &grid.pages);
    grid.values = values;

    size_t count = (size_t)grid.rows * (size_t)grid.cols * (size_t)grid.pages;
    double *snapshot = (double *)mxCalloc(count, sizeof(double));
    if (!snapshot && count > 0) {
        /* Leave nothing behind: the caller gets the error, not a copy. */
        plhs[0] = 0;
        mxDestroyArray(result);
        raiseForNumber(errOutOfMemory, count);
    }

    relaxGrid(grid, settings, held, snapshot);
    mxFree(snapshot);
}
