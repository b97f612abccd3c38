/*
 * Places controls in a table of columns and rows, where a control may span several cells and rows
 * or columns may share free room by ratio. Controls enter at a cursor that moves left to right and
 * then down, adding rows as needed. Place and AccumulateSize run the same steps: RowPass for
 * heights, single-column widths, SpanningCells, ratio sharing, then AllPlasticRows. Row heights,
 * mWidths and mRatios are scratch state that both overwrite, so their values hold just within one
 * run. The cells and the base class's control list must be changed together.
 */
#include "framework/controls/YLayoutGrid.h"

#include "framework/controls/YControl.h"
#include "framework/core/YContainerSupport.h"
#include "framework/core/YException.h"
#include "framework/controls/YLayoutSupport.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>

namespace
{
// Both spans share the control's layout cell data: column span in the low 16 bits, row span above.
// Three columns by two rows is 0x20003.
constexpr int32_t SpanMask = 0xFFFF;
constexpr int32_t RowSpanShift = 16;
// The weight a column without width and ratio gets when placing.
constexpr int32_t EmptyColumnRatio = 100;

int32_t Share(int32_t length, int32_t ratio, int32_t ratioSum)
{
    if (ratioSum == 0)
        return 0;
    // The product is formed in 64 bits so that a large length times ratio cannot overflow. The
    // division truncates; callers that need an exact total subtract each share from the rest
    // before computing the next.
    return static_cast<int32_t>(static_cast<int64_t>(length) * ratio / ratioSum);
}
} // namespace

bool YLayoutGrid::Row::IsEmpty() const
{
    // Looks at the whole cells array, not just at the columns in use.
    return std::all_of(std::begin(cells), std::end(cells), [](YControl* c) { return c == nullptr; });
}

YLayoutGrid::YLayoutGrid(YControl* owner, int32_t columns, int32_t rows)
    : YLayout(owner), mColumns(std::clamp(columns, 1, MaxColumns))
{
    SetRowCount(rows);
    mCursorRow = 0;
    mCursorColumn = 0;
}

int32_t YLayoutGrid::ColumnSpan(const YControl& control)
{
    return control.GetLayoutCellData() & SpanMask;
}

int32_t YLayoutGrid::RowSpan(const YControl& control)
{
    // The mask also removes the sign bits that the shift brings down when the row span is 0x8000
    // or more.
    return (control.GetLayoutCellData() >> RowSpanShift) & SpanMask;
}

int32_t YLayoutGrid::ClippedColumns(const YControl& control, int32_t column) const
{
    // A span of 0 counts as 1, and a span past the right edge is cut: with 4 columns, span 5 at
    // column 2 gives 2. The column must be below mColumns, or the clamp bounds would cross.
    return std::clamp(ColumnSpan(control), 1, mColumns - column);
}

int32_t YLayoutGrid::ClippedRows(const YControl& control, int32_t row) const
{
    return std::clamp(RowSpan(control), 1, GetRowCount() - row);
}

const YLayoutGrid::Row& YLayoutGrid::GetRow(int32_t row) const
{
    if (row < 0 || row >= GetRowCount())
        YContainerDetail::ThrowIndexOutOfRange();
    return mRows[static_cast<size_t>(row)];
}

YControl* YLayoutGrid::GetCell(int32_t column, int32_t row) const
{
    if (column < 0 || column >= mColumns || row < 0 || row >= GetRowCount())
        YContainerDetail::ThrowIndexOutOfRange();
    return mRows[static_cast<size_t>(row)].cells[column];
}

void YLayoutGrid::LoadFromXML(YXmlItem& item)
{
    YLayout::LoadFromXML(item);
    int32_t columns = mColumns;
    YLayoutSupport::ReadInt(item, "columns", columns);
    // Columns are set before the row count is fetched, because dropping columns can remove rows
    // that become empty.
    SetColumnCount(columns);
    int32_t rows = GetRowCount();
    YLayoutSupport::ReadInt(item, "rows", rows);
    SetRowCount(rows);
    int32_t fill = mVerticalFill ? 1 : 0;
    YLayoutSupport::ReadInt(item, "verticalfill", fill);
    mVerticalFill = fill != 0;
}

