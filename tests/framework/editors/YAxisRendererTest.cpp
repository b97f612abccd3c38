/*
 * Checks which labels an axis creates and which of them it shows. The constructors of the decibel
 * and frequency renderers fill a list of labels with values from 0 to 1. Render then maps these to
 * pixels for a rectangle and a visible part of the axis, keeps the end labels, and fits others
 * between them with a minimal gap. Labels without room can become minor ticks. A fixed test font
 * makes the widths predictable, at 4 pixels a character.
 */
#include "framework/editors/YAxisRenderer.h"
#include "framework/core/YTextDictionary.h"

#include "tests/framework/editors/YEditorsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using FixedFont = YFixedTestFont;

// A renderer of fixed labels for the placement rules.
struct Fixed : YAxisRenderer
{
    // Spreads the labels evenly from 0 to 1, so 10 labels lie 1/9 apart. The count must be at
    // least 2, since 1 would divide zero by zero.
    Fixed(int32_t count, const char* text, bool collect)
    {
        mCollectMinorTicks = collect;
        for (int32_t i = 0; i < count; ++i)
            AddLabel(text, double(i) / (count - 1));
    }
};

TEST(YAxisRenderer, KeepsTheEndLabelsAndWhatFitsBetween)
{
    FixedFont font;
    Fixed axis(10, "0123456789", true);  // 40 pixels each
    YAxisLabelList out;
    // The end labels are moved inside the rectangle and take 0 to 40 and 60 to 100. The 20 pixels
    // between them cannot hold a 40 pixel label, let alone its gaps of 10.
    axis.Render(font, YRect{0, 0, 100, 9}, YAxisHorizontal, out, 10, 0, 1);
    ASSERT_EQ(out.labels.size(), 2u);
    EXPECT_DOUBLE_EQ(out.labels[0]->value, 0);
    EXPECT_EQ(out.labels[0]->box.left, 0);
    EXPECT_DOUBLE_EQ(out.labels[1]->value, 1);
    EXPECT_EQ(out.labels[1]->box.right, 100);
    // The eight hidden labels become grid positions.
    ASSERT_EQ(out.minorTicks.size(), 8u);
    EXPECT_NEAR(out.minorTicks[0].value, 1.0 / 9, 1e-12);
    EXPECT_NEAR(out.minorTicks[0].pixel, 100.0 / 9, 1e-9);

    // Wide enough for all: each keeps 10 pixels from its neighbours.
    axis.Render(font, YRect{0, 0, 900, 9}, YAxisHorizontal, out, 10, 0, 1);
    // The same output list is used again, so Render has to replace its contents; adding to them
    // would give 12.
    EXPECT_EQ(out.labels.size(), 10u);
    for (size_t i = 1; i < out.labels.size(); ++i)
        EXPECT_GE(out.labels[i]->box.left - out.labels[i - 1]->box.right, 10) << i;

    // Vertical: flipped, the value 1 at the top.
    Fixed vertical(3, "a", false);
    vertical.Render(font, YRect{0, 0, 30, 200}, YAxisVertical, out, 10, 0, 1);
    ASSERT_EQ(out.labels.size(), 3u);
    EXPECT_DOUBLE_EQ(out.labels[2]->pixel, 0);
    EXPECT_DOUBLE_EQ(out.labels[0]->pixel, 200);
    // On a vertical axis the box takes the full width of the rectangle, whatever the width of the
    // text.
    EXPECT_EQ(out.labels[1]->box.left, 0);
    EXPECT_EQ(out.labels[1]->box.right, 30);
    EXPECT_TRUE(out.minorTicks.empty());
    EXPECT_FALSE(out.minorTicksSupplied);
}

TEST(YAxisRenderer, ZoomedLabelsKeepOrderAndHiddenOnesOutsideGiveNoGrid)
{
    FixedFont font;
    Fixed axis(11, "ab", true);  // 8 pixels each, every 0.1
    YAxisLabelList out;
    // Shows only 0.3 to 0.6 on 300 pixels, so a value v lands at (v - 0.3) / 0.3 x 300: the 0
    // label at -300 and the 1 label at 700.
    axis.Render(font, YRect{0, 0, 300, 9}, YAxisHorizontal, out, 10, 0.3, 0.6);
    ASSERT_GE(out.labels.size(), 2u);
    for (size_t i = 1; i < out.labels.size(); ++i)
        EXPECT_LT(out.labels[i - 1]->value, out.labels[i]->value);
    EXPECT_LT(out.labels.front()->pixel, 0);    // the 0 label lies left of the rectangle
    EXPECT_GT(out.labels.back()->pixel, 300);   // the 1 label right of it
    // A position in the view runs from 0 up to but not including 1.
    for (const YAxisMinorTick& t : out.minorTicks)
        EXPECT_TRUE((t.value - 0.3) / 0.3 >= 0 && (t.value - 0.3) / 0.3 < 1) << t.value;
}

