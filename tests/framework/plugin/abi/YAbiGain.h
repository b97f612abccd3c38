// The test plug-in's format-neutral part: one gain parameter, a state chunk,
// and notes that mute the output while they are held (sample-accurate), which
// makes event placement visible in the audio. Received notes are echoed to
// the MIDI output. 2 inputs, 2 outputs.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace YAbiTest {

inline constexpr char kProductName[] = "YAbiGain";
inline constexpr char kVendorName[] = "YLibrary tests";
inline constexpr char kParameterName[] = "Gain";
inline constexpr int kChannels = 2;
// Normalized 0.5 is unity: the output factor is twice the value.
inline constexpr float kDefaultGain = 0.5f;
inline constexpr float kGainRange = 2.0f;
// Chunk: "YAG1" then the gain as a little-endian IEEE float.
inline constexpr char kChunkMagic[4] = {'Y', 'A', 'G', '1'};
inline constexpr std::size_t kChunkSize = 8;
inline constexpr int kMaxBlockNotes = 256;

struct YAbiNote {
    int frame;
    bool on;
    std::uint8_t channel;
    std::uint8_t pitch;
    std::uint8_t velocity;
};

class YAbiGain {
public:
    float GetGain() const { return gain.load(); }
    void SetGain(double value) { gain.store(static_cast<float>(std::clamp(value, 0.0, 1.0))); }

    void EncodeChunk(std::uint8_t out[kChunkSize]) const
    {
        std::memcpy(out, kChunkMagic, 4);
        std::uint32_t bits;
        float value = gain.load();
        std::memcpy(&bits, &value, 4);
        for (int i = 0; i < 4; ++i)
            out[4 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    // Leaves the gain untouched unless the chunk is exactly one of ours with
    // a value in range.
    bool DecodeChunk(const void* data, std::size_t size)
    {
        if (data == nullptr || size != kChunkSize || std::memcmp(data, kChunkMagic, 4) != 0)
            return false;
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>(bytes[4 + i]) << (8 * i);
        float value;
        std::memcpy(&value, &bits, 4);
        if (!(value >= 0.0f && value <= 1.0f))
            return false;
        gain.store(value);
        return true;
    }

    // Queues a note of the coming block (audio thread); notes beyond the
    // block's capacity are dropped.
    void AddNote(const YAbiNote& note)
    {
        if (noteCount < kMaxBlockNotes)
            notes[noteCount++] = note;
    }
    int GetNoteCount() const { return noteCount; }
    const YAbiNote& GetNote(int index) const { return notes[index]; }

    // in may be null (silence) and may equal out. Consumes the queued notes.
    void Process(const float* const* in, float* const* out, int frames)
    {
        std::sort(notes, notes + noteCount, [](const YAbiNote& a, const YAbiNote& b) { return a.frame < b.frame; });
        float factor = kGainRange * gain.load();
        int next = 0;
        for (int start = 0; start < frames;) {
            while (next < noteCount && notes[next].frame <= start) {
                held += notes[next].on ? 1 : (held > 0 ? -1 : 0);
                ++next;
            }
            int end = next < noteCount ? std::min(frames, std::max(start + 1, notes[next].frame)) : frames;
            float f = held > 0 ? 0.0f : factor;
            for (int c = 0; c < kChannels; ++c) {
                const float* x = in != nullptr ? in[c] : nullptr;
                float* y = out[c];
                for (int i = start; i < end; ++i)
                    y[i] = x != nullptr ? x[i] * f : 0.0f;
            }
            start = end;
        }
        noteCount = 0;
    }

private:
    std::atomic<float> gain{kDefaultGain};
    YAbiNote notes[kMaxBlockNotes]{};
    int noteCount = 0;
    int held = 0;  // notes currently held (audio thread)
};

}  // namespace YAbiTest
