/*
 * Ties a control tree to a native window. System events enter through Native, run in the window,
 * and end with Update, which asks for an invalidation when something is dirty; the repaint comes
 * back through PaintDirty, which collects the dirty areas, paints them and clears the marks.
 * Windows also form an ownership tree through mOwner and mOwned, along which showing, hiding,
 * closing and modal blocking spread. ShowModal wraps ShowWindow and HideWindow around the system's
 * modal loop, with mModalResult carrying the answer. Most entry points take the tree lock
 * themselves.
 */
#include "framework/controls/YWindow.h"

#include "framework/controls/YControlTreeLock.h"
#include "framework/controls/YStylePainter.h"
#include "framework/core/YException.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YWindowClient.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
bool AnyDirty(const YControl& control)
{
    if (control.IsDirty())
        return true;
    for (const YControl* child : control.Children())
        if (AnyDirty(*child))
            return true;
    return false;
}

void ClearDirty(YControl& control)
{
    // Flag and rectangle go together: a rectangle left behind would make Grow in the bitmap
    // renderer take the same area for dirty already and leave the flag off.
    control.SetDirty(false);
    control.SetDirtyRect(YRect{});
    for (YControl* child : control.Children())
        ClearDirty(*child);
}
} // namespace

// What the window system sees of the window.
class YWindow::Native : public YWindowClient
{
public:
    explicit Native(YWindow& window) : window(window) {}

    intptr_t DispatchEvent(const YSystemEvent& event) override
    {
        const intptr_t result = window.DispatchEvent(event);
        // Handlers may have changed controls, so the dirty check follows the event.
        window.Update();
        return result;
    }
    void PaintDirty(YBitmap& backBuffer) override { window.PaintDirty(backBuffer); }
    void MarkAllDirty() override { window.MarkDirty(YRect{0, 0, window.GetSizeX() - 1, window.GetSizeY() - 1}); }
    // A deferred invalidation (YWindow::Update) arrives here: repaint now.
    void Invalidate() override
    {
        if (YWindowSystem* system = YWindows::GetWindowSystem())
            system->InvalidateNativeRect(this, YRect{0, 0, window.GetCurrentWidth(), window.GetCurrentHeight()}, true);
    }
    // Invalidated at once: a posted invalidation would come before the
    // paint it asks for, and the next events would post another.
    void UpdateDirty() override
    {
        if (AnyDirty(window))
            Invalidate();
    }
    YString GetCaption() override { return window.GetCaption(); }
    YPoint GetEffectiveSize() override { return window.GetEffectiveSize(); }
    void SetPosition(int32_t x, int32_t y) override { window.SetPosition(x, y); }
    bool SetSize(int32_t width, int32_t height) override
    {
        window.ResizeTo(width, height);
        return true;
    }
    void GetSizeLimits(YPoint& minimal, YPoint& maximal) override
    {
        minimal = YPoint{window.GetMinimalWidth(), window.GetMinimalHeight()};
        // On an axis that is not resizable the maximum equals the minimum, which fixes the size:
        // minimal width 200 without FlagResizableX gives 200 to 200.
        maximal = YPoint{window.GetFlag(FlagResizableX) ? window.GetMaximalWidth() : window.GetMinimalWidth(),
                         window.GetFlag(FlagResizableY) ? window.GetMaximalHeight() : window.GetMinimalHeight()};
    }
    int32_t GetModalResult() override { return window.mModalResult; }
    void SetModalResult(int32_t result) override
    {
        // The first nonzero result wins: after 1, a later 2 is ignored until ShowModal resets the
        // value to 0.
        if (window.mModalResult == 0)
            window.mModalResult = result;
    }
    void UpdateHover() override { window.UpdateHover(); }
    bool IsBlockedByModal() override { return window.IsBlockedByModal(); }
    YPoint GetMousePosition() override { return window.GetMousePosition(); }
    void ReleaseCaptureTree() override { window.ReleaseCaptureTree(); }
    void ReleaseCapture() override { window.OnMouseLeave(); }

