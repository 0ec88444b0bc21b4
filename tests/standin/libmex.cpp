/* Stand-in libmex: a host error unwinds to standinCall with longjmp, as a
 * C host does. The module keeps no state across the jump. */
#include "standin.h"

#include <setjmp.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

/* Per thread: every thread may be inside a call of its own. */
thread_local jmp_buf *activeCall = 0;
thread_local char errorId[256];
thread_local char errorMessage[1024];

} // namespace

extern "C" {

STANDIN_API int standinCall(MexFunction fn, int nlhs, mxArray *plhs[],
                            int nrhs, const mxArray *prhs[])
{
    jmp_buf here;
    jmp_buf *outer = activeCall;
    errorId[0] = errorMessage[0] = '\0';
    activeCall = &here;
    if (setjmp(here)) {
        activeCall = outer;
        return 1;
    }
    fn(nlhs, plhs, nrhs, prhs);
    activeCall = outer;
    return 0;
}

STANDIN_API const char *standinErrorId(void) { return errorId; }
STANDIN_API const char *standinErrorMessage(void) { return errorMessage; }

STANDIN_API void mexErrMsgIdAndTxt(const char *id, const char *format, ...)
{
    snprintf(errorId, sizeof errorId, "%s", id ? id : "");
    va_list args;
    va_start(args, format);
    vsnprintf(errorMessage, sizeof errorMessage, format, args);
    va_end(args);
    if (!activeCall) {
        fprintf(stderr, "stand-in host: error outside a call: %s\n", errorId);
        abort();
    }
    longjmp(*activeCall, 1);
}

} // extern "C"
