/*
 * Divides an area into a grid of panes separated by dividers that the mouse can drag. The cells
 * vector holds the panes row by row; columnSizes and rowSizes hold a fractional size and a minimum
 * for each track. Dragging, SetPaneControl and LoadState only change sizes, and OnPlaced then
 * renews the minimums, scales the sizes to the client area and places the controls. HitDivider and
 * PaintContent walk the same sizes and divider widths, so a change to rounding or spacing has to
 * be made in all three. A drag lasts from press to release in draggedColumnDivider and
 * draggedRowDivider.
 */
#include "framework/widgets/YSplitter.h"

#include "framework/core/YContainerSupport.h"
#include "framework/core/YFormat.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YDrawer.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace
{
// Sizes read from a state file outside this range are not taken.
constexpr double LargestStoredSize = 1e9;

int32_t Whole(double size)
{
    // Drops the fraction. The value has to fit int32_t, since converting a larger double is
    // undefined.
    return static_cast<int32_t>(std::trunc(size));
}

YString Attribute(const char* pattern, size_t index)
{
    return YFormat(YString(pattern)).ArgInt64(static_cast<int64_t>(index)).GetString();
}

void LoadSizes(YXmlItem& element, const char* pattern, std::vector<YSplitter::Track>& tracks)
{
    for (size_t i = 0; i < tracks.size(); ++i)
    {
        // GetCachedAttribute takes no name and refers to the attribute just looked up, so no other
        // lookup may come between the two calls.
        if (!element.HasAttribute(Attribute(pattern, i)))
            continue;
        const double size = YString::ToDouble(element.GetCachedAttribute());
        // A value that is not finite, is negative or is too large leaves the track's present size
        // in place.
        if (std::isfinite(size) && size >= 0 && size <= LargestStoredSize)
            tracks[i].size = size;
    }
}
} // namespace

YSplitter::YSplitter(YControl* parent, const YString& identifier, bool background)
    : YPanel(parent, identifier, background)
{
    SetControlType(background ? YControlTypePanel : YControlTypeNoBackground);
    SetFlag(FlagHotTrack, true);
    SetFlag(FlagHelpButtonRule, true);
    // The panes' minimal sizes make the content size; where the last
    // placement put them is no minimum.
    SetFlag(FlagChildrenExtentsCount, false);
    MakePassiveBlock();
}

const YSplitter::Cell& YSplitter::CellAt(int32_t column, int32_t row) const
{
    if (column < 0 || row < 0 || column >= GetColumns() || row >= GetRows())
        YContainerDetail::ThrowIndexOutOfRange();
    // Cells are stored row by row with the number of columns as stride: with three columns, column
    // 2 of row 1 is cell 5.
    return cells[static_cast<size_t>(row) * columnSizes.size() + column];
}

int32_t YSplitter::ColumnDividerWidth() const
{
    YStyle* style = YWidgetStyleOf(*this);
    // Without a style the dividers have no width; HitDivider then finds none and PaintContent
    // draws none.
    return style != nullptr ? std::max(0, style->GetMetric(YMetricVSplitterSize)) : 0;
}

int32_t YSplitter::RowDividerHeight() const
{
    YStyle* style = YWidgetStyleOf(*this);
    return style != nullptr ? std::max(0, style->GetMetric(YMetricHSplitterSize)) : 0;
}

void YSplitter::SetGridSize(int32_t columns, int32_t rows)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    std::vector<Cell> grid(static_cast<size_t>(columns) * rows);
    // Panes inside both the old and the new grid keep their column and row, though their place in
    // the vector changes. Going from three columns to two, column 1 of row 1 moves from cell 4 to
    // cell 3. The copy must be finished before columnSizes is resized, because its length is the
    // stride for finding the old cells.
    for (int32_t row = 0; row < std::min(rows, GetRows()); ++row)
        for (int32_t column = 0; column < std::min(columns, GetColumns()); ++column)
            grid[static_cast<size_t>(row) * columns + column] = At(column, row);
    cells.swap(grid);
    columnSizes.resize(static_cast<size_t>(columns));
    rowSizes.resize(static_cast<size_t>(rows));
    UpdateLayout();
}

