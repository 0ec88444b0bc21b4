/* Loads a built module file by name and calls its mexFunction through the
 * stand-in host, the way a host would:
 *   - the shared case table, compared byte for byte with the outputs the
 *     native build wrote;
 *   - the gateway's edge cases (outputs asked for, extra and empty inputs,
 *     counts, shapes of the held list and of [DT EPSILON]);
 *   - every call outside the contract in the shared table of refused
 *     calls, each of which must raise its identifier;
 *   - failed allocations and grids too large to run.
 * After every call the inputs must be unchanged and nothing may be left
 * allocated but the result. The same source runs on Linux and, built with
 * mingw-w64, under Wine.
 *
 *   module_runner MODULE CASEFILE REFUSED_CALLS */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "case_file.h"
#include "load_module.h"
#include "standin.h"
#include "tally.h"

namespace {

// Drives the loaded module through standinCall and tallies every expectation with check. The main
// function loads the module into one shared function pointer, then runs the case table, the
// gateway calls, the refused calls and the failed allocations in that order, or only the large
// grid when asked with --large. The groups other than the large grid build fresh inputs and hand
// them to call, which compares bytes and live counters before and after, destroys the inputs and
// returns an Outcome with plain copies. The pointer must be set before any group runs, and the
// exit status comes from finishTally.
MexFunction mexFunctionOfModule = nullptr;

// Data is in column-major order and must hold rows * cols values; an empty vector passes null,
// which leaves the matrix zero-filled.
mxArray *doubles(size_t rows, size_t cols, const std::vector<double> &data)
{
    return standinCreateDoubleMatrix(rows, cols, data.empty() ? nullptr : data.data());
}

mxArray *scalar(double v) { return doubles(1, 1, {v}); }

// The storage starts as zeros, so a caller that needs a value writes the first element through
// standinRealData with the C type of that class.
mxArray *ofClass(StandinClass cls, size_t rows, size_t cols, int complex = 0)
{
    size_t dims[2] = {rows, cols};
    return standinCreateArray(cls, complex, 2, dims);
}


// Copies the elements out, so the values outlive the array. It reads storage as doubles and takes
// the full element count, so it suits dense double results only.
std::vector<double> valuesOf(const mxArray *a)
{
    const double *p = mxGetPr(a);
    size_t n = mxGetNumberOfElements(a);
    return p ? std::vector<double>(p, p + n) : std::vector<double>();
}

// Compares representations, not numbers: two NaNs with the same bits are equal here, while 0.0 and
// -0.0 differ. The empty test keeps memcmp away from the null pointer that an empty vector may
// return.
bool sameBits(const std::vector<double> &a, const std::vector<double> &b)
{
    return a.size() == b.size()
           && (a.empty() || memcmp(a.data(), b.data(), a.size() * 8) == 0);
}

// Owns copies only, so it stays valid after call has destroyed the arrays. The id is filled only
// when the call raised; values, rows and cols only when it returned a result.
struct Outcome {
    bool raised = false;
    std::string id;
    std::vector<double> values; /* the result's data when it returned */
    size_t rows = 0, cols = 0;
};

/* One call with the bookkeeping every call must satisfy. The inputs are
 * destroyed afterwards. */
Outcome call(const std::string &name, int nlhs, std::vector<mxArray *> inputs)
{
    // Snapshots are taken before the module runs. For a sparse input they cover the stored values
    // but not the index arrays, and an input without storage gives an empty snapshot.
    std::vector<std::vector<unsigned char>> before;
    for (mxArray *a : inputs)
        before.push_back(bytesOf(a));
    // The inputs already exist here, so they are part of the baseline: a good call ends at arrays
    // + 1 and a raised one at arrays. Taking the counts any earlier would make each input look
    // like a leak.
    long arrays = standinLiveArrays(), blocks = standinLiveBlocks();
    // Slot 0 exists even when nlhs is 0, because the module is expected to make its result in that
    // case too.
    mxArray *plhs[2] = {nullptr, nullptr};
    std::vector<const mxArray *> prhs(inputs.begin(), inputs.end());
    Outcome o;
    o.raised = standinCall(mexFunctionOfModule, nlhs, plhs, (int)prhs.size(),
                           prhs.empty() ? nullptr : prhs.data()) != 0;
    // Inputs are checked after errors as well as after normal returns, and messages number them
    // from 1.
    for (size_t k = 0; k < inputs.size(); ++k)
        check(bytesOf(inputs[k]) == before[k], name + ": input " + std::to_string(k + 1) + " unchanged");
    // This holds on the error path too: the error leaves the module by longjmp, so a block still
    // held at that moment stays in the live count.
    check(standinLiveBlocks() == blocks, name + ": every mxCalloc block freed");
    if (o.raised) {
        // The text is copied at once because the next standinCall clears the host's buffer.
        o.id = standinErrorId();
        check(plhs[0] == nullptr && standinLiveArrays() == arrays,
              name + ": nothing left behind by the error");
    } else {
        check(plhs[0] != nullptr && standinLiveArrays() == arrays + 1,
              name + ": exactly one result array");
        if (plhs[0]) {
            o.values = valuesOf(plhs[0]);
            o.rows = standinRows(plhs[0]);
            o.cols = standinCols(plhs[0]);
        }
    }
    // The result is released even when a check failed, so one bad call does not shift the baseline
    // of the next. After an error this is null, which mxDestroyArray ignores.
    mxDestroyArray(plhs[0]);
    for (mxArray *a : inputs)
        mxDestroyArray(a);
    return o;
}

/* A small grid with values of both signs, made from exact arithmetic only
 * so that every build sees the same bits. */
std::vector<double> sampleGrid(size_t rows, size_t cols)
{
    std::vector<double> g(rows * cols);
    for (size_t j = 0; j < cols; ++j)
        for (size_t i = 0; i < rows; ++i)
            g[i + j * rows] = (double)((int)((i * 7 + j * 3 + i * j) % 11) - 5) * 0.375;
    return g;
}

/* A case's grid: a matrix, or with pages other than 1 a 3-D array. */
mxArray *gridOf(const FileCase &c)
{
    if (c.pages == 1)
        return doubles(c.rows, c.cols, c.grid);
    const size_t dims[3] = {(size_t)c.rows, (size_t)c.cols, (size_t)c.pages};
    mxArray *a = standinCreateArray(standinDouble, 0, 3, dims);
    // An empty grid has nothing to copy, and its vector may have a null data pointer.
    if (!c.grid.empty())
        memcpy(standinRealData(a), c.grid.data(), c.grid.size() * sizeof(double));
    return a;
}

void runCaseTable(const std::vector<FileCase> &cases)
{
    for (const FileCase &c : cases) {
        // Ownership of these arrays passes to call, which destroys them; they must not be used
        // again afterwards.
        std::vector<mxArray *> in = {gridOf(c), scalar(c.count),
                                     doubles(1, 2, {c.timeStep, c.bandWidth})};
        // Without a held list the module gets three inputs, not an empty fourth one.
        if (c.hasHeld)
            in.push_back(doubles(c.heldRows, c.heldCols, c.held));
        Outcome o = call("case '" + c.name + "'", 1, in);
        check(!o.raised, "case '" + c.name + "': returns (" + o.id + ")");
        // The column count folds every dimension after the first, so a 4 x 5 x 3 grid is reported
        // as 4 rows and 15 columns.
        check(o.rows == (size_t)c.rows && o.cols == (size_t)c.cols * (c.pages == 1 ? 1 : c.pages),
              "case '" + c.name + "': size kept");
        check(sameBits(o.values, c.expected), "case '" + c.name + "': same bits as the native build");
    }
}

void runGatewayBehaviour()
{
    const size_t M = 9, N = 7;
    const std::vector<double> g = sampleGrid(M, N);
    // Each call consumes its inputs, so the grid and the band are made anew every time rather than
    // shared.
    auto grid = [&] { return doubles(M, N, g); };
    auto band = [] { return doubles(1, 2, {0.5, 1.5}); };
    const std::vector<double> held = {11, 20, 12, 31};

    Outcome three = call("three inputs", 1, {grid(), scalar(3), band()});
    // The result must differ from the input. Without this, the comparisons against it below would
    // also pass for a module that merely copies its grid.
    check(!three.raised && !sameBits(three.values, g), "three inputs: interior relaxed");
    Outcome none = call("no output asked for", 0, {grid(), scalar(3), band()});
    check(!none.raised && sameBits(none.values, three.values), "no output asked for: result still made");
    Outcome empty = call("empty fourth", 1, {grid(), scalar(3), band(), doubles(0, 0, {})});
    check(sameBits(empty.values, three.values), "empty fourth: nothing held");

    Outcome four = call("held row", 1, {grid(), scalar(3), band(), doubles(1, 4, held)});
    // The held list has to change the result, or the row, column and matrix comparisons that
    // follow would prove nothing.
    check(!four.raised && !sameBits(four.values, three.values), "held row: nodes held");
    Outcome column = call("held column", 1, {grid(), scalar(3), band(), doubles(4, 1, held)});
    // Column-major storage gives the 2 x 2 matrix the same element order as the row, 11, 20, 12,
    // 31, so only the shape differs.
    Outcome matrix = call("held matrix", 1, {grid(), scalar(3), band(), doubles(2, 2, held)});
    check(sameBits(column.values, four.values), "held column: same as row");
    check(sameBits(matrix.values, four.values), "held matrix: same as row");

    // Classes that would make no sense as numeric inputs show that the extra arguments are not
    // even inspected.
    mxArray *cell = ofClass(standinCell, 1, 2), *text = ofClass(standinChar, 1, 3);
    Outcome five = call("five inputs", 1, {grid(), scalar(3), band(), doubles(1, 4, held), cell});
    Outcome six = call("six inputs", 1, {grid(), scalar(3), band(), doubles(1, 4, held),
                                         ofClass(standinInt32, 2, 2), text});
    check(sameBits(five.values, four.values), "five inputs: fifth ignored");
    check(sameBits(six.values, four.values), "six inputs: fifth and sixth ignored");

    Outcome bandColumn = call("[DT; EPSILON] column", 1, {grid(), scalar(3), doubles(2, 1, {0.5, 1.5})});
    Outcome bandLong = call("[DT EPSILON x] longer", 1, {grid(), scalar(3), doubles(2, 2, {0.5, 1.5, 9, 9})});
    check(sameBits(bandColumn.values, three.values), "[DT; EPSILON] column: same");
    check(sameBits(bandLong.values, three.values), "[DT EPSILON ...]: extra elements ignored");

    // Each of these must leave the grid untouched: zero and negative counts, fractions that
    // truncate to zero, NaN, infinity, and 3e9 and -3e9, which lie outside the range of a 32-bit
    // int (2147483647 at most).
    for (double count : {0.0, -1.0, 0.5, -0.5, (double)NAN, 3e9, -3e9, (double)INFINITY}) {
        Outcome o = call("count " + std::to_string(count), 1, {grid(), scalar(count), band()});
        check(!o.raised && sameBits(o.values, g), "count " + std::to_string(count) + ": result equals input");
    }
    Outcome two = call("count 2", 1, {grid(), scalar(2), band()});
    Outcome twoPointNine = call("count 2.9", 1, {grid(), scalar(2.9), band()});
    // Comparing with a real two-iteration run shows that 2.9 is cut to 2 and not rounded to 3.
    check(sameBits(twoPointNine.values, two.values), "count 2.9: two iterations");

    // The same count is given in several classes and forms. Each array is used in exactly one
    // call, because call destroys it.
    mxArray *asInt = ofClass(standinInt32, 1, 1);
    ((int *)standinRealData(asInt))[0] = 2;
    mxArray *asSingle = ofClass(standinSingle, 1, 1);
    ((float *)standinRealData(asSingle))[0] = 2.5f;
    mxArray *asLogical = ofClass(standinLogical, 1, 1);
    ((unsigned char *)standinRealData(asLogical))[0] = 1;
    // The imaginary part 5 would give a different iteration count if it were read, so equality
    // with the count 2 result shows that only the real part matters.
    mxArray *asComplex = ofClass(standinDouble, 1, 1, 1);
    ((double *)standinRealData(asComplex))[0] = 2;
    ((double *)standinImagData(asComplex))[0] = 5;
    mxArray *asVector = doubles(1, 3, {2, 7, 9});
    // A sparse 1 x 1 array starts with no element stored and reads as 0 until
    // standinSparseSetFirst records one at row 0, column 0.
    mxArray *asSparse = standinCreateSparse(standinDouble, 0, 1, 1, 1);
    standinSparseSetFirst(asSparse, 2);
    Outcome one = call("count 1", 1, {grid(), scalar(1), band()});
    check(sameBits(call("count int32 2", 1, {grid(), asInt, band()}).values, two.values), "count int32: read as double");
    check(sameBits(call("count single 2.5", 1, {grid(), asSingle, band()}).values, two.values), "count single: truncated");
    check(sameBits(call("count logical", 1, {grid(), asLogical, band()}).values, one.values), "count logical true: one");
    check(sameBits(call("count complex", 1, {grid(), asComplex, band()}).values, two.values), "count complex: real part");
    check(sameBits(call("count vector", 1, {grid(), asVector, band()}).values, two.values), "count vector: first element");
    check(sameBits(call("count sparse", 1, {grid(), asSparse, band()}).values, two.values), "count sparse: first element");
}

std::string trimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    // Text of blanks only gives npos for both positions, so it is turned into an empty string
    // before substr could throw. For " a b " the positions are 1 and 3, which gives the three
    // characters "a b".
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Empty parts are kept, so the number of parts is one more than the number of separators: "a||b"
// split at '|' gives "a", "" and "b". This lets the caller check a line's field count.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(trimmed(text.substr(start, at - start)));
    // The text after the last separator has no separator to end it, so it is added here; text
    // without any separator becomes a single part.
    parts.push_back(trimmed(text.substr(start)));
    return parts;
}

