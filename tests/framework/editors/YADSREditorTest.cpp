/*
 * Drives the envelope editor through its own sliders, caption button and part selector, then
 * checks the bound YADSR, the visible page and the curve shown in the graph. Most tests prepare
 * the fixture's adsr first and then call Make, which binds the editor to that object, so edits can
 * be read straight from its fields. The helpers call the handlers directly in place of mouse
 * input. The last test instead gives the editor a value of its own.
 */
#include "framework/editors/YADSREditor.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/widgets/YSelector.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YTracker.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class ADSREditorTest : public WidgetTest
{
protected:
    // Creates an editor bound to the fixture's adsr and leaves it in the editor member. An earlier
    // editor is not deleted here, so a test that calls this repeatedly must do so itself.
    // Notified() is called and its result dropped, so that later counts concern only what the test
    // does.
    YADSREditor& Make(bool compact = false)
    {
        editor = new YADSREditor(&window, "Envelope.ADSR", YValueRef<YADSR>::At(&adsr), false, compact);
        Place(*editor, 0, 0, 400, 300);
        Notified();
        return *editor;
    }
    // The click of the pencil caption button: its state toggles first.
    void ClickPencil()
    {
        YCaptionButton* pencil = editor->PencilButton();
        pencil->StoreSwitched(!pencil->IsSwitched());
        pencil->OnClick.Call(YOnItemParams<YCaptionButton*>{nullptr, reinterpret_cast<intptr_t>(editor), pencil});
    }
    // Sets the index and then calls the change handler by hand, since the graph has to be switched
    // to the envelope of the new part.
    void SelectPart(int32_t part)
    {
        editor->PartSelector()->SetSelectedIndex(part, false);
        editor->OnCustomShapeChanged();
    }
    YADSR adsr;
    YADSREditor* editor = nullptr;
};

TEST_F(ADSREditorTest, SlidersWriteTheBoundADSRAndTimeSlidersUseTheFourthPower)
{
    YADSREditor::SetDefaults(adsr);
    // Update runs before tReleaseEnd is read, so the baseline belongs to the default values.
    adsr.Update();
    YADSREditor& e = Make();
    EXPECT_EQ(&e.Edited(), &adsr);
    const double releaseEnd = adsr.tReleaseEnd;

    YTracker* release = e.Slider(YADSREditor::Release);
    ASSERT_NE(release, nullptr);
    release->GetValue()->SetPosition(0.5);
    // The notification is what must recompute the derived times and notify the owner once. The
    // release value is 10 * 0.5^4 = 0.625.
    release->OnNotify.Call(YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(release)});
    EXPECT_DOUBLE_EQ(adsr.Release, 10 * 0.5 * 0.5 * 0.5 * 0.5);
    EXPECT_GT(adsr.tReleaseEnd, releaseEnd);
    EXPECT_EQ(Notified(), 1);

    // Expected values by scale: the shape slider maps 0..1 onto -1..1, so 0.75 gives -1 + 2 * 0.75
    // = 0.5, and the delay reaches its full 10 at position 1.
    struct Case
    {
        YADSREditor::Stage stage;
        double position;
        double* field;
        double expected;
    } cases[] = {
        {YADSREditor::Sustain, 0.25, &adsr.Sustain, 0.25},        // linear
        {YADSREditor::AttackShape, 0.75, &adsr.AttackShape, 0.5}, // -1..1, linear
        {YADSREditor::Delay, 1.0, &adsr.Delay, 10.0},
        {YADSREditor::Smoothing, 0.5, &adsr.Smoothing, 0.5},
    };
    for (const Case& c : cases)
    {
        // No OnNotify call follows, so setting the position alone must already write the bound
        // field.
        e.Slider(c.stage)->GetValue()->SetPosition(c.position);
        EXPECT_NEAR(*c.field, c.expected, 1e-9) << c.stage;
    }
}

