#include "framework/editors/YSignalGeneratorEditor.h"

#include "framework/core/YException.h"
#include "framework/editors/YEnvelopeEditorControl.h"
#include "framework/editors/YSignalGeneratorEditorAdvanced.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YWidgetSupport.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YTracker.h"
#include "tests/framework/editors/YEditorsTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ShapeDrawer : public YDrawerToYBitmap
{
public:
    using YDrawerToYBitmap::YDrawerToYBitmap;
    uint32_t GetStdColor(int32_t) override { return 0xFF00FF00u; }
};

class SignalEditorTest : public WidgetTest
{
protected:
    YSignalGeneratorEditor& Make(int32_t w = 280, int32_t h = 200)
    {
        editor = new YSignalGeneratorEditor(&window, "signal", &generator);
        Place(*editor, 0, 0, w, h);
        return *editor;
    }
    YSignalGenerator generator;
    YSignalGeneratorEditor* editor = nullptr;
};

TEST_F(SignalEditorTest, ChoosingAWaveformSetsTheShapeAndNotifiesOnce)
{
    YSignalGeneratorEditor& e = Make();
    Notified();
    e.ChooseWaveform(11);  // "Rectangle"
    EXPECT_EQ(generator.shape, 11.0);
    EXPECT_EQ(Text(e.ShapeTracker()->GetText()), "Rectangle");
    EXPECT_EQ(Notified(), 1);
    // The table follows: a rectangle is +1 in its first half.
    EXPECT_GT(generator.GetValue(0.25), 0.9f);
    e.ChooseWaveform(-1);  // a dismissed menu
    EXPECT_EQ(generator.shape, 11.0);
    EXPECT_EQ(Notified(), 0);
}

TEST_F(SignalEditorTest, TheShapeTrackerShowsTheMixOfNeighbouringWaveforms)
{
    YSignalGeneratorEditor& e = Make();
    struct Case
    {
        double shape;
        const char* text;
    } cases[] = {{5.3, "70% Sine, 30% Harmonics"}, {5.0, "Sine"}, {15, "Mess"}};
    for (const Case& c : cases) {
        e.ShapeTracker()->GetValue()->SetPosition(c.shape / 15);
        EXPECT_EQ(Text(e.ShapeTracker()->GetValue()->GetDisplayText()), c.text) << c.shape;
    }
    // The tracker's change reaches the generator.
    e.ShapeTracker()->GetValue()->SetPosition(12.0 / 15);
    e.ShapeTracker()->PostNotify();
    Notified();
    EXPECT_NEAR(generator.shape, 12.0, 1e-9);
}

TEST_F(SignalEditorTest, TheTypeAttributeNamesAWaveformInAnyLetterCase)
{
    YSignalGeneratorEditor& e = Make();
    auto sine = ParseXml("<c type=\"sINe\"/>");
    e.LoadProperties(*sine);
    EXPECT_EQ(generator.shape, 5.0);
    auto bad = ParseXml("<c type=\"Wobble\"/>");
    try {
        e.LoadProperties(*bad);
        FAIL() << "no exception";
    } catch (const YException& x) {
        EXPECT_EQ(Text(x.Message()), "Invalid caption type identifier to parse (Wobble).");
    }
}

TEST_F(SignalEditorTest, StateRoundTripsTheGeneratorAndAnEmptyValueResetsTheOperations)
{
    YSignalGeneratorEditor& e = Make();
    generator.shape = 7.5;
    generator.envelopeDepth = 0.4;
    generator.operations.Skew = 0.3;
    YXmlItem state;
    EXPECT_TRUE(e.SaveState(state));
    ASSERT_NE(state.FindSubItem("value"), nullptr);
    generator.shape = 1;
    e.LoadState(state);
    EXPECT_DOUBLE_EQ(generator.shape, 7.5);
    EXPECT_DOUBLE_EQ(generator.operations.Skew, 0.3);
    EXPECT_NEAR(e.Tracker(1)->GetValue()->GetPosition(), 0.4, 1e-12);

    YXmlItem empty;
    e.LoadState(empty);
    EXPECT_DOUBLE_EQ(generator.shape, 7.5);  // kept
    EXPECT_EQ(generator.envelopeDepth, 0);
    EXPECT_EQ(generator.operations.Skew, 0);
}

