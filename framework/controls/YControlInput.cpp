// Event routing, focus, capture, hover and cursor of the control base.
#include "framework/controls/YControl.h"
#include "framework/graphics/YKeyCodes.h"

#include "framework/controls/YControlGeometry.h"
#include "framework/controls/YRenderer_YBitmap.h"
#include "framework/controls/YWindow.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<YHelpRequestHandler> helpRequestHandler{nullptr};

// Event types are compared as ranges, so their order matters: a mouse type numbered above this one
// would not reach DispatchMouse.
constexpr uint32_t LastMouseType = YControl::EventMouseLeave;

bool IsMouse(uint32_t type) { return type <= LastMouseType; }
bool IsKey(uint32_t type) { return type >= YSystemEvent::KeyDown && type <= YSystemEvent::Character; }

YEventProcessor* Processor() { return YWindows::Get(); }

} // namespace

// Asks whether a shortcut fits without running it. Key releases use this, so the release of a
// shortcut key is consumed like its press without running the handler again.
bool YControlShortcuts::Matches(int32_t key, int32_t modifiers, int32_t kind) const
{
    YGlobalLockHolder hold;
    return AnyHandler([&](const YKeyboardShortcut& entry) { return entry.Matches(key, modifiers, kind); });
}

// ---- Hit testing

bool YControl::HitTest(int32_t windowX, int32_t windowY) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return GetGeometry().HitTest(*this, windowX - mWindowX, windowY - mWindowY);
}

YControl* YControl::ChildAt(int32_t windowX, int32_t windowY) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    for (YControl* child : mChildren)
        if (child->IsVisible() && child->HitTest(windowX, windowY))
            return child;
    return nullptr;
}

YControl* YControl::DeepestChildAt(int32_t windowX, int32_t windowY) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const YControl* control = this;
    // Descends until no child is hit. If none is hit at all, the result is the control itself,
    // whether or not the point lies in it, which is why UpdateHover runs HitTest first.
    while (YControl* child = control->ChildAt(windowX, windowY))
        control = child;
    return const_cast<YControl*>(control);
}

bool YControl::InActiveRect(int32_t x, int32_t y) const
{
    return x >= mActiveRect.left && x <= mActiveRect.right && y >= mActiveRect.top && y <= mActiveRect.bottom;
}

// ---- Routing

intptr_t YControl::DispatchEvent(const YSystemEvent& event)
{
    // The root remembers the last pointer position and input state for the events made by
    // DispatchOwn, for F1 help and for UpdateHover. Mouse types above MouseWheel do not change
    // them.
    if (mParent == nullptr && IsMouse(event.type) && event.type <= YSystemEvent::MouseWheel) {
        mPointer = YPoint{event.x, event.y};
        mInputState = event.inputState;
    }
    if (IsMouse(event.type))
        return DispatchMouse(event);
    if (IsKey(event.type))
        return DispatchKey(event);
    if (intptr_t styled = GetGeometry().PreviewEvent(*this, event))
        return styled;
    BaseReaction(event);
    const intptr_t result = OnEvent(event);
    BaseReleaseReaction(event);
    return DispatchTail(event, result);
}

// The style may take a mouse event first, then a window drag in PreviewEvent, then the capture
// child, then the child under the pointer, and last this control. Without a capture, a child that
// answers 0 lets the event climb, so each ancestor gets its turn until one returns non-zero.
intptr_t YControl::DispatchMouse(const YSystemEvent& event)
{
    YControl* child = ChildAt(event.x, event.y);
    const bool target = child != nullptr && child->IsEnabled() && child->GetFlag(FlagTakesMouse);
    if (event.type <= YSystemEvent::MouseWheel)
        UpdateMouseOver(event.x, event.y, child);
    if (intptr_t styled = GetGeometry().PreviewEvent(*this, event))
        return styled;
    intptr_t result = PreviewEvent(child, event);
    if (result != 0)
        return DispatchTail(event, result);
    // While the mouse is captured, the event follows the mCaptureChild links wherever the pointer
    // is. The chain ends at the control whose own link is null. An event left unhandled there gets
    // DispatchTail in the ancestors, but not their OnEvent.
    if (mCaptureChild != nullptr)
        return DispatchTail(event, mCaptureChild->DispatchEvent(event));
    const bool toChild = target && child->IsShowing() && !HoldsCapture();
    if (toChild) {
        result = child->DispatchEvent(event);
        if (result != 0)
            return result;
    }
    const bool release = event.type >= YSystemEvent::LeftButtonUp && event.type <= YSystemEvent::MiddleButtonUp;
    static constexpr Flag PressedFlags[] = {FlagLeftPressed, FlagRightPressed, FlagMiddlePressed};
    // A release counts only on a control that saw the press, so pressing on one control and
    // releasing on another gives no click on the second. The test of release must come first,
    // because the index is valid just for the three button-up types, which have to be numbered
    // left, right, middle in a row.
    if (!release || GetFlag(PressedFlags[event.type - YSystemEvent::LeftButtonUp])) {
        BaseReaction(event);
        result = OnEvent(event);
        BaseReleaseReaction(event);
    }
    // If the event went through a child, the cursor is left as that branch set it; setting it here
    // as well would replace the child's choice.
    if (!toChild)
        UpdateCursor(event.x - mWindowX, event.y - mWindowY);
    return DispatchTail(event, result);
}

