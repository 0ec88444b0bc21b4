/* Loads a built distrelax_interface module (the tools' helper) by file
 * name and calls its mexFunction through the stand-in host, the way a
 * host would:
 *   - every case of the helper's case file, its outputs compared byte for
 *     byte with what the native build's interface code gave, with one,
 *     two and no outputs asked for, by the crossing rule and in the
 *     closest-point form;
 *   - the calls it refuses, each with its identifier, before anything is
 *     allocated;
 *   - every allocation failing in turn.
 * After every call the inputs must be unchanged and nothing may be left
 * allocated but the outputs. The same source runs on Linux, under Wine
 * and under qemu.
 *
 *   interface_runner MODULE CASEFILE */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "interface_case_file.h"
#include "load_module.h"
#include "standin.h"
#include "tally.h"

namespace {

MexFunction helper = nullptr;

bool isRowOf(const mxArray *a, const std::vector<double> &want)
{
    if (!a || standinRows(a) != 1 || standinCols(a) != want.size())
        return false;
    return want.empty() || memcmp(mxGetPr(a), want.data(), want.size() * 8) == 0;
}

struct Outcome {
    bool raised = false;
    std::string id;
    mxArray *out[2] = {nullptr, nullptr};
};

/* One call with the bookkeeping every call must satisfy; the caller
 * destroys the outputs with release(). The inputs are destroyed here. */
Outcome call(const std::string &name, int nlhs, std::vector<mxArray *> inputs)
{
    std::vector<std::vector<unsigned char>> before;
    for (mxArray *a : inputs)
        before.push_back(bytesOf(a));
    long arrays = standinLiveArrays(), blocks = standinLiveBlocks();
    std::vector<const mxArray *> prhs(inputs.begin(), inputs.end());
    Outcome o;
    o.raised = standinCall(helper, nlhs, o.out, (int)prhs.size(),
                           prhs.empty() ? nullptr : prhs.data()) != 0;
    for (size_t k = 0; k < inputs.size(); ++k)
        check(bytesOf(inputs[k]) == before[k], name + ": input " + std::to_string(k + 1) + " unchanged");
    check(standinLiveBlocks() == blocks, name + ": every mxCalloc block freed");
    long made = (o.out[0] != nullptr) + (o.out[1] != nullptr);
    if (o.raised) {
        o.id = standinErrorId();
        check(made == 0 && standinLiveArrays() == arrays, name + ": nothing left behind by the error");
    } else {
        long want = nlhs > 1 ? 2 : 1;
        check(made == want && standinLiveArrays() == arrays + want,
              name + ": " + std::to_string(want) + " output arrays, no more");
    }
    for (mxArray *a : inputs)
        mxDestroyArray(a);
    return o;
}

std::vector<double> rowOf(const mxArray *a)
{
    return a ? std::vector<double>(mxGetPr(a), mxGetPr(a) + standinCols(a)) : std::vector<double>();
}

void release(Outcome &o)
{
    mxDestroyArray(o.out[0]);
    mxDestroyArray(o.out[1]);
    o.out[0] = o.out[1] = nullptr;
}

mxArray *scalar(double v) { return standinCreateDoubleMatrix(1, 1, &v); }

mxArray *gridOf(const InterfaceFileCase &c)
{
    const size_t dims[3] = {(size_t)c.rows, (size_t)c.cols, (size_t)c.pages};
    mxArray *a = standinCreateArray(standinDouble, 0, c.pages == 1 ? 2 : 3, dims);
    if (!c.grid.empty())
        memcpy(standinRealData(a), c.grid.data(), c.grid.size() * sizeof(double));
    return a;
}

void runCases(const std::vector<InterfaceFileCase> &cases)
{
    for (const InterfaceFileCase &c : cases) {
        const std::string name = "case '" + c.name + "'";
        Outcome both = call(name + ", two outputs", 2, {gridOf(c)});
        check(!both.raised, name + ": returns (" + both.id + ")");
        check(isRowOf(both.out[0], c.held), name + ": the native build's interface nodes");
        check(isRowOf(both.out[1], c.values), name + ": the native build's values");
        release(both);
        Outcome one = call(name + ", one output", 1, {gridOf(c)});
        check(!one.raised && isRowOf(one.out[0], c.held), name + ", one output: the same nodes");
        release(one);
        Outcome none = call(name + ", no output asked for", 0, {gridOf(c)});
        check(!none.raised && isRowOf(none.out[0], c.held), name + ", no output asked for: the nodes still");
        release(none);
        Outcome band = call(name + ", closest points", 2, {gridOf(c), scalar(interfaceCaseBand)});
        check(!band.raised, name + ", closest points: returns (" + band.id + ")");
        check(isRowOf(band.out[0], c.bandHeld) && isRowOf(band.out[1], c.bandValues),
              name + ", closest points: the native build's nodes and values");
        release(band);
        Outcome bandOne = call(name + ", closest points, one output", 1, {gridOf(c), scalar(interfaceCaseBand)});
        check(!bandOne.raised && isRowOf(bandOne.out[0], c.bandHeld), name + ", closest points, one output: the same nodes");
        release(bandOne);
    }
}

mxArray *ofClass(StandinClass cls, std::vector<size_t> dims, int complex = 0)
{
    return standinCreateArray(cls, complex, (int)dims.size(), dims.data());
}

/* A small grid with an interface: a positive block in negative values. */
mxArray *blockGrid()
{
    std::vector<double> g(6 * 5, -1.0);
    for (int j = 1; j <= 3; ++j)
        for (int i = 2; i <= 3; ++i)
            g[i + j * 6] = 2.0;
    return standinCreateDoubleMatrix(6, 5, g.data());
}

void runRefusedCalls()
{
    struct Refused {
        const char *name;
        const char *id;
        std::vector<mxArray *> inputs;
    };
    const std::vector<Refused> refused = {
        {"no inputs", "distrelax:tooFewInputs", {}},
        {"single grid", "distrelax:badGrid", {ofClass(standinSingle, {4, 4})}},
        {"int32 grid", "distrelax:badGrid", {ofClass(standinInt32, {4, 4})}},
        {"logical grid", "distrelax:badGrid", {ofClass(standinLogical, {4, 4})}},
        {"char grid", "distrelax:badGrid", {ofClass(standinChar, {4, 4})}},
        {"cell grid", "distrelax:badGrid", {ofClass(standinCell, {4, 4})}},
        {"complex grid", "distrelax:badGrid", {ofClass(standinDouble, {4, 4}, 1)}},
        {"sparse grid", "distrelax:badGrid", {standinCreateSparse(standinDouble, 0, 4, 4, 1)}},
        {"4-D grid", "distrelax:badGrid", {ofClass(standinDouble, {4, 4, 2, 2})}},
        {"4-D empty grid", "distrelax:badGrid", {ofClass(standinDouble, {0, 4, 2, 2})}},
        {"more than 2^31 - 1 elements", "distrelax:gridTooLarge",
         {standinCreateUnbacked(65536, 32768)}},
        {"a volume of more than 2^31 - 1 elements", "distrelax:gridTooLarge",
         {[] { const size_t d[3] = {2048, 2048, 1024}; return standinCreateUnbackedArray(3, d); }()}},
        {"band below 1", "distrelax:badBand", {blockGrid(), scalar(0.5)}},
        {"band above 64", "distrelax:badBand", {blockGrid(), scalar(65)}},
        {"band NaN", "distrelax:badBand", {blockGrid(), scalar(NAN)}},
        {"band infinite", "distrelax:badBand", {blockGrid(), scalar(INFINITY)}},
        {"band of two elements", "distrelax:badBand", {blockGrid(), ofClass(standinDouble, {1, 2})}},
        {"band empty", "distrelax:badBand", {blockGrid(), ofClass(standinDouble, {0, 0})}},
        {"band single", "distrelax:badBand", {blockGrid(), ofClass(standinSingle, {1, 1})}},
        {"band complex", "distrelax:badBand", {blockGrid(), ofClass(standinDouble, {1, 1}, 1)}},
        {"band char", "distrelax:badBand", {blockGrid(), ofClass(standinChar, {1, 1})}},
    };
    std::vector<Refused> all = refused;
    /* Sizes beyond 32 bits exist only where size_t has 64. */
    if (sizeof(size_t) == 8)
        all.push_back({"a dimension beyond 32 bits, empty", "distrelax:gridTooLarge",
                       {standinCreateUnbacked(0, (size_t)(5000000000ull & SIZE_MAX))}});
    for (const Refused &r : all) {
        long allocated = standinBlocksAllocated();
        Outcome o = call(r.name, 2, r.inputs);
        check(o.raised && o.id == r.id, std::string(r.name) + ": raises " + r.id + " (got '" + o.id + "')");
        check(standinBlocksAllocated() == allocated, std::string(r.name) + ": refused before allocating");
        release(o);
    }
}

void runGatewayBehaviour()
{
    /* The block's 6 nodes and the 6 interior ones above and below it, row
     * by row: the columns beside it are the boundary. */
    const std::vector<double> block = {8, 14, 20, 9, 15, 21, 10, 16, 22, 11, 17, 23};
    Outcome plain = call("block grid", 2, {blockGrid()});
    check(!plain.raised && isRowOf(plain.out[0], block), "block grid: the block and the nodes next to it");
    Outcome extra = call("extra inputs", 2, {blockGrid(), scalar(3), ofClass(standinCell, {1, 2}),
                                             ofClass(standinChar, {1, 3})});
    Outcome banded = call("closest points", 2, {blockGrid(), scalar(3)});
    check(!extra.raised && !banded.raised && isRowOf(extra.out[0], rowOf(banded.out[0]))
              && isRowOf(extra.out[1], rowOf(banded.out[1])),
          "inputs after the second: ignored");
    release(banded);
    release(plain);
    release(extra);
    for (int banded : {0, 1}) {
        Outcome empty = banded ? call("empty grid, closest points", 2, {ofClass(standinDouble, {0, 0}), scalar(3)})
                               : call("empty grid", 2, {ofClass(standinDouble, {0, 0})});
        check(!empty.raised && standinRows(empty.out[0]) == 1 && standinCols(empty.out[0]) == 0
                  && standinCols(empty.out[1]) == 0,
              std::string(banded ? "closest points, " : "") + "empty grid: two empty rows");
        release(empty);
    }
    /* Every allocation failing in turn: the marks, the row counts, the
     * node list and the values by the crossing rule; and the closest-point
     * form's four buffers before them. Each is an out-of-memory error that
     * leaves nothing behind. */
    for (int banded : {0, 1})
        for (long n = 1; n <= (banded ? 8 : 4); ++n) {
            std::string name = std::string(banded ? "closest points, " : "") + "allocation " + std::to_string(n)
                               + " failing";
            standinFailAllocation(n);
            Outcome o = banded ? call(name, 2, {blockGrid(), scalar(3)}) : call(name, 2, {blockGrid()});
            standinFailAllocation(0);
            check(o.raised && o.id == "distrelax:outOfMemory",
                  name + ": raises distrelax:outOfMemory (got '" + o.id + "')");
            release(o);
        }
    Outcome after = call("valid call after the failures", 2, {blockGrid()});
    check(!after.raised, "valid call after the failures: returns");
    release(after);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        printf("usage: interface_runner MODULE CASEFILE\n");
        return 2;
    }
    helper = loadModule(argv[1]);
    if (!helper) {
        printf("no mexFunction in %s\n", argv[1]);
        return 1;
    }
    std::vector<InterfaceFileCase> cases;
    if (!readInterfaceCaseFile(argv[2], &cases) || cases.empty()) {
        printf("cannot read the case file %s\n", argv[2]);
        return 1;
    }
    runCases(cases);
    runRefusedCalls();
    runGatewayBehaviour();
    printf("%s: %u cases\n", argv[1], (unsigned)cases.size());
    return finishTally();
}
