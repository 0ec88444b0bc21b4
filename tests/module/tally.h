/* The pass and fail counts of a test program that prints its own closing
 * line, "N passed, N failed", and fails when nothing was checked. */
#ifndef DISTRELAX_TALLY_H
#define DISTRELAX_TALLY_H

#include <stdio.h>

#include <string>

inline int passed = 0;
inline int failed = 0;

inline void check(bool ok, const std::string &what)
{
    if (ok) {
        ++passed;
    } else {
        ++failed;
        printf("FAIL %s\n", what.c_str());
    }
}

/* Prints the closing line; the program's exit status. */
inline int finishTally()
{
    printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}

#endif