void YSplitter::SetPaneControl(int32_t column, int32_t row, YControl* control)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (column < 0 || row < 0 || column >= GetColumns() || row >= GetRows())
        YContainerDetail::ThrowIndexOutOfRange();
    Cell& cell = At(column, row);
    cell.control = control;
    if (control == nullptr)
    {
        // An emptied pane stops holding its tracks open, while the sizes of its column and row
        // stay as they were.
        cell.minimalWidth = 1;
        cell.minimalHeight = 1;
        return;
    }
    control->ComputeMinimalSizes();
    cell.minimalWidth = control->GetMinimalWidth();
    cell.minimalHeight = control->GetMinimalHeight();
    // The layout ratio serves as the starting size, which works because DistributeSizes looks at
    // proportions: ratios 1 and 3 in 400 pixels become 100 and 300. The pane set last in a column
    // or row decides that track's size.
    columnSizes[static_cast<size_t>(column)].size = control->GetLayoutRatioX();
    rowSizes[static_cast<size_t>(row)].size = control->GetLayoutRatioY();
}

void YSplitter::ComputeTrackMinimums()
{
    // A pane's minimal size follows its control's (the minimal sizes pass
    // gives the children theirs first), so a restyle reaches the tracks.
    for (Cell& cell : cells)
        if (cell.control != nullptr)
        {
            cell.minimalWidth = cell.control->GetMinimalWidth();
            cell.minimalHeight = cell.control->GetMinimalHeight();
        }
    // Minimums are rebuilt from 1 each time, so a track can shrink again once its largest pane has
    // become smaller.
    for (Track& track : rowSizes)
        track.minimum = 1;
    for (Track& track : columnSizes)
        track.minimum = 1;
    for (int32_t row = 0; row < GetRows(); ++row)
        for (int32_t column = 0; column < GetColumns(); ++column)
        {
            const Cell& cell = At(column, row);
            Track& height = rowSizes[static_cast<size_t>(row)];
            Track& width = columnSizes[static_cast<size_t>(column)];
            // A track needs the largest minimum among its panes plus one pixel: panes 80 and 120
            // wide in one column give 121. A negative minimum counts as 0.
            height.minimum = std::max(height.minimum, 1 + std::max(0, cell.minimalHeight));
            width.minimum = std::max(width.minimum, 1 + std::max(0, cell.minimalWidth));
        }
}

// Scales the tracks to the available length in proportion, then lifts those below their minimum at
// the cost of the others. With 100 pixels, sizes 10 and 90 and minimums 30 and 20, the first lacks
// 20 and the second can spare 70, so they end at 30 and 70.
void YSplitter::DistributeSizes(int32_t available, std::vector<Track>& tracks)
{
    double sum = 0;
    for (const Track& track : tracks)
        sum += std::max(track.size, 1.0);
    const double a = std::max(available, 0);
    if (a != sum)
        for (Track& track : tracks)
            track.size = std::clamp(track.size * a / sum, std::min(1.0, a), a);
    double deficit = 0, surplus = 0;
    for (const Track& track : tracks)
    {
        // Truncation ignores differences of less than a pixel and keeps a giving track from
        // dropping below its minimum.
        const double diff = std::trunc(track.size - track.minimum);
        (diff < 0 ? deficit : surplus) += std::abs(diff);
    }
    // When the spare pixels cannot cover the whole shortage, the proportional sizes stay, even
    // below the minimums.
    if (deficit <= 0 || surplus < deficit)
        return;
    for (Track& track : tracks)
    {
        const double diff = std::trunc(track.size - track.minimum);
        if (diff < 0)
            track.size = track.minimum;
        else if (deficit > 0)
        {
            // Tracks give in order, each as much as it can, until the shortage is covered; later
            // ones may keep their full size.
            const double given = std::min(diff, deficit);
            track.size -= given;
            deficit -= given;
        }
    }
}

