/* Which x86 paths the decision allows, for facts of machines the tests
 * cannot run on: a CPU whose OS does not save the zmm state, macOS with
 * its lazily enabled AVX-512 state before and after 12.2. */
#include <gtest/gtest.h>

#include "cpu_support.h"

namespace {

/* CPUID leaf 1 ECX: OSXSAVE and AVX; EDX: SSE2. Leaf 7 EBX: AVX2,
 * AVX512F, AVX512DQ. */
const uint32_t osxsaveAvx = (1u << 27) | (1u << 28);
const uint32_t sse2 = 1u << 26;
const uint32_t avx2 = 1u << 5;
const uint32_t avx512 = avx2 | (1u << 16) | (1u << 17);
const uint32_t avx512fOnly = avx2 | (1u << 16);

struct SupportCase {
    const char *name;
    X86Facts facts;
    bool sse2, avx2, avx512;
};

TEST(CpuSupport, PathsFollowTheCpuAndTheOperatingSystem)
{
    const SupportCase cases[] = {
        {"Linux, AVX-512 CPU, zmm state saved", {osxsaveAvx, sse2, avx512, 0xE7, false, false, 0, 0},
         true, true, true},
        {"Linux, AVX-512 CPU, only the ymm state saved", {osxsaveAvx, sse2, avx512, 0x07, false, false, 0, 0},
         true, true, false},
        {"AVX-512 F without DQ", {osxsaveAvx, sse2, avx512fOnly, 0xE7, false, false, 0, 0},
         true, true, false},
        {"the OS has not enabled XSAVE", {1u << 28, sse2, avx512, 0, false, false, 0, 0}, true, false, false},
        {"an SSE2 CPU", {0, sse2, 0, 0, false, false, 0, 0}, true, false, false},
        {"no SSE2", {0, 0, 0, 0, false, false, 0, 0}, false, false, false},
        /* macOS: XCR0 shows no zmm state until the thread has used it. */
        {"macOS 12.2, AVX-512 reported", {osxsaveAvx, sse2, avx512, 0x07, true, true, 12, 2},
         true, true, true},
        {"macOS 13.0, AVX-512 reported", {osxsaveAvx, sse2, avx512, 0x07, true, true, 13, 0},
         true, true, true},
        {"macOS 12.1, AVX-512 reported", {osxsaveAvx, sse2, avx512, 0x07, true, true, 12, 1},
         true, true, false},
        {"macOS 11.7, AVX-512 reported", {osxsaveAvx, sse2, avx512, 0x07, true, true, 11, 7},
         true, true, false},
        {"macOS 14.0, AVX-512 not reported", {osxsaveAvx, sse2, avx512, 0xE7, true, false, 14, 0},
         true, true, false},
        {"macOS 14.0, reported but the CPU lacks DQ", {osxsaveAvx, sse2, avx512fOnly, 0x07, true, true, 14, 0},
         true, true, false},
        {"macOS release unknown", {osxsaveAvx, sse2, avx512, 0x07, true, true, 0, 0}, true, true, false},
    };
    for (const SupportCase &k : cases) {
        EXPECT_EQ(x86RunsSse2(k.facts), k.sse2) << k.name;
        EXPECT_EQ(x86RunsAvx2(k.facts), k.avx2) << k.name;
        EXPECT_EQ(x86RunsAvx512(k.facts), k.avx512) << k.name;
    }
}

} // namespace
