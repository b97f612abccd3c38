// libFuzzer target for the self-extracting footer: the input is the setup
// program's file, the payload window is what lies between the image and a
// valid footer. Beyond no crash: a window is found only behind the magic,
// lies inside the file and reads exactly the bytes in front of the footer;
// the bare image is everything before it (the whole file without a footer).
// links: YInstaller
// corpus: sfx
#include "framework/core/YException.h"
#include "installer/YSfx.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Every byte the stream gives until its end.
std::string ReadAll(YStream& stream, size_t bound)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const int32_t got = stream.Read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
        YFuzzExpect(bytes.size() <= bound, "a stream read past its file");
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    static const std::string path = YFuzzScratchFile("setup.exe");
    YFuzzWriteFile(path, data, size);
    const std::string file(reinterpret_cast<const char*>(data), size);
    YSfx sfx;
    try {
        sfx.Open(YString::YStringCopy8Bit(path.c_str()));
    } catch (const YException&) {
        return 0;
    }
    const bool footer = size >= static_cast<size_t>(YSfx::FooterSize) &&
                        std::memcmp(data + size - YSfx::FooterSize, YSfx::Magic, YSfx::MagicSize) == 0;
    YFuzzExpect(sfx.IsReady() == footer, "a payload window without its footer, or a footer without one");
    size_t imageSize = size;
    if (sfx.IsReady()) {
        const int64_t length = sfx.GetSize();
        YFuzzExpect(length >= 0 && static_cast<uint64_t>(length) + YSfx::FooterSize <= size,
                    "the payload window does not fit the file");
        imageSize = size - YSfx::FooterSize - static_cast<size_t>(length);
        const std::string payload = ReadAll(sfx, size);
        YFuzzExpect(payload == file.substr(imageSize, static_cast<size_t>(length)),
                    "the payload window reads other bytes than those before the footer");
    }
    std::unique_ptr<YStream> image(sfx.OpenBareImage());
    YFuzzExpect(ReadAll(*image, size) == file.substr(0, imageSize), "the bare image is not what precedes the payload");
    return 0;
}