// Moves the divider after track i so that it starts at p, measured from the start of the first
// track. Only the two tracks beside it change, so the other dividers keep their places.
void YSplitter::MoveDivider(int32_t p, int32_t i, int32_t dividerWidth, std::vector<Track>& tracks)
{
    // The last track has no divider after it.
    if (i < 0 || static_cast<size_t>(i) + 1 >= tracks.size())
        return;
    double wanted = p;
    for (int32_t k = 0; k < i; ++k)
        wanted -= tracks[static_cast<size_t>(k)].size + dividerWidth;
    Track& first = tracks[static_cast<size_t>(i)];
    Track& second = tracks[static_cast<size_t>(i) + 1];
    const double total = std::trunc(first.size + second.size);
    // With sizes 100 and 60 and minimums 20 and 30, a wanted size of 150 is cut to 160 - 30 = 130
    // and the second track keeps 30. If the pair is too small for both minimums, the first track's
    // minimum wins.
    const double size = std::max<double>(first.minimum, std::min(wanted, total - second.minimum));
    first.size = size;
    second.size = total - size;
}

void YSplitter::GetContentSize(int32_t& width, int32_t& height)
{
    ComputeTrackMinimums();
    // Three columns have two dividers between them: at width 5 and minimums of 101, the total is
    // 10 + 303 = 313.
    width = ColumnDividerWidth() * (GetColumns() - 1);
    height = RowDividerHeight() * (GetRows() - 1);
    for (const Track& track : columnSizes)
        width += track.minimum;
    for (const Track& track : rowSizes)
        height += track.minimum;
    // Without any columns the divider count is -1, so the sum could be negative here.
    width = std::max(width, 0);
    height = std::max(height, 0);
}

int32_t YSplitter::GetResizeFlags()
{
    int32_t flags = 0;
    for (const Cell& cell : cells)
    {
        // Empty and hidden panes have no say; one visible pane with a positive ratio is enough to
        // make the whole splitter stretch in that direction.
        if (cell.control == nullptr || !cell.control->IsVisible())
            continue;
        if (cell.control->GetLayoutRatioX() > 0)
            flags |= ResizeX;
        if (cell.control->GetLayoutRatioY() > 0)
            flags |= ResizeY;
    }
    return flags;
}

void YSplitter::OnPlaced()
{
    YPanel::OnPlaced();
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (cells.empty())
        return;
    // Minimums are renewed before the sizes are distributed, since DistributeSizes checks against
    // them.
    ComputeTrackMinimums();
    const int32_t c = ColumnDividerWidth(), d = RowDividerHeight();
    const YRect& client = GetClientRect();
    DistributeSizes(client.right - client.left + 1 - c * (GetColumns() - 1), columnSizes);
    DistributeSizes(client.bottom - client.top + 1 - d * (GetRows() - 1), rowSizes);
    int32_t x = 0;
    for (int32_t column = 0; column < GetColumns(); ++column)
    {
        // Pane edges are inclusive. With 205 pixels, a divider of 5 and two equal columns, each
        // gets 100: the first pane spans 0 to 99 and the second starts at 99 + 5 + 1 = 105.
        // Fractions are dropped for each track, so a few pixels may stay free at the far end.
        const int32_t x1 = Whole(x + columnSizes[static_cast<size_t>(column)].size - 1);
        int32_t y = 0;
        for (int32_t row = 0; row < GetRows(); ++row)
        {
            const int32_t y1 = Whole(y + rowSizes[static_cast<size_t>(row)].size - 1);
            if (YControl* control = At(column, row).control)
                control->PlaceInRect(YRect{x, y, x1, y1});
            y = y1 + d + 1;
        }
        x = x1 + c + 1;
    }
}

