#pragma once

#include "framework/controls/YControl.h"
#include "framework/io/YValue.h"

#include <vector>

class YBitmap;
class YXmlItem;

// A row (or column) of equally sized cells of which exactly one is
// selected: a segmented switch. The cells come from a value with discrete
// settings (whose setting then follows the selection) or are added one by
// one. The selected index lives in the selector or in a bound integer.
class YSelector : public YControl
{
public:
    YSelector(YControl* parent, const YString& identifier, YValue* value, bool ownsValue);
    ~YSelector() override;

    // The cells mirror the value's settings (null: no cells). An owned
    // previous value is deleted; the new one is not owned.
    void SetValue(YValue* value);
    YValue* GetValue() const { return value; }
    void AddItem(const YString& text);
    // A cell showing the image (not owned; it outlives the selector) left of
    // the text, scaled to the text's height.
    void AddItem(const YString& text, YBitmap* image);
    int32_t GetItemCount() const { return static_cast<int32_t>(items.size()); }
    YString GetItemText(int32_t index) const;
    YBitmap* GetItemImage(int32_t index) const;

    // An outside location binds the index to it; a self-contained set
    // reference assigns the index; an unset one unbinds. The index is then
    // clamped to the cells and written back into the value.
    void SetSelectedIndex(const YValueRef<int32_t>& variable, bool notify);
    void SetSelectedIndex(int32_t index, bool notify) { SetSelectedIndex(YValueRef<int32_t>(index), notify); }
    int32_t GetSelectedIndex() const;
    int32_t GetHoverIndex() const { return hoverIndex; }

    // Cell k of n takes rest / (n - k) of the active rectangle's length:
    // the extra pixels go to the last cells. Empty outside the cells.
    YRect GetItemRect(int32_t index) const;
    // The first cell holding a control point (edges included), else -1.
    int32_t GetItemAt(int32_t x, int32_t y) const;

    void GetContentSize(int32_t& width, int32_t& height) override;
    void OnPlaced() override;
    void PaintContent(YDrawer& drawer) override;
    virtual void Refresh();
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t, int32_t, YCursor*&) override { return CursorLink; }
    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

    bool vertical = false;
    bool framedSelection = false;
    bool alwaysShaded = false;

private:
    void ClearItems();
    void SetHover(int32_t index);
    // The cell's image (when it has one) and its text.
    void PaintItem(YDrawer& drawer, const YRect& cell, int32_t index);

    std::vector<YString> items;
    std::vector<YBitmap*> images;
    YValueRef<int32_t> selected{0};
    int32_t hoverIndex = -1;
    YValue* value = nullptr;
    bool ownsValue = false;
};
