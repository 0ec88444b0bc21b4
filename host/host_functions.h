/* Every host function the gateways call: the one list from which their
 * declarations (mex_api.h), the Windows import libraries, the expected
 * import list of each module and the check against a real host's mex.h
 * are made. One entry a line, in the form
 *
 *   F(library, naming, callers, return type, name, (parameters))
 *
 * library is the host library that exports it: mx (libmx) or mex (libmex).
 *
 * callers says which modules call it: distrelax (host/distrelax.cpp),
 * interface (host/distrelax_interface.cpp, the tools' helper) or both
 * (host/arguments.cpp, which both link, calls it).
 *
 * naming says which symbol each host exports under the documented name:
 *   plain  every host exports the documented name itself.
 *   sized  a function whose sizes changed in MATLAB 7.3. MATLAB's libmx has
 *          no symbol of the documented name: its headers turn the name into
 *          name_730 (size_t sizes, the default API) or name_700 (int sizes,
 *          the 32-bit compatibility API), and MATLAB refuses to load a
 *          module that imports the plain name ("undefined symbol" on Linux,
 *          "The specified procedure could not be found" on Windows). The
 *          MATLAB modules therefore import name_730 (mxGetDimensions_730
 *          returns const size_t *). GNU Octave exports
 *          only the plain name, with 64-bit sizes, so the Octave module
 *          (built with DISTRELAX_HOST_OCTAVE defined) imports that.
 *
 * The list holds exactly what the gateways call: the module tests require
 * each module's imports from the host to be its part of this list, under
 * its host's names. */
#ifndef DISTRELAX_HOST_FUNCTIONS_H
#define DISTRELAX_HOST_FUNCTIONS_H

#define DISTRELAX_HOST_FUNCTIONS(F)                                                          \
    F(mx, plain, distrelax, mxArray *, mxDuplicateArray, (const mxArray *array))             \
    F(mx, plain, both, void, mxDestroyArray, (mxArray *array))                               \
    F(mx, plain, both, double *, mxGetPr, (const mxArray *array))                            \
    F(mx, plain, distrelax, double, mxGetScalar, (const mxArray *array))                     \
    F(mx, plain, both, size_t, mxGetNumberOfElements, (const mxArray *array))                \
    F(mx, plain, both, size_t, mxGetM, (const mxArray *array))                               \
    F(mx, plain, both, size_t, mxGetN, (const mxArray *array))                               \
    F(mx, sized, both, mwSize, mxGetNumberOfDimensions, (const mxArray *array))              \
    F(mx, sized, both, const mwSize *, mxGetDimensions, (const mxArray *array))              \
    F(mx, plain, both, const char *, mxGetClassName, (const mxArray *array))                 \
    F(mx, plain, both, bool, mxIsDouble, (const mxArray *array))                             \
    F(mx, plain, both, bool, mxIsComplex, (const mxArray *array))                            \
    F(mx, plain, both, bool, mxIsSparse, (const mxArray *array))                             \
    F(mx, plain, both, bool, mxIsNumeric, (const mxArray *array))                            \
    F(mx, plain, both, bool, mxIsLogical, (const mxArray *array))                            \
    F(mx, plain, both, void *, mxCalloc, (size_t count, size_t elementSize))                 \
    F(mx, plain, both, void, mxFree, (void *block))                                          \
    F(mx, sized, interface, mxArray *, mxCreateDoubleMatrix,                                 \
      (mwSize rows, mwSize cols, mxComplexity complexity))                                   \
    F(mex, plain, both, void, mexErrMsgIdAndTxt, (const char *identifier, const char *format, ...))

/* What a host's symbol for an entry of the given naming adds to its name:
 * mex_api.h makes each name stand for that symbol. */
#define DISTRELAX_HOST_SUFFIX_plain ""
#if defined(DISTRELAX_HOST_OCTAVE)
#define DISTRELAX_HOST_SUFFIX_sized ""
#else
#define DISTRELAX_HOST_SUFFIX_sized "_730"
#endif

#endif