/* One input of the table of refused calls (refused_calls.txt says what
 * each word means), or null for a word the stand-in cannot make. */
mxArray *inputOf(const std::string &word, size_t M, size_t N)
{
    if (word == "grid")
        return doubles(M, N, sampleGrid(M, N));
    if (word == "count")
        return scalar(2);
    if (word == "band")
        return doubles(1, 2, {0.5, 1.5});
    const size_t colon = word.find(':');
    if (colon == std::string::npos)
        return nullptr;
    // A word such as "int32:6x5" splits into the kind "int32" and the rest "6x5", which becomes
    // the dimensions 6 and 5.
    const std::string kind = word.substr(0, colon), rest = word.substr(colon + 1);
    if (kind == "scalar")
        return scalar(strtod(rest.c_str(), nullptr));
    std::vector<size_t> dims;
    for (const std::string &d : split(rest, 'x'))
        dims.push_back((size_t)strtoull(d.c_str(), nullptr, 10));
    // No element storage is made for this kind, so dimensions far beyond memory can be asked for.
    if (kind == "unbacked")
        return standinCreateUnbackedArray((int)dims.size(), dims.data());
    // A sparse word with other than two dimensions falls through; no entry below matches it, so
    // the result is null.
    if (kind == "sparse" && dims.size() == 2)
        return standinCreateSparse(standinDouble, 0, dims[0], dims[1], 1);
    const struct { const char *name; StandinClass cls; int complex; } classes[] = {
        {"double", standinDouble, 0}, {"complex", standinDouble, 1}, {"single", standinSingle, 0},
        {"int32", standinInt32, 0}, {"logical", standinLogical, 0}, {"char", standinChar, 0},
        {"cell", standinCell, 0}};
    for (const auto &c : classes)
        if (kind == c.name)
            return standinCreateArray(c.cls, c.complex, (int)dims.size(), dims.data());
    return nullptr;
}

