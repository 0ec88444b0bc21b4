/* Prints which code paths this build and CPU can run, so that a green run
 * of the per-path tests, which skip a path the CPU lacks, says which of
 * them it really checked. Fails when the path chosen by default (the first
 * call chooses it) is not the fastest one available: NEON on 64-bit ARM,
 * AVX-512 over AVX2 over SSE2 over the portable path on x86. */
#include <stdio.h>

#include <string>

#include "distrelax_kernel.h"

int main()
{
    /* The path the first call chose, before any path is forced. */
    const RelaxPath chosen = relaxActivePath();
    /* The table is fastest first, so the first one available is the
     * fastest; asking changes nothing. */
    std::string tested, missing;
    int fastest = -1;
    for (int k = 0; k < relaxPathCount; ++k) {
        const RelaxPath path = (RelaxPath)k;
        if (relaxPathAvailable(path)) {
            tested += std::string(" ") + relaxPathName(path);
            if (fastest < 0)
                fastest = k;
        } else {
            missing += std::string(" ") + relaxPathName(path);
        }
    }
    printf("code paths tested on this machine:%s; not available here:%s; chosen by default: %s\n",
           tested.c_str(), missing.empty() ? " none" : missing.c_str(), relaxPathName(chosen));
    if (relaxActivePath() != chosen) {
        printf("FAIL asking which paths are available changed the active one\n");
        return 1;
    }
    if (chosen != fastest) {
        printf("FAIL the default path should be %s\n", relaxPathName((RelaxPath)fastest));
        return 1;
    }
    return 0;
}
