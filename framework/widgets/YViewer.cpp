/*
 * Shows a long rich text in a scroller through a wrapping static, and can size itself to suit that
 * text. The constructor clears the single-line flag in a copy of the content, builds the static
 * from it and makes it the container's client control. With automatic sizing, SizeToScreen then
 * measures that static against half the work area of the screen under the window, so the static
 * must exist before it runs.
 */
#include "framework/widgets/YViewer.h"

#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YPanel.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YTextLayout.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t Border = 10;
constexpr int32_t MinimalTextWidth = 200;

YContent Wrapping(const YContent& content)
{
    YContent wrapping = content;
    YContentData& data = wrapping.Private();
    // Clears one bit and keeps the other format bits. The argument is const, so the change is made
    // on the local copy.
    data.textFormat = static_cast<uint8_t>(data.textFormat & ~static_cast<uint32_t>(YTextSingleLine));
    return wrapping;
}
} // namespace

YViewer::YViewer(YControl* parent, const YString& identifier, const YContent& content, bool automaticSize)
    : YScroller(parent, identifier, VerticalBar, YControlTypePanel)
{
    new YLayoutOccupyBorder(this, Border, Border, Border, Border);
    text = new YStatic(GetContainer(), "static", Wrapping(content));
    text->SetLayoutRatio(DefaultLayoutRatio, DefaultLayoutRatio);
    // This minimum stays in force when SizeToScreen is not called or returns early for want of a
    // style, a window system or a screen area.
    text->SetMinimalClientSize(MinimalTextWidth, text->GetMinimalClientHeight());
    text->SetFlag(FlagPlastic, true);
    GetContainer()->SetClientControl(text);
    if (automaticSize)
        SizeToScreen();
}

void YViewer::SizeToScreen()
{
    YStyle* style = YWidgetStyleOf(*this);
    YWindows* windows = YWindows::Get();
    YWindowSystem* system = windows != nullptr ? windows->WindowSystem() : nullptr;
    if (style == nullptr || system == nullptr)
        return;
    const YControl& root = *GetRoot();
    const YPoint centre{root.GetPosX() + root.GetCurrentWidth() / 2, root.GetPosY() + root.GetCurrentHeight() / 2};
    YRect area;
    system->GetWorkArea(area, &centre);
    const int32_t hw = (area.right - area.left + 1) / 2, hh = (area.bottom - area.top + 1) / 2;
    // A screen without area gives no proportions to follow.
    if (hw <= 0 || hh <= 0)
        return;
    YDrawerUsingStyle<YDrawerToYBitmap> drawer(text, *style, nullptr, false);
    const YContent& content = text->GetContentRef();
    int32_t w = 0, h = 0;
    content.Measure(drawer, w, h);
    YPoint size{0, 0};
    bool limited = false;
    if (w > hw)
    {
        // Text wider than half the screen is wrapped at that width and w takes the width in use.
        // If it is then still taller than hh, the box stops at hh and the rest is scrolled to.
        const int32_t wrapped = content.GetHeightForWidth(drawer, hw, &w);
        h = wrapped;
        limited = wrapped > hh;
        if (limited)
            size = YPoint{w, hh};
    }
    if (!limited)
    {
        // Keeps the text's area but gives it the screen's proportions. With hw 960, hh 540 and
        // text of 900 x 40, the root of 36000 * 960 / 540 is 252, above the floor of 240 (hw / 4),
        // so the text is wrapped at 252.
        const double area = static_cast<double>(h) * w * hw / hh;
        const int32_t target = std::max(static_cast<int32_t>(std::trunc(std::sqrt(area))), hw / 4);
        int32_t used = target;
        const int32_t height = content.GetHeightForWidth(drawer, target, &used);
        size = YPoint{used, height};
    }
    // Minimal client sizes are kept in style units.
    const auto units = [](int32_t pixels, int32_t scaledThousand) {
        // Rounds up so that scaling back does not fall short of the measured text: if 1000 units
        // give 1500 pixels, 301 pixels need 201 units.
        return scaledThousand > 0 ? static_cast<int32_t>(std::ceil(pixels * 1000.0 / scaledThousand)) : pixels;
    };
    const int32_t width = units(size.x, style->ScaleX(1000)), height = units(size.y, style->ScaleY(1000));
    text->SetMinimalClientSize(width, height);
    SetMinimalClientSize(width, height);
}
