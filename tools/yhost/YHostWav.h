// The host's audio files: RIFF WAVE with 16- or 24-bit PCM or 32-bit float
// samples, read whole into planar float buffers.
#pragma once

#include <string>
#include <vector>

struct YHostAudio {
    int sampleRate = 44100;
    std::vector<std::vector<float>> channels;

    int Channels() const { return static_cast<int>(channels.size()); }
    long long Frames() const { return channels.empty() ? 0 : static_cast<long long>(channels[0].size()); }
};

enum class YHostSampleFormat { Pcm16, Pcm24, Float32 };

// False with a message on a missing, unreadable or malformed file.
bool YReadWav(const std::string& path, YHostAudio& audio, std::string& error);

// Writes through a temporary file renamed over the target, so a failed write
// leaves a previous file in place. PCM samples are clipped to full scale.
bool YWriteWav(const std::string& path, const YHostAudio& audio, YHostSampleFormat format, std::string& error);

// Reads or replaces a whole file (the replacement as above).
bool YReadFileBytes(const std::string& path, std::vector<unsigned char>& bytes, std::string& error);
bool YWriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error);
