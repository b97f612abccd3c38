/*
 * Turns RIFF WAVE files into planar floats and back. Both directions work on a whole file held in
 * memory: YReadWav parses the bytes that YReadFileBytes loads, and YWriteWav builds the complete
 * image before YWriteFileBytes touches the disk. Multi-byte fields are split and assembled byte by
 * byte, so the machine's alignment rules and byte order don't affect them. The public functions
 * report failure by returning false with a message in error, and leave error alone on success.
 */
#include "tools/yhost/YHostWav.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 64;
constexpr int kMinSampleRate = 1;
constexpr int kMaxSampleRate = 1536000;
// Files above this size are refused rather than read into memory.
constexpr std::uint64_t kMaxFileBytes = std::uint64_t(1) << 31;

// Little-endian. The top byte is made unsigned first because shifting a value of 128 or more left
// by 24 would overflow int. Bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t Read32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t Read16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Put16(std::vector<unsigned char>& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool YReadFileBytes(const std::string& path, std::vector<unsigned char>& bytes, std::string& error)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open \"" + path + "\"";
        return false;
    }
    // The file was opened at its end, so the position is its size; tellg gives -1 on failure,
    // which the test for negatives catches before the cast to unsigned.
    std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxFileBytes) {
        error = "\"" + path + "\" is too large";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    // An empty file skips the read and succeeds with an empty vector.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read \"" + path + "\"";
        return false;
    }
    return true;
}

bool YWriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error)
{
    std::string temporary = path + ".tmp";
    {
        // The inner scope closes the stream before the rename, which Windows refuses for a file
        // that is still open.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out)
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing here brings out errors that buffering would otherwise hold back until the
        // close, such as a full disk.
        if (!out || !out.flush()) {
            out.close();
            std::remove(temporary.c_str());
            error = "cannot write \"" + path + "\"";
            return false;
        }
    }
    std::remove(path.c_str());  // rename does not replace on every platform
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot replace \"" + path + "\"";
        return false;
    }
    return true;
}

bool YReadWav(const std::string& path, YHostAudio& audio, std::string& error)
{
    std::vector<unsigned char> file;
    if (!YReadFileBytes(path, file, error))
        return false;
    auto bad = [&](const char* why) {
        error = "\"" + path + "\" is not a usable WAV file: " + why;
        return false;
    };
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return bad("no RIFF WAVE header");
    std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    bool haveFormat = false;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    // Walks the chunks, each a 4-byte tag and a 4-byte size ahead of its body. The loop condition
    // guarantees a full chunk header, so available can't wrap below zero. The walk stops at the
    // data chunk, so the format chunk has to come first.
    for (std::size_t at = 12; at + 8 <= file.size();) {
        std::uint32_t size = Read32(&file[at + 4]);
        std::size_t body = at + 8;
        std::size_t available = file.size() - body;
        if (std::memcmp(&file[at], "fmt ", 4) == 0) {
            if (size < 16 || size > available)
                return bad("short format chunk");
            format = Read16(&file[body]);
            channels = Read16(&file[body + 2]);
            rate = Read32(&file[body + 4]);
            blockAlign = Read16(&file[body + 12]);
            bits = Read16(&file[body + 14]);
            if (format == kFormatExtensible) {
                if (size < 40)
                    return bad("short extensible format chunk");
                format = Read16(&file[body + 24]);  // the sub-format's first two bytes
            }
            haveFormat = true;
        } else if (std::memcmp(&file[at], "data", 4) == 0) {
            data = &file[body];
            dataSize = size <= available ? size : available;  // a truncated file keeps what it has
            break;
        }
        if (size > available)
            break;
        // Chunk bodies are padded to an even length that size doesn't count: a size of 5 advances
        // by 6.
        at = body + size + (size & 1);
    }
    if (!haveFormat)
        return bad("no format chunk");
    if (data == nullptr)
        return bad("no data chunk");
    if (channels < 1 || channels > kMaxChannels)
        return bad("unsupported channel count");
    if (rate < kMinSampleRate || rate > kMaxSampleRate)
        return bad("unsupported sample rate");
    bool pcm16 = format == kFormatPcm && bits == 16, pcm24 = format == kFormatPcm && bits == 24;
    bool float32 = format == kFormatFloat && bits == 32;
    if (!pcm16 && !pcm24 && !float32)
        return bad("only 16- and 24-bit PCM and 32-bit float samples are supported");
    std::size_t bytesPerSample = bits / 8;
    // Stereo 24-bit needs 3 * 2 = 6 here. Having passed, blockAlign is also known to be nonzero
    // for the division below.
    if (blockAlign != bytesPerSample * channels)
        return bad("inconsistent block alignment");
    // Rounds down, so a partial last frame is dropped: 1003 bytes at 4 per frame make 250 frames.
    std::size_t frames = dataSize / blockAlign;
    // audio is first written here, after the last check, so a refused file leaves the caller's
    // buffers as they were.
    audio.sampleRate = static_cast<int>(rate);
    audio.channels.assign(channels, std::vector<float>(frames));
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < channels; ++c) {
            const unsigned char* p = data + i * blockAlign + c * bytesPerSample;
            float value;
            if (pcm16)
                value = static_cast<std::int16_t>(Read16(p)) / 32768.0f;
            else if (pcm24) {
                // Sign-extends 24 bits by hand: FF FF FF reads as 16777215, and taking off
                // 16777216 gives -1.
                std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
                if (v & 0x800000)
                    v -= 0x1000000;
                value = static_cast<float>(v / 8388608.0);
            } else {
                std::uint32_t raw = Read32(p);
                std::memcpy(&value, &raw, 4);
            }
            audio.channels[c][i] = value;
        }
    return true;
}

