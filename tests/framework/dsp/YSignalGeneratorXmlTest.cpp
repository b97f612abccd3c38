// The signal generator's XML form and its phase read.
#include "framework/dsp/YSignalGenerator.h"
#include "framework/io/YXmlItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

TEST(YSignalGeneratorPhase, ReadsTheTableByPhaseAndWrapsWholeCycles)
{
    YSignalGenerator g;
    g.Render();
    const float* t = g.Table();
    // Phase 0.25 is exactly entry 2048 of 8192, so the read returns the entry itself with nothing
    // blended in.
    EXPECT_EQ(g.GetPhaseValue(0.25), t[2048]);
    EXPECT_EQ(g.GetPhaseValue(1.25), g.GetPhaseValue(0.25));
    EXPECT_EQ(g.GetPhaseValue(3.0), t[0]);
    // Halfway between two points.
    const double a = 100.5 / 8192;
    EXPECT_FLOAT_EQ(g.GetPhaseValue(a), 0.5f * (t[100] + t[101]));
    EXPECT_DOUBLE_EQ(g.WrapPhase(2.75), 0.75);
    // A negative phase wraps upwards into 0 to 1: -0.25 becomes 0.75, where dropping the integer
    // part alone would leave it negative.
    EXPECT_DOUBLE_EQ(g.WrapPhase(-0.25), 0.75);
}

TEST(YSignalGeneratorXml, StoresAndLoadsEverySetting)
{
    YSignalGenerator a;
    a.shape = 3.5;
    a.smoothness = 0.25;
    a.envelopeDepth = 0.5;
    a.stepCount = 4;
    a.stepDepth = 0.3;
    for (int k = 0; k < 4; ++k)
        a.steps[k] = 0.1f * (k + 1);
    a.operations.Skew = 0.2;
    // Index k holds harmonic k + 2, and the stored names use the harmonic's number: Harmonic[1] is
    // written as Harmonic3 and HarmonicPhase[6] as HarmonicPhase8.
    a.operations.Harmonic[1] = -0.4;
    a.operations.HarmonicPhase[6] = 0.75;
    a.operations.TransformEnable = true;
    a.Render();
    YXmlItem item("shape");
    EXPECT_TRUE(a.Store(item));
    EXPECT_TRUE(item.HasAttribute("value"));
    ASSERT_NE(item.FindSubItem("Step"), nullptr);
    EXPECT_TRUE(item.FindSubItem("Step")->HasAttribute("Item3"));
    // Four steps are in use, so Item0 to Item3 are written and the rest of the array is not.
    EXPECT_FALSE(item.FindSubItem("Step")->HasAttribute("Item4"));
    YXmlItem* ops = item.FindSubItem("Operations");
    ASSERT_NE(ops, nullptr);
    EXPECT_TRUE(ops->HasAttribute("Harmonic3"));
    EXPECT_TRUE(ops->HasAttribute("HarmonicPhase8"));
    EXPECT_FALSE(ops->HasAttribute("FullSkew"));  // zero values are left out
    EXPECT_FALSE(ops->HasAttribute("AmplitudeTransformEnable"));

    YSignalGenerator b;
    b.Load(item);
    EXPECT_DOUBLE_EQ(b.shape, 3.5);
    EXPECT_DOUBLE_EQ(b.smoothness, 0.25);
    EXPECT_DOUBLE_EQ(b.envelopeDepth, 0.5);
    EXPECT_EQ(b.stepCount, 4);
    // Values without an exact binary form are compared loosely since they have passed through
    // text; 3.5 and 0.25 are expected back exactly.
    EXPECT_NEAR(b.stepDepth, 0.3, 1e-12);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(b.steps[k], 0.1f * (k + 1), 1e-6) << k;
    EXPECT_NEAR(b.operations.Skew, 0.2, 1e-12);
    EXPECT_NEAR(b.operations.Harmonic[1], -0.4, 1e-12);
    EXPECT_NEAR(b.operations.HarmonicPhase[6], 0.75, 1e-12);
    EXPECT_TRUE(b.operations.TransformEnable);
    EXPECT_FALSE(b.operations.AmplitudeTransformEnable);
    // b was not rendered by hand: Load leaves a finished table. A stride of 97 checks 85 entries
    // spread over the cycle.
    for (int i = 0; i <= 8192; i += 97)
        EXPECT_EQ(b.Table()[i], a.Table()[i]) << i;
}

