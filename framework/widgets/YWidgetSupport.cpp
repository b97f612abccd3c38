#include "framework/widgets/YWidgetSupport.h"

#include "framework/controls/YControl.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YSTML.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"

#include <algorithm>

namespace
{
constexpr uint32_t StyleTag = YPropertyTag("WSTY");
}

void YSetWidgetStyle(YControl& window, YStyle* style)
{
    YControl& root = *window.GetRoot();
    if (style == nullptr)
        root.Properties().Remove(StyleTag);
    else
        root.Properties().Set(StyleTag, reinterpret_cast<intptr_t>(style));
}

YStyle* YWidgetStyleOf(const YControl& control)
{
    if (intptr_t own = control.GetRoot()->Properties().Get(StyleTag))
        return reinterpret_cast<YStyle*>(own);
    YWindows* windows = YWindows::Get();
    return windows != nullptr ? dynamic_cast<YStyle*>(windows->Style()) : nullptr;
}

void YDrawWidgetText(YDrawer& drawer, const YRect& rect, const YString& text, uint32_t flags)
{
    if (text.IsEmpty() || rect.IsEmpty())
        return;
    YFont* font = drawer.GetStdFont(-1);
    if (font == nullptr)
        return;
    drawer.AlignedTextOut(*font, rect, text, flags, drawer.GetStdColor(YStdColorText), YColorOp::Alphablend);
}

YPoint YMeasureWidgetText(YControl& control, const YString& text)
{
    YStyle* style = YWidgetStyleOf(control);
    YFont* font = style != nullptr ? style->GetFont(control.GetFont(), &control, 0) : nullptr;
    if (font == nullptr)
        return YPoint{0, 0};
    return YPoint{font->GetTextWidth(text), font->LineHeight()};
}

YPoint YMeasureWidgetMarkup(YControl& control, YSTML& document)
{
    YStyle* style = YWidgetStyleOf(control);
    if (style == nullptr)
        return YPoint{0, 0};
    YDrawerUsingStyle<YDrawerToYBitmap> drawer(&control, *style, nullptr, false);
    const int32_t width = document.GetBestWidth(drawer, YControl::Unlimited, -1);
    return YPoint{width, document.GetHeightForWidth(drawer, width, nullptr, -1)};
}

void YDrawWidgetMarkup(YDrawer& drawer, YSTML& document, const YRect& rect)
{
    if (rect.IsEmpty() || drawer.GetStdFont(-1) == nullptr)
        return;
    const int32_t height = document.GetHeightForWidth(drawer, rect.right - rect.left + 1, nullptr, -1);
    YRect placed = rect;
    placed.top += std::max(0, (rect.bottom - rect.top + 1 - height) / 2);
    placed.bottom = std::min(rect.bottom, placed.top + height - 1);
    document.Paint(drawer, placed, false, -1, drawer.GetStdColor(YStdColorText));
}
