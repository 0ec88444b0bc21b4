/* Choice of the column kernel. The portable kernel is installed first; a
 * faster one replaces it only when the CPU and the operating system are
 * both found to support it (on x86, AVX2 over SSE2; on 64-bit ARM, NEON).
 * The choice is made once, at first use. */
#include "distrelax_kernel.h"
#include "column_kernel.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define DISTRELAX_X86 1
#endif

namespace {

/* -1: not chosen yet; otherwise a RelaxPath. */
std::atomic<int> activePath(-1);

#if DISTRELAX_X86
bool cpuHasSse2()
{
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    return (edx & bit_SSE2) != 0;
}

bool cpuHasAvx2()
{
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    if (!(ecx & bit_OSXSAVE) || !(ecx & bit_AVX))
        return false;
    /* The OS must save the upper halves of the ymm registers. */
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    (void)hi;
    if ((lo & 6u) != 6u)
        return false;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        return false;
    return (ebx & bit_AVX2) != 0;
}
#endif

bool pathSupported(RelaxPath path)
{
    switch (path) {
    case relaxPathPortable:
        return true;
#if DISTRELAX_X86
    case relaxPathSse2:
        return cpuHasSse2();
    case relaxPathAvx2:
        return cpuHasAvx2();
#endif
#if defined(__aarch64__)
    case relaxPathNeon:
        return true; /* every AArch64 CPU has it */
#endif
    default:
        return false;
    }
}

RelaxPath bestPath()
{
    if (pathSupported(relaxPathNeon))
        return relaxPathNeon;
    if (pathSupported(relaxPathAvx2))
        return relaxPathAvx2;
    if (pathSupported(relaxPathSse2))
        return relaxPathSse2;
    return relaxPathPortable;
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

int relaxForcePath(RelaxPath path)
{
    if (!pathSupported(path))
        return 0;
    activePath.store(path, std::memory_order_relaxed);
    return 1;
}

const char *relaxPathName(RelaxPath path)
{
    switch (path) {
    case relaxPathPortable:
        return "portable";
    case relaxPathSse2:
        return "sse2";
    case relaxPathAvx2:
        return "avx2";
    case relaxPathNeon:
        return "neon";
    }
    return "unknown";
}

ColumnKernel activeColumnKernel()
{
    switch (relaxActivePath()) {
#if DISTRELAX_X86
    case relaxPathSse2:
        return relaxColumnsSse2;
    case relaxPathAvx2:
        return relaxColumnsAvx2;
#endif
#if defined(__aarch64__)
    case relaxPathNeon:
        return relaxColumnsNeon;
#endif
    default:
        return relaxColumnsPortable;
    }
}
