#pragma once

// The equalizer's setting of its peer benchmarks (every band active: a low
// shelf, four peaks, a high shelf) and x42 fil4's ports at it.

#include "framework/dsp/YAudioFilters.h"

#include <cstdint>
#include <map>
#include <string>

constexpr const char* kQuindlePeerUri = "http://gareus.org/oss/lv2/fil4#stereo";
// Octave bandwidth of the peer's sections beside our Q: a one-octave band
// has Q 1.41.
constexpr double kQuindleQ = 1.41;
constexpr double kQuindleBandwidthOctaves = 1.0;
constexpr double kQuindleShelfQ = 0.7071;

struct YQuindlePeerBand {
    int32_t type;
    double hertz, gainDb;
    // The peer's ports of the same band: frequency, gain and (empty for
    // none) bandwidth.
    const char *frequencyPort, *gainPort, *bandwidthPort;
};

inline constexpr YQuindlePeerBand kQuindlePeerBands[] = {
    {YAudioFilters::LowShelf, 80, 3, "LSfreq", "LSgain", nullptr},
    {YAudioFilters::Peak, 250, -4, "freq1", "gain1", "q1"},
    {YAudioFilters::Peak, 1000, 6, "freq2", "gain2", "q2"},
    {YAudioFilters::Peak, 2500, -3, "freq3", "gain3", "q3"},
    {YAudioFilters::Peak, 5000, 4, "freq4", "gain4", "q4"},
    {YAudioFilters::HighShelf, 8000, 2, "HSfreq", "HSgain", nullptr},
};

inline double YQuindlePeerQ(const YQuindlePeerBand& b) { return b.type == YAudioFilters::Peak ? kQuindleQ : kQuindleShelfQ; }

// The peer's control ports at the bands.
inline std::map<std::string, float> YQuindlePeerSettings()
{
    std::map<std::string, float> settings;
    for (const YQuindlePeerBand& b : kQuindlePeerBands) {
        settings[b.frequencyPort] = static_cast<float>(b.hertz);
        settings[b.gainPort] = static_cast<float>(b.gainDb);
        if (b.bandwidthPort != nullptr)
            settings[b.bandwidthPort] = static_cast<float>(kQuindleBandwidthOctaves);
    }
    return settings;
}
