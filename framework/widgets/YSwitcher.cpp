/*
 * Shows a value as centred text with two arrow buttons and lets the user step it or pick a setting
 * from a menu. Arrow keys go through StepArrow, the wheel through StepValue, while a click or
 * Enter opens the menu if the value can list its settings. StepArrow and ShowChoiceMenu change the
 * value under the tree's write lock and refresh and notify after releasing it. The function that
 * shows the menu is shared by all switchers and can be replaced.
 */
#include "framework/widgets/YSwitcher.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YValue.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>

namespace
{
// The function-local static is built on first use, so a menu function can be set at any time.
// While it is empty, ShowChoiceMenu falls back to ShowPopupMenu.
YSwitcher::ChoiceMenu& Menu()
{
    static YSwitcher::ChoiceMenu menu;
    return menu;
}

// The settings as a popup menu over the switcher; the chosen index or -1.
int32_t ShowPopupMenu(YControl& over, const std::vector<YString>& items, int32_t columns)
{
    // Without a window system there is no pointer to pop up at.
    if (YWindows::Get() == nullptr || YWindows::Get()->WindowSystem() == nullptr)
        return -1;
    YMenu menu(&over, YString());
    // Each item carries its own index as its value, so the value the menu returns is directly the
    // index of the setting.
    for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i)
        menu.AddItem(new YMenuItem(items[i], -1, i));
    if (columns > 0)
        menu.List().SetColumnCount(columns);
    return menu.ShowAndGetValue(&over);
}

// Standard icons of the arrows.
constexpr int32_t IconLeft = 0;
constexpr int32_t IconRight = 1;
} // namespace

YSwitcher::YSwitcher(YControl* parent, const YString& identifier, YValue* value, bool ownsValue)
    : YControlValue(parent, identifier, value, ownsValue)
{
    SetFlag(FlagTabStop, true);
    SetControlType(YControlTypeSwitcher);
    // Builds one arrow: a button without background, docked right through its own layout, that
    // takes its help from the switcher.
    const auto arrow = [this](const char* id, int32_t icon, void (YSwitcher::*handler)(const YOnClickParams&)) {
        auto* button = new YRepeaterButton(this, YString(id), YString());
        button->SetIcon(icon);
        button->SetControlType(YControlTypeNoBackground);
        button->OnButtonClick.Connect(this, handler);
        button->SetFlag(FlagUseParentHelp, true);
        (new YLayoutRight(this))->AddControl(button);
        return button;
    };
    upButton = arrow("Up", IconRight, &YSwitcher::OnUpClick);
    downButton = arrow("Down", IconLeft, &YSwitcher::OnDownClick);
    // The horizontal ratio is kept; the vertical ratio 0 stops the switcher from stretching in
    // height.
    SetLayoutRatio(GetLayoutRatioX(), 0);
    SetMinimalWidth(0);
    SetMinimalHeight(0);
}

// The arrows are fitted to their content first, so that the base's placing already finds their new
// sizes.
void YSwitcher::OnPlaced()
{
    YSizeToContent(*upButton);
    YSizeToContent(*downButton);
    YControlValue::OnPlaced();
}

void YSwitcher::SetChoiceMenu(ChoiceMenu menu)
{
    Menu() = std::move(menu);
}

// A value with a maximum is a range and has no list of settings, nor does one whose count is 0.
bool YSwitcher::HasChoices() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return GetValue() != nullptr && GetMaxValue() == nullptr && GetValue()->GetCount() > 0;
}

void YSwitcher::StepArrow(int32_t direction)
{
    if (GetValue() == nullptr)
        return;
    bool changed;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        changed = GetValue()->Step(direction, 0);
    }
    // When Step reports no change, nothing is redrawn and no notification is sent.
    if (changed)
    {
        Refresh();
        PostNotify();
    }
}

