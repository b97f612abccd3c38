#pragma once

#include "installer/interface/YSetupPage.h"

#include <vector>

class YListBox;
class YXmlItem;

// Chooses the optional "files" and "copy" elements: check boxes for up to
// eight, a list with check marks for more. Each forward entry selects what
// the chosen configuration names.
class YComponentSetupPage : public YSetupPage
{
public:
    static constexpr int32_t ListThreshold = 9;

    YComponentSetupPage(YSetupWindow& window, const YString& identifier);

    // Forward: applies the chosen configuration; true when the window's
    // setup flag is 0.
    bool ShouldSkip(Direction direction) override;
    // Writes every item's state as "enabled" of its element.
    bool LeaveForward() override;

    // Whether an element belongs to a configuration by its "configurations".
    static bool BelongsTo(YXmlItem& element, const YString& configuration);

    int32_t GetItemCount() const { return static_cast<int32_t>(mElements.size()); }
    YXmlItem& GetElement(int32_t index) const { return *mElements[static_cast<size_t>(index)]; }
    bool IsSelected(int32_t index) const;
    void SetSelected(int32_t index, bool selected);
    // Null in list mode.
    YCheckBox* GetBox(int32_t index) const { return mBoxes.empty() ? nullptr : mBoxes[static_cast<size_t>(index)]; }
    YListBox& GetList() const { return *mList; }

private:
    void AddComponent(YXmlItem& element, YXmlItem& parent);
    void ApplyConfiguration();

    YListBox* mList;
    std::vector<YXmlItem*> mElements;
    std::vector<YString> mMarkups;
    std::vector<YCheckBox*> mBoxes;
};