TEST(YSignalGeneratorXml, AbsentKeysKeepOrResetAsTheirRulesSay)
{
    YSignalGenerator g;
    // The fields get values that neither the document nor a reset would give, so a kept value can
    // be told from a reset one.
    g.shape = 7;
    g.envelopeDepth = 0.8;
    g.smoothness = 0.4;
    g.operations.Halve = 0.5;
    g.steps[5] = 0.25f;
    YXmlItem item("shape");
    item.SetAttribute("Smoothness", "1.5");
    YXmlItem* step = item.AddSubItem("Step");
    step->SetAttribute("StepItemCount", "4");
    step->SetAttribute("Item0", "0.5");
    g.Load(item);
    EXPECT_EQ(g.shape, 7);                // no "value": kept
    EXPECT_EQ(g.envelopeDepth, 0);        // no "EnvelopeDepth": 0
    EXPECT_EQ(g.smoothness, 1);           // held to 0 ... 1
    EXPECT_EQ(g.operations.Halve, 0);     // operations absent: all 0
    EXPECT_NE(item.FindSubItem("Operations"), nullptr);  // and added, empty
    EXPECT_EQ(g.stepCount, 4);
    EXPECT_EQ(g.steps[0], 0.5f);
    EXPECT_EQ(g.steps[1], 0.0f);          // an absent item reads as 0
    EXPECT_EQ(g.steps[5], 0.25f);         // beyond the count: unchanged

    YXmlItem flags("shape");
    // 2 counts as true for the flag, not just 1.
    flags.AddSubItem("Operations")->SetAttribute("TransformEnable", "2");
    flags.SetAttribute("Smoothness", "-3");
    g.Load(flags);
    EXPECT_TRUE(g.operations.TransformEnable);
    EXPECT_EQ(g.smoothness, 0);
}

// Rendering and storing walk the steps by this count, so Load holds it between 1 and the array
// size for huge, negative and zero input alike.
TEST(YSignalGeneratorXml, AStepCountBeyondTheArrayIsHeldInsideIt)
{
    for (const char* count : {"1000", "-5", "0"}) {
        YSignalGenerator g;
        YXmlItem item("shape");
        item.AddSubItem("Step")->SetAttribute("StepItemCount", count);
        g.Load(item);
        EXPECT_GE(g.stepCount, 1) << count;
        EXPECT_LE(g.stepCount, YSignalGeneratorMaxSteps) << count;
        YXmlItem out("shape");
        g.Store(out);  // writes only the steps that exist
        EXPECT_FALSE(out.FindSubItem("Step")->HasAttribute("Item32")) << count;
    }
}

TEST(YSignalGeneratorXml, ValuesFarOutsideTheirRangesAreHeldInside)
{
    YSignalGenerator g;
    YXmlItem item("shape");
    item.SetAttribute("value", "99");
    item.SetAttribute("EnvelopeDepth", "1e300");
    YXmlItem* ops = item.AddSubItem("Operations");
    ops->SetAttribute("Skew", "1e300");
    // NaN fails ordinary range comparisons, so holding a value to its limits has to deal with it
    // separately; here it ends as 0.
    ops->SetAttribute("Harmonic2", "nan");
    ops->SetAttribute("HarmonicPhase2", "-7");
    YXmlItem* step = item.AddSubItem("Step");
    step->SetAttribute("StepDepth", "5");
    step->SetAttribute("StepItemCount", "2");
    step->SetAttribute("Item0", "-1e9");
    g.Load(item);
    EXPECT_EQ(g.shape, 15);
    EXPECT_EQ(g.envelopeDepth, 1);
    EXPECT_EQ(g.operations.Skew, 1);
    EXPECT_EQ(g.operations.Harmonic[0], 0);
    EXPECT_EQ(g.operations.HarmonicPhase[0], 0);
    EXPECT_EQ(g.stepDepth, 1);
    EXPECT_EQ(g.steps[0], -1.0f);
    // The check includes the repeated last entry and stops at the first value that is not finite.
    for (int i = 0; i <= 8192; ++i)
        ASSERT_TRUE(std::isfinite(g.Table()[i])) << i;
}

