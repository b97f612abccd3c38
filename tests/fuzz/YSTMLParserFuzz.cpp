// libFuzzer target: any text parses as STML, then measures and paints at a
// few widths without a crash, a hang, a leak or a sanitizer report; bad
// markup ends in a YException with what was built kept and still drawable.
// links: YStyles YControls YGraphics YModule YIO YCore
// corpus: stml
#include "framework/core/YException.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YFont.h"
#include "framework/styles/YSTML.h"
#include "framework/styles/YStyleTypes.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {


// A drawer with the style queries a document makes: the bundled font at
// two sizes, fixed colours, a small icon and metrics.
class FuzzDrawer : public YDrawerToYBitmap
{
public:
    explicit FuzzDrawer(YBitmap* target) : YDrawerToYBitmap(target) {}

    YFont* GetStdFont(int32_t index) override
    {
        static Fonts fonts;
        return index == YStdFontSmall ? &fonts.small : &fonts.normal;
    }
    uint32_t GetStdColor(int32_t index) override { return 0xFF000000u | (0x3050u * static_cast<uint32_t>(index + 3)); }
    YBitmap* GetStdIcon(int32_t index) override { return index >= 0 && index < YStdIconCount ? &Icon() : nullptr; }
    YBitmap* GetStdBitmap(int32_t index) override { return index >= 0 && index < YStdBitmapCount ? &Icon() : nullptr; }
    int32_t GetMetric(int32_t index) override { return index >= 0 && index < YStdMetricCount ? 12 : 0; }
    int32_t GetStateAlpha() override { return 255; }
    int32_t ScaleX(int32_t length) override { return length; }
    int32_t ScaleY(int32_t length) override { return length; }

private:
    struct Fonts
    {
        Fonts()
        {
            std::ifstream input(std::string(Y_SOURCE_ROOT) + "/resources/fonts/DejaVuSans.ttf", std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
            normal.LoadFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
            normal.SetSize(-11, -11);
            small.LoadFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
            small.SetSize(-9, -9);
        }
        std::string bytes;
        YFont normal, small;
    };
    static YBitmap& Icon()
    {
        static YBitmap icon = [] {
            YBitmap made(12, 12);
            made.Fill(0xFFFFFFFFu);
            return made;
        }();
        return icon;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Help pages are a few kilobytes; longer texts only slow the search.
    if (size > 16384)
        return 0;
    // Bytes as 16-bit units: every value reaches the parser.
    std::u16string units(data, data + size);
    YString markup;
    markup.AppendUnits(units.data(), static_cast<int32_t>(units.size()));
    YSTML document;
    YBitmap image(8, 8);
    document.AddImage(0, 0, &image);
    try {
        document.SetText(markup);
    } catch (const YException&) {
    }
    YBitmap target(160, 120);
    FuzzDrawer drawer(&target);
    for (int32_t width : {1, 37, 160})
    {
        document.GetHeightForWidth(drawer, width, nullptr, -1);
        document.Paint(drawer, YRect{0, 0, width - 1, 119}, width == 37, -1, 0);
    }
    document.GetMinimalWidth(drawer, 0);
    document.GetMinimalHeight(drawer, 3);
    document.GetBestWidth(drawer, 40, -1);
    YSTML copy(document);
    copy.Paint(drawer, YRect{0, 0, 159, 119}, false, 2, 0xFF808080u);
    return 0;
}