intptr_t YControl::DispatchKey(const YSystemEvent& event)
{
    if (intptr_t styled = GetGeometry().PreviewEvent(*this, event))
        return styled;
    // Preview shortcuts are tried on the way down the focus path and plain ones in DispatchTail on
    // the way back. With a window, a panel and a focused field, previews run window, panel, field,
    // and plain shortcuts run field, panel, window, until something returns non-zero.
    intptr_t result = PreviewEvent(mFocusChild, event);
    if (result == 0) {
        if (mRoot->mFocusControl != nullptr && mFocusChild != nullptr) {
            result = mFocusChild->DispatchEvent(event);
        } else {
            BaseReaction(event);
            result = OnEvent(event);
            BaseReleaseReaction(event);
        }
    }
    return DispatchTail(event, result);
}

// Last chances for an event that is still unhandled, in this order: plain shortcuts at each level,
// then frame events and F1 help at the root. A non-zero result from one step skips the later ones.
intptr_t YControl::DispatchTail(const YSystemEvent& event, intptr_t result)
{
    if (result != 0)
        return result;
    const int32_t key = static_cast<int32_t>(event.keyCode);
    if (event.type == YSystemEvent::KeyDown) {
        if (shortcuts.Fire(Processor(), 0, reinterpret_cast<intptr_t>(this), key, event.inputState, event.x, event.y,
                           YControlShortcuts::Plain, 0, 0))
            result = 1;
    } else if (event.type == YSystemEvent::KeyUp) {
        if (shortcuts.Matches(key, event.inputState, YControlShortcuts::Plain))
            result = 1;
    }
    if (result == 0 && mParent == nullptr) {
        result = OnFrameEvent(event);
        // Works on a copy, so a receiver may add or remove entries in mFrameEventReceivers from
        // its handler without upsetting the loop.
        for (YControl* receiver : std::vector<YControl*>(mFrameEventReceivers)) {
            if (result != 0)
                break;
            if (receiver != this && receiver->IsShowing() && receiver->IsEnabled())
                result = receiver->OnFrameEvent(event);
        }
    }
    if (result == 0 && mParent == nullptr) {
        if (event.type == YSystemEvent::KeyDown && event.keyCode == YKeys::F1 && GetFlag(FlagF1Help)) {
            YControl* under = DeepestChildAt(mPointer.x, mPointer.y);
            under->ShowHelp(0, under);
            result = 1;
        }
    }
    // In a window with FlagMoveByCaption, a control without FlagStaysEnabled reports unhandled
    // types up to MiddleButtonDown as consumed. DispatchMouse then stops climbing, so a press on
    // such a child does not reach the window's OnFrameEvent and start a move.
    if (result == 0 && event.type <= YSystemEvent::MiddleButtonDown && mRoot->GetFlag(FlagMoveByCaption) &&
        !GetFlag(FlagStaysEnabled))
        result = 1;
    return result;
}

