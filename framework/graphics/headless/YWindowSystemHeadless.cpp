/*
 * Implements the window system in memory: each native window is a Descriptor found by its handle,
 * and its messages come from a queue, from pending update rectangles and from due timers. The
 * loops take a message with GetMessage or PeekMessage and pass it through Dispatch and WindowProc
 * to HandleMessage, which calls the window; painting fills a back buffer and copies it to a screen
 * bitmap. The Inject methods play the part of the user by changing pointer and key state and
 * posting messages. The queue and update rectangles are guarded by stateLock, and counting scopes
 * hold back pending events inside nested calls.
 */
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"

#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YSystemClock.h"
#include "framework/graphics/YAlphaMask.h"
#include "framework/graphics/YCursor.h"
#include "framework/graphics/YWindowClient.h"
#include "framework/graphics/YWindowInput.h"
#include "framework/graphics/YWindows.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// MoveWindow sends SizeRestored even when it is called to maximize a window.
constexpr uintptr_t SizeRestored = 0;
constexpr uintptr_t SizeMaximized = 2;
// Mouse-key bits of mouse messages.
constexpr uint32_t MkLeftButton = 0x0001;
constexpr uint32_t MkRightButton = 0x0002;
constexpr uint32_t MkShift = 0x0004;
constexpr uint32_t MkControl = 0x0008;
constexpr uint32_t MkMiddleButton = 0x0010;
// A title that marks the host's mixer window: a popup menu stays open when
// the focus goes there (a host workaround of the window procedure).
constexpr const char* MixerWord = "mixer";

// Packs two values into 16 bits each, as mouse and size messages carry them. The pair -5 and 10
// becomes 0x000AFFFB. Values outside 16 bits lose their upper part.
intptr_t MakeLParam(int32_t low, int32_t high)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(low) & 0xFFFF) | ((static_cast<uint32_t>(high) & 0xFFFF) << 16));
}

int32_t SignedLow(intptr_t value)
{
    // The cast to int16_t brings the sign back: 0xFFFB is read as -5, a position left of the
    // window.
    return static_cast<int16_t>(static_cast<uint32_t>(value) & 0xFFFF);
}

int32_t SignedHigh(intptr_t value)
{
    return static_cast<int16_t>((static_cast<uint32_t>(value) >> 16) & 0xFFFF);
}

bool IsRepaintLike(uint32_t message)
{
    // These messages can keep arriving without end, so ProcessMessages limits how many it takes in
    // a row.
    return message == YWindowSystemHeadless::MsgPaint || message == YWindowSystemHeadless::MsgTimer ||
           message == YWindowSystemHeadless::MsgWakeUp;
}

bool ContainsMixer(const YString& title)
{
    return YString::FindNoCase(title, MixerWord) >= 0;
}

YRect Intersect(const YRect& a, const YRect& b)
{
    // Rectangles that do not meet give a right below left or a bottom below top instead of a
    // special value; callers must test for that. The spans 0 to 10 and 20 to 30 give left 20 and
    // right 10.
    return YRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}

// The native cursor the headless screen "shows": built once per YCursor.
class YHeadlessNativeCursor : public YObject
{
};

} // namespace

YWindowSystem* YCreateDefaultWindowSystem()
{
    return new YWindowSystemHeadless();
}

YWindowSystemHeadless::YWindowSystemHeadless() = default;

YWindowSystemHeadless::~YWindowSystemHeadless() = default;

void YWindowSystemHeadless::GetSystemType(int32_t& result)
{
    // Pointer-leave notifications and live dragging, as on Windows, so that
    // control trees take the same paths on both back ends.
    result = 3;
}

void YWindowSystemHeadless::GetDescription(YString& name, YString& notice)
{
    name = "Headless window-system";
    notice = "Windows and input kept in memory, painted into plain bitmaps.";
}

intptr_t YWindowSystemHeadless::Initialize(YWindows* owner)
{
    manager = owner;
    // IsUIThread compares with this value, so ShowNativeWindow defers its work on any other
    // thread.
    uiThread = std::this_thread::get_id();
    inputOptions = MouseInput | KeyboardInput;
    return 1;
}

void YWindowSystemHeadless::GetWorkArea(YRect& result, const YPoint* point)
{
    (void)point; // one monitor
    result = workArea;
}

void YWindowSystemHeadless::SetInputOptions(bool mouse, bool keyboard)
{
    inputOptions = static_cast<uint8_t>((mouse ? MouseInput : 0) | (keyboard ? KeyboardInput : 0));
}

YWindowSystemHeadless::Descriptor* YWindowSystemHeadless::Find(YWindowClient* window)
{
    if (window == nullptr)
        return nullptr;
    // The lookup goes from window to handle and from handle to descriptor, so a window without a
    // native window gives null. Nearly every operation starts here and treats null as nothing to
    // do.
    return FindHandle(windowHandles.Find(window));
}

YWindowSystemHeadless::Descriptor* YWindowSystemHeadless::FindHandle(intptr_t handle)
{
    // Some callers, such as InvalidateNativeRect, already hold stateLock, so it has to be a
    // recursive lock. The pointer returned outlives this lock and stays valid only until the
    // window's DestroyNativeWindow erases the entry.
    std::lock_guard hold(stateLock);
    auto found = descriptors.find(handle);
    return found == descriptors.end() ? nullptr : found->second.get();
}

void YWindowSystemHeadless::CreateNativeWindow(YWindowClient* window, const YString& caption, bool taskbar,
                                               int32_t x, int32_t y, int32_t width, int32_t height, intptr_t)
{
    if (window == nullptr)
        return;
    // Creating a window a second time replaces its native window; the old one's queued messages
    // and timers go with it.
    if (Find(window) != nullptr)
        DestroyNativeWindow(window);
    auto descriptor = std::make_unique<Descriptor>();
    descriptor->window = window;
    descriptor->handle = windowHandles.Register(window);
    descriptor->caption = caption;
    descriptor->taskbar = taskbar;
    // The stored rectangle is inclusive: x 10 and width 100 give left 10 and right 109. This is
    // why sizes are computed with + 1 throughout.
    descriptor->rect = YRect{x, y, x + width - 1, y + height - 1};
    const intptr_t handle = descriptor->handle;
    {
        std::lock_guard hold(stateLock);
        descriptors[handle] = std::move(descriptor);
        // WakeUp addresses its message to this window, so the first one created is recorded and
        // kept until a window is destroyed.
        if (firstWindow.load() == 0)
            firstWindow.store(handle);
    }
    // The window is listed before MsgCreate is sent, because WindowProc may run pending events
    // after that message, and their handlers may ask the manager for the window.
    if (manager != nullptr)
        manager->AddWindow(window);
    QueuedMessage create;
    create.window = handle;
    create.message = MsgCreate;
    WindowProc(handle, create);
}

