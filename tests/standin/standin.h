/* The project's stand-in for a MEX host: a small array library with the
 * mx functions the module calls (libmx), error raising that returns
 * control to the caller (libmex), and the controls tests need. It mimics
 * what the module relies on, not any host's internals. */
#ifndef DISTRELAX_STANDIN_H
#define DISTRELAX_STANDIN_H

#include <stddef.h>

#if defined(_WIN32)
#define STANDIN_API __declspec(dllexport)
#else
#define STANDIN_API __attribute__((visibility("default")))
#endif

extern "C" {

typedef struct mxArray_tag mxArray;

enum StandinClass {
    standinDouble,
    standinSingle,
    standinInt32,
    standinLogical,
    standinChar,
    standinCell
};

/* libmx side */

/* A zero-filled array. Sparse arrays (double or logical) have room for
 * nzmax stored elements and store none. */
STANDIN_API mxArray *standinCreateArray(StandinClass cls, int complex,
                                        int ndims, const size_t *dims);
STANDIN_API mxArray *standinCreateSparse(StandinClass cls, int complex,
                                         size_t rows, size_t cols,
                                         size_t nzmax);
/* A real double matrix filled from data (which may be null for zeros). */
STANDIN_API mxArray *standinCreateDoubleMatrix(size_t rows, size_t cols,
                                               const double *data);
/* A real double array that reports its dimensions but has no storage:
 * its data pointer is null and, unless it is empty, it cannot be
 * duplicated. */
STANDIN_API mxArray *standinCreateUnbacked(size_t rows, size_t cols);
STANDIN_API mxArray *standinCreateUnbackedArray(int ndims, const size_t *dims);

/* The real data and its size in bytes (nzmax elements when sparse). */
STANDIN_API void *standinRealData(const mxArray *array);
STANDIN_API void *standinImagData(const mxArray *array);
STANDIN_API size_t standinDataBytes(const mxArray *array);
STANDIN_API size_t standinRows(const mxArray *array);
STANDIN_API size_t standinCols(const mxArray *array);
/* Stores value at element 0 of a sparse array (nzmax must be >= 1). */
STANDIN_API void standinSparseSetFirst(mxArray *array, double value);

/* Arrays and mxCalloc blocks now alive, and blocks handed out so far. */
STANDIN_API long standinLiveArrays(void);
STANDIN_API long standinLiveBlocks(void);
STANDIN_API long standinBlocksAllocated(void);
STANDIN_API size_t standinLargestBlock(void);

/* Makes the n-th allocation from now on fail (mxCalloc returns null,
 * mxDuplicateArray returns null); 0 turns failures off. */
STANDIN_API void standinFailAllocation(long n);

/* libmex side */

typedef void (*MexFunction)(int nlhs, mxArray *plhs[], int nrhs,
                            const mxArray *prhs[]);

/* Calls fn as a host would. Returns 0 when it returned normally, 1 when
 * it raised an error; the identifier and message are then available to
 * the same thread. */
STANDIN_API int standinCall(MexFunction fn, int nlhs, mxArray *plhs[],
                            int nrhs, const mxArray *prhs[]);
STANDIN_API const char *standinErrorId(void);
STANDIN_API const char *standinErrorMessage(void);

/* The mx functions used by the module and tests. */
STANDIN_API void mxDestroyArray(mxArray *array);
STANDIN_API double *mxGetPr(const mxArray *array);
STANDIN_API size_t mxGetNumberOfElements(const mxArray *array);

} // extern "C"

#endif
