// The host's WAV reader and writer against hand-made files.
#include "tools/yhost/YHostWav.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

namespace {

// Checks the WAV reader on byte arrays built in memory, and the writer by reading its own files
// back. The Put helpers append fields to a byte vector, MakeWav joins them into a whole file, and
// ReadBytes stores such a file in the scratch directory before YReadWav opens it, so the reader
// works on real files. No two tests share a file name, so they do not depend on the order they run
// in.
std::string Scratch(const std::string& name) { return std::string(Y_HOST_TEST_SCRATCH) + "/wav-" + name; }

// Low byte first, as RIFF stores integers; the casts drop whatever lies above the low 16 bits.
void Put16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
// The length is passed in and not taken from the text, so a caller can include the literal's
// closing zero as a byte of the file.
void PutText(std::vector<unsigned char>& out, const char* text, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(static_cast<unsigned char>(text[i]));
}
// Low half first: 48000 is 0xBB80 and goes out as 80 BB 00 00.
void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A RIFF WAVE file with one fmt chunk (an extra odd-sized chunk first) and
// the given data bytes; dataSize may claim more than there is.
std::vector<unsigned char> MakeWav(unsigned format, unsigned channels, unsigned bits,
                                   const std::vector<unsigned char>& data, std::uint32_t dataSize)
{
    std::vector<unsigned char> out;
    PutText(out, "RIFF", 4);
    Put32(out, 0);  // readers must not depend on the RIFF size
    PutText(out, "WAVELIST", 8);
    // The size leaves out the pad byte. A reader that skips three bytes and not four would look
    // for the fmt chunk one byte early.
    Put32(out, 3);
    PutText(out, "abc", 4);  // with the pad byte
    PutText(out, "fmt ", 4);
    Put32(out, 16);
    Put16(out, format);
    Put16(out, channels);
    Put32(out, 48000);
    // Bytes a second, then bytes a frame: 16-bit stereo gives 192000 and 4.
    Put32(out, 48000 * channels * bits / 8);
    Put16(out, channels * bits / 8);
    Put16(out, bits);
    PutText(out, "data", 4);
    // Written as the caller gave it, not taken from data.size(), so a test can announce more bytes
    // than follow.
    Put32(out, dataSize);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

bool ReadBytes(const std::vector<unsigned char>& file, YHostAudio& audio, std::string& error, const std::string& name)
{
    std::string path = Scratch(name);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a bool.
    EXPECT_TRUE(YWriteFileBytes(path, file, error)) << error;
    return YReadWav(path, audio, error);
}

TEST(YHostWavTest, ReadsEachSampleFormat)
{
    YHostAudio audio;
    std::string error;
    // 16-bit stereo: one frame of 0.5 and -1.
    ASSERT_TRUE(ReadBytes(MakeWav(1, 2, 16, {0x00, 0x40, 0x00, 0x80}, 4), audio, error, "16.wav")) << error;
    ASSERT_EQ(audio.Channels(), 2);
    ASSERT_EQ(audio.Frames(), 1);
    EXPECT_EQ(audio.sampleRate, 48000);
    // Bytes 00 40 are 0x4000, and 16384 / 32768 is 0.5; bytes 00 80 are -32768, which gives -1.
    // Both are exact in float, so plain equality holds.
    EXPECT_EQ(audio.channels[0][0], 0.5f);
    EXPECT_EQ(audio.channels[1][0], -1.0f);
    // 24-bit mono: 0.5, then the smallest negative step.
    ASSERT_TRUE(ReadBytes(MakeWav(1, 1, 24, {0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF}, 6), audio, error, "24.wav"));
    ASSERT_EQ(audio.Frames(), 2);
    EXPECT_EQ(audio.channels[0][0], 0.5f);
    // FF FF FF is -1 only when the sign is extended from 24 bits; read as unsigned it would come
    // out just below 2.
    EXPECT_EQ(audio.channels[0][1], static_cast<float>(-1.0 / 8388608.0));
    // 32-bit float mono: 0.25.
    float quarter = 0.25f;
    std::vector<unsigned char> raw(4);
    std::memcpy(raw.data(), &quarter, 4);
    ASSERT_TRUE(ReadBytes(MakeWav(3, 1, 32, raw, 4), audio, error, "f32.wav"));
    EXPECT_EQ(audio.channels[0][0], 0.25f);
}

TEST(YHostWavTest, ATruncatedDataChunkKeepsItsWholeFrames)
{
    YHostAudio audio;
    std::string error;
    // Five bytes hold one 4-byte frame and a stray byte, while the header claims 400 bytes, or 100
    // frames.
    ASSERT_TRUE(ReadBytes(MakeWav(1, 2, 16, {1, 0, 2, 0, 3}, 400), audio, error, "short.wav")) << error;
    EXPECT_EQ(audio.Frames(), 1);
}

TEST(YHostWavTest, RefusesWhatItCannotRead)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
    } cases[] = {
        {"empty", {}},
        {"not-riff", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"8-bit", MakeWav(1, 1, 8, {0x80}, 1)},
        {"32-bit-pcm", MakeWav(1, 1, 32, {0, 0, 0, 0}, 4)},
        {"no-channels", MakeWav(1, 0, 16, {0, 0}, 2)},
        {"no-data", [] {
             // Cuts off the data chunk's id and size, the last 8 bytes, which leaves a good fmt
             // chunk with nothing after it.
             std::vector<unsigned char> file = MakeWav(1, 1, 16, {}, 0);
             file.resize(file.size() - 8);
             return file;
         }()},
    };
    for (const Case& c : cases) {
        YHostAudio audio;
        std::string error;
        EXPECT_FALSE(ReadBytes(c.file, audio, error, std::string(c.name) + ".wav")) << c.name;
        // A refusal of the content has to mention WAV; a file that is not there is reported as
        // "cannot open" instead, as checked below.
        EXPECT_NE(error.find("WAV"), std::string::npos) << c.name << ": " << error;
    }
    YHostAudio audio;
    std::string error;
    EXPECT_FALSE(YReadWav(Scratch("does-not-exist.wav"), audio, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(YHostWavTest, WritesAndReadsBackEachFormat)
{
    YHostAudio audio;
    audio.sampleRate = 96000;
    // 1.5 and -2 lie outside the PCM range on purpose: float has to keep them, the PCM formats
    // have to clip them.
    audio.channels = {{0.0f, 0.5f, -0.25f, 1.5f}, {-1.0f, 0.125f, 0.75f, -2.0f}};
    struct Case {
        YHostSampleFormat format;
        float tolerance;
        float clip;
    } cases[] = {{YHostSampleFormat::Float32, 0.0f, 0.0f},
                 {YHostSampleFormat::Pcm16, 1.0f / 32768, 32767.0f / 32768},
                 {YHostSampleFormat::Pcm24, 1.0f / 8388608, 8388607.0f / 8388608}};
    for (const Case& c : cases) {
        std::string path = Scratch("round-trip.wav"), error;
        ASSERT_TRUE(YWriteWav(path, audio, c.format, error)) << error;
        YHostAudio back;
        ASSERT_TRUE(YReadWav(path, back, error)) << error;
        EXPECT_EQ(back.sampleRate, 96000);
        ASSERT_EQ(back.Channels(), 2);
        ASSERT_EQ(back.Frames(), 4);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4; ++i) {
                float want = audio.channels[ch][i];
                // The highest PCM value is one step below 1, so 1.5 is expected as 32767 / 32768
                // in 16 bits, while -1 itself can be stored and -2 becomes -1.
                if (c.format != YHostSampleFormat::Float32)
                    want = want > c.clip ? c.clip : want < -1.0f ? -1.0f : want;
                // The tolerance is one step of the format, and zero for float, which must come
                // back exactly.
                EXPECT_NEAR(back.channels[ch][i], want, c.tolerance) << ch << " " << i;
            }
    }
}

TEST(YHostWavTest, AFailedWriteLeavesThePreviousFile)
{
    std::string path = Scratch("kept.wav"), error;
    YHostAudio audio;
    audio.channels = {{0.5f}};
    ASSERT_TRUE(YWriteWav(path, audio, YHostSampleFormat::Float32, error)) << error;
    // A directory now holds the name path + ".tmp", so no file can be written under it and the
    // second write has to fail.
    std::filesystem::create_directories(std::filesystem::u8path(path + ".tmp"));
    audio.channels = {{0.25f}};
    EXPECT_FALSE(YWriteWav(path, audio, YHostSampleFormat::Float32, error));
    // Left in place, the directory would make the first write of the next run fail too. The check
    // above is an EXPECT, so this line is reached even when it fails.
    std::filesystem::remove(std::filesystem::u8path(path + ".tmp"));
    YHostAudio back;
    ASSERT_TRUE(YReadWav(path, back, error)) << error;
    EXPECT_EQ(back.channels[0][0], 0.5f);
}

}  // namespace