void YWindowSystemHeadless::DestroyNativeWindow(YWindowClient* window)
{
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return;
    const intptr_t handle = descriptor->handle;
    {
        // The counting scope keeps the nested WindowProc calls, such as the one for the lost
        // capture, from running pending events while the window is being torn down.
        MessageLoopCounter count(this, false);
        if (capture == handle)
            ReleaseCaptureNow();
        // The focus is dropped without a MsgKillFocus, unlike in SetFocusTo.
        if (focus == handle)
            focus = 0;
        QueuedMessage destroy;
        destroy.window = handle;
        destroy.message = MsgDestroy;
        WindowProc(handle, destroy);
    }
    std::unique_ptr<Descriptor> removed;
    {
        std::lock_guard hold(stateLock);
        // Looked up again by handle, since the messages sent above ran window code that may have
        // destroyed the window already.
        auto found = descriptors.find(handle);
        if (found == descriptors.end())
            return;
        // Moving the descriptor out keeps it alive to the end of the method, as its timers are
        // still needed after the entry is erased. Queued messages of the window are removed under
        // the same lock, so none is dispatched to a dead handle.
        removed = std::move(found->second);
        descriptors.erase(found);
        std::erase_if(queue, [handle](const QueuedMessage& message) { return message.window == handle; });
        // Picks another window for WakeUp, or 0 when none is left. A wake-up with 0 is not
        // dispatched, but a running loop still processes events after it.
        firstWindow.store(descriptors.empty() ? 0 : descriptors.begin()->first);
    }
    // The timer handles must go too, or they would keep naming clients whose native timers no
    // longer exist.
    for (const auto& [id, timer] : removed->timers)
        timerHandles.Unregister(timer.client);
    // Windows owned by this one forget it, so that GetNativeOwner does not return a window whose
    // native window is gone.
    for (auto& [other, entry] : descriptors)
        if (entry->owner == window)
            entry->owner = nullptr;
    if (manager != nullptr)
        manager->RemoveWindow(window);
    windowHandles.Unregister(window);
}

void YWindowSystemHeadless::ReservedOperation8(intptr_t)
{
}

void YWindowSystemHeadless::SetNativeOwner(YWindowClient* window, YWindowClient* owner, bool enable)
{
    Descriptor* descriptor = Find(window);
    // With `enable` false nothing changes, not even an owner set earlier. An owner that has no
    // native window is stored as null.
    if (descriptor == nullptr || !enable)
        return;
    descriptor->owner = (owner != nullptr && Find(owner) != nullptr) ? owner : nullptr;
}

void YWindowSystemHeadless::SetNativeParent(YWindowClient* window, void* host)
{
    MessageLoopCounter count(this, false);
    if (Descriptor* descriptor = Find(window))
        descriptor->host = host;
}

void* YWindowSystemHeadless::GetNativeHandle(YWindowClient* window)
{
    Descriptor* descriptor = Find(window);
    // The pointer is the handle number in pointer form and not an address, so it must not be
    // dereferenced. PostRawMessage turns it back into a number.
    return descriptor == nullptr ? nullptr : reinterpret_cast<void*>(descriptor->handle);
}

intptr_t YWindowSystemHeadless::ReservedOperation12(intptr_t)
{
    return 0;
}

bool YWindowSystemHeadless::IsNativeWindowVisible(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    Descriptor* descriptor = Find(window);
    return descriptor != nullptr && descriptor->visible;
}

void YWindowSystemHeadless::UpdateNativeCaption(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    if (Descriptor* descriptor = Find(window))
        descriptor->caption = window->GetCaption();
}

void YWindowSystemHeadless::MoveWindow(Descriptor& descriptor, const YRect& rect)
{
    bool resized;
    {
        // Invalidation from other threads reads the rectangle.
        std::lock_guard hold(stateLock);
        // The differences of inclusive edges are enough for the comparison, as both sides lack the
        // same + 1. A pure move ends after storing the rectangle, with neither a repaint nor a
        // MsgSize.
        resized = rect.right - rect.left != descriptor.rect.right - descriptor.rect.left ||
                  rect.bottom - rect.top != descriptor.rect.bottom - descriptor.rect.top;
        descriptor.rect = rect;
    }
    if (!resized)
        return;
    // The whole new area is marked for painting, in exclusive coordinates: a rectangle from 10 to
    // 109 gives an update from 0 to 100.
    AddUpdate(descriptor, YRect{0, 0, rect.right - rect.left + 1, rect.bottom - rect.top + 1});
    QueuedMessage size;
    size.window = descriptor.handle;
    size.message = MsgSize;
    size.wParam = SizeRestored;
    size.lParam = MakeLParam(rect.right - rect.left + 1, rect.bottom - rect.top + 1);
    // The message is sent directly, so the window has its new size before MoveWindow returns. The
    // lock is released by then and is not held while window code runs.
    WindowProc(descriptor.handle, size);
}

void YWindowSystemHeadless::SetNativePosition(YWindowClient* window, YPoint position)
{
    MessageLoopCounter count(this, false);
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return;
    const YRect& rect = descriptor->rect;
    // `rect` refers to the live rectangle, so the new one is completely built from it before
    // MoveWindow overwrites it. Moving {10, 20, 109, 69} to 50, 60 gives {50, 60, 149, 109}, the
    // same size.
    MoveWindow(*descriptor, YRect{position.x, position.y, position.x + rect.right - rect.left,
                                  position.y + rect.bottom - rect.top});
    // MoveWindow tells the window only about a new size, so the position has to be passed on here.
    window->SetPosition(position.x, position.y);
}

bool YWindowSystemHeadless::SetNativeSize(YWindowClient* window, YPoint size)
{
    MessageLoopCounter count(this, false);
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return false;
    const YRect& rect = descriptor->rect;
    MoveWindow(*descriptor, YRect{rect.left, rect.top, rect.left + size.x - 1, rect.top + size.y - 1});
    // A changed size has already reached the window through MsgSize; this call also covers an
    // unchanged one and supplies the return value.
    return window->SetSize(size.x, size.y);
}

bool YWindowSystemHeadless::SetNativeRect(YWindowClient* window, const YRect& rect)
{
    MessageLoopCounter count(this, false);
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return false;
    // The native rectangle changes first, so window code called by the two setters below already
    // finds it when it asks for GetNativeRect.
    MoveWindow(*descriptor, rect);
    window->SetPosition(rect.left, rect.top);
    return window->SetSize(rect.right - rect.left + 1, rect.bottom - rect.top + 1);
}

void YWindowSystemHeadless::SetNativeShape(YWindowClient* window, const YAlphaMask& mask)
{
    MessageLoopCounter count(this, false);
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return;
    descriptor->shapeWidth = mask.Width();
    descriptor->shapeHeight = mask.Height();
    // One byte for each mask pixel, row by row. A negative height counts as 0, so the product
    // cannot turn into a huge size. A mask without pixels leaves the shape empty, which
    // ShapeContains treats as no shape at all.
    descriptor->shape.assign(static_cast<size_t>(mask.Width()) * static_cast<size_t>(std::max(mask.Height(), 0)), 0);
    // The threshold itself belongs to the window: a coverage of 100 is stored as 1, and 99 is cut
    // out.
    for (int32_t y = 0; y < mask.Height(); ++y)
        for (int32_t x = 0; x < mask.Width(); ++x)
            descriptor->shape[static_cast<size_t>(y) * mask.Width() + x] =
                mask.GetCoverage(x, y) >= ShapeThreshold ? 1 : 0;
}

