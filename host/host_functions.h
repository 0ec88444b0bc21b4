/* Every host function the gateway calls: the one list from which its
 * declarations (mex_api.h), the Windows import libraries, the expected
 * import list of each module and the check against a real host's mex.h
 * are made. One entry a line, in the form
 *
 *   F(library, naming, return type, name, (parameters))
 *
 * library is the host library that exports it: mx (libmx) or mex (libmex).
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
 * The list holds exactly what the gateway calls: the module tests require
 * each module's imports from the host to be this list, under its host's
 * names. */
#ifndef DISTRELAX_HOST_FUNCTIONS_H
#define DISTRELAX_HOST_FUNCTIONS_H

#define DISTRELAX_HOST_FUNCTIONS(F)                                                       \
    F(mx, plain, mxArray *, mxDuplicateArray, (const mxArray *array))                     \
    F(mx, plain, void, mxDestroyArray, (mxArray *array))                                  \
    F(mx, plain, double *, mxGetPr, (const mxArray *array))                               \
    F(mx, plain, double, mxGetScalar, (const mxArray *array))                             \
    F(mx, plain, size_t, mxGetNumberOfElements, (const mxArray *array))                   \
    F(mx, plain, size_t, mxGetM, (const mxArray *array))                                  \
    F(mx, plain, size_t, mxGetN, (const mxArray *array))                                  \
    F(mx, sized, mwSize, mxGetNumberOfDimensions, (const mxArray *array))                 \
    F(mx, sized, const mwSize *, mxGetDimensions, (const mxArray *array))                 \
    F(mx, plain, const char *, mxGetClassName, (const mxArray *array))                    \
    F(mx, plain, bool, mxIsDouble, (const mxArray *array))                                \
    F(mx, plain, bool, mxIsComplex, (const mxArray *array))                               \
    F(mx, plain, bool, mxIsSparse, (const mxArray *array))                                \
    F(mx, plain, bool, mxIsNumeric, (const mxArray *array))                               \
    F(mx, plain, bool, mxIsLogical, (const mxArray *array))                               \
    F(mx, plain, void *, mxCalloc, (size_t count, size_t elementSize))                    \
    F(mx, plain, void, mxFree, (void *block))                                             \
    F(mex, plain, void, mexErrMsgIdAndTxt, (const char *identifier, const char *format, ...))

/* What a host's symbol for an entry of the given naming adds to its name:
 * mex_api.h makes each name stand for that symbol. */
#define DISTRELAX_HOST_SUFFIX_plain ""
#if defined(DISTRELAX_HOST_OCTAVE)
#define DISTRELAX_HOST_SUFFIX_sized ""
#else
#define DISTRELAX_HOST_SUFFIX_sized "_730"
#endif

#endif