void YLayoutGrid::LoadControlPlacement(YControl* control, YXmlItem& item)
{
    if (control == nullptr)
        return;
    int32_t span = ColumnSpan(*control);
    YLayoutSupport::ReadInt(item, "hspan", span);
    // The cursor has already passed the control's first cell, so a new span skips the remaining
    // ones: in 4 columns, hspan 3 on a control appended at column 0 moves the cursor from 1 to 3.
    // An unchanged span skips nothing.
    if (span != ColumnSpan(*control))
        SetColumnSpan(control, span, true);
    span = RowSpan(*control);
    YLayoutSupport::ReadInt(item, "vspan", span);
    SetRowSpan(control, span);
}

void YLayoutGrid::AppendControl(YControl* control)
{
    if (control == nullptr)
        return;
    // The cursor may rest one row past the end; that row is created only when a cell in it is
    // needed.
    if (mCursorRow >= GetRowCount())
        AddRow();
    PutControl(mCursorColumn, mCursorRow, control);
    if (++mCursorColumn >= mColumns) {
        mCursorColumn = 0;
        ++mCursorRow;
    }
}

// Returns the row the control was in, or -1 when no cell holds it. The row itself is kept, so
// callers decide whether an empty one goes.
int32_t YLayoutGrid::ClearCell(const YControl* control)
{
    for (size_t r = 0; r < mRows.size(); ++r) {
        for (YControl*& cell : mRows[r].cells) {
            if (cell == control) {
                cell = nullptr;
                return static_cast<int32_t>(r);
            }
        }
    }
    return -1;
}

void YLayoutGrid::RemoveRow(int32_t row)
{
    mRows.erase(mRows.begin() + row);
    // The cursor keeps pointing at the same free cell: only a row above it
    // moves it up.
    if (row < mCursorRow)
        --mCursorRow;
}

void YLayoutGrid::RemoveControl(YControl* control)
{
    // The base call comes first because it throws for a control that is not here, before a cell is
    // touched. If the control's row ends up empty it is erased and later rows move up, so row
    // indexes kept from before the call may no longer fit.
    YLayout::RemoveControl(control);
    int32_t row = ClearCell(control);
    if (row >= 0 && mRows[static_cast<size_t>(row)].IsEmpty())
        RemoveRow(row);
}

void YLayoutGrid::PutControl(int32_t column, int32_t row, YControl* control)
{
    if (column < 0 || column >= mColumns || row < 0 || row >= GetRowCount())
        YContainerDetail::ThrowIndexOutOfRange();
    // This reference into mRows is used until the end, so no row may be added or erased meanwhile.
    // That is why the removals below call the base RemoveControl and not the override, which can
    // erase a row.
    YControl*& cell = mRows[static_cast<size_t>(row)].cells[column];
    // The rows stay as they are while the cell changes hands.
    if (cell != nullptr && cell != control) {
        YControl* previous = cell;
        cell = nullptr;
        YLayout::RemoveControl(previous);
    }
    if (control == nullptr)
        return;
    // For a move within the grid the old cell is cleared and the control leaves the list first.
    // Otherwise AddControl would find it here and call the override, which clears a cell and may
    // erase a row. This also covers a control put back into its own cell.
    if (Contains(control)) {
        ClearCell(control);
        YLayout::RemoveControl(control);
    }
    cell = control;
    AddControl(control);
    // Placing resets the control to one column by one row, so spans have to be set afterwards.
    control->SetLayoutCellData(1 | (1 << RowSpanShift));
}

void YLayoutGrid::AddRow()
{
    if (GetRowCount() >= MaxRows)
        YThrow("A grid layout holds at most 4096 rows.");
    // The cursor jumps to the start of the new row, wherever it stood before.
    mRows.emplace_back();
    mCursorRow = GetRowCount() - 1;
    mCursorColumn = 0;
}

