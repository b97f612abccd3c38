/*
 * Turns pointer, wheel and key input into steps of the value that the base class holds. A left
 * press starts a drag, each move then steps the value by its vertical distance from dragStartY,
 * and the release ends the drag; a press with Shift on an editable knob starts no drag, and its
 * release opens the text entry instead.
 */
#include "framework/widgets/YRotator.h"

#include "framework/core/YSynchronizationObject.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YWidgetSupport.h"

YRotator::YRotator(YControl* parent, const YString& identifier, YValue* value, bool ownsValue)
    : YControlValue(parent, identifier, value, ownsValue)
{
    SetControlType(YControlTypeRotator);
    SetLayoutRatio(0, 0);
    SetMinimalWidth(0);
    SetMinimalHeight(0);
}

intptr_t YRotator::OnEvent(const YSystemEvent& event)
{
    const int32_t x = event.x - GetWindowX(), y = event.y - GetWindowY();
    const bool shift = (event.inputState & YSystemEvent::ShiftBit) != 0;
    switch (event.type)
    {
    case YSystemEvent::LeftButtonDown:
        if (!(editable && shift))
        {
            dragging = true;
            dragStartX = x;
            dragStartY = y;
        }
        return 1;
    case YSystemEvent::RightButtonDown: ResetToDefault(); return 1;
    case YSystemEvent::LeftButtonUp:
        // A release counts only if the left button was flagged as pressed on this control.
        if (GetFlag(FlagLeftPressed))
        {
            if (dragging)
                HoldPointer(x, y);
            dragging = false;
            if (editable && shift)
                EditValueAsText(false);
        }
        return 1;
    case YSystemEvent::MouseMove:
        if (!dragging)
            break;
        {
            const bool fine =
                (event.inputState & YSystemEvent::ControlBit) != 0 || GetFlag(FlagMiddlePressed);
            // Upwards increases the value, as y grows downwards: 3 pixels above the start give 12
            // increments, or 3 in fine mode. HoldPointer follows each step, before the next move
            // is measured against dragStartY again.
            StepValue((dragStartY - y) * (fine ? 1 : 4), false);
            HoldPointer(x, y);
        }
        return 1;
    // One wheel notch is 120, so a delta of 240 steps twice and -120 steps once back.
    case YSystemEvent::MouseWheel: StepValue(event.wheelDelta / 120, false); return 1;
    case YSystemEvent::KeyDown:
    case YSystemEvent::KeyUp:
        if (HandleValueKeys(event, false))
            return 1;
        break;
    default: break;
    }
    return YControl::OnEvent(event);
}

int32_t YRotator::GetCursor(int32_t x, int32_t y, YCursor*& custom)
{
    if (editable && (GetInputState() & YSystemEvent::ShiftBit) != 0)
        return CursorLink;
    if (dragging)
        return CursorHollow;
    return YControl::GetCursor(x, y, custom);
}

void YRotator::PaintContent(YDrawer& drawer)
{
    YStyle* style = YWidgetStyleOf(*this);
    // Without a style the text gets the whole control; the ends are inclusive, so a width of 40
    // runs from 0 to 39.
    YDrawWidgetText(drawer,
                    style != nullptr ? style->GetValueTextRect(*this)
                                     : YRect{0, 0, GetCurrentWidth() - 1, GetCurrentHeight() - 1},
                    GetText(), YWidgetCenteredText);
}

void YRotator::GetHelp(YXmlItem& document)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControlValue::GetHelp(document);
    YSetControlKind(document, "Knob", "Knob is an alternative to trackers, which simulates physical knobs.");
    YAddValueUsageHints(document, false, editable);
}
