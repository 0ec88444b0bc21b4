/* Prints which code paths this build and CPU can run, so that a green run
 * of the per-path tests, which skip a path the CPU lacks, says which of
 * them it really checked. Fails when the path chosen by default (the first
 * call chooses it) is not the fastest one available: NEON on 64-bit ARM,
 * AVX2 over SSE2 over the portable path on x86. */
#include <stdio.h>

#include <initializer_list>

#include "distrelax_kernel.h"

int main()
{
    const RelaxPath paths[] = {relaxPathPortable, relaxPathSse2, relaxPathAvx2, relaxPathNeon};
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
    RelaxPath fastest = relaxPathPortable;
    for (RelaxPath path : {relaxPathSse2, relaxPathAvx2, relaxPathNeon})
        if (relaxForcePath(path))
            fastest = path;
    if (best != fastest) {
        printf("FAIL the default path should be %s\n", relaxPathName(fastest));
        return 1;
    }
    return 0;
}
