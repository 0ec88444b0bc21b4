/* A host header in the manner MATLAB documents for its mex.h and matrix.h
 * (written for these tests from that description, not taken from MATLAB):
 * the array type, mwSize and mxComplexity, and each sized function's documented name a
 * macro for the symbol of the API being compiled for:
 *   default (-R2017b, -largeArrayDims)   name_730, mwSize is size_t
 *   MX_COMPAT_32 (-compatibleArrayDims)  name_700, mwSize is int
 *   MATLAB_DEFAULT_RELEASE=R2018a        the interleaved-complex API,
 *                                        which also renames mxGetPr
 * with the functions declared under their documented names. The gateway's
 * own header must compile after the default one, giving the _730 imports,
 * and must refuse the others (check_matlab_header_order.sh). */
#ifndef MATLAB_STYLE_MEX_H
#define MATLAB_STYLE_MEX_H

#include <stddef.h>

typedef struct mxArray_tag mxArray;
typedef enum { mxREAL, mxCOMPLEX } mxComplexity;

#if defined(MX_COMPAT_32)
typedef int mwSize;
#define mxGetNumberOfDimensions mxGetNumberOfDimensions_700
#define mxGetDimensions mxGetDimensions_700
#define mxCreateDoubleMatrix mxCreateDoubleMatrix_700
#else
typedef size_t mwSize;
#define mxGetNumberOfDimensions mxGetNumberOfDimensions_730
#define mxGetDimensions mxGetDimensions_730
#define mxCreateDoubleMatrix mxCreateDoubleMatrix_730
#endif
#if defined(MATLAB_DEFAULT_RELEASE_IS_R2018A)
#define mxGetPr mxGetPr_800
#endif

extern "C" {
mxArray *mxDuplicateArray(const mxArray *in);
void mxDestroyArray(mxArray *pa);
double *mxGetPr(const mxArray *pa);
double mxGetScalar(const mxArray *pa);
size_t mxGetNumberOfElements(const mxArray *pa);
size_t mxGetM(const mxArray *pa);
size_t mxGetN(const mxArray *pa);
mwSize mxGetNumberOfDimensions(const mxArray *pa);
const mwSize *mxGetDimensions(const mxArray *pa);
const char *mxGetClassName(const mxArray *pa);
bool mxIsDouble(const mxArray *pa);
bool mxIsComplex(const mxArray *pa);
bool mxIsSparse(const mxArray *pa);
bool mxIsNumeric(const mxArray *pa);
bool mxIsLogical(const mxArray *pa);
void *mxCalloc(size_t n, size_t size);
void mxFree(void *ptr);
mxArray *mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag);
void mexErrMsgIdAndTxt(const char *identifier, const char *err_msg, ...);
void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);
}

#endif
