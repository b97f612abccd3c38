/*
 * Finds the style that applies to a control and does the measuring, drawing, index handling and
 * restyling that widgets share. YSetWidgetStyle puts a style pointer in the property table of a
 * window's root, and YWidgetStyleOf looks there before it asks the window manager. The painter
 * installed at start-up, the measuring functions and the restyling go through that lookup, so they
 * agree on the style of a window. Having no style is a normal state and gives a null or plain
 * drawer, a zero size or no painting. The text and markup drawing functions look up no style; they
 * take font and colour from the drawer they are given.
 */
#include "framework/widgets/YWidgetSupport.h"

#include "framework/controls/YControl.h"
#include "framework/controls/YStylePainter.h"
#include "framework/controls/YWindow.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/YSystemEvent.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YSTML.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleGeometry.h"
#include "framework/styles/YStyleTypes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t StyleTag = YPropertyTag("WSTY");

// Paints the trees of the control library through the style the widgets find.
class WidgetStylePainter : public YStylePainter
{
public:
    std::unique_ptr<YDrawerToYBitmap> CreateDrawer(YControl& control, YBitmap* target, bool gdiShapes) override
    {
        YStyle* style = YWidgetStyleOf(control);
        if (style == nullptr)
            return nullptr;
        return std::make_unique<YDrawerUsingStyle<YDrawerToYBitmap>>(&control, *style, target, gdiShapes);
    }
    void PaintControl(YControl& control, YDrawer& drawer) override
    {
        if (YStyle* style = YWidgetStyleOf(control))
            style->PaintControl(control, drawer);
    }
};

// The constant exists for its initialiser, which installs the painter during static
// initialisation. The painter is a function-local static, so the pointer handed over stays valid
// after the lambda returns.
const bool StylePainterInstalled = [] {
    static WidgetStylePainter painter;
    YSetStylePainter(&painter);
    return true;
}();
} // namespace

// The style is stored as a bare pointer on the root, so any control of the window may be passed.
// The style must outlive that entry; pass null to remove it before the style is destroyed.
void YSetWidgetStyle(YControl& window, YStyle* style)
{
    YControl& root = *window.GetRoot();
    if (style == nullptr) {
        root.Properties().Remove(StyleTag);
        // A geometry of the window's own (a test's) stays.
        if (dynamic_cast<const YStyleGeometry*>(&root.GetGeometry()) != nullptr)
            root.SetGeometry(nullptr);
    } else {
        root.Properties().Set(StyleTag, reinterpret_cast<intptr_t>(style));
        root.SetGeometry(&style->Geometry());
    }
}

YStyle* YWidgetStyleOf(const YControl& control)
{
    // Zero stands for no entry, which is why a null style is removed from the table and not
    // stored.
    if (intptr_t own = control.GetRoot()->Properties().Get(StyleTag))
        return reinterpret_cast<YStyle*>(own);
    YWindows* windows = YWindows::Get();
    return windows != nullptr ? dynamic_cast<YStyle*>(windows->Style()) : nullptr;
}

void YRestyleWindows(YStyle& style)
{
    YWindows* windows = YWindows::Get();
    if (windows == nullptr)
        return;
    // A copy: placing may open or close native windows.
    const std::vector<YWindowClient*> clients = windows->Windows();
    for (YWindowClient* client : clients) {
        YWindow* window = YWindow::FromNativeWindow(client);
        // Windows that resolve to another style are skipped. The comparison is by address, so a
        // window with no style of its own matches when the manager's style is the one given.
        if (window == nullptr || YWidgetStyleOf(*window) != &style)
            continue;
        YRestyleWindow(*window);
    }
}

void YRestyleWindow(YControl& window)
{
    {
        // The lock covers the size changes and is released before the tree is placed. Both axes
        // are compared before either is changed, and a window enlarged in one direction keeps that
        // size while the other follows the new style.
        YScopedSyncLock lock(window.GetTreeLock(), YERWLock::Write);
        // The minimal sizes are still the old style's.
        const bool openingWidth = window.GetSizeX() <= window.GetMinimalWidth();
        const bool openingHeight = window.GetSizeY() <= window.GetMinimalHeight();
        // A size of 1 lets placement grow the window to its new minimum. Left at 300, a window
        // whose minimum falls from 300 to 240 would stay too wide.
        if (openingWidth)
            window.SetSizeX(1);
        if (openingHeight)
            window.SetSizeY(1);
    }
    window.InvalidateSizes();
    window.PlaceTree();
    window.Invalidate();
}

