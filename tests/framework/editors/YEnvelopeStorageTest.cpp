/*
 * Checks that float arrays, envelope presets and a signal generator's transfer curves survive a
 * trip through YXmlItem, and that an envelope's thumbnail is drawn only for matching ranges. Each
 * test builds its data in memory, stores it into an item or parses a literal, loads it into a
 * separate object and compares the two. The preset tests go through Presets, a small
 * implementation of YEnvelopePresetBase whose lock can be withheld and which counts load
 * notifications. Thumbnails are judged by single pixels at hand-picked places.
 */
#include "framework/editors/YEnvelopeStorage.h"

#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YSignalGenerator.h"
#include "framework/graphics/YBitmap.h"
#include "tests/framework/editors/YEditorsTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(YXmlSerializeFloats, NumbersKeysFromTheFirstNumber)
{
    struct Case
    {
        // The last key is first + 31, so numbering from 5 ends at Harmonic36.
        int32_t first;
        const char* firstKey;
        const char* lastKey;
    } cases[] = {{0, "Harmonic0", "Harmonic31"}, {5, "Harmonic5", "Harmonic36"}};
    for (const Case& c : cases) {
        float values[32];
        // Runs from -3 to 4.75 in quarters, which floats hold exactly. Element 12 is 0, so the
        // count of 32 attributes below also requires a zero to be written.
        for (int i = 0; i < 32; ++i)
            values[i] = 0.25f * i - 3;
        YXmlItem item("a");
        YXmlSerialize32Floats(item, true, values, "Harmonic", c.first);
        EXPECT_EQ(item.GetAttributeCount(), 32);
        EXPECT_TRUE(item.HasAttribute(c.firstKey)) << c.first;
        EXPECT_TRUE(item.HasAttribute(c.lastKey)) << c.first;
        float back[32] = {};
        YXmlSerialize32Floats(item, false, back, "Harmonic", c.first);
        for (int i = 0; i < 32; ++i)
            EXPECT_FLOAT_EQ(back[i], values[i]) << i;
    }
}

TEST(YXmlSerializeFloats, ReadsSubItemsAbsentKeysAndRefusesASubItemWithoutValue)
{
    auto item = ParseXml(R"(<a v0="0.5" v2="nan"><v1 value="-2"/></a>)");
    // No expected result is 9, so the zeros at 2 and 3 must have been written by the load and are
    // not leftovers.
    float values[4] = {9, 9, 9, 9};
    YXmlSerializeFloats(*item, false, values, 4, "v", 0);
    EXPECT_FLOAT_EQ(values[0], 0.5f);
    EXPECT_FLOAT_EQ(values[1], -2.0f);
    EXPECT_FLOAT_EQ(values[2], 0.0f);  // not a number
    EXPECT_FLOAT_EQ(values[3], 0.0f);  // absent

    auto bad = ParseXml(R"(<a><v0/></a>)");
    // Unlike an absent key, which reads as 0, an element that is present but has no value
    // attribute must throw.
    const YException e = CatchYException([&] { YXmlSerializeFloats(*bad, false, values, 4, "v", 0); });
    EXPECT_EQ(Utf8(e.Message()), "Could not find required attribute (value).");
}

struct Presets : YEnvelopePresetBase
{
    YEnvelope envelope;
    YLock lock;
    bool useLock = true;
    int loaded = 0;

    YEnvelope& GetEnvelope() override { return envelope; }
    YSynchronizer* GetLock() override { return useLock ? &lock : nullptr; }
    void OnPresetLoaded() override { ++loaded; }
};

