/* The one table of the sweep's code paths, fastest first: the first one a
 * CPU can run is the default. A row is
 *
 *   P(Id, "name", FAMILY, availability)
 *
 * Id names the path (relaxPathId) and its column kernels (relaxGridColumnsId
 * and relaxVolumeColumnsId, in kernel/column_<name>.cpp); FAMILY is the
 * processor family whose builds compile that file (X86, ARM64, or ANY for
 * every build); availability is the test the CPU must pass at run time
 * (dispatch.cpp). A new path is its source file, its benchmark floor
 * (bench/floor_<name>.cpp), one row here and one line in module.manifest;
 * the test code_paths_complete fails where one is missing. */
#ifndef DISTRELAX_CODE_PATHS_H
#define DISTRELAX_CODE_PATHS_H

#define DISTRELAX_CODE_PATHS(P)                        \
    P(Neon, "neon", ARM64, everyCpuOfTheFamily)        \
    P(Avx512, "avx512", X86, cpuHasAvx512)             \
    P(Avx2, "avx2", X86, cpuHasAvx2)                   \
    P(Sse2, "sse2", X86, cpuHasSse2)                   \
    P(Portable, "portable", ANY, everyCpuOfTheFamily)

/* DISTRELAX_IN_BUILD_<FAMILY>(x): x in the builds of that family, 0 in
 * every other. */
#if defined(__x86_64__) || defined(__i386__)
#define DISTRELAX_IN_BUILD_X86(x) x
#else
#define DISTRELAX_IN_BUILD_X86(x) 0
#endif
#if defined(__aarch64__)
#define DISTRELAX_IN_BUILD_ARM64(x) x
#else
#define DISTRELAX_IN_BUILD_ARM64(x) 0
#endif
#define DISTRELAX_IN_BUILD_ANY(x) x

#endif