    YWindow& window;
};

YWindow::YWindow(const YString& identifier) : YControl(nullptr, identifier)
{
    mTreeLock = new YControlTreeLock();
    SetControlType(TypeWindow);
    SetFlag(FlagTabStop, false);
    // A buffer mode on the root gives unbuffered children an ancestor to mark dirty when the
    // search in the renderer reaches the top.
    SetBackBufferMode(BackBufferCleared);
}

YWindow::~YWindow()
{
    // The loop runs over a copy because SetOwner erases from mOwned. Each window is detached
    // before it closes, so its Close does not activate the window being destroyed.
    for (YWindow* owned : std::vector<YWindow*>(mOwned)) {
        owned->SetOwner(nullptr);
        owned->Close();
    }
    // Leaves the owner's list, which would otherwise keep a dangling pointer.
    SetOwner(nullptr);
    KillTimer();
    if (mNative != nullptr) {
        YWindowSystem* system = YWindows::GetWindowSystem();
        // Destroyed while shown: hidden first, so that its state is kept.
        if (system != nullptr && system->IsNativeWindowVisible(mNative.get()))
            HideWindow();
        if (system != nullptr)
            system->DestroyNativeWindow(mNative.get());
        // The property table belongs to the base class and outlives mNative, so the unowned
        // pointer is taken out first.
        YSetRendererWindowClient(*this, nullptr);
    }
}

void YWindow::SetOwner(YControl* control)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Any control of the owner's tree will do, since its root is what counts; a root that is not a
    // YWindow means no owner.
    YWindow* owner = control != nullptr ? dynamic_cast<YWindow*>(control->GetRoot()) : nullptr;
    if (owner == this || owner == mOwner)
        return;
    // mOwner and the owner's mOwned mirror each other and have to change together.
    if (mOwner != nullptr)
        std::erase(mOwner->mOwned, this);
    mOwner = owner;
    if (owner != nullptr)
        owner->mOwned.push_back(this);
    // An owner without a native window yet is passed as null; ShowWindow makes the link again.
    if (YWindowSystem* system = YWindows::GetWindowSystem(); system != nullptr && mNative != nullptr)
        system->SetNativeOwner(mNative.get(), owner != nullptr ? owner->mNative.get() : nullptr, true);
}

// Searches owned windows at every depth: if A owns B and B owns a shown modal C, both A and B are
// blocked, but C is not.
bool YWindow::IsBlockedByModal() const
{
    for (const YWindow* owned : mOwned)
        if ((owned->GetFlag(FlagModalLoop) && owned->GetFlag(FlagShown)) || owned->IsBlockedByModal())
            return true;
    return false;
}

YWindow* YWindow::FromNativeWindow(YWindowClient* client)
{
    // A client of another class gives null.
    auto* native = dynamic_cast<Native*>(client);
    return native != nullptr ? &native->window : nullptr;
}

YWindowClient* YWindow::GetNativeWindow() const
{
    return mNative.get();
}

bool YWindow::OpenNativeWindow()
{
    if (mNative != nullptr)
        return true;
    YWindowSystem* system = YWindows::GetWindowSystem();
    if (system == nullptr)
        return false;
    // The client object has to exist before the system call, which receives its address. Later
    // calls find mNative set and create nothing.
    mNative = std::make_unique<Native>(*this);
    system->CreateNativeWindow(mNative.get(), GetCaption(), false, GetPosX(), GetPosY(), GetCurrentWidth(),
                               GetCurrentHeight(), 0);
    YSetRendererWindowClient(*this, mNative.get());
    SetFlag(FlagHasNativeWindow, true);
    // Applies a host that SetParentWindow stored before there was a native window.
    if (mHost != nullptr)
        system->SetNativeParent(mNative.get(), mHost);
    return true;
}

