/*
 * Lays out, paints and tracks a row of titles and drops the current title's menu below it. Pointer
 * and key input mostly ends in SetCurrentItem, which closes the menu of the title being left and
 * lets OpenTitleMenu show the new one; a menu opens only while the bar is active. Opening a menu
 * does not wait for it: its end comes back through OnMenuClosed, which ends the active state and
 * either keeps the highlight or posts the choice. GetItemRect adds up the widths stored by
 * MeasureItems, so hit testing, painting and menu placement depend on an earlier measurement.
 */
#include "framework/widgets/YMenuBar.h"

#include "framework/controls/YControlGeometry.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <memory>

namespace
{
// Keeps a title from pointing at its menu once the menu is deleted.
class ItemCorrector : public YObject
{
public:
    explicit ItemCorrector(YMenuBar::Item* title) : title(title) {}
    ~ItemCorrector() override
    {
        // Null when the title was destroyed first and ~Item detached it.
        if (title != nullptr)
            title->menu = nullptr;
    }
    YMenuBar::Item* title;
};

} // namespace

YMenuBar::Item::Item(const YContent& content, YMenuBase* menu, bool ownsMenu, bool enabled)
    : content(content), menu(menu),
      flags(static_cast<uint8_t>((ownsMenu ? OwnsMenuFlag : 0) | (enabled ? EnabledFlag : 0)))
{
    // The corrector lives in the menu's property table, so it goes when the menu does, and its
    // destructor then clears this title's pointer.
    if (menu != nullptr)
        menu->Properties().SetOwned(CorrectorTag, new ItemCorrector(this));
}

YMenuBar::Item::~Item()
{
    if (menu == nullptr)
        return;
    // Deleting an owned menu also runs its corrector, which writes to this title's menu member;
    // that member still exists while this destructor body runs.
    if ((flags & OwnsMenuFlag) != 0)
        delete menu;
    else if (auto* corrector = static_cast<ItemCorrector*>(menu->Properties().GetObject(CorrectorTag)))
    {
        // The menu lives on: its corrector must not reach this title.
        corrector->title = nullptr;
        menu->Properties().Remove(CorrectorTag);
    }
}

YMenuBar::YMenuBar(YControl* parent, const YString& identifier) : YControl(parent, identifier)
{
    SetControlType(YControlTypeMenuBar);
    SetLayoutRatio(GetLayoutRatioX(), 0);
    SetFlag(FlagHotTrack, true);
    const YPoint size = GetGeometry().DefaultSize(*this);
    SetSizeX(size.x);
    SetSizeY(size.y);
    SetMinimalWidth(0);
    SetMinimalHeight(0);
}

YMenuBar::~YMenuBar()
{
    titles.Clear();
}

void YMenuBar::AddTitle(Item* title)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    titles.Append(title);
}

int32_t YMenuBar::Metric(int32_t index) const
{
    YStyle* style = YWidgetStyleOf(*this);
    // Without a style the borders and the overlap count as 0, so titles lie side by side at their
    // measured widths.
    return style != nullptr ? style->GetMetric(index) : 0;
}

// Each title is its content width plus both borders, and neighbours share the overlap. With
// borders of 6, an overlap of 2, widths 40 and 30 and a start at 0, title 0 covers 0 to 51 and
// title 1 covers 50 to 91. Right edges are inclusive, hence the - 1.
YRect YMenuBar::GetItemRect(int32_t index) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const YRect& a = GetActiveRect();
    if (titles.Count() == 0 || index < 0 || index >= titles.Count())
        return a;
    const int32_t left = Metric(YMetricMenuBarLeftSize), right = Metric(YMetricMenuBarRightSize);
    const int32_t overlap = Metric(YMetricMenuBarOverlapSize);
    int32_t x = a.left;
    for (int32_t i = 0; i < index; ++i)
        x += right + left + titles.Get(i)->width - overlap;
    return YRect{x, a.top, x + titles.Get(index)->width + right + left - 1, a.bottom};
}

YRect YMenuBar::GetItemContentRect(const YRect& rect) const
{
    return YRect{rect.left + Metric(YMetricMenuBarLeftSize), rect.top, rect.right - Metric(YMetricMenuBarRightSize),
                 rect.bottom};
}

int32_t YMenuBar::GetItemAt(int32_t x, int32_t y) const
{
    // GetItemRect takes the same lock again, and OnEvent calls this method while holding it for
    // writing, so the lock has to allow nesting within one thread.
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    for (int32_t i = 0; i < titles.Count(); ++i)
    {
        const YRect r = GetItemRect(i);
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return i;
    }
    return -1;
}

// Stores each title's natural size. Without a style the stored sizes stay as they were, which is 0
// for a title that was never measured.
void YMenuBar::MeasureItems(int32_t height)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YStyle* style = YWidgetStyleOf(*this);
    if (style == nullptr)
        return;
    YDrawerUsingStyle<YDrawerToYBitmap> drawer(this, *style, nullptr, false);
    for (Item* title : titles)
    {
        title->content.Private().alignment = 0;
        title->content.Measure(drawer, title->width, title->height);
        // A wrapping title with height to spare is measured again for the full height; taking the
        // larger width means this never makes it narrower than its first measurement.
        if (title->height < height && title->content->WrapsText(0))
        {
            title->width = std::max(title->width, title->content.GetWidthForHeight(drawer, height));
            title->height = height;
        }
    }
}