bool YWindowSystemHeadless::ShapeContains(YWindowClient* window, int32_t x, int32_t y)
{
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return false;
    // Without a shape the whole window counts. Coordinates are relative to the window and the last
    // pixel is included: for a width of 100 the difference is 99, so x 99 is inside and 100 is
    // not.
    if (descriptor->shape.empty())
        return x >= 0 && y >= 0 && x <= descriptor->rect.right - descriptor->rect.left &&
               y <= descriptor->rect.bottom - descriptor->rect.top;
    // A shape keeps the size of its mask even if the window is resized later, so points are tested
    // against the mask size and not the window's.
    if (x < 0 || y < 0 || x >= descriptor->shapeWidth || y >= descriptor->shapeHeight)
        return false;
    return descriptor->shape[static_cast<size_t>(y) * descriptor->shapeWidth + x] != 0;
}

void YWindowSystemHeadless::GetNativeRect(YRect& result, YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    // Set first, so that an unknown window yields a default rectangle and not the caller's old
    // value.
    result = YRect{};
    if (Descriptor* descriptor = Find(window))
        result = descriptor->rect;
}

void YWindowSystemHeadless::MaximizeNativeWindow(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    Descriptor* descriptor = Find(window);
    // A second call must not get past this point, or restoreRect would be overwritten with the
    // maximized rectangle and the normal one would be lost.
    if (descriptor == nullptr || descriptor->maximized)
        return;
    descriptor->maximized = true;
    descriptor->restoreRect = descriptor->rect;
    const YPoint centre{(descriptor->rect.left + descriptor->rect.right) / 2,
                        (descriptor->rect.top + descriptor->rect.bottom) / 2};
    YRect area;
    GetWorkArea(area, &centre);
    MoveWindow(*descriptor, area);
}

bool YWindowSystemHeadless::RestoreNativeWindow(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return false;
    if (descriptor->minimized)
    {
        descriptor->minimized = false;
        descriptor->maximized = false;
        return true;
    }
    // A window that is neither minimized nor maximized has nothing to restore, and the result
    // false tells the caller so.
    if (!descriptor->maximized)
        return false;
    descriptor->maximized = false;
    if (descriptor->restoreRect.IsEmpty())
        return false;
    MoveWindow(*descriptor, descriptor->restoreRect);
    return true;
}

void YWindowSystemHeadless::MinimizeNativeWindow(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    if (Descriptor* descriptor = Find(window))
        descriptor->minimized = true;
}

bool YWindowSystemHeadless::IsNativeWindowMaximized(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    Descriptor* descriptor = Find(window);
    return descriptor != nullptr && descriptor->maximized;
}

bool YWindowSystemHeadless::IsNativeWindowMinimized(YWindowClient* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor != nullptr && descriptor->minimized;
}

void YWindowSystemHeadless::SetVisible(Descriptor& descriptor, bool visible)
{
    // Without a change no update is added, so showing a visible window again does not repaint it.
    if (descriptor.visible == visible)
        return;
    descriptor.visible = visible;
    // The whole area becomes due for painting, because a window shown anew may have no update
    // pending and PeekMessage makes a MsgPaint only from one.
    if (visible)
        AddUpdate(descriptor, YRect{0, 0, descriptor.rect.right - descriptor.rect.left + 1,
                                    descriptor.rect.bottom - descriptor.rect.top + 1});
}

void YWindowSystemHeadless::ShowNativeWindow(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return;
    // On another thread the change is posted as MsgShow, so SetVisible runs when the
    // user-interface thread dispatches it. The window is therefore not yet visible when this call
    // returns.
    if (IsUIThread())
    {
        SetVisible(*descriptor, true);
        return;
    }
    QueuedMessage show;
    show.window = descriptor->handle;
    show.message = MsgShow;
    Post(std::move(show));
}

void YWindowSystemHeadless::HideNativeWindow(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    if (Descriptor* descriptor = Find(window))
        SetVisible(*descriptor, false);
}

void YWindowSystemHeadless::SetFocusTo(intptr_t handle)
{
    const intptr_t previous = focus;
    if (previous == handle)
        return;
    // Stored before any message is sent: handlers that ask for GetForegroundControl see the new
    // window, and a nested request for the same window ends at the check above.
    focus = handle;
    // The old window hears of the loss before the new one hears of the gain. Each message carries
    // the other window's handle in wParam, and a window destroyed in the meantime is skipped.
    if (previous != 0 && FindHandle(previous) != nullptr)
    {
        QueuedMessage kill;
        kill.window = previous;
        kill.message = MsgKillFocus;
        kill.wParam = static_cast<uintptr_t>(handle);
        WindowProc(previous, kill);
    }
    // Checked again here, since the handler of MsgKillFocus may have destroyed the window that is
    // to get the focus.
    if (handle != 0 && FindHandle(handle) != nullptr)
    {
        QueuedMessage set;
        set.window = handle;
        set.message = MsgSetFocus;
        set.wParam = static_cast<uintptr_t>(previous);
        WindowProc(handle, set);
    }
}

void YWindowSystemHeadless::ActivateNativeWindow(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return;
    // A capture held by any window, even this one, ends before the focus moves, and its holder is
    // told through MsgCaptureChanged.
    ReleaseCaptureNow();
    SetFocusTo(descriptor->handle);
}

YWindowClient* YWindowSystemHeadless::GetForegroundControl()
{
    // The handle is resolved on each call, so a focus that no longer names a window gives null.
    Descriptor* descriptor = FindHandle(focus);
    return descriptor == nullptr ? nullptr : descriptor->window;
}

void YWindowSystemHeadless::ProcessPendingEvents()
{
    if (manager == nullptr)
        return;
    // ProcessEvents passes on exceptions from handlers; the guard deals with them here, so that
    // they do not end the message loop.
    YEntryGuard("YWindowProc (events)", [this] { manager->ProcessEvents(); });
}

int32_t YWindowSystemHeadless::ProcessMessages(YWindowClient*)
{
    int32_t dispatched = 0;
    {
        // While this scope lasts, WindowProc leaves pending events alone. They run once after the
        // block, when the scope has closed.
        MessageLoopCounter count(this, false);
        int32_t repaintRun = 0;
        while (dispatched < MaxProcessedMessages)
        {
            QueuedMessage message;
            if (!PeekMessage(message))
                break;
            Dispatch(message);
            ++dispatched;
            // Any other message resets the run. The eleventh repaint-like message in a row is
            // still dispatched and then ends the loop, so a steady timer or a window that keeps
            // invalidating itself cannot hold the caller until the full limit.
            if (!IsRepaintLike(message.message))
                repaintRun = 0;
            else if (++repaintRun > MaxRepaintRun)
                break;
        }
    }
    ProcessPendingEvents();
    return dispatched;
}

int32_t YWindowSystemHeadless::RunModalLoop(YWindowClient* window)
{
    // Taken once before the loop, so that end messages can still be compared with it if the native
    // window goes away meanwhile. A handle of 0 matches no end message.
    const intptr_t handle = windowHandles.Find(window);
    for (;;)
    {
        QueuedMessage message;
        int32_t code = 0;
        if (!GetMessage(message, code))
            break;
        // The result may have been set while GetMessage was waiting; the message just taken is
        // then dropped without being dispatched.
        if (window->GetModalResult() != 0)
            break;
        // Sent by EndModal and by the handling of MsgClose. After a close the modal result may
        // still be 0, and then 0 is what the loop returns.
        if (message.message == MsgUser && message.lParam == handle && handle != 0)
            break;
        Dispatch(message);
        ProcessPendingEvents();
        // Tested again, because a handler or pending event may have set a result without posting a
        // message, and the next GetMessage could block.
        if (window->GetModalResult() != 0)
            break;
    }
    return window->GetModalResult();
}