intptr_t YControl::SendEvent(YControl* target, const YSystemEvent& event)
{
    if (target == nullptr)
        return 0;
    YSystemEvent copy = event;
    if (IsMouse(event.type) && target->mRoot != mRoot) {
        YRect mine, theirs;
        YWindowClient* client = nullptr;
        if (YWindowSystem* system = YGetRendererWindowSystem(*this, client)) {
            system->GetNativeRect(mine, client);
            YWindowClient* other = YGetRendererWindowClient(*target);
            if (other != nullptr)
                system->GetNativeRect(theirs, other);
        }
        copy.x += (mWindowX + mine.left) - (target->mWindowX + theirs.left);
        copy.y += (mWindowY + mine.top) - (target->mWindowY + theirs.top);
    } else if (IsMouse(event.type)) {
        copy.x += mWindowX - target->mWindowX;
        copy.y += mWindowY - target->mWindowY;
    }
    return target->DispatchEvent(copy);
}

// ---- Base reactions

void YControl::RepaintOnPress()
{
    if (!GetFlag(FlagPassive) && GetFlag(FlagHotTrack))
        Invalidate();
}

void YControl::PostClick(YClickEvent& event, const YSystemEvent& input)
{
    // With the mouse captured, a release arrives here even when the pointer has left the control.
    // Testing the active rectangle makes dragging off before the release cancel the click.
    if (InActiveRect(input.x - mWindowX, input.y - mWindowY))
        event.Post(Processor(), YOnClickParams{nullptr, 0, this, input.x, input.y});
}

void YControl::BaseReaction(const YSystemEvent& event)
{
    switch (event.type) {
    case YSystemEvent::LeftButtonDown: {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        SetFocus();
        if (GetFlag(FlagRaiseLeftPress))
            PostClick(OnLeftDown, event);
        if (!GetFlag(FlagNoCaptureOnPress))
            CaptureMouse();
        SetFlag(FlagLeftPressed, true);
        RepaintOnPress();
        break;
    }
    case YSystemEvent::RightButtonDown:
    case YSystemEvent::MiddleButtonDown: {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        SetFocus();
        CaptureMouse();
        SetFlag(event.type == YSystemEvent::RightButtonDown ? FlagRightPressed : FlagMiddlePressed, true);
        RepaintOnPress();
        break;
    }
    // A double click stands in for the second press. Setting the flag and the capture again lets
    // the button release that follows pass the pressed test in DispatchMouse and give up the
    // capture.
    case YSystemEvent::LeftDoubleClick:
    case YSystemEvent::RightDoubleClick:
    case YSystemEvent::MiddleDoubleClick: {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        static constexpr Flag Pressed[] = {FlagLeftPressed, FlagRightPressed, FlagMiddlePressed};
        CaptureMouse();
        SetFlag(Pressed[event.type - YSystemEvent::LeftDoubleClick], true);
        RepaintOnPress();
        break;
    }
    case EventMouseEnter:
        RepaintOnPress();
        break;
    case EventFocusIn:
    case EventFocusOut:
        if (!GetFlag(FlagPassive))
            Invalidate();
        break;
    case YSystemEvent::Activation:
        // The flag goes first, because UpdateHover ends in UpdateCursor, which asks GetCursor only
        // while FlagNativeFocus is set.
        mRoot->SetFlag(FlagNativeFocus, event.gained != 0);
        if (event.gained != 0)
            UpdateHover();
        break;
    default:
        break;
    }
}

void YControl::BaseReleaseReaction(const YSystemEvent& event)
{
    switch (event.type) {
    case YSystemEvent::LeftButtonUp:
    case YSystemEvent::RightButtonUp:
    case YSystemEvent::MiddleButtonUp: {
        static constexpr Flag Pressed[] = {FlagLeftPressed, FlagRightPressed, FlagMiddlePressed};
        YClickEvent* clicks[] = {&OnLeftClick, &OnRightClick, &OnMiddleClick};
        const uint32_t index = event.type - YSystemEvent::LeftButtonUp;
        {
            YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
            SetFlag(Pressed[index], false);
            ReleaseMouse();
            RepaintOnPress();
        }
        PostClick(*clicks[index], event);
        break;
    }
    case YSystemEvent::LeftDoubleClick:
    case YSystemEvent::RightDoubleClick:
    case YSystemEvent::MiddleDoubleClick: {
        YClickEvent* clicks[] = {&OnLeftDoubleClick, &OnRightDoubleClick, &OnMiddleDoubleClick};
        PostClick(*clicks[event.type - YSystemEvent::LeftDoubleClick], event);
        break;
    }
    // With the flags cleared, a button pressed over the control, moved off and released after
    // coming back gives no click. A control that holds the capture is spared this, as
    // UpdateMouseOver signals no leave during a capture.
    case EventMouseLeave: {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        SetFlag(FlagLeftPressed, false);
        SetFlag(FlagRightPressed, false);
        SetFlag(FlagMiddlePressed, false);
        RepaintOnPress();
        break;
    }
    default:
        break;
    }
}

