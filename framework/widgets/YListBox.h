#pragma once

#include "framework/core/YList.h"
#include "framework/core/YObject.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YListBoxT.h"

class YXmlItem;

// An item of YListBox: its state word and a shared content block.
class YListBoxItem
{
public:
    // A single-line text placed "left,center".
    explicit YListBoxItem(const YString& text = YString(), uint32_t state = YListItemState::Default);
    YString GetText() const { return content.GetText(); }
    // The content keys, then "check" (two low bits), "hascheckbox",
    // "enabled" and "selected", each when present.
    void LoadFromXml(YXmlItem& element);

    uint32_t state;
    YContent content;
    uint32_t words[2] = {0, 0};
};

// The list box that reads its items from the window description; rows
// show and measure the items' contents.
class YListBox : public YListBoxT<YList<YListBoxItem, 2>>
{
public:
    YListBox(YControl* parent, const YString& identifier) : YListBoxT(parent, identifier) {}
    // The list box keys, then an item per "item" child, then "selected" again
    // (only now can it find an item).
    void LoadProperties(YXmlItem& element) override;
    void DrawItem(YDrawer& drawer, int32_t index, const YRect& rect, uint32_t drawState) override;

protected:
    int32_t MeasureItem(int32_t index, int32_t width) override;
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
