// libFuzzer target for font files as our font loading reads them: the input
// is written to a file and opened through the framework's file stream (the
// way the font list and the styles open fonts), then read from memory as a
// style package's font is. Beyond no crash: both ways agree (the same
// error, family and style; the same metrics and, for a set of characters,
// the same advances and mask sizes), and a failed load leaves no face.
// links: YGraphics
// corpus: fontfile
#include "framework/core/YException.h"
#include "framework/graphics/YFont.h"
#include "framework/graphics/YFreeTypeFace.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Characters of the Latin, Greek, CJK and private ranges, a control
// character and one no font has.
constexpr char16_t Probes[] = {u'A', u'g', u' ', u'\t', 0x00E9, 0x03A9, 0x4E00, 0xE000, 0xFFFF};

// The font at a size, or "" with the reason when it does not load or size.
std::string Describe(YFont& font, bool fromFile, const std::string& path, const uint8_t* data, size_t size)
{
    try {
        if (fromFile)
            font.LoadFromDescriptor(YFontDescriptor(YString::YStringCopy8Bit(path.c_str())));
        else
            font.LoadFromMemory(data, static_cast<int32_t>(size));
    } catch (const YException& e) {
        YFuzzExpect(!font.HasFace(), "a font that did not load keeps a face");
        return "refused " + std::to_string(e.Code());
    }
    std::string text = std::to_string(font.GetStyle());
    const YByteData family = YString::ToUTF8Buffer(font.GetFamily(), false);
    text += " " + std::string(reinterpret_cast<const char*>(family.Bytes()), static_cast<size_t>(family.Length()));
    try {
        font.SetSize(12.0, 0.0);
    } catch (const YException&) {
        return text + " no size";
    }
    text += " " + std::to_string(font.Ascent()) + " " + std::to_string(font.Descent()) + " " +
            std::to_string(font.LineHeight());
    for (const char16_t code : Probes) {
        const YGlyph& glyph = font.GetGlyph(code);
        text += " " + std::to_string(glyph.advanceX);
        if (glyph.mask != nullptr)
            text += ":" + std::to_string(glyph.mask->Width()) + "x" + std::to_string(glyph.mask->Height());
    }
    font.SetStyle(true, true);
    for (const char16_t code : Probes)
        text += " " + std::to_string(font.GetGlyph(code).advanceX);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    static const std::string path = YFuzzScratchFile("font.bin");
    YFuzzWriteFile(path, data, size);
    // Copied, so that a read past the end shows.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size > 0 ? size : 1]);
    if (size > 0)
        std::memcpy(bytes.get(), data, size);
    YFont fromFile, fromMemory;
    const std::string file = Describe(fromFile, true, path, data, size);
    const std::string memory = Describe(fromMemory, false, path, bytes.get(), size);
    if (file != memory) {
        std::fprintf(stderr, "file: %s\nmemory: %s\n", file.c_str(), memory.c_str());
        YFuzzFail("a font read through the file stream differs from the same bytes in memory");
    }
    return 0;
}