TEST_F(SignalEditorTest, ThePreviewDrawsTheCycleOverTheZeroLine)
{
    generator.shape = 11;  // rectangle: +1 then -1
    generator.Render();
    YSignalGeneratorEditor& e = Make(280, 200);
    const YRect r = e.GetClientRect();
    ASSERT_GT(r.bottom - r.top, 40);
    YBitmap picture(e.GetCurrentWidth(), e.GetCurrentHeight());
    picture.Fill(0xFF000000u);
    ShapeDrawer drawer(&picture);
    e.PaintContent(drawer);
    const int32_t y0 = ((r.top + 1) + (r.bottom - 1)) / 2;
    const int32_t h = ((r.bottom - 1) - (r.top + 1) - 7) / 2;
    const int32_t top = r.bottom - 5 - 2 * h;  // y(1)
    const auto green = [&](int32_t x, int32_t y) { return (picture.GetPixel(x, y) >> 8) & 0xFF; };
    const int32_t quarter = r.left + 5 + (r.right - r.left - 9) / 4;
    EXPECT_GT(green(quarter, (top + y0) / 2), 0u);   // filled between the curve and zero
    EXPECT_GT(green(quarter, top), 60u);             // the curve itself
    EXPECT_EQ(green(quarter, top - 3), 0u);          // nothing above it
    EXPECT_GT(green(r.left + 5, y0), 0u);            // the zero line
    EXPECT_EQ(green(r.left + 2, y0), 0u);            // 5 pixels in from the edge

    // Only 9 pixels wide inside: no sample column, so no curve and no fill.
    auto* narrow = new YSignalGeneratorEditor(&window, "narrow", &generator);
    Place(*narrow, 0, 0, 10, 200);
    const YRect n = narrow->GetClientRect();
    ASSERT_EQ(n.right - n.left, 9);
    YBitmap small(narrow->GetCurrentWidth(), narrow->GetCurrentHeight());
    small.Fill(0xFF000000u);
    ShapeDrawer narrowDrawer(&small);
    narrow->PaintContent(narrowDrawer);
    const int32_t ny0 = ((n.top + 1) + (n.bottom - 1)) / 2;
    int32_t lit = 0;
    for (int32_t y = 0; y < small.Height(); ++y)
        for (int32_t x = 0; x < small.Width(); ++x)
            lit += y != ny0 && ((small.GetPixel(x, y) >> 8) & 0xFF) != 0;
    EXPECT_EQ(lit, 0);
}

// With a product's main colour the preview draws like the graphs: in the
// accent that reads on the well, two style units wide.
TEST_F(SignalEditorTest, ThePreviewIsDrawnInTheAccentTwoUnitsWide)
{
    auto* textured = dynamic_cast<YTexturedStyle*>(windows->Style());
    ASSERT_NE(textured, nullptr);
    textured->mainColors[1] = YColor(0xFF2060F0u);
    generator.shape = 11;  // rectangle: +1 then -1
    generator.Render();
    YSignalGeneratorEditor& e = Make(280, 200);
    const YRect r = e.GetClientRect();
    YBitmap picture(e.GetCurrentWidth(), e.GetCurrentHeight());
    picture.Fill(0xFF000000u);
    ShapeDrawer drawer(&picture);  // every style colour green, the well too
    e.PaintContent(drawer);
    const YColor accent = YTexturedStyle::AccentOnGround(YWidgetStyleOf(e), 0xFF00FF00u);
    ASSERT_NE(accent.Alpha(), 0u);
    const int32_t h = ((r.bottom - 1) - (r.top + 1) - 7) / 2;
    const int32_t top = r.bottom - 5 - 2 * h;  // y(1)
    const int32_t quarter = r.left + 5 + (r.right - r.left - 9) / 4;
    // The rows around the top of the cycle that carry the accent's hue at
    // more than half its strength: the curve's width.
    int32_t rows = 0;
    for (int32_t y = top - 4; y <= top + 4; ++y) {
        const uint32_t p = picture.GetPixel(quarter, y);
        rows += (p & 0xFF) > (accent.value & 0xFF) / 2 && ((p >> 8) & 0xFF) <= ((accent.value >> 8) & 0xFF) ? 1 : 0;
    }
    EXPECT_GE(rows, 2);
    EXPECT_LE(rows, 3);
}