intptr_t YControl::PreviewEvent(YControl* child, const YSystemEvent& event)
{
    // The root takes drag events before a child sees them, and still calls OnEvent so that the
    // window can follow the drag. EndDrag stands last in the condition because it changes state;
    // for an ordinary release it returns false and the event goes on.
    if (mParent == nullptr && event.type == YSystemEvent::LeftButtonUp && EndDrag(event.x, event.y)) {
        OnEvent(event);
        return 1;
    }
    if (mParent == nullptr && event.type == YSystemEvent::MouseMove && GetFlag(FlagDragging)) {
        DragTo(event.x, event.y);
        OnEvent(event);
        return 1;
    }
    if (event.type == YSystemEvent::KeyDown || event.type == YSystemEvent::KeyUp) {
        if (mParent == nullptr)
            UpdateHover();
        if (event.type == YSystemEvent::KeyDown)
            return shortcuts.Fire(Processor(), 0, reinterpret_cast<intptr_t>(this),
                                  static_cast<int32_t>(event.keyCode), event.inputState, event.x, event.y,
                                  YControlShortcuts::Preview, 0, 0)
                       ? 1
                       : 0;
        return shortcuts.Matches(static_cast<int32_t>(event.keyCode), event.inputState, YControlShortcuts::Preview)
                   ? 1
                   : 0;
    }
    return 0;
}

// Reached from DispatchTail when nothing in the tree took a left press. The resize zone is tried
// before the move, so the border of a movable window resizes it.
intptr_t YControl::OnFrameEvent(const YSystemEvent& event)
{
    if (mParent != nullptr || event.type != YSystemEvent::LeftButtonDown)
        return 0;
    const bool resizable = GetFlag(FlagResizableX) || GetFlag(FlagResizableY);
    if (!IsCollapsed() && resizable) {
        if (const int32_t zone = GetResizeZone(event.x, event.y)) {
            ReleaseMouse();
            BeginResize(event.x, event.y, zone);
            return 1;
        }
    }
    if (GetFlag(FlagMovable) && !GetFlag(FlagEmbedded) &&
        (!GetFlag(FlagMoveByCaption) || GetGeometry().IsInCaption(*this, event.x, event.y))) {
        // BaseReaction may already have captured the mouse for this press. Dropping that first
        // means that no capture stays behind when BeginMove refuses a maximised window; otherwise
        // BeginMove captures anew.
        ReleaseMouse();
        BeginMove(event.x, event.y);
        return 1;
    }
    return 0;
}

intptr_t YControl::OnEvent(const YSystemEvent& event)
{
    const bool closes = mRoot->GetFlag(FlagCloseOnEscape);
    if (event.type == YSystemEvent::KeyDown) {
        switch (event.keyCode) {
        case YKeys::Tab:
            FocusAlong((event.inputState & YSystemEvent::ShiftBit) == 0);
            return 1;
        case YKeys::Left:
        case YKeys::Up:
            FocusPrevious();
            return 1;
        case YKeys::Right:
        case YKeys::Down:
            FocusNext();
            return 1;
        case YKeys::Escape:
            if (!closes)
                return 0;
            // QueryClose can refuse. Close itself does not ask, so a caller that wants the veto
            // must ask first, as here.
            if (mRoot->QueryClose())
                mRoot->Close();
            return 1;
        default:
            return 0;
        }
    }
    if (event.type == YSystemEvent::KeyUp) {
        if (event.keyCode == YKeys::Tab || (event.keyCode >= YKeys::Left && event.keyCode <= YKeys::Down))
            return 1;
        return event.keyCode == YKeys::Escape && closes ? 1 : 0;
    }
    if (event.type == YSystemEvent::Activation && event.gained == 0 && mParent == nullptr &&
        GetFlag(FlagCloseOnDeactivate) && GetFlag(FlagModalLoop)) {
        auto* window = dynamic_cast<YWindow*>(this);
        if (window == nullptr || !window->IsBlockedByModal())
            EndModal(2);
    }
    return 0;
}

