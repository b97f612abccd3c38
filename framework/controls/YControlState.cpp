// Window state files: the base state of a control and its children.
#include "framework/controls/YControl.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YControlGeometry.h"
#include "framework/controls/YRenderer_YBitmap.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"

#include <algorithm>
#include <cstdint>

namespace
{
const char* const RootName = "ControlState";

// Returns missing when the attribute is absent, so callers pass either a fixed default or the
// control's current value.
int32_t ReadInt(YXmlItem& element, const char* name, int32_t missing)
{
    if (!element.HasAttribute(name))
        return missing;
    // Parsed in 64 bits and clamped, so an oversized number stays at the limit instead of
    // wrapping: 3000000000 becomes 2147483647, where a bare cast would give a negative value.
    const int64_t value = YString::ToInt64(element.GetAttribute(name));
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// An identifier that names a file in the data folder and nothing beside it.
bool IsPlainFileName(const YString& name)
{
    // Counting the dots lets the final test reject names made of one or two dots only, while "a.b"
    // passes with one dot in three characters.
    int32_t dots = 0;
    for (int32_t i = 0; i < name.Length(); ++i) {
        const char16_t c = name.UnitAt(i);
        if (c == u'/' || c == u'\\' || c == u':' || c < 0x20)
            return false;
        dots += c == u'.' ? 1 : 0;
    }
    // Not empty, and not "." or "..".
    return name.Length() > 0 && !(dots == name.Length() && dots <= 2);
}

// Shifts [lo, hi] left of the area's end, then right of its start.
void FitAxis(int64_t& lo, int64_t& hi, int64_t areaLo, int64_t areaHi)
{
    // The length is kept by moving both ends. With area 0 to 999, the span 900 to 1299 moves by
    // 300 and becomes 600 to 999.
    if (hi > areaHi) {
        lo -= hi - areaHi;
        hi = areaHi;
    }
    // Running this second makes the start win when the span is longer than the area: 0 to 1499
    // first becomes -500 to 999, then 0 to 1499 again. The end may therefore still lie outside,
    // and the caller has to cap the size.
    if (lo < areaLo) {
        hi += areaLo - lo;
        lo = areaLo;
    }
}

} // namespace

// Both SaveState and LoadState ask this, so a child skipped on writing is skipped on reading too.
bool YControl::TakesPartInState(const YControl& child) const
{
    // Numbered identifiers depend on creation order: such a child could get
    // another control's state, so it keeps none.
    return child.GetFlag(FlagEnableSaveState) && !child.mNumberedIdentifier;
}

// Writes this control's state into element and recurses into the children. The result tells the
// calling parent whether the child's element is worth keeping.
bool YControl::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    bool written = false;
    if (GetFlag(FlagCollapsable)) {
        element.SetAttributeInt("collapsed", IsCollapsed() ? 1 : 0);
        written = true;
    }
    for (const auto& button : mCaptionButtons)
        if (button->Has(YCaptionButton::SavesState) && !button->identifier.IsEmpty())
            element.SetAttributeInt(button->identifier, button->IsSwitched() ? 1 : 0);
    // Only the control at the top of the tree records a window rectangle.
    if (mParent == nullptr && GetFlag(FlagSaveWindowPosSize)) {
        written = true;
        YWindowClient* client = nullptr;
        YWindowSystem* system = YGetRendererWindowSystem(*this, client);
        if (system != nullptr && system->IsNativeWindowMaximized(client)) {
            element.SetAttributeInt("maximized", 1);
        } else {
            // An element used before may still hold this attribute, and RestoreWindowRect would
            // then maximize and ignore the position written below.
            element.RemoveAttribute("maximized");
            element.SetAttributeInt("windowposx", mPosX);
            element.SetAttributeInt("windowposy", mPosY);
            element.SetAttributeInt("windowsizex", mSizeX);
            element.SetAttributeInt("windowsizey", mSizeY);
        }
    }
    if (GetFlag(FlagSaveSubControlState)) {
        for (YControl* child : mChildren) {
            if (!TakesPartInState(*child))
                continue;
            // The element has to exist before the child can write into it, so it is added first
            // and deleted again if the child reports that it wrote nothing.
            YXmlItem* sub = element.GetOrAddSubItem(child->mIdentifier);
            if (child->SaveState(*sub))
                written = true;
            else
                YXmlItem::Delete(sub);
        }
    }
    return written;
}

// Applies the collapsed state before the window rectangle, because RestoreWindowRect asks
// IsCollapsed to work out the size it gives the native window.
void YControl::LoadState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Without the attribute the default 0 applies, so a collapsable control is expanded.
    if (GetFlag(FlagCollapsable))
        SetCollapsed(ReadInt(element, "collapsed", 0) != 0);
    if (GetFlag(FlagSaveSubControlState))
        for (const auto& button : mCaptionButtons)
            if (button->Has(YCaptionButton::SavesState) && !button->identifier.IsEmpty() &&
                element.HasAttribute(button->identifier))
                button->StoreSwitched(YString::ToInt64(element.GetCachedAttribute()) != 0);
    if (mParent == nullptr && GetFlag(FlagSaveWindowPosSize))
        RestoreWindowRect(element);
    if (GetFlag(FlagSaveSubControlState)) {
        // Iterates over a copy, so a change to mChildren while a child loads cannot invalidate the
        // loop.
        for (YControl* child : std::vector<YControl*>(mChildren)) {
            if (!TakesPartInState(*child))
                continue;
            if (YXmlItem* sub = element.FindSubItem(child->mIdentifier))
                child->LoadState(*sub);
        }
    }
}

