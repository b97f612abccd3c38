#include "framework/editors/YSignalGeneratorEditor.h"
#include "framework/graphics/YControlInvalidator.h"
#include "framework/widgets/YPiano.h"
#include "plugins/tessari/TessariAudioEffectPlugin.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using T = TessariAudioEffectPlugin;
using E = YSystemEvent;

class TessariEditorTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        effect = std::make_unique<T>();
        effect->SetFormat(1, 48000);
        effect->Update();
        window.SetSizeX(500);
        window.SetSizeY(300);
        // The controls' own sizes count, as in the editor frame.
        window.SetFlag(YControl::FlagAutoMinimalSize, true);
    }
    void TearDown() override
    {
        effect->DestroyEditor(areas);
        window.DeleteChildren(0);
        effect.reset();
        WidgetTest::TearDown();
    }
    void Open()
    {
        effect->CreateEditor(areas);
        window.PlaceTree();
    }
    // A press in the upper part of a key, counted from the first octave.
    void PressKey(int32_t key)
    {
        YPiano& piano = *effect->Piano();
        const int32_t x = piano.GetWindowX() + piano.GetClientRect().left - piano.GetScrollPosition() +
                          key / 12 * YPiano::OctaveWidth + (key % 12 == 0 ? 0 : YPiano::UpperEdges[key % 12 - 1] + 1);
        const int32_t y = piano.GetWindowY() + piano.GetClientRect().top + 1;
        window.DispatchEvent(WidgetMouse(E::LeftButtonDown, x, y));
        window.DispatchEvent(WidgetMouse(E::LeftButtonUp, x, y));
        windows->ProcessEvents();
    }
    std::unique_ptr<T> effect;
    // The user area and the side area that opening the editor hands over.
    YControl* areas[2] = {&window, nullptr};
};

TEST_F(TessariEditorTest, TheEditorHasTheSignalGraphAboveThePiano)
{
    Open();
    auto* graph = static_cast<YSignalGeneratorEditor*>(effect->SignalGraph());
    ASSERT_NE(graph, nullptr);
    YPiano* piano = effect->Piano();
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(Text(graph->GetID()), "signaleditor");
    EXPECT_EQ(Text(piano->GetID()), "piano");
    EXPECT_EQ(&graph->Generator(), &effect->Generator());
    // The graph takes the height the piano leaves; the piano keeps its own.
    EXPECT_LT(graph->GetWindowY(), piano->GetWindowY());
    EXPECT_EQ(piano->GetLayoutRatioY(), 0);
    EXPECT_EQ(piano->GetCurrentHeight(), YPiano::ContentHeight);
    EXPECT_GT(graph->GetCurrentHeight(), piano->GetCurrentHeight());
    EXPECT_EQ(piano->GetSelectedKey(), T::DefaultNote);
    EXPECT_EQ(piano->GetScrollPosition(), 200);
}

TEST_F(TessariEditorTest, APianoClickPlaysTheKeyAndANoteOnShowsOnThePiano)
{
    Open();
    const double before = effect->Increment(0);
    PressKey(57); // A3, 220 Hz
    EXPECT_EQ(effect->Note(), 57);
    EXPECT_NEAR(effect->Increment(0) * 48000, 220.0, 1e-9);
    EXPECT_NE(effect->Increment(0), before);

    // A MIDI note-on changes the note and asks for a repaint of the piano.
    effect->MIDIProcessor().ProcessNote(0, 0, 0, 60, 1.0, 1);
    EXPECT_EQ(effect->Piano()->GetSelectedKey(), 60);
    EXPECT_NEAR(effect->Increment(0) * 48000, 440.0 * std::exp2(-9 / 12.0), 1e-9);
}

TEST_F(TessariEditorTest, AfterClosingTheEditorNotesStillPlay)
{
    Open();
    effect->DestroyEditor(areas);
    EXPECT_EQ(effect->Piano(), nullptr);
    EXPECT_EQ(effect->SignalGraph(), nullptr);
    window.DeleteChildren(0);
    effect->MIDIProcessor().ProcessNote(0, 0, 0, 69, 1.0, 1);
    EXPECT_EQ(effect->Note(), 69);
    EXPECT_NEAR(effect->Increment(0) * 48000, 440.0, 1e-9);
}
} // namespace
