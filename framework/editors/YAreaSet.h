#pragma once

#include "framework/core/YColor.h"
#include "framework/core/YString.h"
#include "framework/core/YSynchronizer.h"

#include <cstdint>
#include <vector>

class YXmlItem;

// One marked frequency band of an areas graph.
struct YArea
{
    static constexpr double MinimumLogFrequency = 1.30103;  // 20 Hz
    static constexpr double MaximumLogFrequency = 4.30103;  // 20 kHz
    static constexpr int32_t MaximumRow = 16;
    static constexpr int32_t MaximumHeight = 16;

    // Bits 0-1 check state (0 off), bit 2 selectable, bit 5 with check box.
    uint8_t flags = 0x27;
    YString name = "Undefined";
    double lowerLogFrequency = 2;  // log10 of Hz
    double upperLogFrequency = 2;
    YColor color{255, 0, 0, 100};
    int32_t row = 0;
    int32_t height = 1;

    bool Enabled() const { return (flags & 3) != 0; }
    // "Min"/"Max" sub-elements with "value", "Color" (RRGGBBAA), "Enabled"
    // (0 ... 3), "Row", "Height", "Name". Loaded frequencies are held inside
    // 20 Hz ... 20 kHz, the row inside 0 ... 16 and the height inside 1 ... 16
    // (a height of 0 would divide the row pitch by zero).
    void Serialize(YXmlItem& item, bool store);
};

// The areas of a graph and the settings of their rows, under the lock the
// display paints them with.
class YAreaSet
{
public:
    static constexpr int32_t DefaultRowHeight = 20;
    static constexpr int32_t MinimumRowHeight = 2;
    static constexpr int32_t MaximumRowHeight = 64;
    static constexpr double DefaultOpacity = 0.5;

    std::vector<YArea> areas;
    int32_t rowHeight = DefaultRowHeight;  // pixels, 2 ... 64
    bool fromTop = false;
    bool invertRows = false;
    bool maximizeRows = false;
    double opacity = DefaultOpacity;  // 0 ... 1

    YLock& Lock() { return mLock; }
    // One "Item" per area, "RowHeight" (when not 20), "FromTop",
    // "InvertRows", "MaximizeRows" (when on), "Alpha" (when not 0.5).
    // Loading replaces every area; out-of-range numbers are held inside
    // the editor's ranges.
    void Serialize(YXmlItem& item, bool store);

private:
    YLock mLock;
};