void YWindow::SetParentWindow(void* host)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const bool change = host != mHost;
    mHost = host;
    SetFlag(FlagEmbedded, host != nullptr);
    if (YWindowSystem* system = YWindows::GetWindowSystem(); change && system != nullptr && mNative != nullptr)
        system->SetNativeParent(mNative.get(), host);
}

// Places the tree before the native window appears, so that its size is final when it is handed to
// the system. Calling it again on a shown window updates the layout and shows the same native
// window.
void YWindow::ShowWindow()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    SetFlag(FlagShown, true);
    if (IsTreePlaced())
        UpdateLayout();
    else
        PlaceTree();
    // Focus moves only when no control has it, so showing the window again keeps the user's place.
    if (GetFocusControl() == nullptr && GetPreviousInTabOrder() != nullptr)
        GetPreviousInTabOrder()->FocusNext();
    if (OpenNativeWindow()) {
        YWindowSystem* system = YWindows::GetWindowSystem();
        if (mOwner != nullptr && mOwner->mNative != nullptr)
            system->SetNativeOwner(mNative.get(), mOwner->mNative.get(), true);
        system->SetNativeSize(mNative.get(), GetEffectiveSize());
        system->ShowNativeWindow(mNative.get());
    }
    // HideWindow leaves FlagShown set, so owned windows hidden along with this one come back here,
    // while closed ones stay away.
    for (YWindow* owned : std::vector<YWindow*>(mOwned))
        if (owned->GetFlag(FlagShown))
            owned->ShowWindow();
}

void YWindow::HideWindow()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    SetFlag(FlagModalLoop, false);
    // Result 2, which Close gives a modal window, counts as not kept: with FlagSaveOnOkOnly set
    // the state is then not saved, while 0 and 1 still save it.
    const bool keptResult = mModalResult == 0 || mModalResult == 1;
    if (GetFlag(FlagAutoSaveState) && (keptResult || !GetFlag(FlagSaveOnOkOnly)))
        SaveStateFile();
    for (YWindow* owned : std::vector<YWindow*>(mOwned))
        owned->HideWindow();
    if (YWindowSystem* system = YWindows::GetWindowSystem(); system != nullptr && mNative != nullptr)
        system->HideNativeWindow(mNative.get());
}

// Closes owned windows first, then this one. HideWindow takes the write lock again, so the lock
// has to let its holder re-enter.
void YWindow::Close()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    for (YWindow* owned : std::vector<YWindow*>(mOwned))
        owned->Close();
    // A modal window is merely told to end; ShowModal hides it once the loop has returned.
    if (GetFlag(FlagModalLoop)) {
        EndModal(2);
        return;
    }
    if (YWindowSystem* system = YWindows::GetWindowSystem(); system != nullptr && mOwner != nullptr && mOwner->mNative != nullptr)
        system->ActivateNativeWindow(mOwner->mNative.get());
    HideWindow();
    // Without this the owner's next ShowWindow would bring the window back.
    SetFlag(FlagShown, false);
}

namespace
{
std::function<bool(YWindow&)>& CloseQuestion()
{
    // One question serves all windows. As a local static it is constructed on first use, whatever
    // the order in which other statics are initialised.
    static std::function<bool(YWindow&)> question;
    return question;
}
} // namespace

bool YWindow::QueryClose()
{
    // Closing is allowed when the window does not ask or when no question is installed.
    if (!GetFlag(FlagQueryClose) || !CloseQuestion())
        return true;
    return CloseQuestion()(*this);
}

void YWindow::SetCloseQuestion(std::function<bool(YWindow& window)> question)
{
    CloseQuestion() = std::move(question);
}