// Looks for a column and a row divider independently, so a point on a crossing yields both. With
// remember set, the distance from the divider's start to the point is kept for the drag; the
// cursor lookup passes false so that it cannot disturb that distance.
YSplitter::Hit YSplitter::HitDivider(int32_t x, int32_t y, bool remember)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    Hit hit;
    const YRect& client = GetClientRect();
    if (x < client.left || x > client.right || y < client.top || y > client.bottom)
        return hit;
    const auto find = [](int32_t point, int32_t start, int32_t divider, const std::vector<Track>& tracks,
                         int32_t& grab) {
        for (size_t i = 0; i + 1 < tracks.size(); ++i)
        {
            const int32_t w = Whole(tracks[i].size);
            // A track of 100 followed by a divider of 5 is hit from 100 to 104; a press at 102
            // gives a grab offset of 2.
            if (point >= start + w && point <= start + w + divider - 1)
            {
                grab = point - start - w;
                return static_cast<int32_t>(i);
            }
            start += w + divider;
        }
        return -1;
    };
    int32_t offsetX = 0, offsetY = 0;
    hit.column = find(x, client.left, ColumnDividerWidth(), columnSizes, offsetX);
    hit.row = find(y, client.top, RowDividerHeight(), rowSizes, offsetY);
    if (remember)
    {
        if (hit.column >= 0)
            grabX = offsetX;
        if (hit.row >= 0)
            grabY = offsetY;
    }
    return hit;
}

void YSplitter::PaintContent(YDrawer& drawer)
{
    YStyle* style = YWidgetStyleOf(*this);
    if (style == nullptr)
        return;
    const YRect& client = GetClientRect();
    const int32_t c = ColumnDividerWidth(), d = RowDividerHeight();
    int32_t x0 = client.left;
    // A divider follows each track but the last, and it starts where HitDivider looks for it.
    for (int32_t i = 0; i + 1 < GetColumns(); ++i)
    {
        const int32_t x = Whole(x0 + columnSizes[static_cast<size_t>(i)].size);
        style->DrawSplitter(*this, drawer, YRect{x, client.top, x + c - 1, client.bottom}, ColumnDivider,
                            i == draggedColumnDivider);
        x0 = x + c;
    }
    int32_t y0 = client.top;
    for (int32_t k = 0; k + 1 < GetRows(); ++k)
    {
        const int32_t y = Whole(y0 + rowSizes[static_cast<size_t>(k)].size);
        style->DrawSplitter(*this, drawer, YRect{client.left, y, client.right, y + d - 1}, RowDivider,
                            k == draggedRowDivider);
        y0 = y + d;
    }
}

intptr_t YSplitter::OnEvent(const YSystemEvent& event)
{
    const int32_t x = event.x - GetWindowX(), y = event.y - GetWindowY();
    switch (event.type)
    {
    case YSystemEvent::LeftButtonDown:
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        const Hit hit = HitDivider(x, y, true);
        if (hit.column >= 0 || hit.row >= 0)
        {
            // On a crossing both indexes are set, and the following moves resize columns and rows
            // together.
            draggedColumnDivider = hit.column;
            draggedRowDivider = hit.row;
            Invalidate();
        }
        return 1;
    }
    case YSystemEvent::LeftButtonUp:
        draggedColumnDivider = -1;
        draggedRowDivider = -1;
        Invalidate();
        return 1;
    case YSystemEvent::MouseMove:
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // Moves without the button held change no sizes, even if a divider index is still set.
        if (!GetFlag(FlagLeftPressed))
            return 1;
        // The wanted divider start counts from the client area, as the hit
        // test does, so a framed splitter's drag does not jump by its border.
        const YRect& client = GetClientRect();
        // Subtracting the grab offset keeps the divider under the same point of the mouse: grabbed
        // at 102 with offset 2 and moved to 142, it is asked to start at 140.
        if (draggedColumnDivider >= 0)
            MoveDivider(x - grabX - client.left, draggedColumnDivider, ColumnDividerWidth(), columnSizes);
        if (draggedRowDivider >= 0)
            MoveDivider(y - grabY - client.top, draggedRowDivider, RowDividerHeight(), rowSizes);
        if (draggedColumnDivider >= 0 || draggedRowDivider >= 0)
            UpdateLayout();
        return 1;
    }
    default: break;
    }
    return YPanel::OnEvent(event);
}

