/*
 * Keeps back buffers for controls and moves pixels from them to the native window. AddDirtyRect
 * records areas on the control and on the ancestor whose buffer holds its pixels; PaintControl
 * then fills a buffer from the background, lets the control draw, and copies the area to the
 * window. Buffers and the window client both live in property tables, the buffer on its control
 * and the client on the root, so the renderer itself holds no state per control.
 */
#include "framework/controls/YRenderer_YBitmap.h"

#include "framework/controls/YControl.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"

#include <algorithm>
#include <memory>

namespace
{
// The header spells the tag as a number; the build stops here if it and YPropertyTag disagree.
static_assert(YRenderer_YBitmap::BackBufferTag == YPropertyTag("YBCP"));
constexpr uint32_t WindowClientTag = YPropertyTag("YRWC");

bool Contains(const YRect& outer, const YRect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Steps 1 and 2 of a dirty mark: false when the rectangle was already dirty.
bool Grow(YControl& control, const YRect& rect)
{
    const YRect dirty = control.GetDirtyRect();
    if (Contains(dirty, rect))
        return false;
    // The mark is one bounding box: columns 0 to 9 joined with 20 to 29 become 0 to 29, the gap
    // included.
    if (dirty.IsEmpty())
        control.SetDirtyRect(rect);
    else if (!rect.IsEmpty())
        control.SetDirtyRect(YRect{std::min(dirty.left, rect.left), std::min(dirty.top, rect.top),
                                   std::max(dirty.right, rect.right), std::max(dirty.bottom, rect.bottom)});
    control.SetDirty(true);
    return true;
}

// The nearest ancestor with a back buffer and the control's offset in it.
YControl* BufferedAncestor(const YControl& control, int32_t& offsetX, int32_t& offsetY)
{
    // The offset is the sum of the positions below the buffered ancestor, whose own position is
    // left out: a control at 5 in an unbuffered parent at 10 lies at 15. Without such an ancestor
    // the result is null and the offset runs up to the root.
    offsetX = control.GetPositionInParentX();
    offsetY = control.GetPositionInParentY();
    for (YControl* ancestor = control.GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent()) {
        if (ancestor->GetBackBufferMode() != YControl::BackBufferNone)
            return ancestor;
        offsetX += ancestor->GetPositionInParentX();
        offsetY += ancestor->GetPositionInParentY();
    }
    return nullptr;
}

YRect Moved(const YRect& rect, int32_t dx, int32_t dy)
{
    return YRect{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}
}

YRenderer::~YRenderer() = default;

YRenderer_YBitmap::~YRenderer_YBitmap() = default;

YBitmap* YRenderer_YBitmap::GetBackBuffer(const YControl& control)
{
    const YControlPropertyTable::Entry* entry = control.Properties().Find(BackBufferTag);
    // The table holds the buffer as a YObject pointer in an integer, so the cast goes back through
    // YObject before it goes down to YBitmap.
    return entry != nullptr ? static_cast<YBitmap*>(reinterpret_cast<YObject*>(entry->value)) : nullptr;
}

bool YRenderer_YBitmap::AddDirtyRect(YControl& control, const YRect& rect)
{
    // An area that is already covered ends here, without a walk to the ancestor.
    if (!Grow(control, rect))
        return false;
    if (control.GetBackBufferMode() != YControl::BackBufferNone)
        return true;
    int32_t dx = 0, dy = 0;
    // The ancestor's share is clipped to its visible rectangle. Its result is ignored, because the
    // control itself has already grown.
    if (YControl* ancestor = BufferedAncestor(control, dx, dy))
        Grow(*ancestor, YIntersectRect(Moved(rect, dx, dy), ancestor->GetVisibleRect()));
    return true;
}

void YRenderer_YBitmap::PaintControl(YControl& control, const YRect& rect)
{
    const int32_t mode = control.GetBackBufferMode();
    if (mode == YControl::BackBufferNone)
        return;
    const int32_t width = control.GetCurrentWidth();
    const int32_t height = control.GetCurrentHeight();
    if (width <= 0 || height <= 0)
        return;

    YBitmap* back = GetBackBuffer(control);
    if (back == nullptr) {
        // The local pointer owns the new bitmap until the table has accepted it; when SetOwned
        // fails, the bitmap is freed on return.
        auto created = std::make_unique<YBitmap>();
        created->CreateSystemBitmap(width, height, true);
        created->Fill(RootFillColour);
        if (!control.Properties().SetOwned(BackBufferTag, created.get()))
            return; // the table is full: nothing can be kept, so nothing is painted
        back = created.release();
    } else if (back->Width() != width || back->Height() != height) {
        // The bitmap object is resized in place, so the pointer in the property table stays valid.
        back->Free();
        back->CreateSystemBitmap(width, height, true);
    }

    back->SetClipRect(rect);
    int32_t dx = 0, dy = 0;
    if (control.GetParent() != nullptr) {
        YControl* ancestor = BufferedAncestor(control, dx, dy);
        // The ancestor's pixels serve as background, so its buffer has to be painted before this
        // one. With a parent but no buffered ancestor nothing is copied.
        if (YBitmap* behind = ancestor != nullptr ? GetBackBuffer(*ancestor) : nullptr)
            back->BitBlt<YColorOp::Copy>(rect.left, rect.top, rect.right, rect.bottom, *behind, rect.left + dx,
                                         rect.top + dy, 0);
    } else if (mode != YControl::BackBufferNotCleared && rootFill) {
        back->FillRectPlain(rect.left, rect.top, rect.right, rect.bottom, RootFillColour);
    }

    {
        // The block ends the drawer's life before the clip is reset and the buffer is read for the
        // window.
        const std::unique_ptr<YDrawerToYBitmap> drawer = MakeDrawer(control, back);
        drawer->SetClipRect(rect);
        control.Paint(*drawer);
        if (!control.GetFlag(YControl::FlagNoContent))
            control.PaintContent(*drawer);
    }
    back->ResetClipRect();

    YWindowSystem* system = windows != nullptr ? windows->WindowSystem() : nullptr;
    YWindowClient* client = YGetRendererWindowClient(control);
    // Without a window the buffer is still painted; just the copy is skipped.
    if (system == nullptr || client == nullptr)
        return;
    if (YDrawerToYBitmap* window = system->GetWindowDrawer(client))
        window->BitBlt(Moved(rect, control.GetWindowX(), control.GetWindowY()), *back, rect.left, rect.top, 255,
                       YColorOp::Copy);
}

std::unique_ptr<YDrawerToYBitmap> YRenderer_YBitmap::MakeDrawer(YControl& control, YBitmap* target) const
{
    if (drawerFactory)
        if (std::unique_ptr<YDrawerToYBitmap> drawer = drawerFactory(control, target, gdiShapes))
            return drawer;
    return std::make_unique<YDrawerToYBitmap>(target, gdiShapes);
}

YDrawer* YRenderer_YBitmap::CreateDrawer(YControl& control)
{
    // Ownership passes to the caller as a raw pointer, which DestroyDrawer deletes.
    return MakeDrawer(control, nullptr).release();
}

void YRenderer_YBitmap::DestroyDrawer(YControl& control, YDrawer* drawer)
{
    (void)control;
    delete drawer;
}

void YRenderer_YBitmap::UpdateBitmap(YBitmap& bitmap)
{
    YDrawerToYBitmap().UpdateBitmap(bitmap);
}

void YRenderer_YBitmap::CreateBitmap(YBitmap& bitmap, int32_t width, int32_t height)
{
    YDrawerToYBitmap().CreateBitmap(bitmap, width, height);
}

void YRenderer_YBitmap::ReleaseControl(YControl& control)
{
    // The table owns the buffer, so removing the entry frees it; the next PaintControl creates a
    // new one.
    control.Properties().Remove(BackBufferTag);
}

void YSetRendererWindowClient(YControl& root, YWindowClient* client)
{
    // The table stores a plain address here, not an owned object, so the client has to be unbound
    // before it is destroyed.
    if (client == nullptr)
        root.Properties().Remove(WindowClientTag);
    else
        root.Properties().Set(WindowClientTag, reinterpret_cast<intptr_t>(client));
}

YWindowClient* YGetRendererWindowClient(const YControl& control)
{
    // A control that reports no root is looked up in its own table.
    const YControl* root = control.GetRoot() != nullptr ? control.GetRoot() : &control;
    return reinterpret_cast<YWindowClient*>(root->Properties().Get(WindowClientTag));
}

YWindowSystem* YGetRendererWindowSystem(const YControl& control, YWindowClient*& client)
{
    // The client is written even when the result is null for lack of a window system.
    client = YGetRendererWindowClient(control);
    YWindowSystem* system = YWindows::GetWindowSystem();
    return client != nullptr ? system : nullptr;
}