void YWindowSystemHeadless::EndModal(YWindowClient* window, int32_t result)
{
    if (window == nullptr || window->GetModalResult() != 0)
        return;
    // The result is stored before the message is posted, so the loop finds it as soon as the
    // message wakes it. A result of 0 also ends the loop, but leaves the way open for a later
    // call.
    window->SetModalResult(result);
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return;
    QueuedMessage end;
    end.window = descriptor->handle;
    end.message = MsgUser;
    end.lParam = descriptor->handle;
    Post(std::move(end));
}

int32_t YWindowSystemHeadless::RunMessageLoop()
{
    // The scope covers the whole loop, so WindowProc does not run pending events itself; they run
    // once after each message below.
    MessageLoopCounter count(this, false);
    for (;;)
    {
        QueuedMessage message;
        int32_t code = 0;
        if (!GetMessage(message, code))
            return 0;
        Dispatch(message);
        ProcessPendingEvents();
    }
}

void YWindowSystemHeadless::QuitMessageLoop()
{
    std::lock_guard hold(stateLock);
    // Quitting is a flag and not a queued message, so GetMessage can let messages that are already
    // queued go first.
    quitPosted = true;
    quitCode = 0;
    queueChanged.notify_all();
}

void YWindowSystemHeadless::WakeUp()
{
    QueuedMessage wake;
    // Read without stateLock, which the atomic permits on any thread. The message itself does
    // nothing in HandleMessage; its use is that pending events run after it.
    wake.window = firstWindow.load();
    wake.message = MsgWakeUp;
    Post(std::move(wake));
}

void YWindowSystemHeadless::DrawDragFrame(YWindowClient*, int32_t x, int32_t y, int32_t width, int32_t height, bool)
{
    // Focus rectangles invert the screen: the same frame drawn twice is gone.
    const YRect frame{x, y, x + width, y + height};
    // A frame equal in all four edges cancels the earlier one, so dragFrames holds just the frames
    // still to be seen.
    auto found = std::find(dragFrames.begin(), dragFrames.end(), frame);
    if (found != dragFrames.end())
        dragFrames.erase(found);
    else
        dragFrames.push_back(frame);
}

void YWindowSystemHeadless::AddUpdate(Descriptor& descriptor, const YRect& exclusive)
{
    std::lock_guard hold(stateLock);
    // Update rectangles are relative to the window with right and bottom exclusive, while the
    // window rectangle is inclusive; hence the + 1. What lies outside the window is cut off, and
    // an empty rest adds nothing.
    const YRect client{0, 0, descriptor.rect.right - descriptor.rect.left + 1,
                       descriptor.rect.bottom - descriptor.rect.top + 1};
    YRect clipped = Intersect(exclusive, client);
    if (clipped.right <= clipped.left || clipped.bottom <= clipped.top)
        return;
    YRect& update = descriptor.update;
    // One bounding rectangle is kept and not a list: {0, 0, 10, 10} and {50, 50, 60, 60} become
    // {0, 0, 60, 60}, so the area between them is copied as well.
    if (update.right <= update.left || update.bottom <= update.top)
        update = clipped;
    else
        update = YRect{std::min(update.left, clipped.left), std::min(update.top, clipped.top),
                       std::max(update.right, clipped.right), std::max(update.bottom, clipped.bottom)};
    // A paint is not put in the queue, so a waiting GetMessage has to be woken to find the new
    // update.
    queueChanged.notify_all();
}

void YWindowSystemHeadless::InvalidateNativeRect(YWindowClient* window, const YRect& rect, bool immediate)
{
    // Any thread may call this. Holding the lock from the lookup to the update keeps the
    // descriptor from being erased in between.
    std::lock_guard hold(stateLock);
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return;
    if (immediate)
    {
        AddUpdate(*descriptor, rect);
        return;
    }
    // The rectangle is not carried along: the handler invalidates the whole window, on the thread
    // that dispatches the message.
    QueuedMessage invalidate;
    invalidate.window = descriptor->handle;
    invalidate.message = MsgDeferredInvalidate;
    invalidate.lParam = descriptor->handle;
    Post(std::move(invalidate));
}

void YWindowSystemHeadless::UpdateNativeWindow(YWindowClient* window)
{
    MessageLoopCounter count(this, false);
    Descriptor* descriptor = Find(window);
    // A hidden window keeps its pending update, and PeekMessage produces the paint once it is
    // shown.
    if (descriptor == nullptr || !descriptor->visible)
        return;
    QueuedMessage paint;
    paint.window = descriptor->handle;
    paint.message = MsgPaint;
    // Sent directly past the queue, so the update is painted before the call returns. Without a
    // pending update Paint does nothing.
    WindowProc(descriptor->handle, paint);
}

YDrawerToYBitmap* YWindowSystemHeadless::GetWindowDrawer(YWindowClient* window)
{
    Descriptor* descriptor = Find(window);
    // The descriptor is itself the drawer. Its target is set by the first PaintBackBuffer, so
    // there is nothing to draw into before that.
    if (descriptor == nullptr || descriptor->Target() == nullptr || descriptor->backBuffer.Width() <= 0)
        return nullptr;
    descriptor->SetClipRect(YRect{0, 0, descriptor->GetWidth() - 1, descriptor->GetHeight() - 1});
    return descriptor;
}

bool YWindowSystemHeadless::CaptureWindowBitmap(YWindowClient* window, YBitmap& bitmap)
{
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return false;
    // Everything is marked dirty, because PaintWindow draws only dirty controls. It is called
    // directly, so hidden windows can be captured too, the pending update remains, and the paint
    // count does not rise.
    window->MarkAllDirty();
    const YPoint size = window->GetEffectiveSize();
    PaintWindow(*descriptor, YRect{0, 0, size.x, size.y});
    if (descriptor->backBuffer.Width() <= 0)
        return false;
    bitmap.Free();
    bitmap.CopyFrom(descriptor->backBuffer);
    bitmap.SetAlpha(255);
    return true;
}

void YWindowSystemHeadless::ReleaseCaptureNow()
{
    const intptr_t previous = capture;
    if (previous == 0)
        return;
    // Cleared before the message is sent, so a handler that releases the capture again finds none
    // and the calls do not go round in circles.
    capture = 0;
    if (FindHandle(previous) == nullptr)
        return;
    QueuedMessage changed;
    changed.window = previous;
    changed.message = MsgCaptureChanged;
    WindowProc(previous, changed);
}

void YWindowSystemHeadless::SetMouseCapture(YWindowClient* window, bool captureOn)
{
    MessageLoopCounter count(this, false);
    if (!captureOn)
    {
        ReleaseCaptureNow();
        return;
    }
    Descriptor* descriptor = Find(window);
    // Asking again for a capture already held changes nothing and sends no message to the holder.
    if (descriptor == nullptr || capture == descriptor->handle)
        return;
    ReleaseCaptureNow();
    capture = descriptor->handle;
}

