#pragma once

#include "framework/controls/YControl.h"
#include "framework/controls/YRenderer_YBitmap.h"

#include <functional>
#include <memory>
#include <vector>

class YBitmap;
class YWindowClient;

// The control at the top of a tree: no parent, the reader/writer lock that
// guards the whole tree (YControlTreeLock), a back buffer of its own,
// control type "window". A window sizes, places and paints without a
// native window; when a window manager exists, showing the window gives it
// one on the manager's window system (created at the first show, destroyed
// with the window), through which input, painting, timers and modal loops
// arrive.
class YWindow : public YControl
{
public:
    explicit YWindow(const YString& identifier = YString());
    ~YWindow() override;

    // Sets the shown flag, places the tree (or updates its layout), gives
    // the focus to the first focusable control when none has it and shows
    // the native window.
    void ShowWindow();
    // Clears the modal-loop flag, writes the state file when the window
    // saves its state automatically (with "save on OK only", only after a
    // modal result of 0 or 1) and hides the native window; the shown flag stays.
    void HideWindow();
    // Ends a running modal loop with 2; otherwise hides the window and
    // clears the shown flag.
    void Close() override;
    // With the confirm-close flag (FlagQueryClose) set, asks the installed
    // close question; true (close) when the flag is clear or none is installed.
    bool QueryClose() override;
    // The process's close question (the dialogs library installs its yes/no
    // question); empty removes it.
    static void SetCloseQuestion(std::function<bool(YWindow& window)> question);
    // Slot 29: shows the window and runs the window system's modal loop
    // (without holding the tree lock) until EndModal; hides it again and
    // answers the modal result. Raises "No window system to run a modal
    // loop." without a window manager. The owner stays as it is; after the
    // loop it gets modal result 0 and is activated.
    virtual int32_t ShowModal();

    // Owners: the window of the given control (null: none) becomes the
    // owner; the native window follows. Owned windows hide, show again and
    // close with their owner; a deleted owner closes them and leaves them
    // without owner.
    void SetOwner(YControl* control);
    YWindow* GetOwner() const { return mOwner; }
    const std::vector<YWindow*>& GetOwnedWindows() const { return mOwned; }
    // Some owned window (searched depth-first) shows with a modal loop of
    // its own: this window takes no activation or dropped files meanwhile.
    bool IsBlockedByModal() const;

    // Embeds the window into a foreign native window (a host's editor
    // area) or, with null, makes it a top-level window again; the embedded
    // flag follows. Applied to the native window now or when it is made.
    void SetParentWindow(void* host);
    void* GetParentWindow() const { return mHost; }

    // The native window, or null before the first show.
    YWindowClient* GetNativeWindow() const;
    // The window whose native window this is; null for any other client.
    static YWindow* FromNativeWindow(YWindowClient* client);
    // Paints the whole tree into a window-sized bitmap (the native paint):
    // opaque black, then every showing control's Paint and PaintContent in
    // tree order, each clipped to its visible rectangle, and clears every
    // dirty rectangle. Without a drawer factory, a tree with a style (as the
    // installed style painter finds it) paints with the style's drawers and
    // each control through the style first.
    void PaintTree(YBitmap& target);
    // The native paint into the window's kept back buffer: only the areas
    // marked dirty since the last paint (in window coordinates, a few
    // rectangles) are filled and repainted, every showing control that
    // meets one clipped to it, so unchanged pixels stay; then every dirty
    // rectangle is cleared. Answers the rectangles painted.
    std::vector<YRect> PaintDirty(YBitmap& target);
    // The dirty areas of the tree in window coordinates, merged into at most
    // MaxDirtyRegions rectangles; hidden controls lose their dirty state.
    std::vector<YRect> CollectDirtyRegions();
    static constexpr size_t MaxDirtyRegions = 8;
    // Asks the native window to repaint now when some control is dirty.
    void Update();
    // The drawers of the paint pass, before the style painter's; empty gives
    // the style painter's or plain drawers.
    void SetDrawerFactory(YRenderer_YBitmap::DrawerFactory factory);

private:
    class Native;
    friend class Native;

    bool OpenNativeWindow();
    // Paints every showing control that meets the area (window
    // coordinates), clipped to it.
    void PaintArea(YBitmap& target, const YRect& area);

    std::unique_ptr<Native> mNative;
    YWindow* mOwner = nullptr;
    std::vector<YWindow*> mOwned;
    YRenderer_YBitmap::DrawerFactory mDrawerFactory;
    void* mHost = nullptr;
};