// Estimates the units from a large probe, where rounding hardly counts, then corrects the estimate
// with the style's real rounding. At a factor of 1.5, 10 pixels give an estimate of 7; 6 units
// scale to 9, which is too few, so 7 stays.
int32_t YStyleUnits(YStyle& style, bool vertical, int32_t pixels)
{
    auto scaled = [&](int32_t units) { return vertical ? style.ScaleY(units) : style.ScaleX(units); };
    constexpr int32_t Probe = 1 << 16;
    const double factor = std::max(scaled(Probe), 1) / static_cast<double>(Probe);
    int32_t units = std::max(0, static_cast<int32_t>(std::ceil(pixels / factor)));
    while (scaled(units) < pixels)
        ++units;
    // Steps down while one unit less still reaches the pixels; this is what makes the result the
    // smallest one. It stops at 0.
    while (units > 0 && scaled(units - 1) >= pixels)
        --units;
    return units;
}

void YKeepStyleDefaultSize(YControl& control)
{
    // The geometry asks the style at every sizing (a size taken once would
    // keep a restyled window at the old style's size); the plain geometry
    // has no type sizes.
    control.SetKeepsTypeDefaultSize(true);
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

bool YArrowSelectsNeighbour(const YSystemEvent& event, int32_t current, int32_t count, int32_t& target)
{
    if ((event.type != YSystemEvent::KeyDown && event.type != YSystemEvent::KeyUp) ||
        (event.keyCode != YKeys::Left && event.keyCode != YKeys::Right))
        return false;
    // Set before the range check, so an arrow at the end of the row is still consumed: with
    // current 0, Left gives next -1, target stays -1 and the result is true. When the function
    // returns false, target has not been written.
    target = -1;
    if (event.type == YSystemEvent::KeyDown)
    {
        const int32_t next = current + (event.keyCode == YKeys::Left ? -1 : 1);
        if (next >= 0 && next < count)
            target = next;
    }
    return true;
}

int32_t YLoadSelectedIndex(YXmlItem& element, int32_t current, int32_t count)
{
    const int64_t restored = YString::ToInt64(element.GetAttribute("selected", YString::FromInt64(current)));
    // Clamped in 64 bits before narrowing, so a huge saved number cannot wrap into the row. A
    // saved 7 in a row of 3 gives 2. An empty row gives 0, which is no entry, so callers must
    // check the count.
    return static_cast<int32_t>(std::clamp<int64_t>(restored, 0, std::max(count - 1, 0)));
}

std::unique_ptr<YDrawer> YMeasuringDrawer(YControl& control)
{
    if (YStyle* style = YWidgetStyleOf(control))
        return std::make_unique<YDrawerUsingStyle<YDrawerToYBitmap>>(&control, *style, nullptr, false);
    return std::make_unique<YDrawer>();
}

void YSizeToContent(YControl& control)
{
    // One missing dimension is enough for both to be replaced by the content size.
    if (control.GetSizeX() > 0 && control.GetSizeY() > 0)
        return;
    int32_t width = 0, height = 0;
    control.GetContentSize(width, height);
    control.SetSizeX(width);
    control.SetSizeY(height);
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
    // The width is settled first, with no limit on the height, because the height depends on where
    // the lines break at that width.
    const int32_t width = document.GetBestWidth(drawer, YControl::Unlimited, -1);
    return YPoint{width, document.GetHeightForWidth(drawer, width, nullptr, -1)};
}

YPoint YMeasureWidgetMarkupWrapped(YControl& control, YSTML& document, int32_t maxWidth)
{
    YStyle* style = YWidgetStyleOf(control);
    if (style == nullptr)
        return YPoint{0, 0};
    YDrawerUsingStyle<YDrawerToYBitmap> drawer(&control, *style, nullptr, false);
    const int32_t unwrapped = document.GetHeightForWidth(drawer, YControl::Unlimited, nullptr, -1);
    // The height of the unwrapped text is what the best width is asked for; maxWidth then caps the
    // result. The floor of 1 keeps the width positive when the caller has no room left.
    const int32_t width = std::min(document.GetBestWidth(drawer, unwrapped, -1), std::max(1, maxWidth));
    return YPoint{width, document.GetHeightForWidth(drawer, width, nullptr, -1)};
}

void YDrawWidgetMarkup(YDrawer& drawer, YSTML& document, const YRect& rect)
{
    if (rect.IsEmpty() || drawer.GetStdFont(-1) == nullptr)
        return;
    const int32_t height = document.GetHeightForWidth(drawer, rect.right - rect.left + 1, nullptr, -1);
    YRect placed = rect;
    // Edges are inclusive, hence the +1 and -1. Markup 20 high in rows 10 to 49 is placed in rows
    // 20 to 39. Markup taller than the rectangle starts at its top, and the bottom is held at the
    // rectangle's edge.
    placed.top += std::max(0, (rect.bottom - rect.top + 1 - height) / 2);
    placed.bottom = std::min(rect.bottom, placed.top + height - 1);
    document.Paint(drawer, placed, false, -1, drawer.GetStdColor(YStdColorText));
}

bool YSameUnits(const YString& a, const YString& b)
{
    return YString::SameUnits(a, b);
}
