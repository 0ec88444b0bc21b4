/* Choice of the column kernel, from the table of code paths
 * (code_paths.h): the first path, fastest first, that the build has and
 * the CPU and the operating system are found to support. The choice is
 * made once, at first use. */
#include "distrelax_kernel.h"
#include "column_kernel.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

/* -1: not chosen yet; otherwise a RelaxPath. */
std::atomic<int> activePath(-1);

/* The path is part of every CPU of the family its build is for. */
bool everyCpuOfTheFamily()
{
    return true;
}

#if defined(__x86_64__) || defined(__i386__)
bool cpuHasSse2()
{
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    return (edx & bit_SSE2) != 0;
}

/* Whether the CPU has AVX and the OS saves every register state in
 * `states` (bits of XCR0) on a switch. */
bool osSavesVectorState(unsigned states)
{
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    if (!(ecx & bit_OSXSAVE) || !(ecx & bit_AVX))
        return false;
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    (void)hi;
    return (lo & states) == states;
}

/* The features of CPUID leaf 7 (EBX) that a path needs. */
bool cpuHasLeaf7Features(unsigned features)
{
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        return false;
    return (ebx & features) == features;
}

/* XCR0: the SSE and AVX states (the ymm registers' upper halves). */
const unsigned ymmStates = 0x6u;
/* And the opmask registers, the upper halves of zmm0-15 and zmm16-31. */
const unsigned zmmStates = ymmStates | 0xE0u;

bool cpuHasAvx2()
{
    return osSavesVectorState(ymmStates) && cpuHasLeaf7Features(bit_AVX2);
}

/* AVX-512 Foundation and DQ (the bitwise operations on doubles and the
 * moves between masks and vectors). */
bool cpuHasAvx512()
{
    return osSavesVectorState(zmmStates) && cpuHasLeaf7Features(bit_AVX512F | bit_AVX512DQ);
}
#endif

struct CodePath {
    const char *name;
    bool (*available)(); /* null when the build lacks the path */
    ColumnKernel kernel; /* null when the build lacks the path */
};

const CodePath codePaths[] = {
#define DISTRELAX_PATH_ROW(id, name, family, availability) \
    {name, DISTRELAX_IN_BUILD_##family(availability), DISTRELAX_IN_BUILD_##family(relaxColumns##id)},
    DISTRELAX_CODE_PATHS(DISTRELAX_PATH_ROW)
#undef DISTRELAX_PATH_ROW
};
static_assert(sizeof codePaths / sizeof codePaths[0] == relaxPathCount,
              "one row for every RelaxPath");

bool isPath(RelaxPath path)
{
    return path >= 0 && path < relaxPathCount;
}

bool pathSupported(RelaxPath path)
{
    return isPath(path) && codePaths[path].kernel && codePaths[path].available();
}

/* The portable path is in the table and always available. */
RelaxPath bestPath()
{
    int path = 0;
    while (!pathSupported((RelaxPath)path))
        ++path;
    return (RelaxPath)path;
}

} // namespace

RelaxPath relaxActivePath(void)
{
    int path = activePath.load(std::memory_order_relaxed);
    if (path < 0) {
        path = bestPath();
        activePath.store(path, std::memory_order_relaxed);
    }
    return (RelaxPath)path;
}

int relaxPathAvailable(RelaxPath path)
{
    return pathSupported(path);
}

int relaxForcePath(RelaxPath path)
{
    if (!pathSupported(path))
        return 0;
    activePath.store(path, std::memory_order_relaxed);
    return 1;
}

const char *relaxPathName(RelaxPath path)
{
    return isPath(path) ? codePaths[path].name : "unknown";
}

ColumnKernel activeColumnKernel()
{
    return codePaths[relaxActivePath()].kernel;
}