bool YControl::QueryClose()
{
    return true;
}

void YControl::Close()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (mRoot->GetFlag(FlagModalLoop))
        mRoot->EndModal(2);
    else
        mRoot->SetFlag(FlagShown, false);
}

void YControl::EndModal(int32_t result)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!mRoot->GetFlag(FlagModalLoop))
        return;
    YWindowClient* client = nullptr;
    if (YWindowSystem* system = YGetRendererWindowSystem(*this, client)) {
        system->EndModal(client, result);
        return;
    }
    // Without a window system the first non-zero result stays: EndModal(1) followed by Close,
    // which passes 2, leaves 1.
    if (mRoot->mModalResult == 0)
        mRoot->mModalResult = result;
}

// ---- Timers

YWindowClient* YControl::TimerWindow()
{
    return YGetRendererWindowClient(*this);
}

void YControl::SetTimer(int32_t milliseconds)
{
    SetFlag(FlagUsedTimer, true);
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YWindowClient* client = nullptr;
    if (YWindowSystem* system = YGetRendererWindowSystem(*this, client))
        system->SetNativeTimer(this, milliseconds);
}

void YControl::KillTimer()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!GetFlag(FlagUsedTimer))
        return;
    SetFlag(FlagUsedTimer, false);
    YWindowClient* client = nullptr;
    if (YWindowSystem* system = YGetRendererWindowSystem(*this, client))
        system->SetNativeTimer(this, 0);
}

void YControl::OnTimer()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    if (!IsTreePlaced())
        return;
    Invalidate();
    if (auto* window = dynamic_cast<YWindow*>(mRoot))
        window->Update();
}

void YControl::ShowHelp(int32_t kind, YControl* control)
{
    if (mParent != nullptr) {
        mRoot->ShowHelp(kind, control);
        return;
    }
    // The root's own handler takes precedence over the process-wide one. The atomic is loaded
    // once, so the pointer tested is the pointer called. The two handlers take their arguments in
    // opposite order.
    if (onHelpRequest)
        onHelpRequest(control, kind);
    else if (YHelpRequestHandler handler = helpRequestHandler.load())
        handler(kind, control);
}

void YSetHelpRequestHandler(YHelpRequestHandler handler)
{
    helpRequestHandler.store(handler);
}

void YControl::PostNotify()
{
    OnNotify.Post(Processor(), YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(this)});
}

void YControl::Notify()
{
    OnNotify.Call(YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(this)});
}

// ---- Focus

bool YControl::CanFocus() const
{
    // In a window that is not shown yet a control may take the focus without showing, so the focus
    // can be chosen before the window appears.
    return GetFlag(FlagTabStop) && IsEnabled() && GetFlag(FlagTakesMouse) &&
           (IsShowing() || !mRoot->GetFlag(FlagShown));
}

bool YControl::IsOnFocusPath() const
{
    for (const YControl* c = mRoot->mFocusControl; c != nullptr; c = c->mParent)
        if (c == this)
            return true;
    return false;
}

void YControl::SetFocus()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YControl* previous = mRoot->mFocusControl;
    if (previous == this || !CanFocus())
        return;
    // The links are changed before any event goes out, so handlers see the new state. This
    // control's mFocusChild is cleared because DispatchKey descends until it meets a null link,
    // and each ancestor is pointed at its child on the path.
    mRoot->mFocusControl = this;
    mFocusChild = nullptr;
    for (YControl* c = this; c->mParent != nullptr; c = c->mParent)
        c->mParent->mFocusChild = c;
    if (previous != nullptr)
        previous->DispatchOwn(EventFocusOut);
    DispatchOwn(EventFocusIn);
}

void YControl::DispatchOwn(uint32_t type)
{
    YSystemEvent event;
    event.type = type;
    event.x = mRoot->mPointer.x;
    event.y = mRoot->mPointer.y;
    event.inputState = mRoot->mInputState;
    DispatchEvent(event);
}

