/* The host libraries as the Linux linker needs them, and no more: every
 * function of host_functions.h defined as an empty stub, under MATLAB's
 * names, one library at a time (DISTRELAX_STUB_LIBRARY_mx or _mex). The
 * module links against these so that it records libmx.so and libmex.so as
 * needed and the linker can check that every symbol it imports is one the
 * host exports; the host's own libraries are what it runs with. */
#include "mex_api.h"

namespace {

template <class T>
T nothing()
{
    return T();
}

} // namespace

/* name stands for MATLAB's symbol (mex_api.h). */
#define DISTRELAX_STUB(library, naming, callers, type, name, parameters) \
    DISTRELAX_STUB_IN_##library(type, name, parameters)
#define DISTRELAX_STUB_DEFINITION(type, symbol, parameters) \
    extern "C" __attribute__((visibility("default"))) type symbol parameters { return nothing<type>(); }
#if defined(DISTRELAX_STUB_LIBRARY_mx)
#define DISTRELAX_STUB_IN_mx DISTRELAX_STUB_DEFINITION
#define DISTRELAX_STUB_IN_mex(type, symbol, parameters)
#else
#define DISTRELAX_STUB_IN_mx(type, symbol, parameters)
#define DISTRELAX_STUB_IN_mex DISTRELAX_STUB_DEFINITION
#endif
DISTRELAX_HOST_FUNCTIONS(DISTRELAX_STUB)
