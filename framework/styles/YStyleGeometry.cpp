/*
 * Answers the layout code's geometry questions by forwarding them to one style. Static
 * initialization registers OfWindowManager as the provider, which looks up the window manager's
 * current style and returns the adapter that style owns. Queries take const controls and strip the
 * const before calling the style. Most results pass through unchanged, but default sizes and
 * cursor numbers are corrected here.
 */
#include "framework/styles/YStyleGeometry.h"

#include "framework/controls/YControl.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"

#include <algorithm>

namespace
{
// The style asks for mutable controls; the geometry answers const queries
// and the style changes nothing it is only asked about.
YControl& Mutable(const YControl& control)
{
    // Writing through the result is defined only when the control object itself was not declared
    // const.
    return const_cast<YControl&>(control);
}

// The constant exists for the side effect of its initializer, which installs the provider.
const bool ProviderInstalled = [] {
    YControlGeometry::SetProvider(&YStyleGeometry::OfWindowManager);
    return true;
}();
} // namespace

int32_t YStyleGeometry::LayoutSpace() const
{
    return style.GetMetric(YMetricDefLayoutSpace);
}

int32_t YStyleGeometry::ScaleX(int32_t length) const
{
    return style.ScaleX(length);
}

int32_t YStyleGeometry::ScaleY(int32_t length) const
{
    return style.ScaleY(length);
}

int32_t YStyleGeometry::OuterToContent(const YControl& control, int32_t axis, int32_t outer) const
{
    // The axis becomes the style's vertical flag; a value other than AxisY counts as horizontal.
    return style.RemoveBorders(Mutable(control), axis == AxisY, outer);
}

int32_t YStyleGeometry::ContentToOuter(const YControl& control, int32_t axis, int32_t content) const
{
    return style.AddBorders(Mutable(control), axis == AxisY, content);
}

YPoint YStyleGeometry::MinimalContentSize(const YControl& control) const
{
    YPoint size{0, 0};
    style.GetMinimalContentSize(Mutable(control), size.x, size.y);
    return size;
}

YPoint YStyleGeometry::MinimalOuterSize(const YControl& control, YPoint content) const
{
    YPoint size{0, 0};
    // The last argument selects border set 0.
    style.GetFrameSize(Mutable(control), content.x, content.y, size.x, size.y, 0);
    return size;
}

YPoint YStyleGeometry::DefaultSize(const YControl& control) const
{
    YPoint size{0, 0};
    style.GetDefaultSize(Mutable(control), size.x, size.y);
    // Each axis falls back on its own to the control's size: a style answer of 0 x 24 for an 80 x
    // 50 control gives 80 x 24.
    if (size.x <= 0)
        size.x = control.GetSizeX();
    if (size.y <= 0)
        size.y = control.GetSizeY();
    return size;
}

YPoint YStyleGeometry::TypeDefaultSize(const YControl& control) const
{
    YPoint size{0, 0};
    style.GetDefaultSize(Mutable(control), size.x, size.y);
    // Unlike DefaultSize, a missing size stays 0 here and negative values are raised to 0, so
    // callers can tell that the type has no default.
    return YPoint{std::max(size.x, 0), std::max(size.y, 0)};
}

YPoint YStyleGeometry::CollapsedSize(const YControl& control) const
{
    YPoint size{0, 0};
    style.GetCollapsedSize(Mutable(control), size.x, size.y);
    return size;
}

void YStyleGeometry::ComputeClientRects(const YControl& control, YRect& active, YRect& client) const
{
    style.GetContentRects(Mutable(control), active, client);
}

bool YStyleGeometry::IsInCaption(const YControl& control, int32_t x, int32_t y) const
{
    return style.IsInCaption(Mutable(control), x, y);
}

YCursor* YStyleGeometry::Cursor(const YControl&, int32_t number) const
{
    // Numbers outside 0 to YStdCursorCount - 1 become the arrow before the style is asked.
    if (number < 0 || number >= YStdCursorCount)
        number = YStdCursorArrow;
    return style.GetCursor(number);
}

void YStyleGeometry::PrepareControl(YControl& control) const
{
    style.PrepareControl(control);
}

void YStyleGeometry::ReleaseControl(YControl& control) const
{
    style.ReleaseControl(control);
}

YControlGeometry* YStyleGeometry::OfWindowManager()
{
    YWindows* windows = YWindows::Get();
    // A missing window manager, a null style or one not derived from YStyle all end in null, so
    // callers must handle having no geometry.
    auto* managerStyle = windows != nullptr ? dynamic_cast<YStyle*>(windows->Style()) : nullptr;
    return managerStyle != nullptr ? &managerStyle->Geometry() : nullptr;
}
