#pragma once

#include "framework/controls/YControl.h"

#include <cstdint>

class YScrollBar;
class YStyle;
class YXmlItem;

// The bits of a list item's state word.
namespace YListItemState
{
constexpr uint32_t CheckMask = 3;
constexpr uint32_t Enabled = 4;
constexpr uint32_t Selected = 8;
constexpr uint32_t HasCheckBox = 32;
// New items: enabled, with a check box.
constexpr uint32_t Default = Enabled | HasCheckBox;
} // namespace YListItemState

// The item-independent part of every list control: a vertical list of
// items, optionally in columns, with a current item, optional multiple
// selection, check boxes per item, reordering by dragging and a vertical
// scroll bar. Rows have a fixed height (itemHeight not 0) and are laid out
// row by row, or every item is measured and they fill column after column.
// YListBoxT binds it to an item list; the item access below is virtual.
//
// Every operation takes the window's tree lock (shared to read, exclusive
// to change); events are only posted.
class YListBoxBase : public YControl
{
public:
    YListBoxBase(YControl* parent, const YString& identifier);
    ~YListBoxBase() override;

    // ---- Items (bound by YListBoxT)
    virtual bool HasList() const = 0;
    // 0 without a list.
    virtual int32_t GetItemCount() const = 0;
    bool IsValidIndex(int32_t index) const;
    virtual uint32_t GetItemState(int32_t index) const = 0;
    virtual void SetItemState(int32_t index, uint32_t state) = 0;
    virtual YString GetItemText(int32_t index) const = 0;
    // Deletes the item (a valid index) and refreshes; nothing otherwise.
    virtual void RemoveItemAt(int32_t index) = 0;
    virtual void ClearItems() = 0;
    // The first item whose text equals the text without case and accents;
    // -1 for an empty text, no list or no match.
    int32_t FindItemByText(const YString& text) const;

    // ---- Options
    bool multiSelect = false;
    // The item under the moving pointer becomes current; the wheel does nothing.
    bool selectOnMove = false;
    bool itemChecks = false;
    bool itemMovable = false;
    // A disabled item cannot become current by a click; Refresh moves past them.
    bool skipDisabled = false;
    // itemHeight is used without the style's vertical scale.
    bool absoluteItemHeight = false;

    // ---- Geometry settings
    int32_t itemPadding = 4;
    // Pixels before the style's vertical scale; StyleItemHeight: the style's
    // default row height; 0: every item's height is measured.
    static constexpr int32_t StyleItemHeight = -1;
    int32_t itemHeight = StyleItemHeight;
    int32_t minVisibleRows = 2;
    int32_t GetColumnCount() const { return columnCount; }
    // Stored at least 1; the next Refresh applies it.
    void SetColumnCount(int32_t count);
    int32_t GetColumnWidth() const { return columnWidth; }
    void SetColumnWidth(int32_t width);
    bool GetComputeColumnCount() const { return computeColumnCount; }
    // Refreshes a placed window when the option changed.
    void SetComputeColumnCount(bool compute);

    // ---- Current item, selection, checks
    int32_t GetSelectedIndex() const { return current; }
    int32_t GetAnchor() const { return anchor; }
    int32_t GetTopIndex() const { return topIndex; }
    int32_t GetVisibleCount() const { return visibleCount; }
    int32_t GetPageCount() const { return pageCount; }
    int32_t GetVisibleRows() const { return visibleRows; }
    YScrollBar* GetScrollBar() const { return scrollBar; }
    void SetSelectedIndex(int32_t index, bool notify);
    void SetItemSelected(int32_t index, bool selected, bool notify);
    void SelectAll(bool selected, bool notify);
    int32_t GetFirstSelected() const;
    void SetItemCheck(int32_t index, int32_t state, bool notify);
    void SetCheckOfSelected(int32_t state, bool notify);
    void ToggleItemCheck(int32_t index, bool notify);
    // Clears every check state and selected bit, without repainting or events.
    void ClearItemStates();