// Restores either the maximized state or a position and size fitted to the available area. A
// rectangle that fails a check is dropped whole: the early returns come before any member is
// assigned, and FlagPositionRestored is then not set here.
void YControl::RestoreWindowRect(YXmlItem& element)
{
    YWindowClient* client = nullptr;
    YWindowSystem* system = YGetRendererWindowSystem(*this, client);
    if (ReadInt(element, "maximized", 0) != 0) {
        if (system != nullptr)
            system->MaximizeNativeWindow(client);
        SetFlag(FlagPositionRestored, true);
        return;
    }
    // SaveState writes the four values together, so this one stands for the set. If another is
    // absent, the control's current value fills in.
    if (!element.HasAttribute("windowposx"))
        return;
    // In 64 bits: a damaged file may hold any 32-bit numbers.
    int64_t x = ReadInt(element, "windowposx", mPosX);
    int64_t y = ReadInt(element, "windowposy", mPosY);
    const int64_t w = ReadInt(element, "windowsizex", mSizeX);
    const int64_t h = ReadInt(element, "windowsizey", mSizeY);
    if (w <= 0 || h <= 0)
        return;
    // Edges are inclusive: x = 100 with w = 400 gives right = 499, and right - x + 1 gives back
    // 400 below.
    int64_t right = x + w - 1, bottom = y + h - 1;
    // Starts out empty: its width is -1 - 0 + 1 = 0, so if the area is not filled in, the check
    // below returns.
    YRect area{0, 0, -1, -1};
    if (system != nullptr) {
        const YPoint point{static_cast<int32_t>(x), static_cast<int32_t>(y)};
        system->GetWorkArea(area, &point);
    } else if (!GetGeometry().ReferenceArea(*this, area)) {
        return;
    }
    const int64_t areaWidth = int64_t{area.right} - area.left + 1, areaHeight = int64_t{area.bottom} - area.top + 1;
    // Within one work area's size of the area on every side (the area's own
    // position counts, so monitors away from the origin keep their windows).
    if (areaWidth <= 0 || areaHeight <= 0 || x < area.left - areaWidth || y < area.top - areaHeight ||
        right >= area.right + areaWidth || bottom >= area.bottom + areaHeight)
        return;
    // The check above let through windows partly or wholly outside the area, up to one area size
    // away; these calls pull them back in.
    FitAxis(x, right, area.left, area.right);
    FitAxis(y, bottom, area.top, area.bottom);
    // Now inside the area's span on both axes: every value fits 32 bits.
    mPosX = static_cast<int32_t>(x);
    mPosY = static_cast<int32_t>(y);
    // FitAxis keeps the length, so a window larger than the area is cut here: 1500 wide in an area
    // of 1000 becomes 1000.
    mSizeX = static_cast<int32_t>(std::min(right - x + 1, areaWidth));
    mSizeY = static_cast<int32_t>(std::min(bottom - y + 1, areaHeight));
    // The collapsed size is computed again now that the full size has changed, before
    // GetCurrentWidth and GetCurrentHeight are read for the native window.
    if (IsCollapsed()) {
        const YPoint collapsed = GetGeometry().CollapsedSize(*this);
        SetCollapsedSize(collapsed.x, collapsed.y);
    }
    if (system != nullptr)
        system->SetNativeRect(client,
                              YRect{mPosX, mPosY, mPosX + GetCurrentWidth() - 1, mPosY + GetCurrentHeight() - 1});
    SetFlag(FlagPositionRestored, true);
}

// Builds the path from the root's identifier, so every control of a tree gets the same file: a
// root named "Main" gives "Main.winstate" in the module's data path. An empty result means that
// the state is neither saved nor loaded.
YString YControl::GetStateFileName() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const YControl& window = *mRoot;
    YModule* module = YGetModule();
    if (module == nullptr || window.mNumberedIdentifier || !IsPlainFileName(window.mIdentifier))
        return YString();
    return YJoinPath(module->DataPath(), window.mIdentifier + YString(".winstate"));
}

void YControl::SaveStateFile()
{
    YEntryGuard("YControl::SaveStateFile", [this] {
        const YString path = mRoot->GetStateFileName();
        if (path.IsEmpty())
            return;
        // A new tree for each save, so nothing from an earlier file is carried over.
        YXmlItem root{YString(RootName)};
        mRoot->SaveState(root);
        root.SaveToFile(path, false, "utf-8");
    });
}

void YControl::LoadStateFile()
{
    YEntryGuard("YControl::LoadStateFile", [this] {
        const YString path = mRoot->GetStateFileName();
        // With no file yet, as on a first run, the controls keep the state they have.
        if (path.IsEmpty() || !YFileExists(path))
            return;
        YXmlItem root;
        root.LoadFromFile(path);
        mRoot->LoadState(root);
    });
}
