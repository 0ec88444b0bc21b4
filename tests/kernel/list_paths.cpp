/* Prints which code paths this build and CPU can run, so that a green run
 * of the per-path tests, which skip a path the CPU lacks, says which of
 * them it really checked. Fails when the path chosen by default (the first
 * call chooses it) is not the fastest one available: NEON on 64-bit ARM,
 * AVX2 over SSE2 over the portable path on x86. */
#include <stdio.h>

#include <string>

#include "distrelax_kernel.h"

int main()
{
    /* The path the first call chose, before any path is forced. */
    const RelaxPath chosen = relaxActivePath();
    /* In order of speed, so the last one available is the fastest. */
    const RelaxPath paths[] = {relaxPathPortable, relaxPathSse2, relaxPathAvx2, relaxPathNeon};
    std::string tested, missing;
    RelaxPath fastest = relaxPathPortable;
    for (RelaxPath path : paths) {
        if (relaxForcePath(path)) {
            tested += std::string(" ") + relaxPathName(path);
            fastest = path;
        } else {
            missing += std::string(" ") + relaxPathName(path);
        }
    }
    printf("code paths tested on this machine:%s; not available here:%s; chosen by default: %s\n",
           tested.c_str(), missing.empty() ? " none" : missing.c_str(), relaxPathName(chosen));
    if (chosen != fastest) {
        printf("FAIL the default path should be %s\n", relaxPathName(fastest));
        return 1;
    }
    return 0;
}