void YControl::FocusAlong(bool forward)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YControl* start = this;
    // The walk ends back at the start or at a null link. If nothing on the way can take the focus,
    // it stays where it is.
    for (YControl* c = forward ? mNextTab : mPreviousTab; c != nullptr && c != start;
         c = forward ? c->mNextTab : c->mPreviousTab) {
        if (c->CanFocus()) {
            c->SetFocus();
            return;
        }
    }
}

void YControl::FocusNext()
{
    FocusAlong(true);
}

void YControl::FocusPrevious()
{
    FocusAlong(false);
}

// ---- Capture and hover

bool YControl::HoldsCapture() const
{
    // A window never holds it itself: its capture child (if any) routes.
    return mCaptureChild == nullptr && mParent != nullptr && mParent->mCaptureChild == this;
}

// A capture is a chain of mCaptureChild links from the root to this control, which DispatchMouse
// follows. The control's own link is cleared so that events stop here. The root has no parent to
// name it, so mCapturedByRoot records its capture.
void YControl::CaptureMouse()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    mCaptureChild = nullptr;
    if (mParent == nullptr)
        mCapturedByRoot = true;
    for (YControl* c = this; c->mParent != nullptr; c = c->mParent) {
        YControl* p = c->mParent;
        p->mCaptureChild = c;
        if (p->mHoverChild != c) {
            YControl* old = p->mHoverChild;
            // Set before the old control is told: OnMouseLeave clears the parent's mHoverChild
            // only if it still names the leaving control, so the new value survives.
            p->mHoverChild = c;
            if (old != nullptr)
                old->OnMouseLeave();
        }
    }
    YWindowClient* client = nullptr;
    if (YWindowSystem* system = YGetRendererWindowSystem(*this, client))
        system->SetMouseCapture(client, true);
}

void YControl::ReleaseMouse()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    for (YControl* c = this; c->mParent != nullptr; c = c->mParent)
        c->mParent->mCaptureChild = nullptr;
    // Worked out before mCapturedByRoot is cleared. It is false only for a root with neither a
    // capture of its own nor a capture child, and then the window system is not called.
    const bool held = mRoot->mCapturedByRoot || mRoot->mCaptureChild != nullptr || mParent != nullptr;
    mRoot->mCapturedByRoot = false;
    YWindowClient* client = nullptr;
    if (YWindowSystem* system = YGetRendererWindowSystem(*this, client); system != nullptr && held)
        system->SetMouseCapture(client, false);
}

// Gives up capture and hover from the innermost capture child outwards. In the nested calls the
// parent still names the child, so UpdateMouseOver returns early there, and finding the new hover
// child is left to the outermost call.
void YControl::ReleaseCaptureTree()
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (mCaptureChild != nullptr)
            mCaptureChild->ReleaseCaptureTree();
        SetFlag(FlagMouseInside, false);
        mCaptureChild = nullptr;
        if (mParent == nullptr)
            mCapturedByRoot = false;
        for (YControl* c = mHoverChild; c != nullptr;) {
            YControl* next = c->mHoverChild;
            c->SetFlag(FlagMouseInside, false);
            c->mHoverChild = nullptr;
            c = next;
        }
        mHoverChild = nullptr;
    }
    DispatchOwn(EventMouseLeave);
    UpdateMouseOver(mRoot->mPointer.x, mRoot->mPointer.y, ChildAt(mRoot->mPointer.x, mRoot->mPointer.y));
}

void YControl::UpdateMouseOver(int32_t windowX, int32_t windowY, YControl* child)
{
    // Hover stays frozen during a capture or a drag, so passing over other controls sends no enter
    // or leave.
    if (mCaptureChild != nullptr || mRoot->GetFlag(FlagDragging) || HoldsCapture())
        return;
    if (child != mHoverChild) {
        YControl* old = mHoverChild;
        mHoverChild = child;
        if (old != nullptr)
            old->OnMouseLeave();
    }
    if (!GetFlag(FlagMouseInside))
        OnMouseEnter();
}

void YControl::OnMouseEnter()
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        SetFlag(FlagMouseInside, true);
        if (mParent != nullptr)
            mParent->mHoverChild = this;
    }
    YWindowClient* client = nullptr;
    if (YWindowSystem* system = YGetRendererWindowSystem(*this, client); system != nullptr && mParent == nullptr)
        system->TrackMouseLeave(client, true);
    DispatchOwn(EventMouseEnter);
}

