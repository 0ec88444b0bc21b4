/* Stand-in libmx: arrays held in plain malloc'd storage of exactly their
 * size, so that a read past the data is caught by the sanitizers. Arrays
 * are independent of each other; only the counters are shared, and they
 * are atomic, so modules may be called from several threads at once. */
#include "standin.h"

#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

// Models the array side of the host: it creates, copies, inspects and frees arrays, and counts
// what is alive so that a test can detect leaks. Each array owns its calloc'd storage, and its
// fields tell the accessors how to read it. Arrays go through newArray and freeArray, which keep
// their live count, while raw blocks go through mxCalloc and mxFree, which keep another. The
// standin functions build inputs and read counters without touching the failure countdown;
// mxDuplicateArray, mxCreateDoubleMatrix_730 and mxCalloc each take a step of it.
struct mxArray_tag {
    StandinClass cls;
    int complex;
    int sparse;
    // Zero marks an array that has dimensions but no storage: its real pointer is null, its data
    // size is 0 and its scalar value reads as 0. A duplicate always has this set.
    int backed;
    size_t ndims;
    size_t dims[8];
    int dims700[8];  /* the dimensions as the 32-bit compatibility API gives them */
    size_t nzmax;    /* sparse only */
    void *real;
    void *imag;
    size_t *ir;      /* sparse only: row of each stored element */
    size_t *jc;      /* sparse only: cols + 1 column starts */
};

// Declared ahead because standinCols calls it before its definition; the linkage must match.
extern "C" STANDIN_API size_t mxGetN(const mxArray *a);

namespace {

std::atomic<long> liveArrays(0);
// Counts mxCalloc blocks only; the storage inside arrays is not included.
std::atomic<long> liveBlocks(0);
std::atomic<long> blocksAllocated(0);
std::atomic<size_t> largestBlock(0);
// Allocations left until the one that fails; zero or less means none is due to fail.
std::atomic<long> failCountdown(0);

/* True when this allocation is the one asked to fail. */
bool injectFailure()
{
    long left = failCountdown.load();
    while (left > 0) {
        // A failed exchange reloads left, so the loop tests the fresh value again. Only the caller
        // that moves the count from 1 to 0 gets true: armed with 2, the first allocation takes it
        // to 1 and succeeds, the second takes it to 0 and fails.
        if (failCountdown.compare_exchange_weak(left, left - 1))
            return left == 1;
    }
    return false;
}

void noteBlockSize(size_t bytes)
{
    size_t largest = largestBlock.load();
    // Raises the maximum without a lock. A failed exchange refreshes largest, and the loop ends
    // once another thread has stored a value at least as big.
    while (bytes > largest && !largestBlock.compare_exchange_weak(largest, bytes)) {
    }
}

size_t elementBytes(StandinClass cls)
{
    switch (cls) {
    case standinDouble: return 8;
    case standinSingle: return 4;
    case standinInt32: return 4;
    case standinLogical: return 1;
    case standinChar: return 2;
    case standinCell: return sizeof(mxArray *);
    }
    return 8;
}

// The full size, zeros of a sparse array included; any zero dimension makes it 0.
size_t elementCount(const mxArray *a)
{
    size_t n = 1;
    for (size_t d = 0; d < a->ndims; ++d)
        n *= a->dims[d];
    return n;
}

// A 100 x 100 sparse array with nzmax 1 stores one element, not 10000. Copies and byte counts must
// use this and not elementCount.
size_t storedCount(const mxArray *a)
{
    return a->sparse ? a->nzmax : elementCount(a);
}

void *allocateZeroed(size_t count, size_t size)
{
    /* malloc(0) may return null; keep a real block so null means failure. */
    return calloc(count ? count : 1, size);
}

/* Dimensions beyond int cannot be given by the 32-bit compatibility API;
 * it is modelled with INT_MAX there. */
void noteDims700(mxArray *a)
{
    // A dimension of 3000000000 becomes 2147483647 here, while dims keeps the true value.
    for (size_t d = 0; d < a->ndims; ++d)
        a->dims700[d] = a->dims[d] > (size_t)INT_MAX ? INT_MAX : (int)a->dims[d];
}

mxArray *newArray()
{
    // Zeroed memory means null pointers and cleared flags, so freeArray can take an array whose
    // storage was only partly allocated.
    mxArray *a = (mxArray *)calloc(1, sizeof(mxArray));
    if (a)
        ++liveArrays;
    return a;
}

// The index k counts stored elements, so for a sparse array it is not a position in the matrix.
// The caller makes sure that element k exists.
double toDouble(const mxArray *a, size_t k)
{
    switch (a->cls) {
    case standinDouble: return ((const double *)a->real)[k];
    case standinSingle: return ((const float *)a->real)[k];
    case standinInt32: return ((const int32_t *)a->real)[k];
    case standinLogical: return ((const uint8_t *)a->real)[k];
    case standinChar: return ((const uint16_t *)a->real)[k];
    case standinCell: return 0.0;
    }
    return 0.0;
}

void freeArray(mxArray *a)
{
    // A cell array owns its elements, so they are destroyed first, recursively; slots never filled
    // are null and skipped.
    if (a->cls == standinCell && a->real) {
        mxArray **cells = (mxArray **)a->real;
        for (size_t k = 0; k < elementCount(a); ++k)
            if (cells[k])
                mxDestroyArray(cells[k]);
    }
    free(a->real);
    free(a->imag);
    free(a->ir);
    free(a->jc);
    free(a);
    --liveArrays;
}

} // namespace

