#pragma once

#include "framework/core/YList.h"
#include "framework/core/YObject.h"
#include "framework/widgets/YListBoxT.h"

class YXmlItem;

// An item of YListBox: its state word and its text.
class YListBoxItem
{
public:
    explicit YListBoxItem(const YString& text = YString(), uint32_t state = YListItemState::Default)
        : state(state), text(text)
    {
    }
    YString GetText() const { return text; }
    // The text ("text"), then "check" (two low bits), "hascheckbox",
    // "enabled" and "selected", each when present.
    void LoadFromXml(YXmlItem& element);

    uint32_t state;
    YString text;
};

// The list box that reads its items from the window description.
class YListBox : public YListBoxT<YList<YListBoxItem, 2>>
{
public:
    YListBox(YControl* parent, const YString& identifier) : YListBoxT(parent, identifier) {}
    // The list box keys, then an item per "item" child, then "selected" again
    // (only now can it find an item).
    void LoadProperties(YXmlItem& element) override;
};

// An item of the string lists: a text, a state and a data word that is
// an index (kind 1) or an owned object (kind 2, deleted with the item).
class YStringListBoxItem
{
public:
    static constexpr int32_t DataNone = 0;
    static constexpr int32_t DataIndex = 1;
    static constexpr int32_t DataObject = 2;

    explicit YStringListBoxItem(const YString& text, uint32_t state = YListItemState::Default)
        : state(state), text(text)
    {
    }
    ~YStringListBoxItem() { ReleaseData(); }
    YStringListBoxItem(const YStringListBoxItem&) = delete;
    YStringListBoxItem& operator=(const YStringListBoxItem&) = delete;

    YString GetText() const { return text; }
    int32_t GetDataKind() const { return dataKind; }
    intptr_t GetData() const { return data; }
    void SetIndexData(int32_t index);
    // Takes ownership of the object.
    void SetObjectData(YObject* object);

    uint32_t state;
    YString text;

private:
    void ReleaseData();
    int32_t dataKind = DataNone;
    intptr_t data = 0;
};

using YStringListBox = YListBoxT<YList<YStringListBoxItem, 2>>;
