/*
 * Finds out which SIMD instruction sets the processor offers. The SSE flags are filled once during
 * static initialisation, and again whenever YDetectCPUFeatures is called, from the CPUID feature
 * words; the AVX, FMA and AVX-512 probes store nothing and ask anew on each call. On other
 * architectures all of them report false.
 */
#include "framework/dsp/YCPUFeatures.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define Y_HAVE_CPUID 1
#endif

bool YCPUHasSSE = false;
bool YCPUHasSSE2 = false;
bool YCPUHasSSE3 = false;
bool YCPUHasSSSE3 = false;
bool YCPUHasSSE41 = false;
bool YCPUHasSSE42 = false;

namespace {

constexpr uint32_t kFeatureLeaf = 1;
constexpr uint32_t kEdxSSE = 1u << 25;
constexpr uint32_t kEdxSSE2 = 1u << 26;
constexpr uint32_t kEcxSSE3 = 1u << 0;
constexpr uint32_t kEcxSSSE3 = 1u << 9;
constexpr uint32_t kEcxSSE41 = 1u << 19;
constexpr uint32_t kEcxSSE42 = 1u << 20;
constexpr uint32_t kEcxFMA = 1u << 12;

struct FeatureWords
{
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

FeatureWords ReadFeatureWords()
{
    FeatureWords words;
#ifdef Y_HAVE_CPUID
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // A return of 0 means the leaf is not supported; both words then stay 0 and every SSE flag
    // becomes false.
    if (__get_cpuid(kFeatureLeaf, &eax, &ebx, &ecx, &edx) != 0) {
        words.ecx = ecx;
        words.edx = edx;
    }
#endif
    return words;
}

// Probes during static initialisation, so the flags are set before main even
// where no module load notification calls YDetectCPUFeatures.
struct StartupProbe
{
    StartupProbe() { YDetectCPUFeatures(); }
};
// Static initialisers in other translation units may run before this one and would still see the
// flags as false.
StartupProbe gStartupProbe;

}  // namespace

uint32_t YCPUIDFeaturesECX() { return ReadFeatureWords().ecx; }
uint32_t YCPUIDFeaturesEDX() { return ReadFeatureWords().edx; }

void YDetectCPUFeatures()
{
    const uint32_t ecx = YCPUIDFeaturesECX();
    const uint32_t edx = YCPUIDFeaturesEDX();
    YCPUHasSSE = (edx & kEdxSSE) != 0;
    YCPUHasSSE2 = (edx & kEdxSSE2) != 0;
    YCPUHasSSE3 = (ecx & kEcxSSE3) != 0;
    YCPUHasSSSE3 = (ecx & kEcxSSSE3) != 0;
    YCPUHasSSE41 = (ecx & kEcxSSE41) != 0;
    YCPUHasSSE42 = (ecx & kEcxSSE42) != 0;
}

bool YProbeAVX()
{
#if (defined(__i386__) || defined(__x86_64__)) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
#else
    return false;
#endif
}

// The CPUID bit tells only that the processor has FMA. Its instructions use the AVX registers, so
// AVX has to be usable as well.
bool YProbeFMA() { return YProbeAVX() && (YCPUIDFeaturesECX() & kEcxFMA) != 0; }

bool YProbeAVX512()
{
#if (defined(__i386__) || defined(__x86_64__)) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    // Covers the foundation subset only; code that needs other AVX-512 extensions must test for
    // them itself.
    return YProbeFMA() && __builtin_cpu_supports("avx512f") != 0;
#else
    return false;
#endif
}
