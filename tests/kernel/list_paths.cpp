/* Prints which code paths this build and CPU can run, so that a green run
 * of the per-path tests, which skip a path the CPU lacks, says which of
 * them it really checked. */
#include <stdio.h>

#include "distrelax_kernel.h"

int main()
{
    const RelaxPath paths[] = {relaxPathPortable, relaxPathSse2, relaxPathAvx2};
    const RelaxPath best = relaxActivePath();
    printf("code paths tested on this machine:");
    for (RelaxPath path : paths)
        if (relaxForcePath(path))
            printf(" %s", relaxPathName(path));
    printf("; not available here:");
    int missing = 0;
    for (RelaxPath path : paths)
        if (!relaxForcePath(path)) {
            printf(" %s", relaxPathName(path));
            ++missing;
        }
    printf("%s; chosen by default: %s\n", missing ? "" : " none", relaxPathName(best));
    return 0;
}
