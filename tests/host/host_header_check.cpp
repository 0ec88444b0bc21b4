/* Compile-only (check_host_header.sh compiles it): the gateway's
 * declarations of the host functions (the list in host/host_functions.h)
 * against a real host's header, GNU Octave's mex.h. Compiling fails where
 * a parameter or return type differs in what the call passes: the width of
 * an integer (a signed and an unsigned integer of one width are passed
 * alike, and Octave's mwSize is signed where the documented one is not), a
 * pointer's constness, the number and order of parameters, a variadic
 * tail.
 *
 * Octave has declared its array type as "typedef void mxArray" (7.x) and
 * as "struct mxArray", with a macro of that name (11.x); either is the
 * host's array, and the project's opaque array is compared with it. The
 * project's declarations are taken as function types inside a namespace,
 * so they stand beside the host's without clashing.
 *
 * Built with DISTRELAX_CHECK_A_WRONG_DECLARATION, it also compares a
 * declaration known to differ, and must fail to compile. */
#include <mex.h>

#include <stddef.h>
#include <stdint.h>

#include <type_traits>

#include "host_functions.h"

/* The host's array type, whichever way its header declares it. */
typedef mxArray HostArray;
#ifdef mxArray
#undef mxArray
#endif

namespace project {
typedef struct mxArray_tag mxArray;
typedef size_t mwSize;
typedef enum { mxREAL, mxCOMPLEX } mxComplexity;
#define DISTRELAX_FUNCTION_TYPE(library, naming, callers, type, name, parameters) \
    typedef type name##_type parameters;
DISTRELAX_HOST_FUNCTIONS(DISTRELAX_FUNCTION_TYPE)
#undef DISTRELAX_FUNCTION_TYPE
#if defined(DISTRELAX_CHECK_A_WRONG_DECLARATION)
typedef int mxGetM_wrong_type(const mxArray *array);
#endif
} // namespace project

namespace {

/* How a type is passed: integers and enumerations by width, either side's
 * array as one marker, everything else as itself. */
template <int bytes>
struct IntegerOfWidth {};
struct ArrayMarker {};

template <class T>
struct IsArray {
    static const bool value = std::is_same<T, HostArray>::value
                              || std::is_same<T, project::mxArray_tag>::value;
};

template <class T, bool integer = (std::is_integral<T>::value || std::is_enum<T>::value)
                                  && !std::is_const<T>::value && !std::is_same<T, bool>::value,
          bool array = IsArray<T>::value>
struct Passed {
    typedef T type;
};
template <class T>
struct Passed<T, true, false> {
    typedef IntegerOfWidth<sizeof(T)> type;
};
template <class T, bool integer>
struct Passed<T, integer, true> {
    typedef ArrayMarker type;
};
template <class T>
struct Passed<T *, false, false> {
    typedef typename Passed<T>::type *type;
};
template <class T>
struct Passed<const T, false, false> {
    typedef const typename Passed<T>::type type;
};
template <class R, class... A>
struct Passed<R(A...), false, false> {
    typedef typename Passed<R>::type type(typename Passed<A>::type...);
};
template <class R, class... A>
struct Passed<R(A..., ...), false, false> {
    typedef typename Passed<R>::type type(typename Passed<A>::type..., ...);
};

} // namespace

#define SAME_AS_HOST(project_type, name)                                                \
    static_assert(std::is_same<Passed<project::project_type>::type,                     \
                               Passed<decltype(::name)>::type>::value,                  \
                  #name ": host/host_functions.h differs from the host's declaration")
#define CHECK_ENTRY(library, naming, callers, type, name, parameters) \
    SAME_AS_HOST(name##_type, name);
DISTRELAX_HOST_FUNCTIONS(CHECK_ENTRY)
#if defined(DISTRELAX_CHECK_A_WRONG_DECLARATION)
SAME_AS_HOST(mxGetM_wrong_type, mxGetM);
#endif

/* The entry point the host calls, as the gateway defines it. */
namespace project {
typedef void mexFunction_type(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);
}
static_assert(std::is_same<Passed<project::mexFunction_type>::type,
                           Passed<decltype(::mexFunction)>::type>::value,
              "mexFunction: the host declares another entry point");
