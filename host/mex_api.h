/* The host functions the gateway calls, declared from their documented C
 * signatures with C linkage, from the list in host_functions.h. Every MEX
 * host (MATLAB's libmx and libmex, GNU Octave's interpreter library, the
 * project's test stand-in) provides them; host_functions.h says under
 * which symbol each host exports each one. */
#ifndef DISTRELAX_MEX_API_H
#define DISTRELAX_MEX_API_H

#include <stddef.h>

#include "host_functions.h"

typedef struct mxArray_tag mxArray;
typedef size_t mwSize;

extern "C" {
#define DISTRELAX_DECLARE(library, naming, type, name, parameters, arguments) \
    type DISTRELAX_HOST_SYMBOL_##naming(name) parameters;
DISTRELAX_HOST_FUNCTIONS(DISTRELAX_DECLARE)
#undef DISTRELAX_DECLARE
} // extern "C"

/* The gateway calls every function by its documented name; where the
 * host's symbol is another, the name forwards to it. */
#define DISTRELAX_FORWARD_plain(type, name, parameters, arguments)
#if defined(DISTRELAX_HOST_OCTAVE)
#define DISTRELAX_FORWARD_sized(type, name, parameters, arguments)
#else
#define DISTRELAX_FORWARD_sized(type, name, parameters, arguments) \
    static inline type name parameters { return name##_730 arguments; }
#endif
#define DISTRELAX_FORWARD(library, naming, type, name, parameters, arguments) \
    DISTRELAX_FORWARD_##naming(type, name, parameters, arguments)
DISTRELAX_HOST_FUNCTIONS(DISTRELAX_FORWARD)
#undef DISTRELAX_FORWARD

/* mexErrMsgIdAndTxt raises a host error: control returns to the caller of
 * the module and never comes back here. */

#endif