TEST(YEnvelopePresetBase, StoresRangesAndLoadsPointsIntoItsOwnRanges)
{
    Presets a;
    // Only x leaves the default range; y stays at 0 ... 1, which gives the zero miny checked
    // below.
    a.envelope.xMin = -1;
    a.envelope.xMax = 2;
    a.envelope.points = {YEnvelopePoint(-1, 0.5), YEnvelopePoint(2, 1)};
    YXmlItem item("preset");
    ASSERT_TRUE(a.StorePreset(item));
    for (const char* key : {"minx", "maxx", "miny", "maxy"})
        EXPECT_TRUE(item.HasAttribute(key)) << key;  // also when zero
    EXPECT_TRUE(a.PresetRangesMatch(item));

    Presets b;  // 0 ... 1 on both axes
    EXPECT_FALSE(b.PresetRangesMatch(item));
    // Differing ranges don't refuse the load: b keeps its own, and x = -1 and 2 become 0 and 1.
    ASSERT_TRUE(b.LoadPreset(item));
    EXPECT_EQ(b.loaded, 1);
    EXPECT_DOUBLE_EQ(b.envelope.xMin, 0);
    EXPECT_DOUBLE_EQ(b.envelope.xMax, 1);
    ASSERT_EQ(b.envelope.PointCount(), 2);
    EXPECT_DOUBLE_EQ(b.envelope.points[0].x, 0);  // clamped into 0 ... 1
    EXPECT_DOUBLE_EQ(b.envelope.points[1].x, 1);
    b.useLock = false;  // no lock: the same without locking
    EXPECT_TRUE(b.LoadPreset(item));
    EXPECT_EQ(b.loaded, 2);
}

TEST(YSignalGeneratorStorage, StoringTwiceIntoOneElementKeepsOneCopyOfTheTransferCurves)
{
    YSignalGenerator g;
    g.operations.Transform.points = {YEnvelopePoint(0, 0), YEnvelopePoint(0.5, 0.8), YEnvelopePoint(1, 1)};
    g.operations.AmplitudeTransform.points = {YEnvelopePoint(-1, -1), YEnvelopePoint(1, 1)};
    YXmlItem item("shape");
    g.Store(item);
    // The second call must replace the stored points; appending would leave 6 and 4 instead of 3
    // and 2.
    g.Store(item);
    YXmlItem* ops = item.FindSubItem("Operations");
    ASSERT_NE(ops, nullptr);
    EXPECT_EQ(ops->FindSubItem("Transform")->GetSubItemCount(), 3);
    EXPECT_EQ(ops->FindSubItem("AmplitudeTransform")->GetSubItemCount(), 2);
    YSignalGenerator h;
    h.Load(item);
    EXPECT_EQ(h.operations.Transform.PointCount(), 3);
    EXPECT_EQ(h.operations.AmplitudeTransform.PointCount(), 2);
}

} // namespace

namespace {

TEST(YEnvelopeThumbnail, DrawsTheCurveInsideTheEdgesAndOnlyForMatchingRanges)
{
    YEnvelope ramp;
    ramp.points = {YEnvelopePoint(0, 0), YEnvelopePoint(1, 1)};
    ramp.points[0].type = YEnvelopePointMode1;
    YBitmap picture(34, 34);
    picture.Fill(0xFF000000u);
    YDrawEnvelopeThumbnail(ramp, picture, YColor(0xFFFFFFFFu), false);
    // A rising line from (1, 32) to (32, 0): lit near the diagonal, dark off it.
    EXPECT_GT(picture.GetPixel(16, 17) & 0xFF, 60u);
    // Rows count downwards, so the line passes near row 28 at column 5 and near row 2 at column
    // 30, far from both probes.
    EXPECT_EQ(picture.GetPixel(5, 5), 0xFF000000u);
    EXPECT_EQ(picture.GetPixel(30, 30), 0xFF000000u);

    Presets presets;
    presets.envelope = ramp;
    YXmlItem item("preset");
    presets.StorePreset(item);
    YBitmap image(20, 20);
    EXPECT_TRUE(presets.MakePresetImage(item, image, YColor(0xFF808080u)));
    EXPECT_EQ(image.GetPixel(0, 0) >> 24, ((255 + 1) * 32) / 256);  // the frame
    // The item still holds the yMax stored earlier, so only the envelope's side of the comparison
    // changes.
    presets.envelope.yMax = 2;  // other ranges: no picture
    EXPECT_FALSE(presets.MakePresetImage(item, image, YColor(0xFF808080u)));
}

} // namespace
