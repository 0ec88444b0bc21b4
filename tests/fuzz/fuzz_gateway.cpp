/* libFuzzer target: turns its input into an argument list for mexFunction
 * through the stand-in host. 0 to 6 inputs; each of class double, single,
 * int32, logical, char or cell, real or complex, full or sparse, with 0 to
 * 3 dimensions of small sizes and values drawn from the input, NaN, +-inf,
 * +-0, huge magnitudes and subnormals among them. Every call must either
 * return a result of input 1's size or raise a distrelax: error, leave
 * every input unchanged, and leave nothing allocated. */
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "standin.h"

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

namespace {

struct Bytes {
    const uint8_t *p;
    size_t n;
    uint8_t next()
    {
        if (!n)
            return 0;
        --n;
        return *p++;
    }
};

const double specials[] = {NAN, INFINITY, -INFINITY, 0.0, -0.0, 1e308, -1e308,
                           5e-324, -2.2e-308, 1e-60, 2147483647.0, 2147483648.0,
                           -2147483649.0, 3e9, 0.5, 6.9};

double value(Bytes &in)
{
    uint8_t kind = in.next();
    if (kind < 64)
        return specials[kind % 16];
    if (kind < 128) {
        double v;
        uint64_t bits = 0;
        for (int k = 0; k < 8; ++k)
            bits = bits << 8 | in.next();
        memcpy(&v, &bits, 8);
        return v;
    }
    return ((int)in.next() - 128) / 8.0 + (kind - 192);
}

/* Keeps the iteration count small so that a run stays quick; values that
 * run nothing (NaN, infinite, beyond 32 bits, not positive) stay as they are. */
double boundedCount(double v)
{
    if (v >= 64 && v < 2147483648.0)
        return fmod(v, 64);
    return v;
}

/* A value for an element of input `position`; the count's stays small. */
double valueFor(Bytes &in, int position)
{
    double v = value(in);
    return position == 1 ? boundedCount(v) : v;
}

mxArray *makeArray(Bytes &in, int position)
{
    uint8_t shape = in.next();
    StandinClass cls = (StandinClass)(shape % 6);
    int complex = (shape >> 3) & 1;
    int sparse = (shape >> 4) & 1;
    /* Up to 4 dimensions: matrices, volumes (which run) and 4-D arrays
     * (which are refused). */
    int ndims = (shape >> 5) % 5;
    size_t dims[4] = {0, 0, 0, 0};
    for (int d = 0; d < 4; ++d)
        dims[d] = in.next() % 7;
    if (cls == standinCell || cls == standinChar || cls == standinLogical)
        complex = 0;
    mxArray *a;
    if (sparse && (cls == standinDouble || cls == standinLogical)) {
        a = standinCreateSparse(cls, complex, dims[0], dims[1], 1 + in.next() % 4);
        if (in.next() & 1)
            standinSparseSetFirst(a, valueFor(in, position));
        return a;
    }
    a = standinCreateArray(cls, complex, ndims, dims);
    size_t n = mxGetNumberOfElements(a);
    if (cls == standinCell)
        return a;
    for (size_t k = 0; k < n; ++k) {
        double v = valueFor(in, position);
        switch (cls) {
        case standinDouble: ((double *)standinRealData(a))[k] = v; break;
        case standinSingle: ((float *)standinRealData(a))[k] = (float)v; break;
        case standinInt32: ((int32_t *)standinRealData(a))[k] = (int32_t)(in.next() % 70) - 3; break;
        case standinLogical: ((uint8_t *)standinRealData(a))[k] = v != 0; break;
        case standinChar: ((uint16_t *)standinRealData(a))[k] = in.next(); break;
        default: break;
        }
    }
    return a;
}

std::vector<uint8_t> contents(const mxArray *a)
{
    const uint8_t *p = (const uint8_t *)standinRealData(a);
    return p ? std::vector<uint8_t>(p, p + standinDataBytes(a)) : std::vector<uint8_t>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Bytes in = {data, size};
    int nrhs = in.next() % 7;
    std::vector<mxArray *> inputs;
    for (int k = 0; k < nrhs; ++k)
        inputs.push_back(makeArray(in, k));
    std::vector<std::vector<uint8_t>> before;
    for (mxArray *a : inputs)
        before.push_back(contents(a));
    long arrays = standinLiveArrays(), blocks = standinLiveBlocks();

    mxArray *plhs[1] = {nullptr};
    std::vector<const mxArray *> prhs(inputs.begin(), inputs.end());
    int raised = standinCall(mexFunction, in.next() % 2, plhs, nrhs, prhs.data());

    if (raised) {
        if (strncmp(standinErrorId(), "distrelax:", 10) != 0 || plhs[0] || standinLiveArrays() != arrays)
            abort();
    } else {
        if (!plhs[0] || standinRows(plhs[0]) != standinRows(inputs[0])
            || standinCols(plhs[0]) != standinCols(inputs[0]) || standinLiveArrays() != arrays + 1)
            abort();
    }
    if (standinLiveBlocks() != blocks)
        abort();
    for (size_t k = 0; k < inputs.size(); ++k)
        if (contents(inputs[k]) != before[k])
            abort();
    mxDestroyArray(plhs[0]);
    for (mxArray *a : inputs)
        mxDestroyArray(a);
    return 0;
}
