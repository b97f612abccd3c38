#pragma once

#include "framework/core/YColor.h"
#include "framework/core/YSynchronizer.h"

#include <cstdint>

// Process-wide objects of the module layer, built at static set-up in this
// order (each registering its tear-down when it is built, so tear-down runs
// in reverse): the decimal logarithms of the audible range bounds, the
// standard colour table, the parameter lock, the global lock, the code-page
// codecs with their registry, and the clock reading that seeds the random
// generators. They outlive every module: destroying and re-creating the
// module leaves them as they are.

// log10 (20) and log10 (20000).
double YAudibleLogMinimum();
double YAudibleLogMaximum();

constexpr int32_t YStandardColorCount = 10;
// Ten opaque colours made from hue, saturation and value.
const YColor& YStandardColor(int32_t index);

// The lock around the plug-in model's parameter and multiparameter changes.
YLock& YParameterLock();

// The system millisecond clock reading taken at load.
uint32_t YRandomSeed();

// Builds every object above now (in order) when static set-up has not yet
// done so; later calls do nothing.
void YBuildStaticObjects();
