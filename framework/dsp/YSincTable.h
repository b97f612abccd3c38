#pragma once

#include <array>
#include <cstdint>

namespace YAudioFilters {

// The kernel of the 37-point windowed-sinc read of the delay lines: entry k
// is h(k / 128) for distances 0 to 19.2421875 samples. A low-pass sinc with
// zero crossings every 1.2026882 samples (cut-off 0.8314707 of the Nyquist
// frequency) under a Kaiser window that ends at exactly 0, normalised to
// unit area (twice the sum less the first entry, over 128, is 1). Built at
// compile time into read-only data.
constexpr int32_t SincStepsPerSample = 128;
constexpr int32_t SincHalfTaps = 18;
constexpr int32_t SincTableSize = 2464;
constexpr double SincZeroSpacing = 1.2026882;

extern const std::array<double, SincTableSize> SincTable;

}  // namespace YAudioFilters
