/*
 * Copies, stores and loads a step sequence in its owner's storage, and converts between steps,
 * values and pixels for the bar graph. Restore relies on an earlier Backup: without one it would
 * write a count of 0 and zero values.
 */
#include "framework/editors/YStepSequence.h"

#include "framework/core/YString.h"
#include "framework/editors/YEnvelopeStorage.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <cmath>

void YStepSequence::SetCount(int32_t count)
{
    *mCount = std::clamp(count, YStepSequenceMinSteps, YStepSequenceMaxSteps);
}

void YStepSequence::Backup()
{
    // Copies the full array whatever the count, so steps hidden by a smaller count come back as
    // well.
    mBackupCount = *mCount;
    std::copy(mValues, mValues + YStepSequenceMaxSteps, mBackupValues);
}

void YStepSequence::Restore() const
{
    *mCount = mBackupCount;
    std::copy(mBackupValues, mBackupValues + YStepSequenceMaxSteps, mValues);
}

void YStepSequence::StorePreset(YXmlItem& item) const
{
    item.SetAttributeInt("Count", *mCount);
    YXmlSerializeFloats(item, true, mValues, YStepSequenceMaxSteps, "Item", 0);
}

void YStepSequence::LoadPreset(YXmlItem& item)
{
    float loaded[YStepSequenceMaxSteps];
    YXmlSerializeFloats(item, false, loaded, YStepSequenceMaxSteps, "Item", 0);
    for (int32_t i = 0; i < YStepSequenceMaxSteps; ++i)
        mValues[i] = std::clamp(loaded[i], -1.0f, 1.0f);
    // GetCachedAttribute takes no name and so must directly follow its HasAttribute. The clamp
    // works on 64 bits, before the cast can cut a huge number down.
    if (item.HasAttribute("Count"))
        *mCount = static_cast<int32_t>(std::clamp<int64_t>(YString::ToInt64(item.GetCachedAttribute()),
                                                           YStepSequenceMinSteps, YStepSequenceMaxSteps));
}

void YStepBarGeometry::BarColumns(int32_t i, int32_t count, int32_t& first, int32_t& last) const
{
    const double px = PixelsPerX();
    first = left + static_cast<int32_t>(i * px / count - xs * px);
    // Ends one column before the next bar starts, so rounding leaves neither gap nor overlap: 3
    // steps over 100 columns cover 0 to 32, 33 to 65 and 66 to 99.
    last = left + static_cast<int32_t>((i + 1) * px / count - xs * px) - 1;
}

int32_t YStepBarGeometry::ValueRow(double value) const
{
    const double py = PixelsPerY();
    return bottom - static_cast<int32_t>((value - minimum) / (maximum - minimum) * py - ys * py);
}

int32_t YStepBarGeometry::StepAt(int32_t x, int32_t count) const
{
    const double px = PixelsPerX();
    // Truncation goes towards zero, so a pointer less than one bar before the first step still
    // yields step 0.
    return static_cast<int32_t>(std::trunc((xs * px + (x - left)) / (px / count)));
}

double YStepBarGeometry::ValueAt(int32_t y) const
{
    const double py = PixelsPerY();
    const double v = maximum - (y - top + ys * py) / (py / (maximum - minimum));
    return std::clamp(v, minimum, maximum);
}