TEST(YSignalGeneratorXml, ALoadRendersTheTableOfWhatItRead)
{
    constexpr size_t points = YSignalGeneratorTableSize + 1;
    // Comparing bytes demands the same rendering result, not a close one.
    const auto sameTable = [](const YSignalGenerator& a, const YSignalGenerator& b) {
        return std::memcmp(a.Table(), b.Table(), sizeof(float) * points) == 0;
    };
    YSignalGenerator start;
    YXmlItem startState("shape");
    start.Store(startState);

    struct Case
    {
        const char* name;
        std::function<void(YSignalGenerator&)> edit;
    };
    // An edit has to change the table by itself. Smoothing a plain sine and scaling it to its peak
    // gives the sine back, so that case moves to shape 0. The step cases raise the depth, since
    // steps at depth 0 do not show.
    const Case cases[] = {
        {"shape", [](YSignalGenerator& g) { g.shape = 2.25; }},
        {"smoothness", [](YSignalGenerator& g) { g.shape = 0; g.smoothness = 0.5; }},
        {"drawn cycle", [](YSignalGenerator& g) { g.envelopeDepth = 1; g.envelope.points[1].y = 0.2; }},
        {"steps", [](YSignalGenerator& g) { g.stepDepth = 1; g.steps[1] = 0.5f; }},
        {"step count", [](YSignalGenerator& g) { g.stepDepth = 1; g.stepCount = 3; }},
        {"skew", [](YSignalGenerator& g) { g.operations.Skew = 0.5; }},
        {"harmonic", [](YSignalGenerator& g) { g.operations.Harmonic[0] = 0.5; }},
        {"value transfer", [](YSignalGenerator& g) {
             g.operations.AmplitudeTransformEnable = true;
             g.operations.AmplitudeTransform.points[1].y = 0.25;
         }},
    };
    // One generator takes the documents in turn, so anything left from the previous load would
    // appear as a wrong table.
    YSignalGenerator loaded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YSignalGenerator expected;
        c.edit(expected);
        expected.Render();
        // Without this, a case that changes nothing would pass even if Load skipped rendering.
        ASSERT_FALSE(sameTable(expected, start));
        YXmlItem state("shape");
        expected.Store(state);

        loaded.Load(state);
        EXPECT_TRUE(sameTable(loaded, expected));
        EXPECT_EQ(loaded.GetPhaseValue(0.3), expected.GetPhaseValue(0.3));
        // A new case must also alter the cycle at phase 0.3, or this fails.
        EXPECT_NE(loaded.GetPhaseValue(0.3), start.GetPhaseValue(0.3));
        // The same document again, and back to the start.
        loaded.Load(state);
        EXPECT_TRUE(sameTable(loaded, expected));
        loaded.Load(startState);
        EXPECT_TRUE(sameTable(loaded, start));
    }

    // Settings changed and rendered in between: loading the start renders
    // it again.
    loaded.shape = 9;
    loaded.Render();
    ASSERT_FALSE(sameTable(loaded, start));
    loaded.Load(startState);
    EXPECT_TRUE(sameTable(loaded, start));
    // So does a table an owner rewrote.
    loaded.TableForWriting()[100] = 0.75f;
    // The settings still equal the stored start here and just the table differs, so equal settings
    // alone are no ground for Load to skip the render.
    loaded.Load(startState);
    EXPECT_TRUE(sameTable(loaded, start));
    // The older numeric form too.
    YXmlItem legacy("state");
    // Here the shape is a bare number in an attribute of the parent, with no child element of that
    // name to load.
    legacy.SetAttributeDouble("shape", 2.25);
    loaded.LoadChildOrLegacy(legacy, "shape");
    YSignalGenerator expected;
    expected.shape = 2.25;
    expected.Render();
    EXPECT_TRUE(sameTable(loaded, expected));
}

}  // namespace
