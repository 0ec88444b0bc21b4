/* distrelax_interface(PHI) and distrelax_interface(PHI, BAND), PHI a
 * matrix or an M x N x P volume: the host entry point of the tools'
 * helper.
 *   HELD = distrelax_interface(PHI) lists the interface nodes (interior
 *   nodes whose sign differs from a face neighbour's) as 1-based linear
 *   indices in the relaxation's sweep order; [HELD, VALUES] also gives
 *   each its value by the crossing rule (interface/crossing_distance.h).
 *   [HELD, VALUES] = distrelax_interface(PHI, BAND) gives every interior
 *   node within BAND cells of the interface its distance from the zero
 *   set of PHI's quintic interpolant, and the interface nodes without one
 *   their crossing rule's value (interface/band_nodes.h).
 * HELD and VALUES are 1 x H double rows. PHI is only read; inputs after
 * the second are ignored. */
#include <stdint.h>

#include "arguments.h"
#include "band_nodes.h"
#include "crossing_distance.h"
#include "interface_nodes.h"
#include "mex_api.h"
#include "module_exports.h"

namespace {

/* The widest band: its box of candidates (twice 65 nodes across) is
 * already far beyond what a distance held next to the interface is for. */
const double widestBand = 64;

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

/* 0 for the crossing rule (no second input), else the band's width. */
double checkedBand(int nrhs, const mxArray *prhs[])
{
    if (nrhs < 2)
        return 0;
    const mxArray *band = prhs[1];
    if (!isRealFullDoubleArray(band, 1) || mxGetNumberOfElements(band) != 1)
        raiseForArray(errInterfaceBadBand, band);
    double width = mxGetPr(band)[0];
    if (!(width >= 1 && width <= widestBand))
        raiseForArray(errInterfaceBadBand, band);
    return width;
}

/* What one call takes from the host's allocator, so that an error frees
 * it all: nothing is left allocated by a refused call. */
struct Blocks {
    void *block[6];
    mxArray *array[2];
};

void *take(Blocks *blocks, size_t count, size_t size)
{
    for (void *&b : blocks->block)
        if (!b)
            return b = mxCalloc(count > 0 ? count : 1, size);
    return 0;
}

void freeBlocks(Blocks *blocks)
{
    for (void *&b : blocks->block) {
        mxFree(b);
        b = 0;
    }
}

[[noreturn]] void raiseOutOfMemory(int64_t nodes, Blocks *blocks)
{
    freeBlocks(blocks);
    for (mxArray *a : blocks->array)
        if (a)
            mxDestroyArray(a);
    raiseForNumber(errInterfaceOutOfMemory, (unsigned long long)nodes);
}

mxArray *row(Blocks *blocks, int slot, int64_t count, int64_t nodes)
{
    mxArray *a = mxCreateDoubleMatrix(1, (mwSize)count, mxREAL);
    if (!a)
        raiseOutOfMemory(nodes, blocks);
    blocks->array[slot] = a;
    return a;
}

} // namespace

extern "C" DISTRELAX_EXPORT void mexFunction(int nlhs, mxArray *plhs[],
                                             int nrhs, const mxArray *prhs[])
{
    LevelSet set = checkedLevelSet(nrhs, prhs);
    double band = checkedBand(nrhs, prhs);
    int64_t nodes = nodeCount(set);
    Blocks blocks = {};
    unsigned char *marks = (unsigned char *)take(&blocks, (size_t)nodes, 1);
    int32_t *rowCounts = (int32_t *)take(&blocks, (size_t)set.rows + 1, sizeof(int32_t));
    if (!marks || !rowCounts)
        raiseOutOfMemory(nodes, &blocks);
    int64_t count = markInterfaceNodes(set, marks);
    if (band == 0) {
        double *indices = mxGetPr(row(&blocks, 0, count, nodes));
        listMarkedInSweepOrder(set, marks, interfaceMark, rowCounts, indices, 0, 0);
        if (nlhs > 1) {
            double *out = mxGetPr(row(&blocks, 1, count, nodes));
            for (int64_t k = 0; k < count; ++k)
                out[k] = crossingDistance(set, (int64_t)indices[k] - 1);
        }
    } else {
        int64_t candidates = markBandCandidates(set, marks, band);
        BandBuffers buffers;
        buffers.candidates = (int32_t *)take(&blocks, (size_t)candidates, sizeof(int32_t));
        buffers.offsets = (double *)take(&blocks, 3 * (size_t)candidates, sizeof(double));
        buffers.found = (unsigned char *)take(&blocks, (size_t)candidates, 1);
        buffers.values = (double *)take(&blocks, (size_t)candidates, sizeof(double));
        if (!buffers.candidates || !buffers.offsets || !buffers.found || !buffers.values)
            raiseOutOfMemory(nodes, &blocks);
        int64_t held = solveBand(set, marks, band, candidates, buffers);
        double *indices = mxGetPr(row(&blocks, 0, held, nodes));
        double *values = mxGetPr(row(&blocks, 1, held, nodes));
        listHeldInSweepOrder(set, marks, buffers.values, rowCounts, indices, values);
    }
    freeBlocks(&blocks);
    plhs[0] = blocks.array[0];
    /* The host has a slot for the second output only when it was asked
     * for. */
    if (nlhs > 1)
        plhs[1] = blocks.array[1];
    else if (blocks.array[1])
        mxDestroyArray(blocks.array[1]);
}