void YMenuBar::SetCurrentItem(int32_t index)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // The menu is closed when the highlight moves on, and also when the index is unchanged but
        // the bar has just become inactive, as on a second press on the same title.
        if ((index != current || !active) && current >= 0 && current < titles.Count())
        {
            Item& title = *titles.Get(current);
            if (title.IsEnabled() && title.menu != nullptr)
            {
                title.menu->CloseChain();
                SetFlag(FlagMenuShowing, false);
            }
        }
        if (index != current)
        {
            current = index;
            Invalidate();
            PostNotify();
        }
    }
    // Runs for an unchanged index too: a title already highlighted by hovering gets its menu this
    // way when a press makes the bar active.
    OpenTitleMenu(index);
}

// Does nothing for an inactive bar, an index out of range, a disabled title or a title without
// menu, so callers may pass -1.
void YMenuBar::OpenTitleMenu(int32_t index)
{
    if (!active || index < 0 || index >= titles.Count())
        return;
    Item& title = *titles.Get(index);
    if (!title.IsEnabled() || title.menu == nullptr)
        return;
    const YRect r = GetItemRect(index);
    // The window's screen position, then the bar's place in it.
    YControl* window = GetRoot();
    // The root's own position serves only as a fallback; where a native window exists, its
    // rectangle replaces it.
    YPoint origin{window->GetPosX(), window->GetPosY()};
    if (auto* root = dynamic_cast<YWindow*>(window); root != nullptr && root->GetNativeWindow() != nullptr)
        if (YWindowSystem* system = YWindows::GetWindowSystem())
        {
            YRect native;
            system->GetNativeRect(native, root->GetNativeWindow());
            origin = YPoint{native.left, native.top};
        }
    // Title rectangles are relative to the bar, the popup point to the screen. With the window at
    // 100, 200, the bar at 0, 30 in it, a title starting at 50 and a bar height of 24, the menu
    // opens at 150, 254.
    title.menu->PopupAt(origin.x + GetWindowX() + r.left, origin.y + GetWindowY() + GetCurrentHeight(), this, this);
    SetFlag(FlagMenuShowing, true);
}

// The type of item depends on menu: with a menu it is that menu's chosen item, with null it is the
// pressed title. A handler has to test menu before it casts item.
void YMenuBar::PostMenu(YMenuBase* menu, YObject* item)
{
    OnMenu.Post(YWindows::Get(), YOnMenuParams{nullptr, reinterpret_cast<intptr_t>(this), this, menu, item});
}

void YMenuBar::OnMenuClosed(YMenuBase* menu, int32_t result)
{
    // Cleared before SetCurrentItem, which then closes the menu chain even for an unchanged index
    // and does not open it again.
    active = false;
    if (result == 2)
        SetCurrentItem(current);
    else
    {
        PostMenu(menu, menu->GetChosenItem());
        SetCurrentItem(-1);
    }
    // The menu was a window of its own, so the window holding the bar is activated again after it
    // ends.
    if (auto* window = dynamic_cast<YWindow*>(GetRoot()); window != nullptr && window->GetNativeWindow() != nullptr)
        if (YWindowSystem* system = YWindows::GetWindowSystem())
            system->ActivateNativeWindow(window->GetNativeWindow());
}

void YMenuBar::GetContentSize(int32_t& width, int32_t& height)
{
    // The incoming height is an input here, the height that wrapping titles are fitted to, so it
    // must be read before both sizes are reset.
    MeasureItems(height);
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    width = height = 0;
    if (titles.Count() == 0)
        return;
    const int32_t left = Metric(YMetricMenuBarLeftSize), right = Metric(YMetricMenuBarRightSize);
    for (const Item* title : titles)
    {
        width += right + title->width + left;
        height = std::max(height, title->height);
    }
    // One overlap per pair of neighbours: borders of 6, an overlap of 2 and widths 40 and 30 give
    // 52 + 42 - 2 = 92, which matches the right edge 91 in GetItemRect.
    width -= Metric(YMetricMenuBarOverlapSize) * (titles.Count() - 1);
}

void YMenuBar::OnPlaced()
{
    YControl::OnPlaced();
    const YRect& a = GetActiveRect();
    // The final height is known only now, and wrapping titles may need another width for it. The
    // rectangle's edges are inclusive, hence the + 1.
    MeasureItems(a.bottom - a.top + 1);
}

