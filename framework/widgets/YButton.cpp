/*
 * Implements a push button that can also act as an on/off switch, as one choice in a ring sharing
 * a single integer, or as a repeater that clicks again on a timer at shortening intervals. Mouse
 * and Enter events change two pressed flags and then call hooks; a mouse release inside the button
 * goes on to OnClick, which flips the switch, posts notifications and may end a modal dialog.
 * GetDrawState turns the flags and the switch state into draw bits for the icon lookup and the
 * flat painting. The tree lock guards shared state and is taken again by nested calls, so it must
 * admit re-entry by its holder.
 */
#include "framework/widgets/YButton.h"

#include "framework/core/YSynchronizationObject.h"
#include "framework/core/YTranslate.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YCaptionButtonRelay.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <atomic>

namespace
{
struct KindEntry
{
    const char* text;
    int32_t icon;
    int32_t modalValue;
};
// The kind's numeric value is the index into this table, so the rows must stay in enumeration
// order.
constexpr KindEntry Kinds[] = {
    {"Ok", 29, YButton::ModalOk},   {"Cancel", 28, YButton::ModalCancel}, {"Close", 28, YButton::ModalCancel},
    {"Yes", 29, YButton::ModalYes}, {"No", 28, YButton::ModalNo},         {"Process", 38, YButton::ModalNone},
};

// A bare "0x" is too short for the hexadecimal branch and is parsed as decimal. The result is
// narrowed to 32 bits, so "0x1F" gives 31 and "0xFFFFFFFF" gives -1.
int32_t IntegerOf(const YString& text)
{
    // Signed decimal, or hexadecimal after "0x".
    if (text.Length() > 2 && text.UnitAt(0) == u'0' && (text.UnitAt(1) == u'x' || text.UnitAt(1) == u'X'))
        return static_cast<int32_t>(YString::ToInt64(text.Mid(2, text.Length() - 2), 16));
    return static_cast<int32_t>(YString::ToInt64(text));
}

// Caption panels show their buttons wherever buttons are linked in.
const bool CaptionButtonsInstalled = [] {
    YInstallCaptionButtonRelay();
    return true;
}();

// Adding one before the shift lets full alpha pass the factor through exactly: 255 with 230 gives
// 256 * 230 >> 8 = 230. Alpha 0 stays 0 for factors up to 255.
uint32_t ScaleAlpha(uint32_t alpha, int32_t factor)
{
    return ((alpha + 1) * static_cast<uint32_t>(factor)) >> 8;
}
} // namespace

YButton::YButton(YControl* parent, const YString& identifier, const YString& text)
    : YControl(parent, identifier), text(text)
{
    SetControlType(YControlTypeButton);
    SetFlag(FlagHotTrack, true);
}

YButton::YButton(YControl* parent, const YString& identifier, Kind kind) : YButton(parent, identifier, YString())
{
    // An out-of-range kind would index past the table; such a button keeps its empty text and its
    // default icon and modal value.
    if (kind < KindOk || kind > KindProcess)
        return;
    const KindEntry& entry = Kinds[kind];
    text = YTranslate(YString(entry.text));
    icon = entry.icon;
    modalValue = entry.modalValue;
}

namespace {

// A bound switch may be a plug-in parameter that another thread sets: read
// and written relaxed.
bool LoadSwitched(const bool* variable)
{
    // The cast is needed because atomic_ref takes a non-const object; the load does not modify it.
    // Relaxed order makes just this flag atomic and orders no other data around it.
    return std::atomic_ref<bool>(*const_cast<bool*>(variable)).load(std::memory_order_relaxed);
}

void StoreSwitched(bool* variable, bool on)
{
    std::atomic_ref<bool>(*variable).store(on, std::memory_order_relaxed);
}

} // namespace

YString YButton::GetContentText() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return usesSwitchedContent && LoadSwitched(switchedVariable) ? switchedText : text;
}

void YButton::SetText(const YString& newText)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        text = newText;
    }
    Invalidate();
}

// A ring member stores no selection of its own: it is on when the shared integer equals its value.
// With the ring at 2, a member whose value is 2 is on and one whose value is 3 is off.
bool YButton::IsSwitched() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return ring != nullptr ? *ring == switchedValue : LoadSwitched(switchedVariable);
}