bool YWindowSystemHeadless::HasCapture(YWindowClient* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor != nullptr && capture == descriptor->handle;
}

void YWindowSystemHeadless::SetMouseCursor(YWindowClient*, YCursor* cursor, int32_t)
{
    MessageLoopCounter count(this, false);
    // The native cursor is kept as a property of the YCursor, so a later call finds it and builds
    // no second one. nativeCursorsBuilt makes that countable.
    if (cursor != nullptr && cursor->GetProperty(YCursor::NativeCursorTag) == nullptr)
    {
        cursor->SetProperty(YCursor::NativeCursorTag, new YHeadlessNativeCursor(), YCursor::OwnedKind);
        ++nativeCursorsBuilt;
    }
    currentCursor = cursor;
}

void YWindowSystemHeadless::GetScreenMousePosition(YPoint& result)
{
    MessageLoopCounter count(this, false);
    result = cursor;
}

void YWindowSystemHeadless::GetMousePosition(YWindowClient* window, YPoint& result)
{
    MessageLoopCounter count(this, false);
    result = cursor;
    // Screen position minus the window's corner: a pointer at 30 and a left edge of 50 give -20.
    // Without a native window the screen position is returned as it is.
    if (Descriptor* descriptor = Find(window))
        result = YPoint{cursor.x - descriptor->rect.left, cursor.y - descriptor->rect.top};
}

bool YWindowSystemHeadless::SetMousePosition(YWindowClient* window, int32_t x, int32_t y)
{
    MessageLoopCounter count(this, false);
    Descriptor* descriptor = Find(window);
    // The reverse of GetMousePosition: window coordinates become screen coordinates, or are taken
    // as screen coordinates when the window is unknown. No mouse message results from it.
    cursor = descriptor == nullptr ? YPoint{x, y} : YPoint{descriptor->rect.left + x, descriptor->rect.top + y};
    return true;
}

void YWindowSystemHeadless::TrackMouseLeave(YWindowClient* window, bool track)
{
    // Switching off has no effect; a request stands until InjectMouseLeave uses it up.
    if (!track)
        return;
    if (Descriptor* descriptor = Find(window))
        descriptor->trackLeave = true;
}

void YWindowSystemHeadless::GetInputState(uint8_t& result)
{
    // InjectMouse and InjectKey change this state when they post, not when the message is
    // dispatched, so it can be ahead of messages still in the queue.
    result = keyState;
}

void YWindowSystemHeadless::SetNativeTimer(YTimerClient* control, int32_t milliseconds)
{
    if (control == nullptr)
        return;
    // The timer is stored with the window the client names, so it ends when that window is
    // destroyed.
    Descriptor* descriptor = Find(control->TimerWindow());
    if (descriptor == nullptr)
        return;
    // Stopping a timer that was never set is harmless, as an identifier of 0 is skipped.
    if (milliseconds <= 0)
    {
        const intptr_t id = timerHandles.Find(control);
        if (id != 0)
        {
            descriptor->timers.erase(id);
            timerHandles.Unregister(control);
        }
        return;
    }
    const intptr_t id = timerHandles.Register(control);
    std::lock_guard hold(stateLock);
    // The first tick comes one full period from now. The sum may wrap past the 32-bit clock, which
    // the signed comparisons of due times allow for.
    descriptor->timers[id] = Timer{control, milliseconds, Now() + static_cast<uint32_t>(milliseconds)};
    // A waiting GetMessage chose its waiting time without this timer and has to work it out again.
    queueChanged.notify_all();
}

void YWindowSystemHeadless::Post(QueuedMessage message)
{
    std::lock_guard hold(stateLock);
    queue.push_back(std::move(message));
    queueChanged.notify_all();
}

bool YWindowSystemHeadless::NextTimerDue(uint32_t& due)
{
    bool any = false;
    // GetMessage calls this with stateLock held, which the walk over the descriptors needs.
    const uint32_t now = Now();
    uint32_t soonest = 0;
    for (auto& [handle, descriptor] : descriptors)
        for (auto& [id, timer] : descriptor->timers)
        {
            // The signed difference keeps working when the clock wraps: now 0xFFFFFFF0 and due
            // 0x10 give a wait of 32. An overdue timer gives 0, not a huge number.
            const uint32_t wait = static_cast<int32_t>(timer.due - now) > 0 ? timer.due - now : 0;
            if (!any || wait < soonest)
                soonest = wait;
            any = true;
        }
    due = now + soonest;
    return any;
}

bool YWindowSystemHeadless::PeekMessage(QueuedMessage& message)
{
    std::lock_guard hold(stateLock);
    // Posted messages come first, then paints, then timers. Paints and timers are made up only
    // when the queue is empty, so a steady stream of posted messages delays both.
    if (!queue.empty())
    {
        message = std::move(queue.front());
        queue.pop_front();
        return true;
    }
    for (auto& [handle, descriptor] : descriptors)
    {
        const YRect& update = descriptor->update;
        // The update is left in place and cleared by Paint. Until that happens each call with an
        // empty queue offers the same paint again.
        if (descriptor->visible && update.right > update.left && update.bottom > update.top)
        {
            message = QueuedMessage{};
            message.window = handle;
            message.message = MsgPaint;
            return true;
        }
    }
    const uint32_t now = Now();
    for (auto& [handle, descriptor] : descriptors)
        for (auto& [id, timer] : descriptor->timers)
            if (static_cast<int32_t>(now - timer.due) >= 0)
            {
                // The next tick counts from now and not from the missed time, so a late timer
                // ticks once. With a period of 100, due at 1000 and taken at 1350, the next one is
                // due at 1450.
                timer.due = now + static_cast<uint32_t>(timer.period);
                message = QueuedMessage{};
                message.window = handle;
                message.message = MsgTimer;
                message.wParam = static_cast<uintptr_t>(id);
                return true;
            }
    return false;
}

bool YWindowSystemHeadless::GetMessage(QueuedMessage& message, int32_t& code)
{
    std::unique_lock hold(stateLock);
    // Each pass tests everything afresh, so a wake-up without cause does no harm. PeekMessage
    // locks stateLock a second time but has let go of it before the waits below, which must
    // release the lock fully for other threads to post.
    for (;;)
    {
        // Once quitting is requested, messages still queued are delivered, but with an empty queue
        // no more paints or timers are produced.
        if (!queue.empty() || !quitPosted)
        {
            if (PeekMessage(message))
                return true;
        }
        if (quitPosted)
        {
            // Clearing the flag means that one request ends one loop.
            quitPosted = false;
            code = quitCode;
            return false;
        }
        uint32_t due = 0;
        const bool timers = NextTimerDue(due);
        if (manualClock)
        {
            if (timers)
            {
                // Nothing to do but wait: simulated time jumps to the timer.
                manualNow = due;
                continue;
            }
            // With a manual clock and no timers, only a notification, such as a post or a new
            // update, ends the wait.
            queueChanged.wait(hold);
        }
        else if (timers)
            queueChanged.wait_for(hold, std::chrono::milliseconds(due - Now()));
        else
            queueChanged.wait(hold);
    }
}

void YWindowSystemHeadless::Dispatch(const QueuedMessage& message)
{
    if (message.window == 0)
        return; // a thread message: the loop runs the pending events after it
    WindowProc(message.window, message);
}

