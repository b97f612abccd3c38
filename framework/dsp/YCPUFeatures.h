#pragma once

#include <cstdint>

// Processor feature flags from CPUID function 1. Written once at load by
// YDetectCPUFeatures (and by the start-up probe of this library), read
// without synchronisation afterwards. Tests may set them to force a path.
extern bool YCPUHasSSE;    // EDX bit 25
extern bool YCPUHasSSE2;   // EDX bit 26
extern bool YCPUHasSSE3;   // ECX bit 0
extern bool YCPUHasSSSE3;  // ECX bit 9
extern bool YCPUHasSSE41;  // ECX bit 19
extern bool YCPUHasSSE42;  // ECX bit 20

// The ECX and EDX words of CPUID function 1 (0 where CPUID is unavailable).
uint32_t YCPUIDFeaturesECX();
uint32_t YCPUIDFeaturesEDX();

// Reads the two words and stores the six flags.
void YDetectCPUFeatures();

// Whether the processor and the system (its saved register state) run AVX.
// A function, so that flags of other translation units may be initialised
// from it during static initialisation.
bool YProbeAVX();
// Whether it runs AVX and fused multiply-adds (CPUID function 1, ECX bit 12).
bool YProbeFMA();
// Whether it runs those and AVX-512 Foundation (with the system's saved
// state of the wider registers).
bool YProbeAVX512();
