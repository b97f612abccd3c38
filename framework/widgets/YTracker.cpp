/*
 * Turns mouse, wheel and key events on a slider into changes of one value or of the two ends of a
 * range, and measures and draws the value's text. A button press settles what kind of gesture
 * follows: a fine drag, an absolute drag, or a click that opens text entry on release. The flags
 * fineDrag and absoluteDrag carry that choice through the moves to the release that ends it.
 * Geometry comes from the style when there is one, with the plain control rectangle as the
 * fallback for positions and text.
 */
#include "framework/widgets/YTracker.h"

#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/io/YValue.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <memory>

YTracker::YTracker(YControl* parent, const YString& identifier, YValue* value, bool ownsValue, YValue* maxValue,
                   bool ownsMaxValue)
    : YControlValue(parent, identifier, value, ownsValue, maxValue, ownsMaxValue)
{
    SetControlType(YControlTypeTracker);
    SetFlag(FlagHotTrack, true);
    SetLayoutRatio(GetLayoutRatioX(), 0);
    SetMinimalWidth(0);
    SetMinimalHeight(0);
}

// The box starts with right and bottom at -1, left and top at 0, so without a style it holds no
// point and InBox answers false.
YRect YTracker::GetValueBox()
{
    YRect box{0, 0, -1, -1};
    if (YStyle* style = YWidgetStyleOf(*this))
        style->GetTrackerSelectorRect(box, *this);
    return box;
}

double YTracker::PositionOf(int32_t x)
{
    if (YStyle* style = YWidgetStyleOf(*this))
        return style->TrackerPositionToValue(*this, x);
    // Without a style the whole width is the track: at width 200, x 50 gives 0.25, x -10 gives 0
    // and x 300 gives 1. A width of 0 gives 0 instead of a division by zero.
    const int32_t width = GetCurrentWidth();
    return width > 0 ? std::clamp(static_cast<double>(x) / width, 0.0, 1.0) : 0.0;
}

