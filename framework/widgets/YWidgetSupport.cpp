#include "framework/widgets/YWidgetSupport.h"

#include "framework/controls/YControl.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"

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