TEST_F(ADSREditorTest, CompactAndWideGridsAndTheirShapeLabels)
{
    struct Case
    {
        bool compact;
        int32_t columns;
        const char* attackShapeLabel;
        int32_t minimalWidth;
    } cases[] = {{true, 2, "Attack shape", 0}, {false, 4, "Shape", YADSREditor::MinimalWidth}};
    for (const Case& c : cases)
    {
        YADSREditor& e = Make(c.compact);
        auto* grid = dynamic_cast<YLayoutGrid*>(FindControl(*e.NormalPage(), "Sliders")->GetLayouts().front());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetColumnCount(), c.columns);
        auto* label = dynamic_cast<YStatic*>(FindControl(*e.NormalPage(), "AttackShapeLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(Text(label->GetContent().GetText()), c.attackShapeLabel);
        EXPECT_EQ(e.GetMinimalClientWidth(), c.minimalWidth);
        // Attack, Decay, Sustain and Release have the bold label.
        EXPECT_EQ(dynamic_cast<YStatic*>(FindControl(*e.NormalPage(), "DecayLabel"))->GetFont(), YStdFontBold);
        EXPECT_EQ(dynamic_cast<YStatic*>(FindControl(*e.NormalPage(), "HoldLabel"))->GetFont(), 0);
        delete editor;
    }
}

TEST_F(ADSREditorTest, OnlyTheCustomPageGraphZoomsAndNeitherHasAxesOrFrame)
{
    YADSREditor& e = Make();
    constexpr uint32_t zoom = YGraphArea::ZoomX | YGraphArea::ZoomY;
    constexpr uint32_t marks = YGraphArea::BottomAxis | YGraphArea::LeftAxis | YGraphArea::FrameLines;
    EXPECT_EQ(e.PreviewEditor()->Area().flags & (zoom | marks), 0u);
    // One comparison covers two rules: both zoom bits are set and none of the axis or frame bits
    // is.
    EXPECT_EQ(e.CustomEditor()->Area().flags & (zoom | marks), zoom);
}

TEST_F(ADSREditorTest, ThePencilSwitchesThePageAndTheSelectorThePart)
{
    YADSREditor::SetDefaults(adsr);
    adsr.EnvelopeAttack.AddPointPair(0, 1);
    adsr.Update();
    YADSREditor& e = Make();
    EXPECT_TRUE(e.NormalPage()->IsVisible());
    EXPECT_FALSE(e.CustomPage()->IsVisible());

    ClickPencil();
    EXPECT_TRUE(adsr.CustomShape);
    EXPECT_TRUE(e.PencilButton()->IsSwitched());
    EXPECT_FALSE(e.NormalPage()->IsVisible());
    EXPECT_TRUE(e.CustomPage()->IsVisible());

    SelectPart(YADSREditor::PartAttack);
    // Comparing addresses proves that the graph edits the envelope inside adsr directly and not a
    // copy.
    EXPECT_EQ(&e.Graph().GetEnvelope(), &adsr.EnvelopeAttack);
    EXPECT_TRUE(e.Graph().flags & YGraph::Enabled);
    SelectPart(YADSREditor::PartRelease);
    EXPECT_EQ(&e.Graph().GetEnvelope(), &adsr.EnvelopeRelease);

    // Back to the preview: a copy of the resulting curve spanning x 0..1.
    SelectPart(YADSREditor::PartPreview);
    const YEnvelope& shown = e.Graph().GetEnvelope();
    // The preview must be a separate object with editing disabled, because its x values are
    // rescaled and must not flow back into the real curve.
    EXPECT_NE(&shown, &adsr.curve);
    EXPECT_FALSE(e.Graph().flags & YGraph::Enabled);
    ASSERT_EQ(shown.points.size(), adsr.curve.points.size());
    ASSERT_FALSE(shown.points.empty());
    EXPECT_DOUBLE_EQ(shown.xMax, 1.0);
    // Each x is divided by the curve's xMax, so a point at half of xMax would appear at 0.5.
    EXPECT_DOUBLE_EQ(shown.points.back().x, adsr.curve.points.back().x / adsr.curve.xMax);

    // The selector keeps its part while the pencil turns custom shape off.
    SelectPart(YADSREditor::PartAttack);
    ClickPencil();
    EXPECT_FALSE(adsr.CustomShape);
    EXPECT_TRUE(e.NormalPage()->IsVisible());
    EXPECT_EQ(e.PartSelector()->GetSelectedIndex(), YADSREditor::PartAttack);
    EXPECT_NE(&e.Graph().GetEnvelope(), &adsr.EnvelopeAttack);
}

TEST_F(ADSREditorTest, ASetOwnValueIsCopiedAndAnUnsetOneGivesTheDefaults)
{
    YADSR source;
    source.Attack = 1.5;
    source.Sustain = 0.75;
    source.timeScale = 48000;
    editor = new YADSREditor(&window, "own", YValueRef<YADSR>(source), true, true);
    // A different address with equal values shows that the editor holds its own copy, so later
    // edits leave source alone.
    EXPECT_NE(&editor->Edited(), &source);
    EXPECT_DOUBLE_EQ(editor->Edited().Attack, 1.5);
    EXPECT_DOUBLE_EQ(editor->Edited().Sustain, 0.75);
    // The time scale is copied too; 48000 differs from the 44100 that an unset value gets below.
    EXPECT_DOUBLE_EQ(editor->Edited().timeScale, 48000);
    delete editor;

    editor = new YADSREditor(&window, "own", YValueRef<YADSR>(), true, true);
    const YADSR& own = editor->Edited();
    EXPECT_DOUBLE_EQ(own.Attack, 0.01);
    EXPECT_DOUBLE_EQ(own.Decay, 0.01);
    EXPECT_DOUBLE_EQ(own.Release, 0.05);
    EXPECT_DOUBLE_EQ(own.Sustain, 0.5);
    EXPECT_DOUBLE_EQ(own.timeScale, 44100);
}
} // namespace
