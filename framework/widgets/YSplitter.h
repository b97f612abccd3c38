#pragma once

#include "framework/controls/YPanel.h"

#include <cstdint>
#include <vector>

class YXmlItem;

// A panel whose children sit in a grid of rows and columns separated by
// draggable dividers. Every column has a width and every row a height in
// pixels (weights until the first placing); a resize shares the space in
// proportion to the current sizes while each track keeps the minimal size
// of its controls. The sizes go into the window state.
class YSplitter : public YPanel
{
public:
    // The most cells a description may give the grid.
    static constexpr int32_t MaximalGridCells = 1024;
    struct Cell
    {
        int32_t minimalWidth = 1;
        int32_t minimalHeight = 1;
        YControl* control = nullptr;
    };
    struct Track
    {
        double size = 100;
        int32_t minimum = 1;
    };
    // Which dividers lie under a point: -1 for none.
    struct Hit
    {
        int32_t column = -1;
        int32_t row = -1;
    };

    // Control type "panel" with a background, else "nobackground".
    YSplitter(YControl* parent, const YString& identifier, bool background);

    int32_t GetColumns() const { return static_cast<int32_t>(columnSizes.size()); }
    int32_t GetRows() const { return static_cast<int32_t>(rowSizes.size()); }
    const std::vector<Track>& ColumnSizes() const { return columnSizes; }
    const std::vector<Track>& RowSizes() const { return rowSizes; }
    const Cell& CellAt(int32_t column, int32_t row) const;
    int32_t GetDraggedColumnDivider() const { return draggedColumnDivider; }
    int32_t GetDraggedRowDivider() const { return draggedRowDivider; }

    // Cells that remain keep their control; new cells are empty and new
    // tracks get size 100 and minimum 1. Counts below 1 are taken as 1.
    void SetGridSize(int32_t columns, int32_t rows);
    // The control's layout ratios become the initial sizes of its column
    // and row; null empties the cell. "Index out of range." outside the grid.
    void SetPaneControl(int32_t column, int32_t row, YControl* control);
    // In control coordinates; remember keeps the grab offsets for a drag.
    Hit HitDivider(int32_t x, int32_t y, bool remember);

    // Shares the available pixels among the tracks in proportion to their
    // sizes, then moves pixels from tracks above their minimum to those
    // below it when the surplus covers the deficit.
    static void DistributeSizes(int32_t available, std::vector<Track>& tracks);
    // p is the wanted start of divider i, counted from the first track's
    // start; only tracks i and i + 1 change, each kept at its minimum.
    static void MoveDivider(int32_t p, int32_t i, int32_t dividerWidth, std::vector<Track>& tracks);

    void LoadProperties(YXmlItem& element) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    int32_t GetResizeFlags() override;
    // Help: the base's, then the kind and its usage hints.
    void GetHelp(YXmlItem& document) override;
    bool HasItemHelp() const override { return true; }
    void OnPlaced() override;
    void PaintContent(YDrawer& drawer) override;
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom) override;
    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

    // Divider directions given to the style's DrawSplitter.
    static constexpr int32_t RowDivider = 1;
    static constexpr int32_t ColumnDivider = 2;

private:
    void ComputeTrackMinimums();
    int32_t ColumnDividerWidth() const;
    int32_t RowDividerHeight() const;
    Cell& At(int32_t column, int32_t row) { return cells[static_cast<size_t>(row) * columnSizes.size() + column]; }

    // Row by row, columns × rows cells.
    std::vector<Cell> cells;
    std::vector<Track> rowSizes;
    std::vector<Track> columnSizes;
    int32_t draggedColumnDivider = -1;
    int32_t draggedRowDivider = -1;
    int32_t grabX = 0;
    int32_t grabY = 0;
};