TEST(YAxisRendererVolumedBValues, PutsZeroDecibelsOnTheGrid)
{
    struct Case
    {
        double minimum, maximum;
        int32_t step;
        std::vector<std::string> texts;
        double lastValue;
    } cases[] = {
        {-30, 0, 10, {"-30 dB", "-20 dB", "-10 dB", "0 dB"}, 1.0},
        {-25, 5, 10, {"-20 dB", "-10 dB", "0 dB"}, 25.0 / 30},
    };
    for (const Case& c : cases) {
        // Labels sit on multiples of the step and are not counted from the minimum: -25 to 5 gives
        // -20, -10 and 0, with no label at either end. 0 dB then lies at 25/30. The last argument
        // adds the unit to the text.
        YAxisRendererVolumedBValues axis(c.minimum, c.maximum, c.step, true);
        ASSERT_EQ(axis.Labels().size(), c.texts.size()) << c.minimum;
        for (size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(Utf8(axis.Labels()[i]->text), c.texts[i]);
        EXPECT_NEAR(axis.Labels().back()->value, c.lastValue, 1e-12) << c.minimum;
    }
    EXPECT_DOUBLE_EQ(YAxisRendererVolumedBValues(-30, 0, 10, true).Labels()[0]->value, 0);
    YAxisRendererVolumedBValues plain(-12, 0, 6, false);
    EXPECT_EQ(Utf8(plain.Labels()[0]->text), "-12");
}

// Evenly stepped decibels show evenly spaced labels at every length: the
// shown values step by one 1-2-5 multiple of the axis's step, and the
// boxes keep the gap (a top-down pick alone shows 0, -20, -30, -40, -60 at
// 130 pixels).
TEST(YAxisRendererVolumedBValues, ShownLabelsStepEvenly)
{
    constexpr int32_t gap = 10;
    const struct
    {
        double minimum, maximum;
        int32_t step;
    } axes[] = {{-60, 0, 10}, {-24, 24, 6}, {-120, 0, 20}};
    for (const auto& a : axes)
        for (const int32_t length : {40, 70, 100, 130, 160, 190, 250, 400, 900}) {
            SCOPED_TRACE(testing::Message() << a.minimum << " at " << length);
            FixedFont font;
            YAxisRendererVolumedBValues axis(a.minimum, a.maximum, a.step, false);
            YAxisLabelList out;
            axis.Render(font, YRect{0, 0, 30, length}, YAxisVertical, out, gap, 0, 1);
            ASSERT_GE(out.labels.size(), 2u);
            std::vector<int32_t> shown;
            // Labels come in rising order of value, so the first is the minimum at the bottom of
            // the axis.
            for (const YAxisLabel* label : out.labels)
                shown.push_back(std::stoi(Utf8(label->text)));
            EXPECT_EQ(shown.front(), static_cast<int32_t>(a.minimum));
            EXPECT_EQ(shown.back(), static_cast<int32_t>(a.maximum));
            // Each later step is compared with the first one. With only two labels shown there is
            // nothing to compare.
            for (size_t i = 2; i < shown.size(); ++i)
                EXPECT_EQ(shown[i] - shown[i - 1], shown[1] - shown[0]) << "at " << shown[i];
            // Label i lies above label i - 1 because the axis is flipped, so the gap runs from the
            // bottom of the upper box to the top of the lower.
            for (size_t i = 1; i < out.labels.size(); ++i)
                EXPECT_GE(out.labels[i - 1]->box.top - out.labels[i]->box.bottom, gap) << "at " << shown[i];
        }
}

// On the amplitude scales the decibels shown from the top down step by one
// multiple of 6 dB down to "silence" at any length (a top-down pick alone
// showed 0, -6, -18 or -18, -30).
TEST(YAxisRendererVolumedBLinear, ShownDecibelsStepEvenlyDownToSilence)
{
    constexpr int32_t gap = 10;
    for (const bool squareRoot : {false, true})
        for (int32_t length = 60; length <= 900; length += 15) {
            SCOPED_TRACE(testing::Message() << (squareRoot ? "square root" : "linear") << " at " << length);
            FixedFont font;
            std::unique_ptr<YAxisRenderer> axis;
            if (squareRoot)
                axis = std::make_unique<YAxisRendererVolumedB>(0);
            else
                axis = std::make_unique<YAxisRendererVolumedBLinear>(0);
            YAxisLabelList out;
            axis->Render(font, YRect{0, 0, 30, length}, YAxisVertical, out, gap, 0, 1);
            ASSERT_GE(out.labels.size(), 2u);
            EXPECT_EQ(Utf8(out.labels.front()->text), "silence");
            std::vector<int32_t> shown;
            // Starts after "silence", which std::stoi could not convert and would throw on. The
            // texts that follow may carry a unit, as it stops at the first character that is not
            // part of the number.
            for (size_t i = 1; i < out.labels.size(); ++i)
                shown.push_back(std::stoi(Utf8(out.labels[i]->text)));
            EXPECT_EQ(shown.back(), 0);
            for (size_t i = 2; i < shown.size(); ++i)
                EXPECT_EQ(shown[i] - shown[i - 1], shown[1] - shown[0]) << "at " << shown[i];
            for (size_t i = 1; i < out.labels.size(); ++i)
                EXPECT_GE(out.labels[i - 1]->box.top - out.labels[i]->box.bottom, gap);
        }
}

TEST(YAxisRendererFrequencyLog, LabelsTheDecadesWithMinorTicks)
{
    // The limits are log10 of the frequency. Labels follow 1-2-5 steps: 20, 50, 100, 200, 500, 1k
    // and so on to 20k, which makes 10, with 1k at index 5.
    YAxisRendererFrequencyLog full(std::log10(20.0), std::log10(20000.0));
    ASSERT_EQ(full.Labels().size(), 10u);
    EXPECT_EQ(Utf8(full.Labels()[5]->text), "1k");
    ASSERT_EQ(full.Labels()[0]->minorTicks.size(), 2u);  // 30 and 40 Hz
    const double span = 3;
    // Minor ticks use the same 0 to 1 scale as the labels: 30 Hz lies at (1.4771 - 1.3010) / 3 =
    // 0.0587.
    EXPECT_NEAR(full.Labels()[0]->minorTicks[0], (std::log10(30.0) - std::log10(20.0)) / span, 1e-12);
    EXPECT_NEAR(full.Labels()[0]->minorTicks[1], (std::log10(40.0) - std::log10(20.0)) / span, 1e-12);
    EXPECT_EQ(full.Labels()[1]->minorTicks.size(), 4u);  // 60, 70, 80, 90
    EXPECT_TRUE(full.Labels()[2]->minorTicks.empty());   // 100-200
    EXPECT_DOUBLE_EQ(full.Labels().back()->value, 1);

    YAxisRendererFrequencyLog middle(2, 4);
    ASSERT_EQ(middle.Labels().size(), 7u);
    EXPECT_EQ(Utf8(middle.Labels()[0]->text), "100");
    EXPECT_EQ(Utf8(middle.Labels().back()->text), "10k");

    YAxisRendererVolumedB volume(0);
    EXPECT_EQ(Utf8(volume.Labels()[0]->text), "silence");
    EXPECT_EQ(Utf8(volume.Labels()[1]->text), "-120 dB");
    // This scale follows the square root of the amplitude: -120 dB is an amplitude of 1e-6, whose
    // root is 0.001.
    EXPECT_NEAR(volume.Labels()[1]->value, 0.001, 1e-12);
    EXPECT_DOUBLE_EQ(volume.Labels().back()->value, 1);

    // Linear amplitude below a top level of +6 dB: -6 dB lies at a quarter.
    YAxisRendererVolumedBLinear linear(6);
    // From -120 to +6 in steps of 6 there are 22 labels, and "silence" in front makes 23. That
    // puts 0 dB at index 21.
    ASSERT_EQ(linear.Labels().size(), 23u);  // silence, -120 ... +6 dB
    EXPECT_EQ(Utf8(linear.Labels()[0]->text), "silence");
    EXPECT_DOUBLE_EQ(linear.Labels()[0]->value, 0);
    EXPECT_EQ(Utf8(linear.Labels()[21]->text), "0 dB");
    // Values are relative to the top level, so 0 dB is 6 dB below it: 10^(-6/20) = 0.501.
    EXPECT_NEAR(linear.Labels()[21]->value, std::pow(10.0, -0.3), 1e-12);
    EXPECT_NEAR(linear.Labels()[20]->value, std::pow(10.0, -0.6), 1e-12);
    EXPECT_DOUBLE_EQ(linear.Labels().back()->value, 1);
}

} // namespace

TEST(YAxisRenderer, TheSilenceLabelIsTranslated)
{
    YTextDictionary dictionary;
    dictionary.Add("silence", "", "Stille");
    // Must be in place before the renderers are built, because they fetch the word in their
    // constructors and keep the text.
    YInstallTextDictionary(&dictionary);
    YAxisRendererVolumedB volume(0);
    YAxisRendererVolumedBLinear linear(6);
    // Taken out before the checks, which shows that the labels no longer need the dictionary. It
    // is also a local object, so it must not stay installed after the test ends.
    YInstallTextDictionary(nullptr);
    EXPECT_EQ(Utf8(volume.Labels()[0]->text), "Stille");
    EXPECT_EQ(Utf8(linear.Labels()[0]->text), "Stille");
}
