#pragma once

#include <cstdint>

class YXmlItem;

constexpr int32_t YStepSequenceMaxSteps = 32;
constexpr int32_t YStepSequenceMinSteps = 2;

// A step sequence edited in place: the owner's count and its 32 values
// (-1 ... 1). The editor window and the envelope graph's conversion work
// on the owner's storage; Restore puts back what Backup took.
class YStepSequence
{
public:
    YStepSequence(int32_t* count, float* values) : mCount(count), mValues(values) {}

    int32_t Count() const { return *mCount; }
    // Held inside 2 ... 32, the range of the count tracker.
    void SetCount(int32_t count);
    float* Values() { return mValues; }

    void Backup();
    void Restore() const;

    // The preset form: "Count" and all 32 values "Item0" ... "Item31".
    void StorePreset(YXmlItem& item) const;
    // A stored "Count" is held inside 2 ... 32 (a larger one would make the
    // bar graph and the envelope conversion read past the 32 values); an
    // absent one keeps the count. All 32 values are replaced, each held
    // inside -1 ... 1 (absent and unparsable ones read as 0). A value
    // sub-item without "value" throws before anything is changed.
    void LoadPreset(YXmlItem& item);

private:
    int32_t* mCount;
    float* mValues;
    int32_t mBackupCount = 0;
    float mBackupValues[YStepSequenceMaxSteps] = {};
};

// Where the bars of a step sequence fall in a graph rectangle for the view
// xs ... xe, ys ... ye (the bar graph's painting and mouse share it).
struct YStepBarGeometry
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // graph rectangle, inclusive
    double xs = 0, xe = 1, ys = 0, ye = 1;            // view
    double minimum = -1, maximum = 1, base = 0;

    double PixelsPerX() const { return (right - left + 1) / (xe - xs); }
    double PixelsPerY() const { return (bottom - top + 1) / (ye - ys); }
    // Bars narrower than 4 pixels are neither drawn nor edited.
    bool Usable(int32_t count) const { return count >= 1 && PixelsPerX() / count >= 4; }
    // Columns of bar i: first and last (inclusive).
    void BarColumns(int32_t i, int32_t count, int32_t& first, int32_t& last) const;
    int32_t ValueRow(double value) const;
    // The step under a pointer column (may lie outside 0 ... count - 1) and
    // the value under a pointer row, held inside minimum ... maximum.
    int32_t StepAt(int32_t x, int32_t count) const;
    double ValueAt(int32_t y) const;
};