void YControl::OnMouseLeave()
{
    YWindowClient* client = nullptr;
    if (YWindowSystem* system = YGetRendererWindowSystem(*this, client); system != nullptr && mParent == nullptr)
        system->TrackMouseLeave(client, false);
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // Recursion down the hover links makes the deepest control leave first. This control's own
        // event goes out last, after its flag and links are cleared.
        if (YControl* hover = mHoverChild)
            hover->OnMouseLeave();
        mHoverChild = nullptr;
        SetFlag(FlagMouseInside, false);
        mCaptureChild = nullptr;
        if (mParent != nullptr && mParent->mHoverChild == this)
            mParent->mHoverChild = nullptr;
    }
    DispatchOwn(EventMouseLeave);
}

// Refreshes the cursor for the last known pointer position and leaves the hover links alone.
void YControl::UpdateHover()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const YPoint p = mRoot->mPointer;
    if (!HitTest(p.x, p.y))
        return;
    YControl* under = DeepestChildAt(p.x, p.y);
    under->UpdateCursor(p.x - under->mWindowX, p.y - under->mWindowY);
}

// ---- Cursor

int32_t YControl::GetCursor(int32_t x, int32_t y, YCursor*& custom)
{
    if (mParent == nullptr) {
        // The window answers by its resize zone (window coordinates = own).
        const int32_t zone = GetResizeZone(x, y);
        const bool horizontal = (zone & (ZoneLeft | ZoneRight)) != 0, vertical = (zone & (ZoneTop | ZoneBottom)) != 0;
        if (horizontal && vertical)
            return CursorSize;
        return horizontal ? CursorArrowLeftRight : vertical ? CursorArrowUpDown : CursorArrow;
    }
    if (GetFlag(FlagRaiseLeftPress))
        return CursorLink;
    // A passive control shows what its parent would show; its position in the parent turns the
    // point into the parent's coordinates.
    if (GetFlag(FlagPassive))
        return mParent->GetCursor(x + GetPositionInParentX(), y + GetPositionInParentY(), custom);
    return CursorArrow;
}

void YControl::UpdateCursor(int32_t x, int32_t y)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YWindows* windows = YWindows::Get();
    // -1 means no override, while 0 or more forces that number whatever the control asks for. With
    // neither an override nor native focus the number stays the plain arrow.
    const int32_t forced = windows != nullptr ? windows->cursorOverride : -1;
    YCursor* cursor = nullptr;
    int32_t number = CursorArrow;
    if (forced >= 0)
        number = forced;
    else if (mRoot->GetFlag(FlagNativeFocus))
        number = GetCursor(x, y, cursor);
    if (cursor == nullptr)
        cursor = GetGeometry().Cursor(*this, number);
    mRoot->mCursorNumber = number;
    YWindowClient* client = nullptr;
    if (YWindowSystem* system = YGetRendererWindowSystem(*this, client))
        system->SetMouseCursor(client, cursor, number);
}

// ---- Deleting children

void YControl::DeleteChildren(int32_t first)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (mClientControl != nullptr) {
        mClientControl->SetFlag(FlagInLayout, true);
        mClientControl = nullptr;
    }
    DeleteLayouts();
    // Collected first, so the deleting loop does not depend on mChildren staying unchanged.
    // Children with FlagKeptOnDelete stay, and a start index beyond the end deletes nothing.
    std::vector<YControl*> doomed;
    for (size_t i = static_cast<size_t>(std::max(first, 0)); i < mChildren.size(); ++i)
        if (!mChildren[i]->GetFlag(FlagKeptOnDelete))
            doomed.push_back(mChildren[i]);
    for (YControl* child : doomed) {
        // Focus, capture and hover links to the child are cut while it still exists; otherwise the
        // tree would keep pointers to a deleted control. The focus is dropped without an
        // EventFocusOut.
        if (child->IsOnFocusPath()) {
            mRoot->mFocusControl = nullptr;
            for (YControl* c = this; c != nullptr; c = c->mParent)
                c->mFocusChild = nullptr;
        }
        if (mCaptureChild == child)
            child->ReleaseMouse();
        if (mHoverChild == child)
            mHoverChild = nullptr;
        delete child;
    }
    SetOffset(0, 0);
    mHoverChild = nullptr;
}
