// The editors' modal windows and menus run through the headless window
// system's modal loops (native builds only).
#ifndef _WIN32
#include "framework/editors/YEnvelopeGraphMenu.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/editors/YPeakMeter.h"
#include "framework/editors/YSignalGeneratorEditor.h"
#include "framework/editors/YSpectralAnalyzerEditor.h"
#include "framework/editors/YSpectralAnalyzerSettingsWindow.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/widgets/YModalScript.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Headless = YWindowSystemHeadless;
using E = YSystemEvent;
using YKeys::Enter;

// The control of a tree with an identifier, or null.
class EditorsModalTest : public ::testing::Test
{
protected:
    // Runs before each test's own setup. TearDown later deletes windows but neither style nor
    // system, so a change of ownership here has to be matched there.
    void SetUp() override
    {
        system = new Headless();
        style = new YTexturedStyle();
        windows = YWindows::Create(nullptr, style, system);
        ASSERT_NE(windows, nullptr);
        system->SetManualClock(true);
        // The edges are inclusive, so this is a work area of 1920 by 1000 pixels.
        system->SetWorkArea(YRect{0, 0, 1919, 999});
        owner.SetSizeX(500);
        owner.SetSizeY(300);
        owner.SetFlag(YControl::FlagAutoMinimalSize, false);
    }
    // The timer is stopped first, while the system and the script both still exist. The script is
    // null if Show never ran. The global pointer is cleared before the object goes, so nothing
    // reaches a deleted YWindows through it; owner, a member, is destroyed only after this.
    void TearDown() override
    {
        if (script != nullptr)
            system->SetNativeTimer(script.get(), 0);
        YSetGlobalWindows(nullptr);
        delete windows;
    }
    // The script needs the owner's native window, which is asked for after ShowWindow. A test
    // therefore has to call Show before it queues steps.
    void Show()
    {
        owner.ShowWindow();
        Pump();
        script = std::make_unique<YModalScript>(*system, owner.GetNativeWindow());
    }
    // Stops as soon as a round handles no message. The limit of 20 rounds keeps a window that goes
    // on posting messages from hanging the test.
    void Pump()
    {
        for (int i = 0; i < 20 && system->ProcessMessages(nullptr) > 0; ++i) {
        }
    }
    // Runs body (which runs a modal loop) while the script plays.
    template <class Body>
    void Run(Body body)
    {
        // The timer plays the script only while body runs. Steps have to be queued beforehand,
        // because body does not return until its modal loop ends, and one of the steps must end
        // that loop.
        system->SetNativeTimer(script.get(), 10);
        body();
        system->SetNativeTimer(script.get(), 0);
        Pump();
    }
    // The window that is shown over the owner now, or null.
    YWindow* Over() const { return owner.GetOwnedWindows().empty() ? nullptr : owner.GetOwnedWindows().back(); }

    Headless* system = nullptr;
    YTexturedStyle* style = nullptr;
    YWindows* windows = nullptr;
    YTestWindow owner;
    // Null until Show has run.
    std::unique_ptr<YModalScript> script;
};

// Puts an envelope with three points on the diagonal into an editor placed at (10, 10), so window
// coordinates are the graph's columns and rows plus 10.
class EnvelopeModalTest : public EditorsModalTest
{
protected:
    void SetUp() override
    {
        EditorsModalTest::SetUp();
        editor = new YGraphEditor(&owner, "graph");
        editor->SetPosition(10, 10);
        editor->SetSizeX(446);
        editor->SetSizeY(222);
        editor->AddGraph(&graph);
        YAttachEnvelopeMenu(*editor, graph);
        graph.GetEnvelope().points = {YEnvelopePoint(0, 0), YEnvelopePoint(0.5, 0.5), YEnvelopePoint(1, 1)};
        Show();
        // Done after Show, when the editor has its final area. Column and Row, which the tests use
        // to aim the mouse, depend on this view.
        graph.OnViewChanged(editor->Area());
    }
    YGraphEditor* editor = nullptr;
    YEnvelopeGraph graph;
};

TEST_F(EnvelopeModalTest, ARightClickOnAPointOpensItsMenuOverTheEditor)
{
    YString caption;
    // This step runs inside the modal loop that the right click starts. Escape ends that loop;
    // without it DispatchEvent would not return.
    script->Do([&](Headless& s, YWindowClient* focus) {
        if (YWindow* menu = Over())
            caption = menu->GetCaption();
        s.InjectKey(focus, Headless::MsgKeyDown, YKeys::Escape);
    });
    const int32_t x = 10 + static_cast<int32_t>(graph.Column(0.5)), y = 10 + static_cast<int32_t>(graph.Row(0.5));
    Run([&] {
        owner.DispatchEvent(WidgetMouse(E::RightButtonDown, x, y, E::RightButtonBit));
        owner.DispatchEvent(WidgetMouse(E::RightButtonUp, x, y, 0));
    });
    EXPECT_EQ(Text(caption), "Point properties");
    EXPECT_EQ(graph.GetEnvelope().PointCount(), 3);  // dismissed: nothing changed
}

