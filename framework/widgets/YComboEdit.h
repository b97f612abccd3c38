#pragma once

#include "framework/core/YStringList.h"
#include "framework/widgets/YEdit.h"

class YButton;

// An edit with proposed texts: the "Menu" button at its right end, or Up
// and Down, open a drop-down menu of the proposals, and choosing one puts
// its text into the edit (posting nothing). Any other text may still be
// typed. The state saved is the edit's text; the proposals are not saved.
class YComboEdit : public YEdit
{
public:
    static constexpr int32_t IconDown = 3;

    YComboEdit(YControl* parent, const YString& identifier, const YString& text = YString());

    // Replaces the proposals, in list order; answers their number.
    int32_t SetItems(const YStringList& texts);
    const YStringList& GetItems() const { return items; }
    YButton* GetMenuButton() const { return menuButton; }
    // Shows the proposals modally; a chosen one becomes the text.
    void OpenMenu();
    void OnMenuButton(const YOnClickParams& params);

    intptr_t OnEvent(const YSystemEvent& event) override;
    void OnPlaced() override;
    // Help: the base's, then the kind and its usage hints.
    void GetHelp(YXmlItem& document) override;
    bool HasItemHelp() const override { return true; }
    // The edit's keys, then the texts of the "item" elements of "items"
    // (each "text" required; a failure keeps the previous proposals).
    void LoadProperties(YXmlItem& element) override;

protected:
    // The index of the proposal chosen in the menu, -1 for none.
    virtual int32_t ChooseItem();

private:
    YStringList items;
    YButton* menuButton;
};