// Shows the window, runs the system's loop until it ends, hides the window and returns the result.
// The lock is held around the steps before and after but not during the loop, so other threads can
// reach the tree while the window is open.
int32_t YWindow::ShowModal()
{
    const bool closesOnDeactivate = GetFlag(FlagCloseOnDeactivate);
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        SetFlag(FlagModalLoop, true);
        // Off just while the window is being shown; the saved value returns right after.
        SetFlag(FlagCloseOnDeactivate, false);
        // A result left from an earlier run would make SetModalResult refuse the new one.
        mModalResult = 0;
        ShowWindow();
        SetFlag(FlagCloseOnDeactivate, closesOnDeactivate);
    }
    YWindowSystem* system = YWindows::GetWindowSystem();
    if (system == nullptr || mNative == nullptr) {
        // Cleared before the throw, or the owners would stay blocked by a window that runs no
        // loop.
        SetFlag(FlagModalLoop, false);
        throw YException(YString(), "No window system to run a modal loop.", 0);
    }
    system->ActivateNativeWindow(mNative.get());
    system->RunModalLoop(mNative.get());
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        SetFlag(FlagModalLoop, false);
        // Cleared here because HideWindow leaves this flag alone. mModalResult still holds the
        // answer, on which HideWindow's decision to save depends.
        SetFlag(FlagShown, false);
        HideWindow();
    }
    if (mOwner != nullptr) {
        // With the owner's result back at 0, its SetModalResult accepts a value again.
        mOwner->mModalResult = 0;
        if (mOwner->mNative != nullptr)
            system->ActivateNativeWindow(mOwner->mNative.get());
    }
    return mModalResult;
}

void YWindow::PaintTree(YBitmap& target)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    // Paints the full target whatever is dirty. Edges are inclusive, so a width of 800 ends at
    // column 799.
    PaintArea(target, YRect{0, 0, target.Width() - 1, target.Height() - 1});
    ClearDirty(*this);
}

// Walks the shown controls and returns their dirty areas in window coordinates, clipped to the
// window and merged so that no two of them overlap or touch. It changes no marks of shown
// controls; PaintDirty clears those after painting.
std::vector<YRect> YWindow::CollectDirtyRegions()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    std::vector<YRect> regions;
    const YRect bounds{0, 0, GetCurrentWidth() - 1, GetCurrentHeight() - 1};
    const auto add = [&](YRect r) {
        r = YIntersectRect(r, bounds);
        if (r.IsEmpty())
            return;
        // Overlapping or touching areas merge, and what they merge into may
        // now meet another.
        for (bool merged = true; merged;) {
            merged = false;
            for (auto it = regions.begin(); it != regions.end(); ++it) {
                // The added 1 joins neighbours: an area ending at column 9 merges with one
                // starting at 10, while one starting at 11 stays separate.
                if (it->left > r.right + 1 || r.left > it->right + 1 || it->top > r.bottom + 1 ||
                    r.top > it->bottom + 1)
                    continue;
                r = YRect{std::min(r.left, it->left), std::min(r.top, it->top), std::max(r.right, it->right),
                          std::max(r.bottom, it->bottom)};
                // Erasing invalidates the iterator, so the search starts over with the grown
                // rectangle.
                regions.erase(it);
                merged = true;
                break;
            }
        }
        regions.push_back(r);
        // Beyond the limit everything collapses into one bounding box, which may cover clean
        // pixels but bounds the number of paint passes.
        if (regions.size() > MaxDirtyRegions) {
            YRect all = regions.front();
            for (const YRect& other : regions)
                all = YRect{std::min(all.left, other.left), std::min(all.top, other.top),
                            std::max(all.right, other.right), std::max(all.bottom, other.bottom)};
            regions.assign(1, all);
        }
    };
    struct Walk
    {
        const std::function<void(YRect)>& add;
        void Visit(YControl& control)
        {
            if (!control.IsShowing()) {
                // A hidden control is not painted, so its marks and those of its whole subtree are
                // dropped and the children are not visited.
                ClearDirty(control);
                return;
            }
            if (control.IsDirty()) {
                const YRect& d = control.GetDirtyRect();
                const int32_t x = control.GetWindowX(), y = control.GetWindowY();
                add(YRect{d.left + x, d.top + y, d.right + x, d.bottom + y});
            }
            for (YControl* child : control.Children())
                Visit(*child);
        }
    };
    // The wrapper copies the lambda, but its captures are references, so it still fills the same
    // regions. It needs a name because Walk keeps a reference to it.
    const std::function<void(YRect)> adder = add;
    Walk{adder}.Visit(*this);
    return regions;
}