void YLayoutGrid::NextCell()
{
    if (mCursorRow >= GetRowCount())
        AddRow();
    // Wrapping from the last row leaves the cursor just past the end without adding a row.
    if (++mCursorColumn >= mColumns) {
        mCursorColumn = 0;
        ++mCursorRow;
    }
}

void YLayoutGrid::SkipCells(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        NextCell();
}

void YLayoutGrid::SetColumnSpan(YControl* control, int32_t span, bool skip)
{
    if (control == nullptr)
        return;
    span = std::clamp(span, 1, SpanMask);
    // Replaces the low half only, so the row span survives; SetRowSpan does the reverse.
    control->SetLayoutCellData((control->GetLayoutCellData() & ~SpanMask) | span);
    if (skip)
        SkipCells(span - 1);
}

void YLayoutGrid::SetRowSpan(YControl* control, int32_t span)
{
    if (control == nullptr)
        return;
    span = std::clamp(span, 1, SpanMask);
    control->SetLayoutCellData((control->GetLayoutCellData() & SpanMask) | (span << RowSpanShift));
}

void YLayoutGrid::SetRowCount(int32_t rows)
{
    rows = std::clamp(rows, 0, MaxRows);
    mRows.resize(static_cast<size_t>(rows));
    // The cursor may equal the row count, meaning the next append adds a row, but must not lie
    // beyond it.
    if (mCursorRow > rows) {
        mCursorRow = rows;
        mCursorColumn = 0;
    }
}

void YLayoutGrid::SetColumnCount(int32_t columns)
{
    columns = std::clamp(columns, 1, MaxColumns);
    if (columns < mColumns) {
        // Controls are collected first because RemoveControl can erase a row, which would break
        // the loop over mRows. mColumns keeps its old value until they are gone, since the scan
        // needs the old width.
        std::vector<YControl*> leaving;
        for (const Row& row : mRows) {
            for (int32_t c = columns; c < mColumns; ++c) {
                if (row.cells[c] != nullptr)
                    leaving.push_back(row.cells[c]);
            }
        }
        for (YControl* control : leaving)
            RemoveControl(control);
    }
    mColumns = columns;
    // A cursor cut off by the narrower grid continues at the start of the next row.
    if (mCursorColumn >= mColumns) {
        mCursorColumn = 0;
        ++mCursorRow;
    }
}

int32_t YLayoutGrid::BorderedWidth(const YControl& control) const
{
    return control.GetCurrentWidth() + 2 * control.LayoutBorderPixelsX();
}

int32_t YLayoutGrid::BorderedHeight(const YControl& control) const
{
    return control.GetCurrentHeight() + 2 * control.LayoutBorderPixelsY();
}

// Without a computer (placing) it takes current heights and gathers row ratios; with one
// (measuring) it takes the computer's heights and leaves the ratios at 0. Controls spanning
// several rows do not count. A row with no counted control keeps allPlastic true and height 0.
void YLayoutGrid::RowPass(const SizeComputer* computer)
{
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        Row& row = mRows[static_cast<size_t>(r)];
        row.allPlastic = true;
        row.height = 0;
        row.ratio = 0;
        for (int32_t c = 0; c < mColumns; ++c) {
            YControl* control = row.cells[c];
            if (control == nullptr || !control->IsVisible() || ClippedRows(*control, r) > 1)
                continue;
            if (computer != nullptr) {
                row.height = std::max(row.height, computer->ControlHeight(*control));
            } else {
                row.height = std::max(row.height, BorderedHeight(*control));
                row.ratio = std::max(row.ratio, control->GetLayoutRatioY());
            }
            if (!control->IsPlastic())
                row.allPlastic = false;
        }
    }
}

