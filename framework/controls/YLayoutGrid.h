#pragma once

#include "framework/controls/YLayout.h"

#include <cstddef>
#include <vector>

// Rows and columns at the top of the owner's client rectangle: each column
// as wide as its widest single-column control, columns with a layout ratio
// sharing the free width, rows as tall as their tallest single-row control
// (or sharing the free height by ratio with vertical fill), cells spanning
// several columns and rows. A control in a cell is also in the layout's
// control list; its placement value holds its column span (low 16 bits) and
// row span (high 16 bits).
class YLayoutGrid : public YLayout
{
public:
    static constexpr int32_t MaxColumns = 32;
    // Rows are bounded so that a description's counts and spans cannot
    // make a grid of unbounded size.
    static constexpr int32_t MaxRows = 4096;

    struct Row
    {
        YControl* cells[MaxColumns] = {};
        int32_t height = 0;
        int32_t ratio = 0;
        // Every visible single-row control of the row is plastic (an empty
        // row counts as all-plastic).
        bool allPlastic = true;

        bool IsEmpty() const;
    };

    // Column counts are kept within 1 to MaxColumns.
    YLayoutGrid(YControl* owner, int32_t columns, int32_t rows = 0);

    // Reads "columns", "rows" and "verticalfill".
    void LoadFromXML(YXmlItem& item) override;
    // Reads the child's "hspan" (skipping the spanned cells) and "vspan".
    void LoadControlPlacement(YControl* control, YXmlItem& item) override;
    // Puts the control into the cursor's cell (adding a row at the end when
    // the cursor is past the last row) and advances the cursor by one cell.
    void AppendControl(YControl* control) override;
    // "Index out of range." when the control is not in the layout; else its
    // cell is cleared, and a row left without control is removed.
    void RemoveControl(YControl* control) override;
    YRect Place(YControl* owner, const YRect& rect) override;
    void AccumulateSize(YControl* owner, SizeAccumulator& sizes, const SizeComputer& computer) override;
    int32_t GetResizeFlags() override;

    // A control already in that cell leaves the layout; the control's spans
    // become 1. "Index out of range." for a cell outside the grid.
    void PutControl(int32_t column, int32_t row, YControl* control);
    // Appends an empty row; the cursor moves to its column 0. "A grid
    // layout holds at most 4096 rows." past MaxRows.
    void AddRow();
    // Advances the cursor by one cell, adding a row when the cursor is past
    // the last one.
    void NextCell();
    void SkipCells(int32_t count);
    // With skip the cursor also passes the span - 1 cells the control covers.
    void SetColumnSpan(YControl* control, int32_t span, bool skip);
    void SetRowSpan(YControl* control, int32_t span);
    // Adds empty rows (up to MaxRows) or removes rows from the end (their
    // controls stay in the layout, without a cell).
    void SetRowCount(int32_t rows);
    // Narrowing removes the controls of the columns that go.
    void SetColumnCount(int32_t columns);
    void SetVerticalFill(bool fill) { mVerticalFill = fill; }

    int32_t GetColumnCount() const { return mColumns; }
    int32_t GetRowCount() const { return static_cast<int32_t>(mRows.size()); }
    // "Index out of range." outside the grid.
    const Row& GetRow(int32_t row) const;
    YControl* GetCell(int32_t column, int32_t row) const;
    int32_t GetCursorColumn() const { return mCursorColumn; }
    int32_t GetCursorRow() const { return mCursorRow; }
    bool GetVerticalFill() const { return mVerticalFill; }
    // The widths the last Place or AccumulateSize gave the columns.
    const std::vector<int32_t>& GetColumnWidths() const { return mWidths; }

    static int32_t ColumnSpan(const YControl& control);
    static int32_t RowSpan(const YControl& control);

private:
    // Spans clipped to the cells right of and below (column, row), at least 1.
    int32_t ClippedColumns(const YControl& control, int32_t column) const;
    int32_t ClippedRows(const YControl& control, int32_t row) const;
    // Clears the control's cell; its row, or -1.
    int32_t ClearCell(const YControl* control);
    void RemoveRow(int32_t row);

    // Steps shared by Place and AccumulateSize.
    void RowPass(const SizeComputer* computer);
    void SpanningCells(bool visibleOnly, const SizeComputer* computer);
    void AllPlasticRows();
    int32_t BorderedWidth(const YControl& control) const;
    int32_t BorderedHeight(const YControl& control) const;

    int32_t mColumns;
    int32_t mCursorRow = 0;
    int32_t mCursorColumn = 0;
    bool mVerticalFill = false;
    std::vector<Row> mRows;
    std::vector<int32_t> mWidths;
    std::vector<int32_t> mRatios;
};
