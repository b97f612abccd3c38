#pragma once

#include "framework/editors/YAreaSet.h"
#include "framework/editors/YGraph.h"
#include "framework/graphics/YBaseBitmap.h"

#include <vector>

class YGlyphSource;

// The areas of an area set as coloured, named bars in rows over a
// logarithmic frequency axis (20 Hz to 20 kHz across the full range),
// painted under the set's lock.
class YAreasGraph : public YGraph
{
public:
    explicit YAreasGraph(YAreaSet& set) : mSet(set) {}

    void Paint(YBitmap& bitmap, YGraphArea& area, YColor colour) override;
    // The rectangle of every shown area in list order (empty rectangles
    // for hidden ones); rowHeight in pixels.
    std::vector<YRect> Layout(const YGraphArea& area, int32_t rowHeight) const;

    YGlyphSource* font = nullptr;

private:
    YAreaSet& mSet;
};
