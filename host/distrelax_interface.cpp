/* distrelax_interface(PHI), PHI a matrix or an M x N x P volume: the host
 * entry point of the tools' helper. HELD = distrelax_interface(PHI) lists
 * the interface nodes (interior nodes whose sign differs from a face
 * neighbour's) as 1-based linear indices in the relaxation's sweep order;
 * [HELD, VALUES] = distrelax_interface(PHI) also gives each its value by
 * the crossing rule (interface/crossing_distance.h). Both are 1 x H double
 * rows. PHI is only read; inputs after the first are ignored. */
#include <stdint.h>

#include "arguments.h"
#include "crossing_distance.h"
#include "interface_nodes.h"
#include "mex_api.h"
#include "module_exports.h"

namespace {

/* PHI is only read, never copied, so its dimensions may be asked of it
 * (the Octave leak host/distrelax.cpp avoids comes with a copy). */
LevelSet checkedLevelSet(int nrhs, const mxArray *prhs[])
{
    if (nrhs < 1)
        raiseForNumber(errInterfaceTooFewInputs, nrhs < 0 ? 0u : (unsigned)nrhs);
    const mxArray *phi = prhs[0];
    if (!isRealFullDouble(phi) || !hasAtMostThreeDimensions(phi))
        raiseForArray(errBadGrid, phi);
    if (!fitsInt32Count(phi) || !fitsKernelDimensions(phi) || !dimensionsMultiplyToInt32(phi))
        raiseForArray(errGridTooLarge, phi);
    LevelSet set;
    gridDimensions(phi, &set.rows, &set.cols, &set.pages);
    set.values = mxGetPr(phi);
    return set;
}

/* Frees what the call took and raises: nothing is left allocated. */
[[noreturn]] void raiseOutOfMemory(int64_t nodes, void *marks, void *rowCounts, mxArray *held)
{
    mxFree(marks);
    mxFree(rowCounts);
    if (held)
        mxDestroyArray(held);
    raiseForNumber(errInterfaceOutOfMemory, (unsigned long long)nodes);
}

} // namespace

extern "C" DISTRELAX_EXPORT void mexFunction(int nlhs, mxArray *plhs[],
                                             int nrhs, const mxArray *prhs[])
{
    LevelSet set = checkedLevelSet(nrhs, prhs);
    int64_t nodes = nodeCount(set);
    unsigned char *marks = (unsigned char *)mxCalloc(nodes > 0 ? (size_t)nodes : 1, 1);
    int32_t *rowCounts = (int32_t *)mxCalloc((size_t)set.rows + 1, sizeof(int32_t));
    if (!marks || !rowCounts)
        raiseOutOfMemory(nodes, marks, rowCounts, 0);
    int64_t count = markInterfaceNodes(set, marks);
    mxArray *held = mxCreateDoubleMatrix(1, (mwSize)count, mxREAL);
    if (!held)
        raiseOutOfMemory(nodes, marks, rowCounts, 0);
    double *indices = mxGetPr(held);
    listMarkedInSweepOrder(set, marks, rowCounts, indices);
    mxFree(rowCounts);
    mxFree(marks);
    if (nlhs > 1) {
        mxArray *values = mxCreateDoubleMatrix(1, (mwSize)count, mxREAL);
        if (!values)
            raiseOutOfMemory(nodes, 0, 0, held);
        double *out = mxGetPr(values);
        for (int64_t k = 0; k < count; ++k)
            out[k] = crossingDistance(set, (int64_t)indices[k] - 1);
        plhs[1] = values;
    }
    plhs[0] = held;
}