/* Every call of the shared table meant for this host must raise its
 * identifier, before anything is allocated. */
void runRefusedCalls(const char *tablePath)
{
    // Substituted for the plain word "grid"; other words carry their own dimensions.
    const size_t M = 6, N = 5;
    FILE *file = fopen(tablePath, "r");
    if (!file) {
        check(false, std::string("cannot read the table of refused calls ") + tablePath);
        return;
    }
    int calls = 0;
    char line[512];
    while (fgets(line, sizeof line, file)) {
        const std::string text = trimmed(line);
        if (text.empty() || text[0] == '#')
            continue;
        const std::vector<std::string> fields = split(text, '|');
        // A line holds a name, an identifier, the input words and the hosts, split at '|'. A
        // malformed line counts as a failure, so a typing error cannot silently drop a call.
        if (fields.size() != 4) {
            check(false, "refused calls: cannot read the line: " + text);
            continue;
        }
        const std::string &name = fields[0], &id = fields[1], &hosts = fields[3];
        if (hosts != "both" && hosts != "standin")
            continue;
        std::vector<mxArray *> inputs;
        bool made = true;
        for (const std::string &word : split(fields[2], ' '))
            if (!word.empty()) {
                mxArray *input = inputOf(word, M, N);
                // One unknown word spoils the call, but the loop goes on and collects every array
                // that was made so that they can be destroyed below.
                made = made && input;
                if (input)
                    inputs.push_back(input);
            }
        if (!made) {
            check(false, name + ": the stand-in cannot make its inputs");
            for (mxArray *a : inputs)
                mxDestroyArray(a);
            continue;
        }
        // This count only grows, unlike the live count, so a block taken and freed again before
        // the error would still show.
        long allocated = standinBlocksAllocated();
        Outcome o = call(name, 1, inputs);
        check(o.raised && o.id == id, name + ": raises " + id + " (got '" + o.id + "')");
        check(standinBlocksAllocated() == allocated, name + ": refused before allocating");
        ++calls;
    }
    fclose(file);
    // A floor on the number of calls made, so that a truncated or emptied table cannot pass.
    check(calls > 30, "refused calls: the table has the calls (" + std::to_string(calls) + ")");
    /* The module keeps working after every kind of error. */
    Outcome after = call("valid call after errors", 1,
                         {doubles(M, N, sampleGrid(M, N)), scalar(2), doubles(1, 2, {0.5, 1.5})});
    check(!after.raised && after.values.size() == M * N, "valid call after errors: returns");
}

