// libFuzzer target for a folder's ".dirsettings" (the file browser reads it
// from any folder it shows): the document names the folder's standard font.
// Nothing may crash or raise a sanitizer report; the answer is -1 or one of
// the standard fonts; a file beyond the size bound is ignored (-1), and one
// padded with blanks up to exactly the bound still gives the font it gave
// unpadded. The first byte chooses the padding, the rest is the file.
// links: YDialogs
// corpus: dirsettings
#include "framework/dialogs/YFolderDecoration.h"
#include "framework/io/YEnumNames.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The font the folder's settings file of these bytes names, padded with
// blanks to padTo bytes (when longer).
int32_t FontOf(const uint8_t* data, size_t size, size_t padTo)
{
    static const std::string path = YFuzzScratchFile(".dirsettings");
    YFuzzWriteFile(path, data, size, padTo);
    static const YString folder = YString::YStringCopy8Bit(YFuzzScratchFolder().c_str());
    const int32_t font = YFolderDecoration::LoadFolderFont(folder);
    YFuzzExpect(font == -1 || (font >= 0 && font < YStdFontTable().Count()), "the font is none of the standard fonts");
    return font;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t Bound = static_cast<size_t>(YFolderDecoration::MaxSettingsFileBytes);
    if (size < 1 || size > Bound)
        return 0;
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    const int32_t plain = FontOf(data, size, 0);
    if (mode == 1)
        YFuzzExpect(FontOf(data, size, Bound + 1) == -1, "a settings file beyond the bound was read");
    else if (mode == 2 && plain >= 0)
        YFuzzExpect(FontOf(data, size, Bound) == plain, "blanks up to the bound changed the font");
    return 0;
}
