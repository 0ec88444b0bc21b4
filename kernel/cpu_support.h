/* Internal to the kernel: whether the CPU and its operating system let an
 * x86 code path run, decided from facts gathered once (CPUID, XCR0 and,
 * on macOS, what the system reports), so that the tests can give the
 * decision any facts. dispatch.cpp asks it for the machine it runs on. */
#ifndef DISTRELAX_CPU_SUPPORT_H
#define DISTRELAX_CPU_SUPPORT_H

#include <stdint.h>

struct X86Facts {
    uint32_t leaf1Ecx, leaf1Edx; /* CPUID leaf 1 */
    uint32_t leaf7Ebx;           /* CPUID leaf 7, subleaf 0 (0 where there is none) */
    uint32_t xcr0;               /* XGETBV 0, read only where leaf 1 has OSXSAVE */
    /* macOS turns a thread's AVX-512 state on when the thread first uses
     * it, so XCR0 says nothing of it there; the system says instead. */
    bool macOS;
    bool macReportsAvx512; /* sysctl hw.optional.avx512f and hw.optional.avx512dq */
    int32_t macMajor, macMinor; /* the macOS release: 12 and 2 for 12.2 */
};

bool x86RunsSse2(const X86Facts &facts);
bool x86RunsAvx2(const X86Facts &facts);
/* AVX-512 Foundation and DQ (the bitwise operations on doubles and the
 * moves between masks and vectors). */
bool x86RunsAvx512(const X86Facts &facts);

#if defined(__x86_64__) || defined(__i386__)
/* The facts of the machine this runs on. */
X86Facts currentX86Facts();
#endif

#endif