bool YSwitcher::ShowChoiceMenu()
{
    if (!HasChoices() || !ChoicesEnabled())
        return false;
    // The texts are copied under the read lock, which is released before the menu opens, so the
    // tree is not locked by this method while the user decides.
    std::vector<YString> items;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
        for (int32_t i = 0; i < GetValue()->GetCount(); ++i)
            items.push_back(GetValue()->GetTextAtIndex(i));
    }
    const int32_t index = Menu() ? Menu()(*this, items, 0) : ShowPopupMenu(*this, items, 0);
    // A negative index means that nothing was chosen; the value stays untouched and no one is
    // notified.
    if (index < 0)
        return false;
    bool changed;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        changed = GetValue()->SetIndex(index);
    }
    // Sent for every chosen index, even if SetIndex reports no change; only the return value tells
    // the difference.
    PostNotify();
    Refresh();
    UpdateLayout();
    return changed;
}

intptr_t YSwitcher::OnEvent(const YSystemEvent& event)
{
    // Event coordinates are made relative to the switcher's own corner, as the hit test below
    // expects.
    const int32_t x = event.x - GetWindowX(), y = event.y - GetWindowY();
    switch (event.type)
    {
    case YSystemEvent::LeftButtonUp:
        if (InActiveRect(x, y) && HasChoices())
        {
            ShowChoiceMenu();
            return 1;
        }
        break;
    case YSystemEvent::MouseWheel:
        // One wheel notch is a delta of 120, so 240 gives 2 steps and -120 gives -1.
        StepValue(event.wheelDelta / 120, false);
        return 1;
    case YSystemEvent::KeyDown:
        if (event.keyCode == YKeys::Enter && HasChoices())
        {
            ShowChoiceMenu();
            return 1;
        }
        if (event.keyCode == YKeys::Up || event.keyCode == YKeys::Down)
        {
            StepArrow(event.keyCode == YKeys::Up ? 1 : -1);
            return 1;
        }
        break;
    case YSystemEvent::KeyUp:
        // Takes the releases of the same keys that KeyDown handles, so the base does not see a
        // release without its press. Enter goes to the base in both cases when there are no
        // choices.
        if ((event.keyCode == YKeys::Enter && HasChoices()) || event.keyCode == YKeys::Up ||
            event.keyCode == YKeys::Down)
            return 1;
        break;
    default: break;
    }
    return YControl::OnEvent(event);
}

int32_t YSwitcher::GetCursor(int32_t x, int32_t y, YCursor*& custom)
{
    return HasChoices() ? CursorLink : YControl::GetCursor(x, y, custom);
}

void YSwitcher::PaintContent(YDrawer& drawer)
{
    // Left of the two arrows.
    YRect rect = GetClientRect();
    // The text ends one pixel before the leftmost visible arrow. With a right edge of 200 and
    // arrows at 184 and 168, the edge moves to 183 and then to 167. Hidden or zero-width arrows
    // take no room away.
    for (const YControl* button : {static_cast<YControl*>(upButton), static_cast<YControl*>(downButton)})
        if (button->IsVisible() && button->GetCurrentWidth() > 0)
            rect.right = std::min(rect.right, button->GetPositionInParentX() - 1);
    YDrawWidgetText(drawer, rect, GetText(), YWidgetCenteredText);
}

void YSwitcher::GetHelp(YXmlItem& document)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    // The base fills the document first; the kind and the usage hints are then set on the same
    // document.
    YControlValue::GetHelp(document);
    YSetControlKind(document, "Switcher",
                    "Switcher is an alternative to tracker or knob controls, but it has only a limited set of values.",
                    {
                        "<control>Left mouse button</control> shows a menu with list of all possible values. This "
                        "function might be unavailable in certain cases when the number of possible values is too "
                        "high.",
                        "<control>Up</control> and <control>down</control> arrow keys, <control>buttons</control> in "
                        "the control and <control>mouse-wheel</control> increase or decrease the value.",
                    });
}
