/* The host functions the gateway calls, declared from their documented C
 * signatures. Every MEX host (MATLAB's libmx and libmex, GNU Octave's
 * interpreter library, the project's test stand-in) provides them with C
 * linkage. Only what the gateway uses is declared. */
#ifndef DISTRELAX_MEX_API_H
#define DISTRELAX_MEX_API_H

#include <stddef.h>

extern "C" {

typedef struct mxArray_tag mxArray;
typedef size_t mwSize;

/* libmx */
mxArray *mxDuplicateArray(const mxArray *array);
void mxDestroyArray(mxArray *array);
double *mxGetPr(const mxArray *array);
double mxGetScalar(const mxArray *array);
size_t mxGetNumberOfElements(const mxArray *array);
size_t mxGetM(const mxArray *array);
size_t mxGetN(const mxArray *array);
mwSize mxGetNumberOfDimensions(const mxArray *array);
const char *mxGetClassName(const mxArray *array);
bool mxIsDouble(const mxArray *array);
bool mxIsComplex(const mxArray *array);
bool mxIsSparse(const mxArray *array);
bool mxIsNumeric(const mxArray *array);
bool mxIsLogical(const mxArray *array);
void *mxCalloc(size_t count, size_t elementSize);
void mxFree(void *block);

/* libmex: raises a host error; control returns to the caller of the
 * module and never comes back here. */
void mexErrMsgIdAndTxt(const char *identifier, const char *format, ...);

} // extern "C"

#endif
