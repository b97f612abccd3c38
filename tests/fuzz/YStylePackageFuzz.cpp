// libFuzzer target: a style package or style document from outside input
// is read into a textured style, painted and asked every geometry question
// without a crash, a hang, a leak or a sanitizer report; bad input ends in a
// YException.
//
// An input whose first byte is 'P' is the rest as a whole package file. Any
// other input is a style document: it becomes the index of a package whose
// data holds the bundled DejaVu Sans under every font id the document names,
// every cursor and the images "img1" (12 x 12) and "img2" (3 x 40).
// links: YStyles YControls YGraphics YModule YIO YCore
// corpus: stylepackage
#include "framework/controls/YControl.h"
#include "framework/core/YException.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/module/YResourcePackage.h"
#include "framework/styles/YStylePackageWriter.h"
#include "framework/styles/YStyledControl.h"
#include "framework/styles/YTexturedStyle.h"
#include "tests/framework/styles/YStyleGeometryExercise.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int32_t MaxFonts = 8;


const std::string& FontFile()
{
    static const std::string bytes = [] {
        std::ifstream input(std::string(Y_SOURCE_ROOT) + "/resources/fonts/DejaVuSans.ttf", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

class FuzzControl : public YControl, public YStyledControl
{
public:
    FuzzControl(int32_t type, int32_t width, int32_t height) : YControl(nullptr)
    {
        SetControlType(type);
        SetSizeX(width);
        SetSizeY(height);
        SetCaptionType(YCaptionNormal);
    }
    int32_t GetDrawState() override { return state; }
    double GetValueFraction() override { return 0.4; }
    int32_t GetCheckState() override { return 1; }
    YString GetCaptionText() override { return "Gain"; }
    int32_t state = YDrawStateEnabled;
};

// The document as the index of a package with the fixed resources.
void PackageFromDocument(const uint8_t* data, size_t size, YMemoryStream& package)
{
    YResourcePackage built;
    YMemoryStream text;
    text.Write(data, static_cast<int32_t>(size));
    text.Seek(0, YStream::FromStart);
    built.index.Load(text);
    YXmlItem& resources = *built.index.GetOrAddSubItem("resources");
    std::string block;
    const auto add = [&](const YString& id, const std::string& bytes) {
        YXmlItem& entry = *resources.AddSubItem(YString("resource") + id);
        entry.SetAttribute("id", id);
        entry.SetAttributeInt("offset", static_cast<int32_t>(block.size()));
        entry.SetAttributeInt("size", static_cast<int32_t>(bytes.size()));
        block += bytes;
    };
    const auto image = [](int32_t width, int32_t height) {
        YBitmap bitmap(width, height);
        bitmap.Fill(0x80C08040u);
        return YStylePackageWriter::EncodeTGA(bitmap);
    };
    for (int32_t i = 0; i < YStdCursorCount; ++i)
        add(YString("cursor") + YStdCursorTable().NameOf(i), image(2, 2));
    add("img1", image(12, 12));
    add("img2", image(3, 40));
    int32_t fonts = 0;
    if (YXmlItem* list = built.index.FindSubItem("fonts"))
        for (int32_t i = 0; i < list->GetSubItemCount() && fonts < MaxFonts; ++i)
        {
            const YString id = list->GetSubItem(i)->GetAttribute("id");
            if (!id.IsEmpty() && built.Find(id) == nullptr)
            {
                add(id, FontFile());
                ++fonts;
            }
        }
    built.SetData(block.data(), static_cast<int32_t>(block.size()));
    built.Write(package);
    package.Seek(0, YStream::FromStart);
}

void PaintEveryKind(YTexturedStyle& style)
{
    YBitmap target(64, 48);
    for (int32_t type = 0; type < YControlTypeCount; ++type)
        for (int32_t state : {0, 1, 3, 5, 13})
        {
            FuzzControl control(type, 60, 40);
            control.state = state;
            YDrawerToYBitmap drawer(&target);
            style.PaintControl(control, drawer);
            style.DrawItemBackground(control, drawer, YRect{0, 0, 40, 10}, 12, true);
            style.DrawTab(control, drawer, YRect{0, 0, 20, 10}, true);
            style.DrawSplitter(control, drawer, YRect{0, 0, 20, 3}, 2, true);
            style.DrawTreeExpander(control, drawer, YRect{0, 0, 8, 8}, false);
            style.TrackerPositionToValue(control, 30);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Documents beyond this carry nothing new for the reader.
    if (size > (1u << 20))
        return 0;
    YTexturedStyle style;
    try {
        YMemoryStream package;
        if (size > 0 && data[0] == 'P')
        {
            package.Write(data + 1, static_cast<int32_t>(size - 1));
            package.Seek(0, YStream::FromStart);
        }
        else
        {
            PackageFromDocument(data, size, package);
        }
        style.LoadResources(package);
        style.LoadDefinition(nullptr);
        PaintEveryKind(style);
        YExerciseStyleGeometry(style);
    } catch (const YException&) {
    }
    return 0;
}