extern "C" {

STANDIN_API mxArray *standinCreateArray(StandinClass cls, int complex,
                                        int ndims, const size_t *dims)
{
    mxArray *a = newArray();
    a->cls = cls;
    a->complex = complex;
    a->backed = 1;
    a->ndims = ndims < 2 ? 2 : (size_t)ndims;
    // Missing dimensions are filled with 1, so a single dimension of 5 gives 5 x 1.
    for (size_t d = 0; d < a->ndims; ++d)
        a->dims[d] = (int)d < ndims ? dims[d] : 1;
    // No dimensions at all means a 0 x 0 array; the fill above would have made it 1 x 1.
    if (ndims == 0)
        a->dims[0] = a->dims[1] = 0;
    noteDims700(a);
    size_t n = elementCount(a);
    a->real = allocateZeroed(n, elementBytes(cls));
    if (complex)
        a->imag = allocateZeroed(n, elementBytes(cls));
    return a;
}

STANDIN_API mxArray *standinCreateSparse(StandinClass cls, int complex,
                                         size_t rows, size_t cols,
                                         size_t nzmax)
{
    mxArray *a = newArray();
    a->cls = cls;
    a->complex = complex;
    a->sparse = 1;
    a->backed = 1;
    a->ndims = 2;
    a->dims[0] = rows;
    a->dims[1] = cols;
    noteDims700(a);
    // At least one slot is kept, so standinSparseSetFirst has a place to write.
    a->nzmax = nzmax ? nzmax : 1;
    a->real = allocateZeroed(a->nzmax, elementBytes(cls));
    if (complex)
        a->imag = allocateZeroed(a->nzmax, elementBytes(cls));
    a->ir = (size_t *)allocateZeroed(a->nzmax, sizeof(size_t));
    // All column starts are zero, which describes a matrix with no element stored yet.
    a->jc = (size_t *)allocateZeroed(cols + 1, sizeof(size_t));
    return a;
}

// Copies rows * cols doubles in column-major order, so the caller keeps its buffer; with null data
// the matrix stays zero.
STANDIN_API mxArray *standinCreateDoubleMatrix(size_t rows, size_t cols,
                                               const double *data)
{
    size_t dims[2] = {rows, cols};
    mxArray *a = standinCreateArray(standinDouble, 0, 2, dims);
    if (data && rows * cols != 0)
        memcpy(a->real, data, rows * cols * sizeof(double));
    return a;
}

// The backed flag and the real pointer keep the zeros from newArray, so the dimensions may
// describe a grid far larger than memory.
STANDIN_API mxArray *standinCreateUnbackedArray(int ndims, const size_t *dims)
{
    mxArray *a = newArray();
    a->cls = standinDouble;
    a->ndims = ndims < 2 ? 2 : (size_t)ndims;
    for (size_t d = 0; d < a->ndims; ++d)
        a->dims[d] = (int)d < ndims ? dims[d] : 1;
    noteDims700(a);
    return a;
}

STANDIN_API mxArray *standinCreateUnbacked(size_t rows, size_t cols)
{
    const size_t dims[2] = {rows, cols};
    return standinCreateUnbackedArray(2, dims);
}

STANDIN_API void *standinRealData(const mxArray *a) { return a->real; }
STANDIN_API void *standinImagData(const mxArray *a) { return a->imag; }
STANDIN_API size_t standinDataBytes(const mxArray *a)
{
    return a->backed ? storedCount(a) * elementBytes(a->cls) : 0;
}
STANDIN_API size_t standinRows(const mxArray *a) { return a->dims[0]; }
STANDIN_API size_t standinCols(const mxArray *a) { return mxGetN(a); }

STANDIN_API void standinSparseSetFirst(mxArray *a, double value)
{
    if (!a->sparse || a->dims[0] == 0 || a->dims[1] == 0)
        return;
    if (a->cls == standinDouble)
        ((double *)a->real)[0] = value;
    else
        ((uint8_t *)a->real)[0] = value != 0.0;
    a->ir[0] = 0;
    // Every start after the first becomes 1, which places the single element in column 0. With
    // three columns jc reads 0, 1, 1, 1.
    for (size_t j = 1; j <= a->dims[1]; ++j)
        a->jc[j] = 1;
}

STANDIN_API long standinLiveArrays(void) { return liveArrays; }
STANDIN_API long standinLiveBlocks(void) { return liveBlocks; }
STANDIN_API long standinBlocksAllocated(void) { return blocksAllocated; }
STANDIN_API size_t standinLargestBlock(void) { return largestBlock; }
// With n = 1 the next counted allocation fails; 0 disarms.
STANDIN_API void standinFailAllocation(long n) { failCountdown = n; }

/* The mx functions. */

STANDIN_API mxArray *mxDuplicateArray(const mxArray *in)
{
    /* An array with no storage can be copied only when it is empty. */
    if (!in || (!in->backed && elementCount(in) != 0) || injectFailure())
        return 0;
    mxArray *a = newArray();
    if (!a)
        return 0;
    *a = *in;
    // The struct copy has just put the source's pointers into the new array. All four are replaced
    // before freeArray can run, because a failure below would otherwise release the source's
    // storage.
    a->backed = 1;
    size_t stored = storedCount(in);
    size_t bytes = elementBytes(in->cls);
    a->real = allocateZeroed(stored, bytes);
    a->imag = in->imag ? allocateZeroed(stored, bytes) : 0;
    a->ir = in->ir ? (size_t *)allocateZeroed(stored, sizeof(size_t)) : 0;
    a->jc = in->jc ? (size_t *)allocateZeroed(in->dims[1] + 1, sizeof(size_t)) : 0;
    // Zero-filled storage lets freeArray release a partial copy, cells included, since no element
    // has been copied yet.
    if (!a->real || (in->imag && !a->imag) || (in->ir && !a->ir)
        || (in->jc && !a->jc)) {
        freeArray(a);
        return 0;
    }
    if (in->cls == standinCell) {
        // Cells are copied in depth, so source and copy can be destroyed independently.
        mxArray **from = (mxArray **)in->real, **to = (mxArray **)a->real;
        for (size_t k = 0; k < stored; ++k)
            to[k] = from[k] ? mxDuplicateArray(from[k]) : 0;
    } else if (in->real) {
        memcpy(a->real, in->real, stored * bytes);
        if (in->imag)
            memcpy(a->imag, in->imag, stored * bytes);
    }
    if (in->ir)
        memcpy(a->ir, in->ir, stored * sizeof(size_t));
    if (in->jc)
        memcpy(a->jc, in->jc, (in->dims[1] + 1) * sizeof(size_t));
    return a;
}

STANDIN_API void mxDestroyArray(mxArray *a)
{
    if (a)
        freeArray(a);
}

STANDIN_API double *mxGetPr(const mxArray *a)
{
    return (double *)a->real;
}

// Converts the first element's real part from its own class to double, and gives 0.0 for an array
// that is empty or has no storage.
STANDIN_API double mxGetScalar(const mxArray *a)
{
    if (!a->backed || elementCount(a) == 0)
        return 0.0;
    if (a->sparse) {
        /* Element (0, 0): stored first in column 0 when present. */
        if (a->jc[1] > 0 && a->ir[0] == 0)
            return toDouble(a, 0);
        return 0.0;
    }
    return toDouble(a, 0);
}

STANDIN_API size_t mxGetNumberOfElements(const mxArray *a)
{
    return elementCount(a);
}

STANDIN_API size_t mxGetM(const mxArray *a) { return a->dims[0]; }

// Folds all dimensions after the first: 4 x 5 x 3 gives 15.
STANDIN_API size_t mxGetN(const mxArray *a)
{
    size_t n = 1;
    for (size_t d = 1; d < a->ndims; ++d)
        n *= a->dims[d];
    return n;
}

/* MATLAB's libmx exports the functions whose sizes changed in MATLAB 7.3
 * only under suffixed names, with these types: _730 for the default API,
 * _700 for the 32-bit compatibility API. There is no plain name, so a
 * module that imports one does not load here, as it would not in MATLAB. */
STANDIN_API size_t mxGetNumberOfDimensions_730(const mxArray *a)
{
    return a->ndims;
}

STANDIN_API int mxGetNumberOfDimensions_700(const mxArray *a)
{
    return (int)a->ndims;
}

// The pointer leads into the array itself, so it is valid only until the array is destroyed and
// must not be freed.
STANDIN_API const size_t *mxGetDimensions_730(const mxArray *a)
{
    return a->dims;
}

STANDIN_API const int *mxGetDimensions_700(const mxArray *a)
{
    return a->dims700;
}

/* A real (complexity 0) or complex double matrix of zeros; null when the
 * allocation fails, or is asked to. */
STANDIN_API mxArray *mxCreateDoubleMatrix_730(size_t rows, size_t cols, int complexity)
{
    // Dividing keeps the size test itself from overflowing, and the test of rows avoids a division
    // by zero. With a 64-bit size_t, 2^31 rows allow at most 2^30 - 1 columns, so 2^31 columns are
    // refused.
    if (injectFailure() || (rows && cols > SIZE_MAX / 8 / rows))
        return 0;
    mxArray *a = newArray();
    if (!a)
        return 0;
    a->cls = standinDouble;
    a->complex = complexity != 0;
    a->backed = 1;
    a->ndims = 2;
    a->dims[0] = rows;
    a->dims[1] = cols;
    noteDims700(a);
    a->real = allocateZeroed(rows * cols, 8);
    a->imag = a->complex ? allocateZeroed(rows * cols, 8) : 0;
    if (!a->real || (a->complex && !a->imag)) {
        // Also takes back the live count that newArray added.
        freeArray(a);
        return 0;
    }
    return a;
}

STANDIN_API mxArray *mxCreateDoubleMatrix_700(int rows, int cols, int complexity)
{
    // Negative sizes are refused before the cast, which would turn -1 into a huge count.
    return rows < 0 || cols < 0 ? 0 : mxCreateDoubleMatrix_730((size_t)rows, (size_t)cols, complexity);
}

STANDIN_API const char *mxGetClassName(const mxArray *a)
{
    switch (a->cls) {
    case standinDouble: return "double";
    case standinSingle: return "single";
    case standinInt32: return "int32";
    case standinLogical: return "logical";
    case standinChar: return "char";
    case standinCell: return "cell";
    }
    return "unknown";
}

STANDIN_API bool mxIsDouble(const mxArray *a) { return a->cls == standinDouble; }
STANDIN_API bool mxIsComplex(const mxArray *a) { return a->complex != 0; }
STANDIN_API bool mxIsSparse(const mxArray *a) { return a->sparse != 0; }
STANDIN_API bool mxIsLogical(const mxArray *a) { return a->cls == standinLogical; }
STANDIN_API bool mxIsNumeric(const mxArray *a)
{
    // Logical, char and cell arrays are not numeric.
    return a->cls == standinDouble || a->cls == standinSingle
           || a->cls == standinInt32;
}

STANDIN_API void *mxCalloc(size_t count, size_t size)
{
    if (injectFailure())
        return 0;
    // Refuses a product that would wrap and so yield a block smaller than asked for.
    if (size && count > SIZE_MAX / size)
        return 0;
    void *block = allocateZeroed(count, size);
    if (block) {
        // A request for zero elements still gets a real block and is counted, so it has to be
        // freed like any other.
        ++liveBlocks;
        ++blocksAllocated;
        noteBlockSize(count * size);
    }
    return block;
}

STANDIN_API void mxFree(void *block)
{
    // Null returns early, because lowering the count for it would hide a block that is still held.
    if (!block)
        return;
    free(block);
    --liveBlocks;
}

} // extern "C"