// Without a ring the argument is the new state. In a ring it is not consulted: an unselected
// member becomes selected, and a selected one writes unswitchedValue if it is unswitchable, or
// else stays as it is.
void YButton::SetSwitched(bool switched)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (ring == nullptr)
    {
        if (LoadSwitched(switchedVariable) != switched)
        {
            StoreSwitched(switchedVariable, switched);
            Invalidate();
        }
        return;
    }
    if (*ring != switchedValue)
    {
        // The walk must come before the write to the ring, because it finds the member losing the
        // selection by the old value. Going from 1 to 3 repaints the members with value 1, then
        // this button. The null test covers a button that is alone in its ring.
        for (YButton* member = nextRingMember; member != nullptr && member != this; member = member->nextRingMember)
            if (member->switchedValue == *ring)
                member->Invalidate();
        *ring = switchedValue;
        Invalidate();
    }
    else if (unswitchable)
    {
        *ring = unswitchedValue;
        Invalidate();
    }
}

void YButton::SetSwitchedValue(int32_t value)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // The shared ring integer is left alone, so changing this value can by itself select or
        // deselect the button.
        switchedValue = value;
    }
    Invalidate();
}

void YButton::SetUnswitchedValue(int32_t value)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        unswitchedValue = value;
    }
    Invalidate();
}

// A binding with a target redirects the switch to that variable, which must be non-null and
// outlive its use here. A self-contained value is written into whichever variable is bound now,
// and an unset one returns to the button's own flag. Comparing the state before and after avoids a
// repaint when nothing visible changed.
void YButton::SetSwitchedVariable(const YValueRef<bool>& binding)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const bool before = LoadSwitched(switchedVariable);
    if (!binding.IsSelfContained())
        switchedVariable = binding.target;
    else if (binding.set)
        StoreSwitched(switchedVariable, binding.Number());
    else
        switchedVariable = &ownSwitched;
    if (LoadSwitched(switchedVariable) != before)
        Invalidate();
}

void YButton::SetSwitchedContent(const YString& newText)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        switchedText = newText;
        // A separate flag, rather than a test for empty text, lets an empty string be valid
        // switched content.
        usesSwitchedContent = true;
    }
    Invalidate();
}

void YButton::ClearSwitchedContent()
{
    usesSwitchedContent = false;
    Invalidate();
}

void YButton::SetDefault()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // The flag opens the Enter branch in OnFrameEvent, and the receiver registration below asks
    // for the frame events that reach it.
    defaultButton = true;
    SetFont(YStdFontBold);
    AddFrameEventReceiver();
}

// The ring integer is not owned here, and members linked together must share the same one. A null
// member starts a new ring. If B joins after A, the links are A, B, A; if C then joins after A,
// they become A, C, B, A.
void YButton::JoinRing(int32_t* newRing, YButton* member)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    ring = newRing;
    if (member == nullptr)
    {
        nextRingMember = nullptr;
        return;
    }
    // Insert after member; a member alone closes the ring with this button.
    nextRingMember = member->nextRingMember != nullptr ? member->nextRingMember : member;
    member->nextRingMember = this;
}

int32_t YButton::GetDrawState()
{
    // The base class's pressed bit is dropped so that it depends only on this button's own flags
    // and switch state.
    int32_t state = YControl::GetDrawState() & ~DrawPressed;
    const bool held = pressedByMouse || pressedByKey;
    if (IsSwitched() || held)
        state |= DrawPressed;
    // The style tells the two apart by the hot bit: a held button is pressed
    // and hot (its "clickedhl" look), a switched one that is not held is
    // pressed alone (its "clicked", the checked look), pointer or not.
    if (held)
        state |= DrawHot;
    else if (IsSwitched())
        state &= ~DrawHot;
    return state;
}

void YButton::Paint(YDrawer& drawer)
{
    if (GetControlType() != YControlTypeNoBackground)
        return;
    // The flat look: an inverted fill while pressed, a faint one under the pointer.
    const int32_t state = GetDrawState();
    // Set before the early return below, so painting an idle button also clears an inversion left
    // from a press.
    SetFlag(FlagInvertColors, (state & DrawPressed) != 0);
    uint32_t colour = drawer.GetStdColor(YStdColorShape);
    uint32_t alpha = colour >> 24;
    if ((state & DrawPressed) != 0)
    {
        // The XOR inverts the three colour bytes and leaves alpha alone. An opaque 0xFF202020
        // becomes 0xFFDFDFDF, and with a state alpha of 255 it is filled as 0xE6DFDFDF.
        colour ^= 0x00FFFFFFu;
        alpha = ScaleAlpha(alpha, 230);
    }
    else if ((state & DrawHot) != 0)
        alpha = ScaleAlpha(alpha, 30);
    else
        return;
    alpha = ScaleAlpha(alpha, drawer.GetStateAlpha());
    drawer.FillRectangle(YRect{0, 0, GetCurrentWidth() - 1, GetCurrentHeight() - 1},
                         (colour & 0x00FFFFFFu) | (alpha << 24), YColorOp::Alphablend);
}