void YMenuBar::PaintContent(YDrawer& drawer)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    if (titles.Count() == 0)
        return;
    YStyle* style = YWidgetStyleOf(*this);
    const int32_t height = GetCurrentHeight();
    const YRect a = GetActiveRect();
    const uint32_t state = static_cast<uint32_t>(GetDrawState());
    // Read once before painting, because each title replaces the drawer's clip rectangle and the
    // next one must be cut against the original.
    const YRect clip = drawer.GetClipRect();
    const auto paint = [&](int32_t i) {
        const YRect r = GetItemRect(i);
        const YRect cut{std::max({r.left, a.left, clip.left}), std::max(0, clip.top),
                        std::min({r.right, a.right, clip.right}), std::min(height - 1, clip.bottom)};
        if (cut.IsEmpty())
            return;
        drawer.SetClipRect(cut);
        if (style != nullptr)
            style->DrawMenuBarItem(*this, drawer, YRect{r.left, 0, r.right, height - 1}, i == current,
                                   titles.Get(i)->IsEnabled());
        DrawItem(drawer, i, GetItemContentRect(r), state);
    };
    // The current title last: its highlight lies over its neighbours.
    for (int32_t i = 0; i < titles.Count(); ++i)
        if (i != current)
            paint(i);
    if (current >= 0 && current < titles.Count())
        paint(current);
}

void YMenuBar::DrawItem(YDrawer& drawer, int32_t index, const YRect& rect, uint32_t drawState)
{
    const uint32_t saved = drawer.GetDrawState();
    // The state is put back afterwards, since the same drawer goes on to paint the other titles.
    drawer.SetDrawState(drawState);
    titles.Get(index)->content.Draw(drawer, rect);
    drawer.SetDrawState(saved);
}

intptr_t YMenuBar::OnEvent(const YSystemEvent& event)
{
    const auto focusIn = [this] {
        if (current < 0)
            SetCurrentItem(0);
    };
    switch (event.type)
    {
    case YSystemEvent::LeftButtonDown:
    case YSystemEvent::MouseMove:
    {
        const YRect& a = GetActiveRect();
        const int32_t x = event.x - GetWindowX();
        const bool press = event.type == YSystemEvent::LeftButtonDown;
        // Toggled before SetCurrentItem, which acts on the new value: the first press opens the
        // title's menu, a second one closes it.
        if (press)
            active = !active;
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // The bar's vertical middle stands in for the pointer's y, so only the x position decides
        // which title is hit.
        const int32_t i = GetItemAt(x, (a.top + a.bottom) / 2);
        if (press && i >= 0 && titles.Get(i)->menu == nullptr)
        {
            Item& title = *titles.Get(i);
            title.OnClick.Post(YWindows::Get(), YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(&title)});
            PostMenu(nullptr, &title);
            SetCurrentItem(-1);
            // The toggle above may have made the bar active; left so, merely moving over another
            // title would drop its menu.
            active = false;
        }
        else
            SetCurrentItem(i);
        return 1;
    }
    case EventMouseLeave:
        // With the focus or an active bar the highlight stays, as the keyboard or an open menu
        // still refers to it.
        if (!HasFocus() && !active)
            SetCurrentItem(-1);
        break;
    case YSystemEvent::KeyDown:
    {
        const int32_t last = titles.Count() - 1;
        switch (event.keyCode)
        {
        case YKeys::Enter:
            active = true;
            OpenTitleMenu(current);
            return 1;
        // Clamped without wrapping round: with three titles, Right on index 2 stays at 2, and Left
        // with no current title (-1) gives 0.
        case YKeys::Left: SetCurrentItem(std::max(0, std::min(last, current - 1))); return 1;
        case YKeys::Right: SetCurrentItem(std::max(0, std::min(last, current + 1))); return 1;
        default: focusIn(); break;
        }
        break;
    }
    case YSystemEvent::KeyUp:
        // These keys were already handled on KeyDown, so their release is consumed and does not
        // reach the base class.
        if (event.keyCode == YKeys::Enter || event.keyCode == YKeys::Left ||
            event.keyCode == YKeys::Right)
            return 1;
        focusIn();
        break;
    case EventFocusIn: focusIn(); break;
    case EventFocusOut: SetCurrentItem(-1); break;
    default: break;
    }
    return YControl::OnEvent(event);
}

int32_t YMenuBar::GetCursor(int32_t x, int32_t y, YCursor*& custom)
{
    const int32_t i = GetItemAt(x, y);
    if (i >= 0 && titles.Get(i)->IsEnabled())
        return CursorLink;
    return YControl::GetCursor(x, y, custom);
}

void YMenuBar::LoadProperties(YXmlItem& element)
{
    YControl::LoadProperties(element);
    for (int32_t k = 0; k < element.GetSubItemCount(); ++k)
    {
        YXmlItem& child = *element.GetSubItem(k);
        if (!YXmlItem::SameName(child.name, "item"))
            continue;
        // Owned here until the title takes it, so a description that fails
        // part-way leaves nothing behind.
        std::unique_ptr<YMenu> menu;
        // Without "item" children the menu stays null and the title becomes a command.
        if (child.FindSubItem("item") != nullptr)
        {
            menu = std::make_unique<YMenu>(nullptr, YString());
            menu->LoadProperties(child);
        }
        YContent content;
        content.LoadProperties(child);
        // Passing ownsMenu with a null menu does no harm, because ~Item returns on a null menu
        // before it looks at the flag.
        AddTitle(new Item(content, menu.release(), true, true));
    }
}