bool YTracker::InBox(int32_t x, int32_t y)
{
    const YRect box = GetValueBox();
    // Right and bottom belong to the box, so the comparisons include them.
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

void YTracker::StartFineDrag(int32_t x, int32_t y)
{
    fineDrag = true;
    dragStartX = x;
    dragStartY = y;
}

void YTracker::FineMove(int32_t x, int32_t y, bool upper)
{
    // Upward movement is positive: from a start at y 100, a pointer at 97 steps by 3. The start
    // point is not updated here, so a pointer left at its new place would have the same distance
    // counted again on the next move.
    StepValue(dragStartY - y, upper);
    HoldPointer(x, y);
}

void YTracker::EndFineDrag(int32_t x, int32_t y)
{
    // Button releases call this whether or not a fine drag ran, so the pointer is touched just
    // when one did.
    if (fineDrag)
        HoldPointer(x, y);
    fineDrag = false;
}

intptr_t YTracker::OnEvent(const YSystemEvent& event)
{
    // Events carry window coordinates; the value box, the track and the drag start are in the
    // control's own.
    const int32_t x = event.x - GetWindowX(), y = event.y - GetWindowY();
    const bool ctrl = (event.inputState & YSystemEvent::ControlBit) != 0;
    const bool shift = (event.inputState & YSystemEvent::ShiftBit) != 0;
    // Without a second value Alt is ignored, and the wheel and keys act on the single value.
    const bool upper = GetMaxValue() != nullptr && (event.inputState & YSystemEvent::AltBit) != 0;
    const auto typing = [&] { return editable && (shift || InBox(x, y)); };
    switch (event.type)
    {
    case YSystemEvent::LeftButtonDown:
        // Ctrl is tested before typing, so a Ctrl press on the box starts a fine drag. A press
        // meant for typing changes nothing yet; the text entry opens on release.
        if (ctrl)
            StartFineDrag(x, y);
        else if (!typing())
        {
            absoluteDrag = true;
            SetPercents(PositionOf(x), false);
        }
        return 1;
    case YSystemEvent::RightButtonDown:
        // The empty branch keeps a right press with Shift or on the box from resetting the value
        // or moving the upper end.
        if (ctrl)
            StartFineDrag(x, y);
        else if (typing())
            ;
        else if (GetMaxValue() == nullptr)
            ResetToDefault();
        else
        {
            absoluteDrag = true;
            SetPercents(PositionOf(x), true);
        }
        return 1;
    case YSystemEvent::MiddleButtonDown: StartFineDrag(x, y); return 1;
    case YSystemEvent::LeftButtonUp:
        if (!GetFlag(FlagLeftPressed))
            return 1;
        EndFineDrag(x, y);
        // The release point sets the final position of an absolute drag, so a release on the box
        // after such a drag does not open text entry.
        if (absoluteDrag)
        {
            absoluteDrag = false;
            SetPercents(PositionOf(x), false);
        }
        else if (typing())
            EditValueAsText(false);
        return 1;
    case YSystemEvent::RightButtonUp:
        if (!GetFlag(FlagRightPressed) || GetMaxValue() == nullptr)
            break;
        EndFineDrag(x, y);
        if (absoluteDrag)
        {
            absoluteDrag = false;
            SetPercents(PositionOf(x), true);
        }
        else if (typing())
            EditValueAsText(true);
        return 1;
    case YSystemEvent::MiddleButtonUp: EndFineDrag(x, y); return 1;
    case YSystemEvent::MouseMove:
        if (fineDrag)
        {
            FineMove(x, y, upper);
            return 1;
        }
        // absoluteDrag does not say which end moves; the pressed button does, left for the lower
        // end and right for the upper.
        if (absoluteDrag && GetFlag(FlagLeftPressed))
        {
            SetPercents(PositionOf(x), false);
            return 1;
        }
        if (absoluteDrag && GetFlag(FlagRightPressed) && GetMaxValue() != nullptr)
        {
            SetPercents(PositionOf(x), true);
            return 1;
        }
        break;
    // One notch is a delta of 120: 240 gives 8 steps, -120 gives -4.
    case YSystemEvent::MouseWheel: StepValue(event.wheelDelta / 120 * 4, upper); return 1;
    case YSystemEvent::KeyDown:
    case YSystemEvent::KeyUp:
        if (HandleValueKeys(event, upper))
            return 1;
        break;
    default: break;
    }
    return YControl::OnEvent(event);
}

int32_t YTracker::GetCursor(int32_t x, int32_t y, YCursor*& custom)
{
    // The same test as for typing in OnEvent, so the link cursor appears where a click would open
    // text entry. No event is at hand, hence the current input state is asked for Shift.
    if (editable && ((GetInputState() & YSystemEvent::ShiftBit) != 0 || InBox(x, y)))
        return CursorLink;
    if (fineDrag)
        return CursorHollow;
    if (absoluteDrag)
        return CursorArrow;
    return YControl::GetCursor(x, y, custom);
}

void YTracker::PaintContent(YDrawer& drawer)
{
    YStyle* style = YWidgetStyleOf(*this);
    YDrawWidgetText(drawer,
                    style != nullptr ? style->GetValueTextRect(*this)
                                     : YRect{0, 0, GetCurrentWidth() - 1, GetCurrentHeight() - 1},
                    GetText(), YWidgetCenteredText);
}

int32_t YTracker::ValueTextWidth()
{
    // Style units on each side of the text.
    constexpr int32_t TextMargin = 4;
    std::unique_ptr<YDrawer> drawer = YMeasuringDrawer(*this);
    YFont* font = drawer->GetStdFont(-1);
    if (font == nullptr)
        return 0;
    int32_t widest = font->GetTextWidth(GetText());
    // Both ends are measured as well as the present text, for the lower and upper value alike, so
    // the width does not hang on where the value stands now.
    for (YValue* shown : {GetValue(), GetMaxValue()})
        if (shown != nullptr)
            for (const double end : {0.0, 1.0})
                widest = std::max(widest, font->GetTextWidth(shown->GetTextAt(end)));
    // The margin counts twice, once per side: a text 50 wide at 100 % scale gives 58. Empty texts
    // give 0, without margins.
    return widest > 0 ? widest + 2 * ScaleX(TextMargin) : 0;
}

void YTracker::GetContentSize(int32_t& width, int32_t& height)
{
    width = ValueTextWidth();
    height = 0;
}

bool YTracker::ShowsValueButton()
{
    return showValueBox;
}

void YTracker::GetHelp(YXmlItem& document)
{
    // The read lock is held for the whole method, so the value pointers and the text built from
    // them belong to one state of the tree.
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControlValue::GetHelp(document);
    const bool interval = GetMaxValue() != nullptr;
    // Description T.
    YSetControlKind(document, interval ? "Interval tracker" : "Tracker",
                    "Tracker, also called slider, is an alternative to the common knob. It is typically small, easy "
                    "to use and capable of high precision, and in most cases it shows the edited value as text or "
                    "in a similar form.");
    YAddValueUsageHints(document, interval, editable);
}
