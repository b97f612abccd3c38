#pragma once

#include "framework/controls/YRenderer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class YDrawerToYBitmap;
class YWindowClient;
class YWindowSystem;

// The renderer over YBitmap back buffers. A control whose back-buffer mode
// is not 0 keeps its own buffer in its property table under "YBCP" (owned,
// freed with the table or by ReleaseControl); a control without one is
// painted into the buffer of its nearest ancestor that has one.
//
// Painting starts from what the background shows: the ancestor's pixels
// under the rectangle, or for a parentless control opaque black (unless its
// mode is 2 or the root fill switch is off). Then the control's Paint and,
// unless it has the no-content flag, its PaintContent run with a drawer on
// the buffer clipped to the rectangle, and the rectangle is copied (blend
// mode Copy) into the drawer of the tree's native window, when the tree is
// bound to one (YSetRendererWindowClient) and it has been painted once.
//
// The drawers for painting and measuring come from the drawer factory that
// the owning style installs, so they answer the style queries; without one
// they are plain YDrawerToYBitmap drawers.
class YRenderer_YBitmap : public YRenderer
{
public:
    static constexpr uint32_t BackBufferTag = 0x50434259u; // "YBCP", first character in the low byte
    static constexpr uint32_t RootFillColour = 0xFF000000u;

    // Makes the drawer for a control over a target (null: for measuring)
    // with the GDI shapes switch; a null result gets a plain drawer.
    using DrawerFactory =
        std::function<std::unique_ptr<YDrawerToYBitmap>(YControl& control, YBitmap* target, bool gdiShapes)>;

    YRenderer_YBitmap(bool gdiShapes = false, bool rootFill = true) : gdiShapes(gdiShapes), rootFill(rootFill) {}
    ~YRenderer_YBitmap() override;

    void SetWindows(YWindows* manager) override { windows = manager; }
    bool AddDirtyRect(YControl& control, const YRect& rect) override;
    void PaintControl(YControl& control, const YRect& rect) override;
    YDrawer* CreateDrawer(YControl& control) override;
    void DestroyDrawer(YControl& control, YDrawer* drawer) override;
    void UpdateBitmap(YBitmap& bitmap) override;
    void CreateBitmap(YBitmap& bitmap, int32_t width, int32_t height) override;
    void ReleaseControl(YControl& control) override;

    // The control's back buffer, or null.
    static YBitmap* GetBackBuffer(const YControl& control);
    YWindows* Windows() const { return windows; }
    // An empty factory restores the plain drawers.
    void SetDrawerFactory(DrawerFactory factory) { drawerFactory = std::move(factory); }

private:
    std::unique_ptr<YDrawerToYBitmap> MakeDrawer(YControl& control, YBitmap* target) const;

    YWindows* windows = nullptr;
    bool gdiShapes;
    bool rootFill;
    DrawerFactory drawerFactory;
};

// The native window that shows a tree, as the window system knows it: kept
// (not owned) in the root's property table under "YRWC". Null unbinds.
void YSetRendererWindowClient(YControl& root, YWindowClient* client);
YWindowClient* YGetRendererWindowClient(const YControl& control);
// The same client in `client`, and the window system that shows it: null
// unless both the client and the system exist.
YWindowSystem* YGetRendererWindowSystem(const YControl& control, YWindowClient*& client);