std::vector<YRect> YWindow::PaintDirty(YBitmap& target)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const std::vector<YRect> regions = CollectDirtyRegions();
    const YRect bounds{0, 0, target.Width() - 1, target.Height() - 1};
    // The target may be smaller than the window, so each region is clipped again; the returned
    // regions are not.
    for (const YRect& region : regions)
        PaintArea(target, YIntersectRect(region, bounds));
    ClearDirty(*this);
    return regions;
}

void YWindow::PaintArea(YBitmap& target, const YRect& area)
{
    if (area.IsEmpty())
        return;
    // The drawers clip the bitmap itself: a previous pass's clip is undone.
    target.ResetClipRect();
    if (GetBackBufferMode() != BackBufferNotCleared)
        target.FillRectPlain(area.left, area.top, area.right, area.bottom, YRenderer_YBitmap::RootFillColour);
    // Paints depth first, each parent before its children, so children cover their parent.
    // Everything goes straight into the target, without the controls' own back buffers.
    struct Pass
    {
        YWindow& window;
        YBitmap& target;
        const YRect& area;
        void Paint(YControl& control)
        {
            if (!control.IsShowing() || control.GetVisibleRect().IsEmpty())
                return;
            const YRect& v = control.GetVisibleRect();
            const int32_t x = control.GetWindowX(), y = control.GetWindowY();
            // Children lie inside their parent's visible rectangle: none of
            // them meets the area when the control does not.
            const YRect clip = YIntersectRect(YRect{v.left + x, v.top + y, v.right + x, v.bottom + y}, area);
            if (clip.IsEmpty())
                return;
            std::unique_ptr<YDrawerToYBitmap> drawer;
            YStylePainter* styled = nullptr;
            // The window's own factory comes first and bypasses the style painter altogether. The
            // painter is remembered only if it made the drawer, so a tree without a style gets a
            // plain drawer and no style painting.
            if (window.mDrawerFactory)
                drawer = window.mDrawerFactory(control, &target, false);
            else if (YStylePainter* painter = YGetStylePainter())
                if ((drawer = painter->CreateDrawer(control, &target, false)) != nullptr)
                    styled = painter;
            if (drawer == nullptr)
                drawer = std::make_unique<YDrawerToYBitmap>(&target);
            drawer->SetClipRect(clip);
            // The clip is set in window coordinates on the inner drawer; the view shifts by the
            // control's position, so the control draws in its own coordinates.
            YDrawer view(drawer.get(), x, y);
            if (styled != nullptr)
                styled->PaintControl(control, view);
            control.Paint(view);
            if (!control.GetFlag(FlagNoContent))
                control.PaintContent(view);
            for (YControl* child : control.Children())
                Paint(*child);
            // Sent after the children, so handlers see the finished subtree in the target. The
            // control's address travels as an integer.
            control.OnPainted.Call(YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(&control)});
        }
    } pass{*this, target, area};
    pass.Paint(*this);
    target.ResetClipRect();
}

void YWindow::Update()
{
    YWindowSystem* system = YWindows::GetWindowSystem();
    // Does nothing for a clean tree, which lets DispatchEvent call it after each event.
    if (system == nullptr || mNative == nullptr || !AnyDirty(*this))
        return;
    system->InvalidateNativeRect(mNative.get(), YRect{0, 0, GetCurrentWidth(), GetCurrentHeight()}, false);
}

void YWindow::SetDrawerFactory(YRenderer_YBitmap::DrawerFactory factory)
{
    // An empty factory returns PaintArea to the style painter or the plain drawers.
    mDrawerFactory = std::move(factory);
}