// Widens columns until controls that span several of them, and have no ratio of their own, fit. It
// needs the row heights and the single-column widths and ratios to be filled in already. When
// measuring, visibleOnly leaves out hidden controls and all-plastic rows.
void YLayoutGrid::SpanningCells(bool visibleOnly, const SizeComputer* computer)
{
    // Goes column by column, so widths raised for one control already count for those visited
    // later.
    for (int32_t c = 0; c < mColumns; ++c) {
        for (int32_t r = 0; r < GetRowCount(); ++r) {
            const Row& row = mRows[static_cast<size_t>(r)];
            YControl* control = row.cells[c];
            if (control == nullptr || control->GetLayoutRatioX() != 0)
                continue;
            if (visibleOnly && (!control->IsVisible() || row.allPlastic))
                continue;
            int32_t n = ClippedColumns(*control, c);
            if (n < 2)
                continue;
            int32_t need = control->IsPlastic() ? PlasticWidth(*control, row.height)
                                                : (computer != nullptr ? computer->ControlWidth(*control)
                                                                       : BorderedWidth(*control));
            int32_t sum = 0;
            bool ratioMet = false;
            for (int32_t k = c; k < c + n; ++k) {
                if (mRatios[static_cast<size_t>(k)] != 0) {
                    ratioMet = true;
                    break;
                }
                sum += mWidths[static_cast<size_t>(k)];
            }
            if (ratioMet) {
                if (sum >= need)
                    continue;
                // The fixed columns keep their widths and the ratio columns share the rest. With
                // need 120, one fixed column of 40 and ratios 1 and 3, the remaining 80 gives at
                // least 20 and 60. A column that is already wider stays so.
                int32_t ratioSum = 0;
                for (int32_t k = c; k < c + n; ++k) {
                    if (mRatios[static_cast<size_t>(k)] == 0)
                        need -= mWidths[static_cast<size_t>(k)];
                    else
                        ratioSum += mRatios[static_cast<size_t>(k)];
                }
                for (int32_t k = c; k < c + n; ++k) {
                    int32_t ratio = mRatios[static_cast<size_t>(k)];
                    if (ratio != 0)
                        mWidths[static_cast<size_t>(k)] =
                            std::max(mWidths[static_cast<size_t>(k)], Share(need, ratio, ratioSum));
                }
            } else if (sum < need) {
                // With no ratio column the shortage is spread evenly and the first column takes
                // the remainder: 11 missing over 3 columns adds 5, 3 and 3.
                int32_t missing = need - sum;
                int32_t each = missing / n;
                mWidths[static_cast<size_t>(c)] += missing - (n - 1) * each;
                for (int32_t k = c + 1; k < c + n; ++k)
                    mWidths[static_cast<size_t>(k)] += each;
            }
        }
    }
}

// In rows holding only plastic controls the height follows from the column width, so this must run
// after the widths are final. It replaces the provisional height from RowPass.
void YLayoutGrid::AllPlasticRows()
{
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        Row& row = mRows[static_cast<size_t>(r)];
        if (!row.allPlastic)
            continue;
        row.height = 0;
        for (int32_t c = 0; c < mColumns; ++c) {
            YControl* control = row.cells[c];
            if (control == nullptr || !control->IsVisible() || !control->IsPlastic() || ClippedRows(*control, r) > 1)
                continue;
            row.height = std::max(row.height, PlasticHeight(*control, mWidths[static_cast<size_t>(c)]));
        }
    }
}

