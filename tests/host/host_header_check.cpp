/* Compile-only: the gateway's own declarations of the host functions
 * (host/mex_api.h) against a real host's header, GNU Octave's mex.h. The
 * build fails where a parameter or return type differs in what the call
 * passes: the width of an integer (a signed and an unsigned integer of one
 * width are passed alike, and Octave's mwSize is signed where the
 * documented one is not), a pointer's constness, the number and order of
 * parameters, a variadic tail.
 *
 * The project's header is included under other names, so the two sets of
 * declarations can stand side by side. A function the project declares
 * but this file does not rename would be declared twice with C linkage and
 * different types, which also fails to compile. */
#include <mex.h>

#include <stdint.h>

#include <type_traits>

#define mxArray_tag project_mxArray_tag
#define mxArray project_mxArray
#define mwSize project_mwSize
#define mxDuplicateArray project_mxDuplicateArray
#define mxDestroyArray project_mxDestroyArray
#define mxGetPr project_mxGetPr
#define mxGetScalar project_mxGetScalar
#define mxGetNumberOfElements project_mxGetNumberOfElements
#define mxGetM project_mxGetM
#define mxGetN project_mxGetN
#define mxGetNumberOfDimensions project_mxGetNumberOfDimensions
#define mxGetClassName project_mxGetClassName
#define mxIsDouble project_mxIsDouble
#define mxIsComplex project_mxIsComplex
#define mxIsSparse project_mxIsSparse
#define mxIsNumeric project_mxIsNumeric
#define mxIsLogical project_mxIsLogical
#define mxCalloc project_mxCalloc
#define mxFree project_mxFree
#define mexErrMsgIdAndTxt project_mexErrMsgIdAndTxt
#include "mex_api.h"
#undef mxArray_tag
#undef mxArray
#undef mwSize
#undef mxDuplicateArray
#undef mxDestroyArray
#undef mxGetPr
#undef mxGetScalar
#undef mxGetNumberOfElements
#undef mxGetM
#undef mxGetN
#undef mxGetNumberOfDimensions
#undef mxGetClassName
#undef mxIsDouble
#undef mxIsComplex
#undef mxIsSparse
#undef mxIsNumeric
#undef mxIsLogical
#undef mxCalloc
#undef mxFree
#undef mexErrMsgIdAndTxt

namespace {

/* How a type is passed: integers by width, the project's opaque array as
 * void (which is what Octave's mxArray is, so an array pointer and a void
 * pointer cannot be told apart on its side), everything else as itself. */
template <int bytes>
struct IntegerOfWidth {};

template <class T, bool integer = std::is_integral<T>::value && !std::is_const<T>::value
                                  && !std::is_same<T, bool>::value>
struct Passed {
    typedef T type;
};
template <class T>
struct Passed<T, true> {
    typedef IntegerOfWidth<sizeof(T)> type;
};
template <>
struct Passed<project_mxArray_tag, false> {
    typedef void type;
};
template <class T>
struct Passed<T *, false> {
    typedef typename Passed<T>::type *type;
};
template <class T>
struct Passed<const T, false> {
    typedef const typename Passed<T>::type type;
};
template <class R, class... A>
struct Passed<R(A...), false> {
    typedef typename Passed<R>::type type(typename Passed<A>::type...);
};
template <class R, class... A>
struct Passed<R(A..., ...), false> {
    typedef typename Passed<R>::type type(typename Passed<A>::type..., ...);
};

} // namespace

#define SAME_AS_HOST(name)                                                              \
    static_assert(std::is_same<Passed<decltype(project_##name)>::type,                  \
                               Passed<decltype(::name)>::type>::value,                  \
                  #name ": host/mex_api.h differs from the host's declaration")

SAME_AS_HOST(mxDuplicateArray);
SAME_AS_HOST(mxDestroyArray);
SAME_AS_HOST(mxGetPr);
SAME_AS_HOST(mxGetScalar);
SAME_AS_HOST(mxGetNumberOfElements);
SAME_AS_HOST(mxGetM);
SAME_AS_HOST(mxGetN);
SAME_AS_HOST(mxGetNumberOfDimensions);
SAME_AS_HOST(mxGetClassName);
SAME_AS_HOST(mxIsDouble);
SAME_AS_HOST(mxIsComplex);
SAME_AS_HOST(mxIsSparse);
SAME_AS_HOST(mxIsNumeric);
SAME_AS_HOST(mxIsLogical);
SAME_AS_HOST(mxCalloc);
SAME_AS_HOST(mxFree);
SAME_AS_HOST(mexErrMsgIdAndTxt);
/* The entry point the host calls. */
static_assert(std::is_same<Passed<decltype(::mexFunction)>::type,
                           void(IntegerOfWidth<sizeof(int)>, void **, IntegerOfWidth<sizeof(int)>,
                                const void **)>::value,
              "mexFunction: the host declares another entry point");
