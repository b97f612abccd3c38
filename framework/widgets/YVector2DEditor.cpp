/*
 * Shows a 2D direction as a line from the centre of a circle and lets the mouse set it. The vector
 * pointer leads either to a vector outside the control or to ownVector, so edits of a bound vector
 * are written straight to its owner. A press or drag goes through OnEvent to SetFromPoint, which
 * normalises, redraws and notifies. Properties and saved state go through SetVector, which
 * normalises and redraws but does not notify.
 */
#include "framework/widgets/YVector2DEditor.h"

#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YDrawer.h"
#include "framework/io/YValueNumber.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace
{
// Near 1, neighbouring doubles differ by about 1e-16, so for such components this tolerance
// accepts only equal values.
constexpr double Tolerance = 1e-50;
}

YVector2DEditor::YVector2DEditor(YControl* parent, const YString& identifier, const YValueRef<YVector2D>& reference)
    : YControl(parent, identifier)
{
    // An outside vector is bound by pointer, while a plain value is copied into ownVector. Neither
    // is normalised here, unlike in SetVector.
    if (!reference.IsSelfContained())
        vector = reference.target;
    else
        ownVector = reference.Number();
    vectorSet = reference.set;
    SetFlag(FlagTabStop, true);
    SetControlType(YControlTypeControl);
    SetLayoutRatio(0, 0);
    SetLayoutPlacement(0);
    SetYAxisUp(false);
}

YVector2D YVector2DEditor::GetVector() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return *vector;
}

void YVector2DEditor::SetYAxisUp(bool up)
{
    if (yAxisUp == up)
        return;
    yAxisUp = up;
    Invalidate();
}

void YVector2DEditor::SetVector(const YValueRef<YVector2D>& reference)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // There are three cases: bind an outside vector, copy a given value into the present target,
    // or fall back to ownVector. Each returns early if nothing changes. Otherwise the target is
    // normalised in place, a bound outside vector included: (3, 4) becomes (0.6, 0.8).
    if (!reference.IsSelfContained())
    {
        vectorSet = true;
        if (reference.target == vector)
            return;
        vector = reference.target;
    }
    else if (reference.set)
    {
        vectorSet = true;
        const YVector2D& value = reference.Number();
        if (std::abs(value.x - vector->x) < Tolerance && std::abs(value.y - vector->y) < Tolerance)
            return;
        *vector = value;
    }
    else
    {
        if (vector == &ownVector)
            return;
        // Detaches from the outside vector, and ownVector shows the value it last held.
        vector = &ownVector;
    }
    *vector = vector->Normalized();
    Invalidate();
}

YPoint YVector2DEditor::Centre() const
{
    // Pixels count from 0, so a width of 64 gives 31, the left one of the two middle pixels.
    return YPoint{(GetCurrentWidth() - 1) / 2, (GetCurrentHeight() - 1) / 2};
}

void YVector2DEditor::SetFromPoint(int32_t x, int32_t y)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        const YPoint centre = Centre();
        const double dx = x - GetWindowX() - centre.x;
        // Screen y grows downwards. With the window at 100 and the centre at 31, a click at y 121
        // gives -10, or 10 when the y axis points up.
        const double dy = yAxisUp ? centre.y + GetWindowY() - y : y - GetWindowY() - centre.y;
        *vector = YVector2D{dx, dy}.Normalized();
        vectorSet = true;
        Invalidate();
    }
    // Comes after the new direction is stored, so a listener that reads the vector gets the new
    // value.
    PostNotify();
}

void YVector2DEditor::GetContentSize(int32_t& width, int32_t& height)
{
    YStyle* style = YWidgetStyleOf(*this);
    width = style != nullptr ? style->ScaleX(64) : 64;
    height = style != nullptr ? style->ScaleY(64) : 64;
}

void YVector2DEditor::PaintContent(YDrawer& drawer)
{
    const uint32_t colour = drawer.GetStdColor(YStdColorShape);
    // Scales the colour's own alpha by 120/256: 255 becomes 120, and 127 becomes 60.
    const uint32_t alpha = ((colour >> 24) + 1) * 120 / 256;
    const uint32_t faint = (colour & 0x00FFFFFFu) | (alpha << 24);
    const YPoint centre = Centre();
    const int32_t radius = std::min(GetCurrentWidth(), GetCurrentHeight()) / 2;
    drawer.FillCircle(centre.x, centre.y, 3, faint, YColorOp::Alphablend);
    drawer.Circle(centre.x, centre.y, radius, faint, YColorOp::Alphablend);
    const YVector2D shown = GetVector();
    // The y axis is flipped here just as in SetFromPoint, so the line points to where the user
    // clicked.
    const double dy = yAxisUp ? -radius * shown.y : radius * shown.y;
    // Truncation towards zero treats both directions alike: with radius 32, 0.6 gives 19 and -0.6
    // gives -19.
    const YPoint end{centre.x + static_cast<int32_t>(std::trunc(radius * shown.x)),
                     centre.y + static_cast<int32_t>(std::trunc(dy))};
    drawer.MoveTo(centre);
    drawer.LineTo(end, colour, YColorOp::Alphablend);
}

intptr_t YVector2DEditor::OnEvent(const YSystemEvent& event)
{
    // Moves are handled as well as presses, so holding the button and moving drags the direction.
    if (event.type != YSystemEvent::LeftButtonDown && event.type != YSystemEvent::MouseMove)
        return YControl::OnEvent(event);
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    Invalidate();
    // The dispatch sets the pressed flag before the press itself arrives.
    if (GetFlag(FlagLeftPressed))
        SetFromPoint(event.x, event.y);
    return 1;
}

void YVector2DEditor::LoadProperties(YXmlItem& element)
{
    YControl::LoadProperties(element);
    // GetCachedAttribute takes no name: it reads the attribute that this test has just looked up,
    // so no other lookup may come between them.
    if (!element.HasAttribute(YString("value")))
        return;
    YVector2D value = GetVector();
    YParseRealPair(element.GetCachedAttribute(), value.x, value.y);
    SetVector(YValueRef<YVector2D>(value));
}

bool YVector2DEditor::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControl::SaveState(element);
    element.SetAttributeDouble(YString("x"), vector->x);
    element.SetAttributeDouble(YString("y"), vector->y);
    // The two components are written in any case, so there is something to save whatever the base
    // control reports.
    return true;
}

void YVector2DEditor::LoadState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YControl::LoadState(element);
    // Starts from the present vector, so a component that is absent or not finite keeps its value.
    YVector2D value = *vector;
    const auto read = [&element](const char* name, double& component) {
        if (!element.HasAttribute(YString(name)))
            return;
        const double number = YString::ToDouble(element.GetCachedAttribute());
        // A NaN or infinite component would spoil both components once SetVector normalises.
        if (std::isfinite(number))
            component = number;
    };
    read("x", value.x);
    read("y", value.y);
    // Both components are set in one call, because normalising after x alone would change y before
    // it is read.
    SetVector(YValueRef<YVector2D>(value));
}

void YVector2DEditor::GetHelp(YXmlItem& document)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControl::GetHelp(document);
    YSetControlKind(document, "Vector editor",
                    "Vector editor is a simple control used to specify a 2D vector.",
                    {
                        "<control>Click/drag using left mouse button</control> to set the vector direction.",
                    });
}