int32_t YSplitter::GetCursor(int32_t x, int32_t y, YCursor*& custom)
{
    // During a drag the dragged dividers decide the cursor, so it stays the same when the mouse
    // runs ahead of a divider stopped by a minimum.
    Hit hit{draggedColumnDivider, draggedRowDivider};
    if (hit.column < 0 && hit.row < 0)
        hit = HitDivider(x, y, false);
    if (hit.column >= 0 && hit.row >= 0)
        return YStdCursorSize;
    if (hit.column >= 0)
        return YStdCursorArrowLeftRight;
    if (hit.row >= 0)
        return YStdCursorArrowUpDown;
    return YPanel::GetCursor(x, y, custom);
}

void YSplitter::LoadProperties(YXmlItem& element)
{
    YPanel::LoadProperties(element);
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (element.HasAttribute(YString("background")))
        SetControlType(LenientInteger(element.GetCachedAttribute()) != 0 ? YControlTypeControl
                                                                         : YControlTypeNoBackground);
    // A description's grid is held to MaximalGridCells cells.
    const int32_t columns =
        std::clamp(LenientInteger(element.GetAttribute(YString("columns"), YString("1"))), 1, MaximalGridCells);
    // Dividing the limit by the columns keeps the product within it: if the limit were 100, 30
    // columns would leave at most 3 rows. The columns are clamped first, so the quotient is at
    // least 1.
    const int32_t rows = std::clamp(LenientInteger(element.GetAttribute(YString("rows"), YString("1"))), 1,
                                    MaximalGridCells / columns);
    SetGridSize(columns, rows);
    // Children fill the grid row by row in their own order. With fewer children than cells the
    // last cells are not assigned; surplus children get no pane.
    size_t next = 0;
    for (int32_t row = 0; row < GetRows(); ++row)
        for (int32_t column = 0; column < GetColumns() && next < Children().size(); ++column)
            SetPaneControl(column, row, Children()[next++]);
}

bool YSplitter::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YPanel::SaveState(element);
    // The names are row0, row1 and so on, and columns0, columns1 for the columns; LoadState has to
    // use the same patterns.
    for (size_t i = 0; i < rowSizes.size(); ++i)
        element.SetAttributeDouble(Attribute("row{0}", i), rowSizes[i].size);
    for (size_t j = 0; j < columnSizes.size(); ++j)
        element.SetAttributeDouble(Attribute("columns{0}", j), columnSizes[j].size);
    return true;
}

void YSplitter::LoadState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YPanel::LoadState(element);
    // Sizes are loaded only for tracks that exist, so the grid must be set up first. The next
    // OnPlaced scales them to the area at hand: stored sizes 100 and 300 become 50 and 150 in 200
    // pixels, before minimums apply.
    LoadSizes(element, "row{0}", rowSizes);
    LoadSizes(element, "columns{0}", columnSizes);
}

void YSplitter::GetHelp(YXmlItem& document)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YPanel::GetHelp(document);
    // The second hint describes the case where HitDivider returns a column and a row at once.
    YSetControlKind(document, "Splitter",
                    "Splitter is typically used to subdivide an area between multiple editors. ",
                    {
                        "<control>Drag a separator</control> to resize a row or column.",
                        "<control>Drag a crossing of two separators</control> to resize all affected rows and columns.",
                    });
}