    // ---- Geometry (own coordinates, inclusive rectangles)
    // The row height after the style's scale, at least 1.
    int32_t GetRowHeight() const;
    int32_t GetCheckBoxSize() const;
    // A measured item's height at the available width, at least 1.
    int32_t GetItemHeight(int32_t index);
    void SetTopIndex(int32_t index);
    void EnsureVisible(int32_t index);
    void InvalidateItem(int32_t index);
    // -1 for an empty list; otherwise clamped to the items.
    int32_t HitTest(int32_t x, int32_t y);
    YRect GetItemRect(int32_t index);
    YRect GetCheckBoxRect(int32_t index);
    void UpdateScrollBar();

    // ---- Control slots
    void GetContentSize(int32_t& width, int32_t& height) override;
    int32_t GetResizeFlags() override { return ResizeX | ResizeY; }
    void OnPlaced() override;
    void PaintContent(YDrawer& drawer) override;
    // Slot 14: keeps current on an item, recomputes the columns and the
    // scroll bar, selects the current item in multiple selection.
    virtual void Refresh();
    bool HasItemHelp() const override { return true; }
    // Adds "info", "controlname" and the "controlitem" help lines.
    void GetHelp(YXmlItem& element) override;
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom) override;
    // "multiselect", "selectonmove", "itemchecks", "itemmovable",
    // "itemheight", "columncount", "columnwidth", "computecolumncount",
    // "minvisiblerows" and "selected".
    void LoadProperties(YXmlItem& element) override;
    // The list keys alone, without the control's own.
    void LoadListProperties(YXmlItem& element);
    // "selected" = the current item's text, an "item" per checked or
    // selected item (identified by its text).
    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

    // Slot 38: one item's content into its rectangle in a draw state.
    virtual void DrawItem(YDrawer& drawer, int32_t index, const YRect& rect, uint32_t drawState);
    // Slot 39: the whole cell: background, check box, content.
    virtual void DrawItemRow(YDrawer& drawer, const YRect& rect, int32_t index);
    // Slot 40: the selection rules for the item an input event points at.
    virtual void OnItemClick(const YSystemEvent& event, int32_t index);

    YNotifyEvent OnSelectionChange;
    YNotifyEvent OnScroll;
    YNotifyEvent OnOrderChange;
    YNotifyEvent OnOrderChangeEnd;
    YNotifyEvent OnItemActivate;

protected:
    // The item's content height at a width (0 or less: its natural height).
    virtual int32_t MeasureItem(int32_t index, int32_t width);
    // Moves an item from one index to another (both valid).
    virtual void MoveItem(int32_t from, int32_t to) = 0;
    virtual void PostItemCheck(int32_t index) = 0;
    // The available width of an item: the client width less its check box.
    int32_t AvailableWidth(int32_t index) const;
    // Saved-state handling of the item kinds that keep item states.
    bool SaveItemStates(YXmlItem& element);
    void LoadItemStates(YXmlItem& element);
    YStyle* Style() const;
    bool HasFixedRows() const { return itemHeight != 0; }
    void Post(YNotifyEvent& event);

    int32_t current = 0;
    int32_t anchor = 0;
    int32_t topIndex = 0;
    int32_t visibleCount = 1;
    int32_t pageCount = 1;
    int32_t visibleRows = 1;
    bool pressed = false;
    bool moved = false;
    YScrollBar* scrollBar;

private:
    // One column walk of measured items from topIndex; calls the visitor
    // with each item's index, column and rectangle, stops when it answers true.
    template <class Visitor>
    void WalkColumns(Visitor&& visit);
    void OnScrollBarChanged(const YOnNotifyParams& params);
    void DragStep(int32_t x, int32_t y);
    intptr_t OnKeyDown(const YSystemEvent& event);
    void SetBit(int32_t index, uint32_t bit, bool on);

    int32_t columnCount = 1;
    int32_t columnWidth = 10;
    bool computeColumnCount = false;
};