YRect YLayoutGrid::Place(YControl*, const YRect& rect)
{
    const int32_t s = GetSpacing();
    RowPass(nullptr);

    if (mVerticalFill) {
        int32_t free = rect.bottom - rect.top + 1;
        int32_t sharing = 0;
        int32_t ratioSum = 0;
        for (const Row& row : mRows) {
            // Rows without a ratio keep their height; what is left, less the spacing between rows
            // that take part, goes to the ratio rows.
            if (row.ratio == 0 && row.height >= 1)
                free -= row.height;
            if (row.ratio != 0 || row.height >= 1)
                ++sharing;
            ratioSum += row.ratio;
        }
        free -= std::max(sharing - 1, 0) * s;
        for (Row& row : mRows) {
            if (row.ratio == 0)
                continue;
            // Sharing from the running rest leaves no pixel over: 100 over three rows of ratio 1
            // gives 33, 33 and 34.
            row.height = Share(free, row.ratio, ratioSum);
            free -= row.height;
            ratioSum -= row.ratio;
        }
    }

    mWidths.assign(static_cast<size_t>(mColumns), 0);
    mRatios.assign(static_cast<size_t>(mColumns), 0);
    for (int32_t c = 0; c < mColumns; ++c) {
        int32_t& width = mWidths[static_cast<size_t>(c)];
        int32_t& ratio = mRatios[static_cast<size_t>(c)];
        for (int32_t r = 0; r < GetRowCount(); ++r) {
            const Row& row = mRows[static_cast<size_t>(r)];
            YControl* control = row.cells[c];
            // All-plastic rows do not shape the columns, since their heights are derived from the
            // column widths later.
            if (row.allPlastic || control == nullptr || ClippedColumns(*control, c) > 1)
                continue;
            if (control->IsPlastic())
                width = std::max(width, PlasticWidth(*control, row.height));
            else if (control->GetLayoutRatioX() == 0)
                width = std::max(width, BorderedWidth(*control));
            else
                ratio = std::max(ratio, control->GetLayoutRatioX());
        }
        if (width == 0 && ratio == 0)
            ratio = EmptyColumnRatio;
    }

    // Has to run before the free width is computed, because it can widen fixed columns and set a
    // lower bound for ratio columns.
    SpanningCells(false, nullptr);

    int32_t free = rect.right - rect.left + 1 - (mColumns - 1) * s;
    int32_t ratioSum = 0;
    for (int32_t c = 0; c < mColumns; ++c) {
        if (mRatios[static_cast<size_t>(c)] == 0)
            free -= mWidths[static_cast<size_t>(c)];
        ratioSum += mRatios[static_cast<size_t>(c)];
    }
    for (int32_t c = 0; c < mColumns; ++c) {
        int32_t ratio = mRatios[static_cast<size_t>(c)];
        if (ratio == 0)
            continue;
        int32_t& width = mWidths[static_cast<size_t>(c)];
        // A ratio column never falls below the width a spanning control gave it, and later columns
        // share what is left: with 100 free, ratios 1 and 1 and a first column of 70, the second
        // gets 30.
        width = std::max(width, Share(free, ratio, ratioSum));
        free -= width;
        ratioSum -= ratio;
    }

    AllPlasticRows();

    int32_t y = rect.top;
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        const Row& row = mRows[static_cast<size_t>(r)];
        // A row without height takes no spacing either, and the controls that start in it are not
        // placed.
        if (row.height <= 0)
            continue;
        int32_t x = rect.left;
        for (int32_t c = 0; c < mColumns; ++c) {
            if (YControl* control = row.cells[c]) {
                int32_t a = ClippedColumns(*control, c);
                int32_t b = ClippedRows(*control, r);
                // A spanning control also covers the spacing between its cells: three columns of
                // 50 with spacing 4 make 158.
                int32_t width = (a - 1) * s;
                for (int32_t k = c; k < c + a; ++k)
                    width += mWidths[static_cast<size_t>(k)];
                int32_t height = (b - 1) * s;
                for (int32_t k = r; k < r + b; ++k)
                    height += mRows[static_cast<size_t>(k)].height;
                control->PlaceInRect(YRect{x, y, x + width - 1, y + height - 1});
            }
            x += mWidths[static_cast<size_t>(c)] + s;
        }
        y += row.height + s;
    }
    // y already includes the spacing after the last placed row, so the next layout starts clear of
    // the grid.
    return YRect{rect.left, y, rect.right, rect.bottom};
}

