/* The host functions the gateway calls, declared from their documented C
 * signatures with C linkage, from the list in host_functions.h. Every MEX
 * host (MATLAB's libmx and libmex, GNU Octave's interpreter library, the
 * project's test stand-in) provides them; host_functions.h says under
 * which symbol each host exports each one.
 *
 * The gateway calls every function by its documented name. Where a host's
 * symbol is another, the name is a macro for it, as MATLAB's own headers
 * make it: this header may follow MATLAB's mex.h, whose definitions of the
 * same macros, types and declarations are the same (repeating them is
 * allowed). A header that renames a function to any other symbol (the
 * 32-bit _700 API, the interleaved-complex _800 names) stops the compile
 * at the check below, naming the function. */
#ifndef DISTRELAX_MEX_API_H
#define DISTRELAX_MEX_API_H

#include <stddef.h>

#include "host_functions.h"

typedef struct mxArray_tag mxArray;
typedef size_t mwSize;

/* A MATLAB header included before this one has declared the enum and
 * made mxCreateDoubleMatrix a macro for the symbol of its API: a second
 * definition of the enum would not compile, and the check below still
 * tells whether that symbol is the one this module imports. */
#if !defined(mxCreateDoubleMatrix)
typedef enum { mxREAL, mxCOMPLEX } mxComplexity;
#endif

#if !defined(DISTRELAX_HOST_OCTAVE)
#define mxGetNumberOfDimensions mxGetNumberOfDimensions_730
#define mxGetDimensions mxGetDimensions_730
#define mxCreateDoubleMatrix mxCreateDoubleMatrix_730
#endif

/* Each name stands for the symbol its naming gives it (host_functions.h). */
#define DISTRELAX_SPELLING(x) DISTRELAX_SPELLING_OF(x)
#define DISTRELAX_SPELLING_OF(x) #x
constexpr bool distrelaxSameSpelling(const char *a, const char *b)
{
    return *a == *b && (*a == '\0' || distrelaxSameSpelling(a + 1, b + 1));
}
#define DISTRELAX_CHECK_SYMBOL(library, naming, callers, type, name, parameters)  \
    static_assert(distrelaxSameSpelling(DISTRELAX_SPELLING(name),                             \
                                        #name DISTRELAX_HOST_SUFFIX_##naming),                \
                  #name " must stand for " #name DISTRELAX_HOST_SUFFIX_##naming               \
                        " (host_functions.h); a header included before this one renames it");
DISTRELAX_HOST_FUNCTIONS(DISTRELAX_CHECK_SYMBOL)
#undef DISTRELAX_CHECK_SYMBOL

extern "C" {
#define DISTRELAX_DECLARE(library, naming, callers, type, name, parameters) \
    type name parameters;
DISTRELAX_HOST_FUNCTIONS(DISTRELAX_DECLARE)
#undef DISTRELAX_DECLARE
} // extern "C"

/* mexErrMsgIdAndTxt raises a host error: control returns to the caller of
 * the module and never comes back here. */

#endif