intptr_t YWindowSystemHeadless::WindowProc(intptr_t handle, const QueuedMessage& message)
{
    // A message can outlive its window or carry an arbitrary handle from PostRawMessage; both end
    // here with 0.
    Descriptor* descriptor = FindHandle(handle);
    if (descriptor == nullptr)
        return 0;
    std::optional<MessageLoopCounter> check;
    try
    {
        // The checking form throws while another thread is inside a counting scope. It does not
        // raise the counter, so the test of MessageLoopCount below is not affected by it.
        check.emplace(this, true);
    }
    catch (const YException&)
    {
        // A refused paint is kept by marking the whole window again; other refused messages are
        // lost.
        if (message.message == MsgPaint)
            AddUpdate(*descriptor, YRect{0, 0, descriptor->rect.right - descriptor->rect.left + 1,
                                         descriptor->rect.bottom - descriptor->rect.top + 1});
        return 1;
    }
    bool atOnce = false;
    const intptr_t result = YEntryGuard("YWindowProc (messages)", intptr_t(0),
                                        [&] { return HandleMessage(*descriptor, message, atOnce); });
    // Pending events run only outside counting scopes and when the handler did not set `atOnce`.
    // The handler may have destroyed the window, so `descriptor` must not be used from here on.
    if (!atOnce && MessageLoopCount() <= 0)
        ProcessPendingEvents();
    return result;
}

intptr_t YWindowSystemHeadless::HandleMessage(Descriptor& descriptor, const QueuedMessage& message, bool& atOnce)
{
    YWindowClient* window = descriptor.window;
    switch (message.message)
    {
    case MsgCreate:
    case MsgHelp:
    case MsgWakeUp:
        return 0;
    // `atOnce` keeps WindowProc from running pending events after these messages, which matters
    // most for a window about to be removed.
    case MsgDestroy:
    case MsgEraseBackground:
    case MsgHitTest:
        atOnce = true;
        return 1;
    case MsgSize:
        // Width and height are read as unsigned 16-bit halves, as MoveWindow packed them:
        // 0x00320064 is 100 wide and 50 high.
        if (message.wParam == SizeRestored)
            window->SetSize(message.lParam & 0xFFFF, (message.lParam >> 16) & 0xFFFF);
        else if (message.wParam == SizeMaximized)
        {
            const YPoint centre{(descriptor.rect.left + descriptor.rect.right) / 2,
                                (descriptor.rect.top + descriptor.rect.bottom) / 2};
            YRect area;
            GetWorkArea(area, &centre);
            SetVisible(descriptor, true);
            // If the size changes, this sends a nested MsgSize of the restored kind, and that one
            // hands the new size to the window.
            MoveWindow(descriptor, area);
        }
        return 0;
    case MsgSetFocus:
        YWindowInput::GainFocus(window);
        return 0;
    case MsgKillFocus:
    {
        Descriptor* receiver = FindHandle(static_cast<intptr_t>(message.wParam));
        YWindowClient* other = nullptr;
        // The receiver is passed on only while the manager still lists its window; otherwise the
        // focus counts as lost to nothing.
        if (receiver != nullptr && manager != nullptr && manager->IsWindow(receiver->window))
            other = receiver->window;
        // A modal popup stays active, and gets no loss event, when the pointer is over a visible
        // window whose caption contains the mixer word. The edges of the inclusive rectangle count
        // as inside.
        if (window->IsModalPopup())
        {
            for (auto& [handle, candidate] : descriptors)
            {
                const YRect& r = candidate->rect;
                if (candidate->visible && cursor.x >= r.left && cursor.x <= r.right && cursor.y >= r.top &&
                    cursor.y <= r.bottom && ContainsMixer(candidate->caption))
                {
                    window->ActivateWindow();
                    return 0;
                }
            }
        }
        YWindowInput::LoseFocus(window, other);
        return 0;
    }
    case MsgPaint:
        Paint(descriptor);
        return 0;
    // Closing destroys nothing. It posts the end message that a modal loop of this window waits
    // for, so the loop leaves with whatever result is set.
    case MsgClose:
    {
        QueuedMessage end;
        end.window = descriptor.handle;
        end.message = MsgUser;
        end.lParam = descriptor.handle;
        Post(std::move(end));
        return 0;
    }
    case MsgKeyDown:
    case MsgSysKeyDown:
        return YWindowInput::DispatchKey(*this, window, YSystemEvent::KeyDown, static_cast<uint32_t>(message.wParam));
    case MsgKeyUp:
    case MsgSysKeyUp:
        return YWindowInput::DispatchKey(*this, window, YSystemEvent::KeyUp, static_cast<uint32_t>(message.wParam));
    case MsgChar:
        return YWindowInput::DispatchKey(*this, window, YSystemEvent::Character,
                                         static_cast<uint32_t>(message.wParam));
    case MsgTimer:
    {
        // Only timers this window registered; a forged identifier is ignored.
        auto found = descriptor.timers.find(static_cast<intptr_t>(message.wParam));
        if (found != descriptor.timers.end())
            found->second.client->OnTimer();
        return 0;
    }
    case MsgSizing:
        // The rectangle belongs to the sender and is changed in place, so this message has to be
        // sent directly and not queued.
        if (message.sizing != nullptr)
            YWindowInput::ClampSizingRect(window, message.sizing->left, message.sizing->top, message.sizing->right,
                                          message.sizing->bottom);
        return 1;
    case MsgCaptureChanged:
        window->ReleaseCaptureTree();
        return 0;
    case MsgDropFiles:
    {
        const YPoint point{message.dropX, message.dropY};
        // Both conditions are tested when the message is dispatched, so a modal window opened
        // after the drop still blocks it.
        if (window->IsBlockedByModal() || !window->AcceptsDroppedFiles())
            return 0;
        YStringList files;
        for (const YString& name : message.files)
            files.Append(YMakeAbsolutePath(name));
        // When the window takes the files, pending events are not run right after this message.
        if (window->OnDropFiles(point, files))
            atOnce = true;
        return 0;
    }
    case MsgMouseLeave:
        // With mouse input switched off, the window keeps whatever capture it has.
        if (inputOptions & MouseInput)
            window->ReleaseCapture();
        return 0;
    case MsgDeferredInvalidate:
    {
        // The parameter names a window by its handle; unknown handles do nothing.
        Descriptor* target = FindHandle(message.lParam);
        if (target != nullptr)
            target->window->Invalidate();
        return 0;
    }
    case MsgShow:
        SetVisible(descriptor, true);
        return 0;
    case MsgHide:
        SetVisible(descriptor, false);
        return 0;
    default:
        // The range test relies on the mouse messages having adjacent numbers; a number in between
        // that HandleMouse does not know gives 0.
        if (message.message >= MsgMouseMove && message.message <= MsgMouseWheel)
            return HandleMouse(window, message);
        return 0;
    }
}