TEST_F(EnvelopeModalTest, ClearPointsClosesTheMenuAndThenDeletesTheTargets)
{
    graph.GetEnvelope().points[2].flags |= YEnvelopePoint::FixedInYFlag;  // fixed in y: kept
    YEnvelopeGraphMenu menu(*editor, graph, YPoint{200, 100}, {0, 1, 2}, YEnvelopeGraphMenu::Elsewhere);
    script->Do([&](Headless& s, YWindowClient* focus) {
        YControl* clear = menu.Find("Clear");
        // Four pixels in from the button's top left corner, so that the press and the release both
        // land inside it.
        const int32_t cx = clear->GetWindowX() + 4, cy = clear->GetWindowY() + 4;
        s.InjectMouse(focus, Headless::MsgLeftButtonDown, cx, cy);
        s.InjectMouse(focus, Headless::MsgLeftButtonUp, cx, cy);
    });
    // Two points are deleted, yet one change is expected: the event is sent for the whole command,
    // not for each point.
    int changes = 0;
    graph.onChange = [&] { ++changes; };
    Run([&] { menu.ExecuteMenu(); });
    ASSERT_EQ(graph.GetEnvelope().PointCount(), 1);
    EXPECT_DOUBLE_EQ(graph.GetEnvelope().points[0].x, 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(EnvelopeModalTest, TheStepSequencerCommandTurnsTheStepsIntoStairs)
{
    graph.baseValue = 0.25;
    YEnvelopeGraphMenu menu(*editor, graph, YPoint{200, 100}, {0, 1, 2}, YEnvelopeGraphMenu::Elsewhere);
    // The menu itself is not run here, as the handler is called directly, so its owner has to be
    // set by hand.
    menu.SetOwner(&owner);
    int32_t shownSteps = 0;
    script->Do([&](Headless& s, YWindowClient* focus) {
        // Read while the step window is open, because this is the number that the window starts
        // with.
        shownSteps = graph.stepCount;
        s.InjectKey(focus, Headless::MsgKeyDown, Enter);  // OK, the default button
        s.InjectKey(focus, Headless::MsgKeyUp, Enter);
    });
    Run([&] { menu.OnStepSequencer({}); });
    EXPECT_EQ(shownSteps, 8);
    const YEnvelope& e = graph.GetEnvelope();
    ASSERT_EQ(e.PointCount(), 8);
    // The three old points are replaced by eight at equal distances from 0, so the last lies at 7
    // / 8 = 0.875 and not at 1. Their height is the base value.
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(e.points[i].x, i / 8.0) << i;
        EXPECT_FLOAT_EQ(static_cast<float>(e.points[i].y), 0.25f) << i;
        EXPECT_EQ(e.points[i].type, YEnvelopePointStairs);
        EXPECT_EQ(e.points[i].flags, 12u);
    }
}

// The editor works on the generator it is given by pointer, so the tests read the outcome from the
// generator itself.
class SignalModalTest : public EditorsModalTest
{
protected:
    void SetUp() override
    {
        EditorsModalTest::SetUp();
        editor = new YSignalGeneratorEditor(&owner, "signal", &generator);
        editor->SetPosition(0, 0);
        editor->SetSizeX(480);
        editor->SetSizeY(280);
        Show();
    }
    YSignalGenerator generator;
    YSignalGeneratorEditor* editor = nullptr;
};

TEST_F(SignalModalTest, AClickOnThePreviewOffersTheWaveforms)
{
    int32_t rows = 0;
    script->Do([&](Headless& s, YWindowClient* focus) {
        // If no menu is open, rows stays 0 and the check after the loop fails, while Enter is
        // still sent.
        if (auto* menu = dynamic_cast<YMenuBase*>(Over()))
            rows = menu->GetMenuItemCount();
        s.InjectKey(focus, Headless::MsgKeyDown, Enter);  // the first: "Exponencial"
    });
    // The editor sits at (0, 0) of the owner, so its client coordinates serve as window
    // coordinates without an offset.
    const YRect preview = editor->GetClientRect();
    const int32_t x = (preview.left + preview.right) / 2, y = (preview.top + preview.bottom) / 2;
    Run([&] {
        owner.DispatchEvent(WidgetMouse(E::LeftButtonDown, x, y, E::LeftButtonBit));
        owner.DispatchEvent(WidgetMouse(E::LeftButtonUp, x, y, 0));
    });
    EXPECT_EQ(rows, 16);
    EXPECT_EQ(generator.shape, 0.0);
}

TEST_F(SignalModalTest, CancellingTheAdvancedEditorRestoresTheOperations)
{
    double during = 0;
    // A failed ASSERT leaves this lambda only. The next step still sends Escape, so the modal loop
    // ends even then.
    script->Do([&](Headless&, YWindowClient*) {
        // "Skew" moved to three quarters of its travel, as a drag would.
        YWindow* over = Over();
        ASSERT_NE(over, nullptr);
        auto* skew = dynamic_cast<YTracker*>(FindControl(*over, "Skew"));
        ASSERT_NE(skew, nullptr);
        // Setting the position and posting the notification stand in for the mouse. A travel of
        // 0.75 over a range of -1 to 1 is -1 + 2 * 0.75 = 0.5, the value expected below.
        skew->GetValue()->SetPosition(0.75);
        skew->PostNotify();
    });
    // A separate step, so that the loop can deliver the posted notification before the value is
    // read.
    script->Do([&](Headless& s, YWindowClient* focus) {
        during = generator.operations.Skew;
        s.InjectKey(focus, Headless::MsgKeyDown, YKeys::Escape);
    });
    // Sampling the output as well as the operation shows whether the generator was recomputed
    // after the cancel, not just its field reset.
    const float before = generator.GetValue(0.3);
    Run([&] { editor->EditAdvanced(); });
    EXPECT_DOUBLE_EQ(during, 0.5);  // the generator followed the tracker
    EXPECT_EQ(generator.operations.Skew, 0);
    EXPECT_FLOAT_EQ(generator.GetValue(0.3), before);  // and its table came back
}

// Adds no setup: the test must create its meter before calling Show.
class MeterModalTest : public EditorsModalTest
{
};

TEST_F(MeterModalTest, TheChannelMenuMovesTheShownChannels)
{
    YPeakMeter::MeterSet set;
    set.SetChannelCount(10);
    YPeakMeter::PeakMeter* meter = YPeakMeter::CreatePeakMeter(set, &owner, YPeakMeter::InputSlot, "In");
    meter->SetPosition(0, 0);
    meter->SetSizeX(100);
    meter->SetSizeY(200);
    set.SetRate(48000);  // the item learns its set
    Show();
    int32_t rows = 0;
    script->Do([&](Headless& s, YWindowClient* focus) {
        // The rows are counted before the first key goes out, since the later keys close the menu.
        if (auto* menu = dynamic_cast<YMenuBase*>(Over()))
            rows = menu->GetMenuItemCount();
        s.InjectKey(focus, Headless::MsgKeyDown, YKeys::Down);
    });
    script->Key(YKeys::Down);
    script->Key(Enter);
    Run([&] { meter->ShowChannelMenu(YPoint{10, 10}); });
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(set.GetFirstShownChannel(), 2);
}

// The editor refers to the analyser held here, which fixes the order of destruction in TearDown.
class AnalyzerModalTest : public EditorsModalTest
{
protected:
    void SetUp() override
    {
        EditorsModalTest::SetUp();
        analyzer.settings.enabled = true;
        // Comes after enabled is set, so that the settings applied include it.
        analyzer.ApplySettings(44100, true);
        editor = new YSpectralAnalyzerGraphEditor(&owner, analyzer);
        editor->SetPosition(0, 0);
        editor->SetSizeX(500);
        editor->SetSizeY(300);
        Show();
    }
    // Members of this class are destroyed before those of the base, owner among them. An editor
    // left for later would outlive the analyser it refers to, so it is deleted by hand while the
    // window system is still there.
    void TearDown() override
    {
        delete editor;  // before the analyser
        EditorsModalTest::TearDown();
    }
    YSpectralAnalyzerAdvanced analyzer;
    YSpectralAnalyzerGraphEditor* editor = nullptr;
};

TEST_F(AnalyzerModalTest, TheSettingsButtonRunsTheFullWindowOverTheEditor)
{
    std::string caption;
    bool full = false;
    script->Do([&](Headless&, YWindowClient*) {
        YWindow* over = Over();
        ASSERT_NE(over, nullptr);
        caption = Text(over->GetCaption());
        full = FindControl(*over, "Averaging") != nullptr;
        // A change in the running window reaches the analyser.
        auto* fft = dynamic_cast<YSwitcher*>(FindControl(*over, "FFTSize"));
        ASSERT_NE(fft, nullptr);
        // Moves the switcher one step down as a user would, inside the running loop; the result is
        // checked after the loop.
        fft->StepValue(-1, false);
    });
    script->Do([&](Headless& s, YWindowClient* focus) { s.InjectKey(focus, Headless::MsgKeyDown, YKeys::Escape); });
    Run([&] { editor->OnShowSettingsFull(YOnClickParams{}); });
    EXPECT_EQ(caption, "Analyzer settings");
    EXPECT_TRUE(full);
    // Read after Escape has closed the window, so this also shows that closing it this way keeps
    // the change.
    EXPECT_EQ(analyzer.FFTSize(), 2048);
    EXPECT_EQ(Over(), nullptr);  // destroyed when closed
}

} // namespace
#endif
