#pragma once

#include "framework/widgets/YControlValue.h"

#include <functional>
#include <vector>

class YRepeaterButton;

// The text of one value with two arrow buttons at its right end that step
// it down and up. A value with discrete settings opens a menu of all its
// settings on a click on the text or on Enter; the wheel and Up and Down
// step it as well.
class YSwitcher : public YControlValue
{
public:
    // The modal choice menu: the item texts and the preferred number of
    // columns (0: the menu's own); answers the chosen index, -1 when cancelled.
    using ChoiceMenu = std::function<int32_t(YControl& over, const std::vector<YString>& items, int32_t columns)>;

    YSwitcher(YControl* parent, const YString& identifier, YValue* value, bool ownsValue);

    bool HasChoices() const;
    void OnUpClick(const YOnClickParams&) { StepArrow(1); }
    void OnDownClick(const YOnClickParams&) { StepArrow(-1); }
    // True when a setting was chosen and it changed the value.
    bool ShowChoiceMenu();

    int32_t GetResizeFlags() override { return HorizontalOnly; }
    // Arrows without a size take their icon's.
    void OnPlaced() override;
    // Help: the base's, then the kind and its usage hints.
    void GetHelp(YXmlItem& document) override;
    bool HasItemHelp() const override { return true; }
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom) override;
    void PaintContent(YDrawer& drawer) override;

    YRepeaterButton* GetUpButton() const { return upButton; }
    YRepeaterButton* GetDownButton() const { return downButton; }

    // Replaces the popup menu of the settings (empty: the popup menu again).
    static void SetChoiceMenu(ChoiceMenu menu);

private:
    void StepArrow(int32_t direction);

    YRepeaterButton* upButton;
    YRepeaterButton* downButton;
};
