#pragma once

#include "tools/yhost/YHostWav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

// A stereo test input at 48 kHz: a sine of amplitude 0.5 advancing by step
// radians a sample on the left, a ramp from -0.25 over period samples on
// the right; written to path as 32-bit float.
inline YHostAudio YWriteTestSignal(const std::string& path, long long frames, double step, int period)
{
    YHostAudio audio;
    audio.sampleRate = 48000;
    audio.channels.assign(2, std::vector<float>(static_cast<std::size_t>(frames)));
    for (long long i = 0; i < frames; ++i) {
        audio.channels[0][i] = static_cast<float>(0.5 * std::sin(step * static_cast<double>(i)));
        audio.channels[1][i] = static_cast<float>((i % period) / (2.0 * period) - 0.25);
    }
    std::string error;
    EXPECT_TRUE(YWriteWav(path, audio, YHostSampleFormat::Float32, error)) << error;
    return audio;
}

// A WAV file read back; a failure to read fails the test.
inline YHostAudio YReadTestWav(const std::string& path)
{
    YHostAudio audio;
    std::string error;
    EXPECT_TRUE(YReadWav(path, audio, error)) << error;
    return audio;
}