void YButton::SetIcon(int32_t standardIcon)
{
    icon = standardIcon;
    Invalidate();
}

YBitmap* YButton::IconBitmap()
{
    // A negative icon number means no icon, and callers must handle the null result.
    YStyle* style = icon >= 0 ? YWidgetStyleOf(*this) : nullptr;
    return style != nullptr ? style->GetIcon(icon, this, static_cast<uint32_t>(GetDrawState())) : nullptr;
}

void YButton::PaintContent(YDrawer& drawer)
{
    YRect rect = GetClientRect();
    const YString shown = GetContentText();
    if (YBitmap* bitmap = IconBitmap())
    {
        // The icon centred alone, or before the centred text.
        const int32_t w = bitmap->Width(), h = bitmap->Height();
        const int32_t textWidth = YMeasureWidgetText(*this, shown).x;
        const int32_t gap = shown.IsEmpty() ? 0 : drawer.ScaleX(4);
        // Rectangle edges are inclusive, hence the + 1. In a rectangle from 0 to 99, a 16-wide
        // icon, a gap of 4 and 40 of text leave 40 over, so the icon spans 20 to 35 and the text
        // 40 to 79.
        const int32_t left = rect.left + (rect.right - rect.left + 1 - (w + gap + textWidth)) / 2;
        const int32_t top = rect.top + (rect.bottom - rect.top + 1 - h) / 2;
        drawer.FillWithBitmap(YRect{left, top, left + w - 1, top + h - 1}, *bitmap, YRect{0, 0, w - 1, h - 1}, 0,
                              255, YColorOp::Alphablend);
        rect.left = left + w + gap;
        rect.right = rect.left + textWidth - 1;
    }
    YDrawWidgetText(drawer, rect, shown, YWidgetCenteredText);
}

void YButton::GetContentSize(int32_t& width, int32_t& height)
{
    const YPoint size = YMeasureWidgetText(*this, text);
    width = size.x;
    height = size.y;
    if (YBitmap* bitmap = IconBitmap())
    {
        // Icon and text sit side by side, so their widths add while the taller one sets the
        // height.
        width += bitmap->Width() + (text.IsEmpty() ? 0 : 4);
        height = std::max(height, bitmap->Height());
    }
}

void YButton::OnClick(int32_t x, int32_t y)
{
    if (switchable)
    {
        // The switch changes before either posting, so a receiver already reads the new state.
        SetSwitched(!IsSwitched());
        PostNotify();
    }
    OnButtonClick.Post(YWindows::Get(), YOnClickParams{nullptr, 0, this, x, y});
    if (modalValue != ModalNone)
        GetRoot()->EndModal(modalValue);
}

void YButton::OnMouseRelease(int32_t x, int32_t y)
{
    // Releasing outside the button abandons the click.
    if (HitTest(x, y))
        OnClick(x, y);
}

void YButton::KeyDown(const YSystemEvent& event)
{
    pressedByKey = true;
    Invalidate();
    OnKeyPress(event.x, event.y);
}

void YButton::KeyUp(const YSystemEvent& event)
{
    // Only a key-down that reached this button makes its key-up a click: the
    // release of the Enter that opened a dialog confirms nothing in it.
    if (!pressedByKey)
        return;
    // Cleared before the hook runs, so code called from it sees the key as released, which a test
    // like the one in StopRepeat depends on.
    pressedByKey = false;
    Invalidate();
    OnKeyClick(event.x, event.y);
}

intptr_t YButton::OnEvent(const YSystemEvent& event)
{
    switch (event.type)
    {
    case YSystemEvent::LeftButtonDown:
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        pressedByMouse = true;
        Invalidate();
        OnPress(event.x, event.y);
        return 1;
    }
    case YSystemEvent::LeftButtonUp:
    {
        // The lock stays held across OnMouseRelease and so across OnClick, where IsSwitched and
        // SetSwitched take it again.
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        pressedByMouse = false;
        Invalidate();
        OnMouseRelease(event.x, event.y);
        return 1;
    }
    case YSystemEvent::KeyDown:
        if (event.keyCode != YKeys::Enter)
            break;
        KeyDown(event);
        return 1;
    case YSystemEvent::KeyUp:
        if (event.keyCode != YKeys::Enter)
            break;
        KeyUp(event);
        return 1;
    default: break;
    }
    return YControl::OnEvent(event);
}