intptr_t YWindowSystemHeadless::HandleMouse(YWindowClient* window, const QueuedMessage& message)
{
    // Read as signed halves, because a captured pointer may be left of or above the window. For
    // the wheel these are screen coordinates and are replaced later.
    const YPoint position{SignedLow(message.lParam), SignedHigh(message.lParam)};
    // The message bits have no place for Alt, so it comes from keyState as it is at dispatch and
    // not as it was when the message was posted.
    const uint8_t state = YWindowInput::StateFromMouseKeys(static_cast<uint32_t>(message.wParam) & 0xFFFF,
                                                           (keyState & YSystemEvent::AltBit) != 0);
    switch (message.message)
    {
    case MsgMouseMove:
        return YWindowInput::DispatchMouse(*this, window, YSystemEvent::MouseMove, position, state, 0, false, false);
    case MsgLeftButtonDown:
        return YWindowInput::DispatchMouse(*this, window, YSystemEvent::LeftButtonDown, position, state, 0, false,
                                           true);
    case MsgLeftButtonUp:
        return YWindowInput::DispatchMouse(*this, window, YSystemEvent::LeftButtonUp, position, state, 0, false,
                                           false);
    case MsgLeftButtonDoubleClick:
        return YWindowInput::DispatchDoubleClick(*this, window, YSystemEvent::LeftDoubleClick, position, state);
    case MsgRightButtonDown:
        return YWindowInput::DispatchMouse(*this, window, YSystemEvent::RightButtonDown, position, state, 0, false,
                                           true);
    case MsgRightButtonUp:
        return YWindowInput::DispatchMouse(*this, window, YSystemEvent::RightButtonUp, position, state, 0, false,
                                           false);
    case MsgRightButtonDoubleClick:
        return YWindowInput::DispatchDoubleClick(*this, window, YSystemEvent::RightDoubleClick, position, state);
    case MsgMiddleButtonDown:
        return YWindowInput::DispatchMouse(*this, window, YSystemEvent::MiddleButtonDown, position, state, 0, false,
                                           true);
    case MsgMiddleButtonUp:
        return YWindowInput::DispatchMouse(*this, window, YSystemEvent::MiddleButtonUp, position, state, 0, false,
                                           false);
    case MsgMiddleButtonDoubleClick:
        return YWindowInput::DispatchDoubleClick(*this, window, YSystemEvent::MiddleDoubleClick, position, state);
    // The wheel delta is the signed upper half of wParam. The first flag is true, so DispatchMouse
    // fetches the window position and input state itself and ignores the values passed here.
    case MsgMouseWheel:
        return YWindowInput::DispatchMouse(*this, window, YSystemEvent::MouseWheel, position, state,
                                           static_cast<int16_t>((message.wParam >> 16) & 0xFFFF), true, false);
    default:
        return 0;
    }
}

void YWindowSystemHeadless::Paint(Descriptor& descriptor)
{
    YRect update;
    {
        std::lock_guard hold(stateLock);
        // Taken and cleared in one step before painting, so an invalidation that arrives during
        // the paint starts a new update instead of being wiped out with the old one.
        update = descriptor.update;
        descriptor.update = YRect{};
    }
    // A posted or repeated MsgPaint without an update ends here and is not counted as a paint.
    if (update.right <= update.left || update.bottom <= update.top)
        return;
    YScopedLock paint(&paintLock);
    PaintWindow(descriptor, update);
    ++descriptor.paints;
}

void YWindowSystemHeadless::PaintWindow(Descriptor& descriptor, const YRect& exclusive)
{
    if (exclusive.right <= exclusive.left && exclusive.bottom <= exclusive.top)
        return;
    YBitmap& back = descriptor.backBuffer;
    // The back buffer is brought to the window's size and the dirty controls are drawn first;
    // without an area there is nothing to copy.
    if (!PaintBackBuffer(*descriptor.window, back, descriptor, "YWindowSystemHeadless::PaintWindow"))
        return;
    const YPoint size{back.Width(), back.Height()};
    // A new screen bitmap gets only the update rectangle below, so a resized window needs a full
    // update; MoveWindow adds one.
    if (!descriptor.screen || descriptor.screen->Width() != size.x || descriptor.screen->Height() != size.y)
        descriptor.screen = std::make_unique<YBitmap>(size.x, size.y);
    // The copy to the screen: the update rectangle, as the native clipping keeps it.
    const YRect copy = Intersect(YRect{exclusive.left, exclusive.top, exclusive.right - 1, exclusive.bottom - 1},
                                 YRect{0, 0, size.x - 1, size.y - 1});
    if (copy.IsEmpty())
        return;
    const uint32_t* source = back.Pixels();
    uint32_t* target = descriptor.screen->Pixels();
    // The copy rectangle is inclusive, so columns 5 to 9 are 5 pixels. Both bitmaps have the same
    // width, which lets one offset serve both: row 2 and left 5 at width 100 is pixel 205.
    const size_t count = static_cast<size_t>(copy.right - copy.left + 1);
    for (int32_t y = copy.top; y <= copy.bottom; ++y)
        std::memcpy(target + static_cast<size_t>(y) * size.x + copy.left,
                    source + static_cast<size_t>(y) * size.x + copy.left, count * sizeof(uint32_t));
}

void YWindowSystemHeadless::InjectMouse(YWindowClient* window, uint32_t message, int32_t x, int32_t y,
                                        int32_t wheelDelta)
{
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return;
    // The pointer moves at once, before the message is dispatched, so position queries made in the
    // meantime already see the new place.
    cursor = YPoint{descriptor->rect.left + x, descriptor->rect.top + y};
    // The button state changes before the message is built, so a press carries its own button bit
    // and a release does not. A double click sets the bit like a press.
    switch (message)
    {
    case MsgLeftButtonDown:
    case MsgLeftButtonDoubleClick:
        keyState |= YSystemEvent::LeftButtonBit;
        break;
    case MsgLeftButtonUp:
        keyState &= static_cast<uint8_t>(~YSystemEvent::LeftButtonBit);
        break;
    case MsgRightButtonDown:
    case MsgRightButtonDoubleClick:
        keyState |= YSystemEvent::RightButtonBit;
        break;
    case MsgRightButtonUp:
        keyState &= static_cast<uint8_t>(~YSystemEvent::RightButtonBit);
        break;
    case MsgMiddleButtonDown:
    case MsgMiddleButtonDoubleClick:
        keyState |= YSystemEvent::MiddleButtonBit;
        break;
    case MsgMiddleButtonUp:
        keyState &= static_cast<uint8_t>(~YSystemEvent::MiddleButtonBit);
        break;
    default:
        break;
    }
    QueuedMessage queued;
    queued.window = descriptor->handle;
    queued.message = message;
    queued.wParam = ModifierKeyBits();
    if (message == MsgMouseWheel)
    {
        // Going through uint16_t keeps the sign bits inside the upper half: -120 becomes 0xFF88,
        // and the int16_t cast in HandleMouse gives -120 back.
        queued.wParam |= static_cast<uintptr_t>(static_cast<uint16_t>(wheelDelta)) << 16;
        queued.lParam = MakeLParam(cursor.x, cursor.y); // screen coordinates, as natively
    }
    else
        queued.lParam = MakeLParam(x, y);
    Post(std::move(queued));
}