void runAllocationFailures()
{
    const size_t M = 8, N = 8;
    // The empty first entry lets n index the names directly: 1 is the result copy, 2 the snapshot.
    const char *which[] = {"", "result copy", "snapshot"};
    for (long n = 1; n <= 2; ++n) {
        // Armed before the inputs are built, which is harmless because the standinCreate functions
        // do not use the countdown. With n = 2 the result copy succeeds first, and call then
        // checks that it was destroyed when the snapshot failed.
        standinFailAllocation(n);
        Outcome o = call(std::string("failed ") + which[n], 1,
                         {doubles(M, N, sampleGrid(M, N)), scalar(2), doubles(1, 2, {0.5, 1.5})});
        // Disarms a countdown the module did not use up, so it cannot hit a later call.
        standinFailAllocation(0);
        check(o.raised && o.id == "distrelax:outOfMemory",
              std::string("failed ") + which[n] + ": raises distrelax:outOfMemory (got '" + o.id + "')");
    }
    Outcome after = call("valid call after a failed allocation", 1,
                         {doubles(M, N, sampleGrid(M, N)), scalar(2), doubles(1, 2, {0.5, 1.5})});
    check(!after.raised, "valid call after a failed allocation: returns");
}

/* A grid near a gigabyte: one iteration runs, the result is right where
 * it can be checked cheaply (a unit ramp stays unchanged), and the
 * snapshot is freed. */