intptr_t YButton::OnFrameEvent(const YSystemEvent& event)
{
    // A default button handles Enter from frame events through the same KeyDown and KeyUp, so the
    // rule that a release needs its own press holds here too.
    if (defaultButton && event.keyCode == YKeys::Enter)
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (event.type == YSystemEvent::KeyDown)
        {
            KeyDown(event);
            return 1;
        }
        if (event.type == YSystemEvent::KeyUp)
        {
            KeyUp(event);
            return 1;
        }
    }
    return YControl::OnFrameEvent(event);
}

// The position in the list is the returned value, so the names must stay in the order of the modal
// constants: "yes" gives 3. Unknown names give ModalNone.
int32_t YButton::ParseModalValue(const YString& name)
{
    static const char* const names[] = {"none", "ok", "cancel", "yes", "no"};
    for (int32_t i = 0; i < 5; ++i)
    {
        const YString candidate(names[i]);
        if (name.Length() == candidate.Length() && YString::CompareRegion(name, 0, candidate, 0) == 0)
            return i;
    }
    return ModalNone;
}

void YButton::LoadProperties(YXmlItem& element)
{
    // GetCachedAttribute takes no name, so each call must directly follow the HasAttribute call
    // that found its attribute. Absent attributes leave the current values in place.
    YControl::LoadProperties(element);
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (element.HasAttribute("switchable"))
        switchable = IntegerOf(element.GetCachedAttribute()) != 0;
    if (element.HasAttribute("unswitchable"))
        unswitchable = IntegerOf(element.GetCachedAttribute()) != 0;
    if (element.HasAttribute("switched"))
        SetSwitched(IntegerOf(element.GetCachedAttribute()) != 0);
    if (element.HasAttribute("switchedvalue"))
        SetSwitchedValue(IntegerOf(element.GetCachedAttribute()));
    if (element.HasAttribute("unswitchedvalue"))
        SetUnswitchedValue(IntegerOf(element.GetCachedAttribute()));
    if (element.HasAttribute("modalvalue"))
        modalValue = ParseModalValue(element.GetCachedAttribute());
    // Zero selects the type for which Paint draws the flat look itself.
    if (element.HasAttribute("showbackground"))
        SetControlType(IntegerOf(element.GetCachedAttribute()) != 0 ? YControlTypeButton : YControlTypeNoBackground);
    if (element.HasAttribute("text"))
        text = element.GetCachedAttribute();
}

bool YButton::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControl::SaveState(element);
    // A plain push button has no lasting state, so nothing is written for it here.
    if (ring != nullptr || switchable)
        element.SetAttributeInt("switched", IsSwitched() ? 1 : 0);
    return true;
}

void YButton::LoadState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YControl::LoadState(element);
    if (ring != nullptr)
    {
        // Only the member saved as on acts, and only if it is not yet selected; calling
        // SetSwitched on a selected unswitchable member would turn it off again.
        if (IntegerOf(element.GetAttribute("switched", "0")) != 0 && *ring != switchedValue)
            SetSwitched(true);
    }
    else if (switchable)
        SetSwitched(IntegerOf(element.GetAttribute("switched", IsSwitched() ? "1" : "0")) != 0);
}

// ---- Repeater

YRepeaterButton::YRepeaterButton(YControl* parent, const YString& identifier, const YString& text)
    : YButton(parent, identifier, text)
{
}

void YRepeaterButton::StartRepeat(int32_t x, int32_t y)
{
    // The second press of the other input only adds to the first.
    if (PressedByMouse() && PressedByKey())
        return;
    // The first click comes at once; the longer wait before the timer takes over is firstDelay.
    OnClick(x, y);
    interval = firstDelay;
    repeating = true;
    SetTimer(interval);
}

void YRepeaterButton::OnTimer()
{
    // Drops a timer tick that arrives after StopRepeat.
    if (!repeating)
        return;
    const YPoint pointer = GetMousePosition();
    OnClick(pointer.x, pointer.y);
    // Each wait is nine tenths of the last, truncated, down to the minimum: 100, 90, 81, then 72,
    // or 75 if that is the minimum.
    interval = std::max(static_cast<int32_t>(interval * 0.9), minimalInterval);
    SetTimer(interval);
}

void YRepeaterButton::StopRepeat()
{
    // While either input still holds the button, repeating goes on, so the released input's flag
    // must be cleared before this call.
    if (PressedByMouse() || PressedByKey())
        return;
    repeating = false;
    KillTimer();
}
