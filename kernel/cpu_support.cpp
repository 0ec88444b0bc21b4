/* Which x86 code paths the CPU and the operating system support. */
#include "cpu_support.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif
#if defined(__APPLE__)
#include <stdio.h>
#include <sys/sysctl.h>
#endif

namespace {

/* The CPUID bits (Intel's Software Developer's Manual, volume 2A). */
const uint32_t leaf1EdxSse2 = 1u << 26;
const uint32_t leaf1EcxOsxsave = 1u << 27;
const uint32_t leaf1EcxAvx = 1u << 28;
const uint32_t leaf7EbxAvx2 = 1u << 5;
const uint32_t leaf7EbxAvx512f = 1u << 16;
const uint32_t leaf7EbxAvx512dq = 1u << 17;

/* XCR0: the SSE and AVX states (the ymm registers' upper halves). */
const uint32_t ymmStates = 0x6u;
/* And the opmask registers, the upper halves of zmm0-15 and zmm16-31. */
const uint32_t zmmStates = ymmStates | 0xE0u;

bool has(uint32_t word, uint32_t bits) { return (word & bits) == bits; }

/* The CPU has AVX and the OS saves the register states `states` on a
 * switch. */
bool osSavesVectorState(const X86Facts &facts, uint32_t states)
{
    return has(facts.leaf1Ecx, leaf1EcxOsxsave | leaf1EcxAvx) && has(facts.xcr0, states);
}

/* macOS before 12.2 did not preserve the AVX-512 mask registers in some
 * cases. */
bool macOSKeepsAvx512State(const X86Facts &facts)
{
    return facts.macReportsAvx512
           && (facts.macMajor > 12 || (facts.macMajor == 12 && facts.macMinor >= 2));
}

} // namespace

bool x86RunsSse2(const X86Facts &facts)
{
    return has(facts.leaf1Edx, leaf1EdxSse2);
}

bool x86RunsAvx2(const X86Facts &facts)
{
    return osSavesVectorState(facts, ymmStates) && has(facts.leaf7Ebx, leaf7EbxAvx2);
}

bool x86RunsAvx512(const X86Facts &facts)
{
    if (!has(facts.leaf7Ebx, leaf7EbxAvx512f | leaf7EbxAvx512dq))
        return false;
    if (facts.macOS)
        return osSavesVectorState(facts, ymmStates) && macOSKeepsAvx512State(facts);
    return osSavesVectorState(facts, zmmStates);
}

#if defined(__x86_64__) || defined(__i386__)

namespace {

#if defined(__APPLE__)
bool sysctlFlag(const char *name)
{
    int value = 0;
    size_t size = sizeof value;
    return sysctlbyname(name, &value, &size, nullptr, 0) == 0 && value != 0;
}

/* kern.osproductversion ("12.2.1") is there from macOS 10.13.4 on; an
 * older system reads as 0.0. */
void macOSRelease(int32_t *major, int32_t *minor)
{
    char text[32] = {0};
    size_t size = sizeof text - 1;
    int a = 0, b = 0;
    if (sysctlbyname("kern.osproductversion", text, &size, nullptr, 0) == 0
        && sscanf(text, "%d.%d", &a, &b) >= 1) {
        *major = a;
        *minor = b;
    }
}
#endif

} // namespace

X86Facts currentX86Facts()
{
    X86Facts facts = {};
    unsigned eax, ebx, ecx, edx;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        facts.leaf1Ecx = ecx;
        facts.leaf1Edx = edx;
    }
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        facts.leaf7Ebx = ebx;
    if (has(facts.leaf1Ecx, leaf1EcxOsxsave)) {
        unsigned lo, hi;
        __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        (void)hi;
        facts.xcr0 = lo;
    }
#if defined(__APPLE__)
    facts.macOS = true;
    facts.macReportsAvx512 =
        sysctlFlag("hw.optional.avx512f") && sysctlFlag("hw.optional.avx512dq");
    macOSRelease(&facts.macMajor, &facts.macMinor);
#endif
    return facts;
}

#endif