void runLargeGrid()
{
    const size_t M = 11000, N = 12000; /* 132e6 doubles, 1.056e9 bytes */
    // Built and run without call, whose byte snapshots and value copies would each need another
    // gigabyte.
    mxArray *grid = standinCreateDoubleMatrix(M, N, nullptr);
    double *g = (double *)standinRealData(grid);
    if (!g) {
        check(false, "large grid: stand-in could not allocate it");
        return;
    }
    for (size_t j = 0; j < N; ++j)
        for (size_t i = 0; i < M; ++i)
            g[i + j * M] = (double)i - 5000.0;
    mxArray *plhs[1] = {nullptr};
    const mxArray *prhs[3] = {grid, scalar(1), doubles(1, 2, {0.5, 1.5})};
    long blocks = standinLiveBlocks();
    int raised = standinCall(mexFunctionOfModule, 1, plhs, 3, prhs);
    check(!raised, std::string("large grid: returns (") + standinErrorId() + ")");
    // The largest block is a high-water mark for the whole process, so it still tells the size
    // after the snapshot was freed.
    check(standinLargestBlock() >= M * N * sizeof(double), "large grid: snapshot of the whole grid taken");
    check(standinLiveBlocks() == blocks, "large grid: snapshot freed");
    if (plhs[0]) {
        const double *r = mxGetPr(plhs[0]);
        // The input itself serves as the expected result, which avoids a third array of this size.
        check(memcmp(r, g, M * N * sizeof(double)) == 0, "large grid: unit ramp unchanged");
    }
    mxDestroyArray(plhs[0]);
    for (const mxArray *a : prhs)
        mxDestroyArray((mxArray *)a);
}

} // namespace

int main(int argc, char **argv)
{
    // The large grid is a run of its own with three arguments, so it cannot be confused with the
    // normal form, which has four.
    if (argc == 3 && strcmp(argv[1], "--large") == 0) {
        mexFunctionOfModule = loadModule(argv[2]);
        if (!mexFunctionOfModule)
            return 1;
        runLargeGrid();
        return finishTally();
    }
    if (argc != 4) {
        printf("usage: module_runner MODULE CASEFILE REFUSED_CALLS | module_runner --large MODULE\n");
        return 2;
    }
    mexFunctionOfModule = loadModule(argv[1]);
    if (!mexFunctionOfModule) {
        // Covers a file that loads but has no such symbol, for which loadModule prints nothing.
        printf("no mexFunction in %s\n", argv[1]);
        return 1;
    }
    std::vector<FileCase> cases;
    // A file that reads but holds no cases is an error too, since the table would otherwise pass
    // without comparing anything.
    if (!readCaseFile(argv[2], &cases) || cases.empty()) {
        printf("cannot read the case file %s\n", argv[2]);
        return 1;
    }
    runCaseTable(cases);
    runGatewayBehaviour();
    runRefusedCalls(argv[3]);
    runAllocationFailures();
    printf("%s: %u cases\n", argv[1], (unsigned)cases.size());
    return finishTally();
}