// Frames() is the first channel's length, so the other channels must hold at least as many
// samples.
bool YWriteWav(const std::string& path, const YHostAudio& audio, YHostSampleFormat format, std::string& error)
{
    const int channels = audio.Channels();
    if (channels < 1 || channels > kMaxChannels) {
        error = "cannot write \"" + path + "\": unsupported channel count";
        return false;
    }
    const std::uint32_t bytesPerSample = format == YHostSampleFormat::Pcm16 ? 2 : format == YHostSampleFormat::Pcm24 ? 3 : 4;
    const std::uint64_t frames = static_cast<std::uint64_t>(audio.Frames());
    const std::uint64_t dataSize = frames * channels * bytesPerSample;
    // Staying at or below 2 GiB also keeps 36 + dataSize within the 32-bit RIFF size.
    if (dataSize > kMaxFileBytes) {
        error = "cannot write \"" + path + "\": too long for a WAV file";
        return false;
    }
    std::vector<unsigned char> out;
    out.reserve(44 + static_cast<std::size_t>(dataSize));
    PutTag(out, "RIFF");
    // 36 is what follows this field ahead of the samples: 4 for WAVE, 24 for the format chunk and
    // 8 for the data header.
    Put32(out, static_cast<std::uint32_t>(36 + dataSize));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, format == YHostSampleFormat::Float32 ? kFormatFloat : kFormatPcm);
    Put16(out, static_cast<std::uint32_t>(channels));
    Put32(out, static_cast<std::uint32_t>(audio.sampleRate));
    Put32(out, static_cast<std::uint32_t>(audio.sampleRate) * channels * bytesPerSample);
    Put16(out, channels * bytesPerSample);
    Put16(out, bytesPerSample * 8);
    PutTag(out, "data");
    Put32(out, static_cast<std::uint32_t>(dataSize));
    for (std::uint64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            float v = audio.channels[static_cast<std::size_t>(c)][i];
            if (format == YHostSampleFormat::Float32) {
                std::uint32_t raw;
                std::memcpy(&raw, &v, 4);
                Put32(out, raw);
                continue;
            }
            double scale = format == YHostSampleFormat::Pcm16 ? 32768.0 : 8388608.0;
            // Infinities and NaN become silence, since they have no integer value to cast to.
            double s = std::isfinite(v) ? std::nearbyint(v * scale) : 0.0;
            // The positive limit is one step short of scale: at 16 bits 1.0 scales to 32768 and is
            // held at 32767, while -1.0 reaches -32768 exactly.
            s = s < -scale ? -scale : s > scale - 1 ? scale - 1 : s;
            std::int32_t q = static_cast<std::int32_t>(s);
            out.push_back(static_cast<unsigned char>(q));
            out.push_back(static_cast<unsigned char>(q >> 8));
            if (format == YHostSampleFormat::Pcm24)
                out.push_back(static_cast<unsigned char>(q >> 16));
        }
    return YWriteFileBytes(path, out, error);
}