void YLayoutGrid::AccumulateSize(YControl*, SizeAccumulator& sizes, const SizeComputer& computer)
{
    const int32_t s = GetSpacing();
    RowPass(&computer);

    mWidths.assign(static_cast<size_t>(mColumns), 0);
    mRatios.assign(static_cast<size_t>(mColumns), 0);
    int32_t counted = 0;
    for (int32_t c = 0; c < mColumns; ++c) {
        int32_t& width = mWidths[static_cast<size_t>(c)];
        int32_t& ratio = mRatios[static_cast<size_t>(c)];
        for (int32_t r = 0; r < GetRowCount(); ++r) {
            const Row& row = mRows[static_cast<size_t>(r)];
            YControl* control = row.cells[c];
            if (row.allPlastic || control == nullptr || !control->IsVisible())
                continue;
            // Counted before the span check, so a grid whose controls all span several columns is
            // still measured.
            ++counted;
            if (ClippedColumns(*control, c) > 1)
                continue;
            if (control->IsPlastic()) {
                width = std::max(width, PlasticWidth(*control, row.height));
            } else {
                // Unlike in Place, a control with a ratio contributes its width here too, because
                // the ratio columns must be large enough for their contents.
                width = std::max(width, computer.ControlWidth(*control));
                ratio = std::max(ratio, control->GetLayoutRatioX());
            }
        }
    }
    if (counted == 0)
        return;

    SpanningCells(true, &computer);

    int32_t ratioSum = 0;
    for (int32_t ratio : mRatios)
        ratioSum += ratio;
    if (ratioSum != 0) {
        // Finds the smallest common total at which each ratio column gets its need, up to
        // rounding. Widths 30 and 40 with ratios 1 and 2 ask for totals of 90 and 60; 90 wins and
        // the columns become 30 and 60.
        int32_t largest = 0;
        for (int32_t c = 0; c < mColumns; ++c) {
            int32_t ratio = mRatios[static_cast<size_t>(c)];
            if (ratio != 0)
                largest = std::max(largest, Share(mWidths[static_cast<size_t>(c)], ratioSum, ratio));
        }
        for (int32_t c = 0; c < mColumns; ++c) {
            int32_t ratio = mRatios[static_cast<size_t>(c)];
            if (ratio != 0)
                mWidths[static_cast<size_t>(c)] = Share(largest, ratio, ratioSum);
        }
    }

    AllPlasticRows();

    int32_t width = (mColumns - 1) * s;
    for (int32_t w : mWidths)
        width += w;
    int32_t height = 0;
    for (const Row& row : mRows) {
        if (row.height > 0)
            height += row.height + s;
    }
    // Takes back the spacing added after the last row; the max covers the case where no row has
    // height.
    height = std::max(0, height - s);

    sizes.sideHeight += s + height;
    sizes.innerHeight -= s + height;
    sizes.pendingLeft = 0;
    sizes.pendingRight = 0;
    // innerHeight may be negative at this point. The shortfall, up to one spacing, is the part of
    // the spacing that is needed only if something follows: with innerHeight 100, height 98 and
    // spacing 4 it is 2. The inner max keeps the clamp bounds in order for a negative spacing.
    sizes.pendingTop = std::clamp(-sizes.innerHeight, 0, std::max(s, 0));
    sizes.innerHeight = std::max(sizes.innerHeight, 0);
    sizes.innerWidth = std::max(sizes.innerWidth, width);
}

int32_t YLayoutGrid::GetResizeFlags()
{
    int32_t flags = 0;
    for (const Row& row : mRows) {
        for (int32_t c = 0; c < mColumns; ++c) {
            YControl* control = row.cells[c];
            if (control == nullptr || !control->IsVisible())
                continue;
            int32_t own = control->GetResizeFlags();
            if (control->GetLayoutRatioX() > 0 && (own & YControl::ResizeX) != 0)
                flags |= YControl::ResizeX;
            // Row ratios affect placing only with vertical fill, so without it the grid does not
            // report vertical stretching.
            if (mVerticalFill && control->GetLayoutRatioY() > 0 && (own & YControl::ResizeY) != 0)
                flags |= YControl::ResizeY;
        }
    }
    return flags;
}