TEST_F(SignalEditorTest, TheAdvancedWindowWritesTheGeneratorUnderItsLockAndFollowsTheSwitches)
{
    YSignalGeneratorEditorAdvanced advanced(generator);
    advanced.SetFlag(YControl::FlagAutoMinimalSize, false);
    advanced.SetSizeX(600);
    advanced.SetSizeY(600);
    advanced.PlaceTree();
    EXPECT_FALSE(advanced.TransformControl()->GetFlag(YControl::FlagEnabled));
    EXPECT_FALSE(advanced.AmplitudeTransformControl()->GetFlag(YControl::FlagEnabled));
    ASSERT_EQ(advanced.AmplitudeTransformControl()->GetCaptionButtons().size(), 1u);

    advanced.Operations().Harmonic[1] = 0.5;  // harmonic 3, as its tracker would
    advanced.Operations().AmplitudeTransformEnable = true;
    advanced.UpdateEnabled();
    advanced.Commit();
    EXPECT_TRUE(advanced.AmplitudeTransformControl()->GetFlag(YControl::FlagEnabled));
    EXPECT_EQ(generator.operations.Harmonic[1], 0.5);
    EXPECT_TRUE(generator.operations.AmplitudeTransformEnable);
    // The envelope controls edit the working copy, not the generator's curve.
    EXPECT_EQ(&advanced.TransformControl()->Graph().GetEnvelope(), &advanced.Operations().Transform);
}

} // namespace

#include "framework/core/YRelaxed.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Run under ThreadSanitizer by scripts/test.sh: the editors change the
// generator while another thread renders and reads it.
TEST(YGeneratorEditorThreads, EditsReachTheGeneratorOnlyUnderItsLock)
{
    YSignalGenerator generator;
    YTestWindow window;
    auto* editor = new YSignalGeneratorEditor(&window, "signal", &generator);
    YSignalGeneratorEditorAdvanced advanced(generator);
    std::atomic<bool> done{false};
    std::atomic<int32_t> renders{0};
    std::thread audio([&] {
        while (!done.load()) {
            YScopedLock hold(&generator.Lock());
            generator.Render();
            if (std::isfinite(generator.GetValue(0.3)))
                renders.fetch_add(1);
        }
    });
    // At least 40 rounds, and on until the other thread has rendered a few
    // times (a slow start under emulation), at most 5000.
    int32_t round = 0;
    for (; round < 5000 && (round < 40 || renders.load() < 5); ++round) {
        editor->ChooseWaveform(round % 16);
        advanced.Operations().Harmonic[round % 7] = (round % 10) / 10.0;
        advanced.Operations().Transform.points = {YEnvelopePoint(0, 0), YEnvelopePoint(0.02 * round, 0.5),
                                                  YEnvelopePoint(1, 1)};
        advanced.Commit();
    }
    done.store(true);
    audio.join();
    EXPECT_GE(renders.load(), 5);
    EXPECT_EQ(generator.shape, (round - 1) % 16);
    EXPECT_EQ(generator.operations.Transform.PointCount(), 3);
}

} // namespace

namespace {

// Laying the editor out again, and so refreshing it, reads the values
// without the generator's lock: a layout never waits for the audio thread's
// block, and still shows what a host set meanwhile.
TEST_F(SignalEditorTest, PlacingTheEditorNeverWaitsForTheGeneratorsLock)
{
    Make();
    std::atomic<bool> holding{false}, released{false}, finish{false};
    std::thread audio([&] {
        YScopedLock hold(&generator.Lock());
        holding.store(true);
        for (int32_t i = 0; i < 500 && !finish.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        released.store(true);
    });
    while (!holding.load())
        std::this_thread::yield();
    Place(*editor, 0, 0, 320, 220);
    YStoreRelaxed(generator.shape, 11.0);
    Place(*editor, 0, 0, 280, 200);
    const bool waited = released.load();
    finish.store(true);
    audio.join();
    EXPECT_FALSE(waited);
    EXPECT_EQ(Text(editor->ShapeTracker()->GetText()), "Rectangle");
}

} // namespace