uint32_t YWindowSystemHeadless::ModifierKeyBits() const
{
    // The counterpart of StateFromMouseKeys. Alt is left out because mouse messages have no bit
    // for it.
    uint32_t keys = 0;
    if (keyState & YSystemEvent::LeftButtonBit)
        keys |= MkLeftButton;
    if (keyState & YSystemEvent::RightButtonBit)
        keys |= MkRightButton;
    if (keyState & YSystemEvent::MiddleButtonBit)
        keys |= MkMiddleButton;
    if (keyState & YSystemEvent::ControlBit)
        keys |= MkControl;
    if (keyState & YSystemEvent::ShiftBit)
        keys |= MkShift;
    return keys;
}

void YWindowSystemHeadless::InjectKey(YWindowClient* window, uint32_t message, uint32_t virtualKey)
{
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return;
    const bool down = message == MsgKeyDown || message == MsgSysKeyDown;
    // Keys other than the three modifiers leave the bit at 0, and then neither branch below
    // changes keyState. Any message that is not one of the two key-down kinds counts as a release.
    uint8_t bit = 0;
    if (virtualKey == YKeys::Shift)
        bit = YSystemEvent::ShiftBit;
    else if (virtualKey == YKeys::Control)
        bit = YSystemEvent::ControlBit;
    else if (virtualKey == YKeys::Alt)
        bit = YSystemEvent::AltBit;
    if (down)
        keyState |= bit;
    else
        keyState &= static_cast<uint8_t>(~bit);
    QueuedMessage queued;
    queued.window = descriptor->handle;
    queued.message = message;
    queued.wParam = virtualKey;
    Post(std::move(queued));
}

void YWindowSystemHeadless::InjectCharacter(YWindowClient* window, char16_t character)
{
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return;
    QueuedMessage queued;
    queued.window = descriptor->handle;
    queued.message = MsgChar;
    // One UTF-16 unit per call, so a character outside the basic plane takes two calls. The key
    // state is not touched.
    queued.wParam = character;
    Post(std::move(queued));
}

void YWindowSystemHeadless::InjectMouseLeave(YWindowClient* window)
{
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr || !descriptor->trackLeave)
        return;
    descriptor->trackLeave = false; // one notification per tracking request, as natively
    QueuedMessage queued;
    queued.window = descriptor->handle;
    queued.message = MsgMouseLeave;
    Post(std::move(queued));
}

void YWindowSystemHeadless::InjectClose(YWindowClient* window)
{
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return;
    QueuedMessage queued;
    queued.window = descriptor->handle;
    // Only asks for closing, like a click on a close button; the window remains until its owner
    // destroys it.
    queued.message = MsgClose;
    Post(std::move(queued));
}

void YWindowSystemHeadless::InjectDropFiles(YWindowClient* window, int32_t x, int32_t y, const YStringList& files)
{
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return;
    cursor = YPoint{descriptor->rect.left + x, descriptor->rect.top + y};
    QueuedMessage queued;
    queued.window = descriptor->handle;
    queued.message = MsgDropFiles;
    // The message is handled later, so it takes a copy of the list and does not depend on the
    // caller's.
    queued.files = files.Copy();
    queued.dropX = x;
    queued.dropY = y;
    Post(std::move(queued));
}

YRect YWindowSystemHeadless::InjectSizing(YWindowClient* window, const YRect& exclusiveRect)
{
    YRect sizing = exclusiveRect;
    Descriptor* descriptor = Find(window);
    if (descriptor == nullptr)
        return sizing;
    QueuedMessage sent;
    sent.window = descriptor->handle;
    sent.message = MsgSizing;
    // Points to the local copy, which is valid because WindowProc finishes before this method
    // returns. The handler's limits are then read back from it; an unknown window returns the
    // rectangle unchanged.
    sent.sizing = &sizing;
    WindowProc(descriptor->handle, sent);
    return sizing;
}

void YWindowSystemHeadless::InjectFocus(YWindowClient* window)
{
    Descriptor* descriptor = Find(window);
    // A null or unknown window takes the focus away: the old holder gets MsgKillFocus with handle
    // 0, and no window gains the focus.
    SetFocusTo(descriptor == nullptr ? 0 : descriptor->handle);
}

void YWindowSystemHeadless::PostRawMessage(void* nativeHandle, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Messages whose parameters point into the sender's memory cannot be
    // posted between processes; they are refused as natively.
    if (message == MsgSizing || message == MsgDropFiles)
        return;
    QueuedMessage queued;
    // The handle is not checked here; WindowProc ignores one that names no window.
    queued.window = reinterpret_cast<intptr_t>(nativeHandle);
    queued.message = message;
    queued.wParam = wParam;
    queued.lParam = lParam;
    Post(std::move(queued));
}

void YWindowSystemHeadless::SetManualClock(bool manual)
{
    std::lock_guard hold(stateLock);
    // The manual clock starts at the real time, so timers already set keep sensible due times.
    // Calling this again in manual mode does not set the time back.
    if (manual && !manualClock)
        manualNow = YGetMillisecondClock();
    manualClock = manual;
}

void YWindowSystemHeadless::AdvanceClock(uint32_t milliseconds)
{
    std::lock_guard hold(stateLock);
    // Counts only in manual mode; otherwise Now does not read this value, and SetManualClock
    // overwrites it on entry. Waiting loops are woken to look for due timers.
    manualNow += milliseconds;
    queueChanged.notify_all();
}

uint32_t YWindowSystemHeadless::Now() const
{
    return manualClock ? manualNow : YGetMillisecondClock();
}

const YBitmap* YWindowSystemHeadless::GetWindowSurface(YWindowClient* window)
{
    Descriptor* descriptor = Find(window);
    // The bitmap belongs to the descriptor. The pointer becomes invalid when the window is
    // destroyed or when a paint after a resize replaces the bitmap; before the first paint it is
    // null.
    return descriptor == nullptr ? nullptr : descriptor->screen.get();
}

void YWindowSystemHeadless::SaveWindowPNG(YWindowClient* window, const YString& path)
{
    const YBitmap* surface = GetWindowSurface(window);
    // Raised for an unknown window as well, since GetWindowSurface gives null in both cases.
    if (surface == nullptr)
        YThrow("The window has not been painted.");
    surface->SavePNGToFile(path);
}

YRect YWindowSystemHeadless::GetUpdateRect(YWindowClient* window)
{
    // Other threads may be extending the update, so it is copied under the lock.
    std::lock_guard hold(stateLock);
    Descriptor* descriptor = Find(window);
    return descriptor == nullptr ? YRect{} : descriptor->update;
}

int32_t YWindowSystemHeadless::PaintCount(YWindowClient* window)
{
    Descriptor* descriptor = Find(window);
    // Counts paints that came through Paint with an update pending, not those made by
    // CaptureWindowBitmap.
    return descriptor == nullptr ? 0 : descriptor->paints;
}

int32_t YWindowSystemHeadless::QueuedMessageCount()
{
    std::lock_guard hold(stateLock);
    // Pending updates and due timers are not included, so 0 does not mean that PeekMessage has
    // nothing to offer.
    return static_cast<int32_t>(queue.size());
}

void* YWindowSystemHeadless::GetNativeParent(YWindowClient* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor == nullptr ? nullptr : descriptor->host;
}

YWindowClient* YWindowSystemHeadless::GetNativeOwner(YWindowClient* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor == nullptr ? nullptr : descriptor->owner;
}

YString YWindowSystemHeadless::GetNativeCaption(YWindowClient* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor == nullptr ? YString() : descriptor->caption;
}
