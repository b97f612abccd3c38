// The compressor's panel: the side-chain panel, the shape editor with the
// computed curve, the custom shape and the detector levels, and below it
// the dB axis, the output level meter and the gain-reduction meter.
#include "plugins/kelvora/KelvoraAudioEffectPlugin.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YTranslate.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/editors/YPeakMeterAxis.h"
#include "framework/effects/YEffectEditor.h"
#include "framework/io/YValueUnits.h"
#include "framework/plugin/YPluginCallRecord.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YTracker.h"

namespace {

// Height of each meter bar before scaling. BuildEditor multiplies it by the graph area's margin
// scale, so a scale of 1.5 gives bars 12 high.
constexpr int32_t kMeterHeight = 8;

constexpr const char* kSideChainHelp =
    "<name>Side-chain panel</name> provides filtering original signal for RMS detection. It is useful when you "
    "want to remove high volume peaks of some frequency content. For example de-essing typically reduces \"s\" "
    "sound contained in about 2.5kHz and above, which is often far louder than the rest of recorded voice signal. "
    "Note that since filtered signal is typically lower in amplitude, volume maximization is not recommended, since "
    "it may increase the volume much more than necessary.";
constexpr const char* kGraphHelp = "<name>Signal graph</name> defines the compession envelope. ";

// The side-chain controls' edits reach the effect's change handler.
class SideChainEvents : public YEventTarget
{
public:
    // Only a reference is kept, so the effect has to outlive the panel that owns this object.
    // Neither handler reads its event arguments, because the controls are bound to the effect's
    // fields directly.
    explicit SideChainEvents(KelvoraAudioEffectPlugin& effect) : effect(effect) {}
    void OnButton(const YOnItemParams<YCaptionButton*>&) { effect.OnEditorChange(); }
    void OnTracker(const YOnNotifyParams&) { effect.OnEditorChange(); }

private:
    KelvoraAudioEffectPlugin& effect;
};

// The events' target lives as long as the panel that raises them.
class SideChainPanel : public YPanel
{
public:
    SideChainPanel(YControl* parent, KelvoraAudioEffectPlugin& effect)
        : YPanel(parent, "sidechain", true), events(effect)
    {
    }
    // BuildEditor connects the buttons and sliders to this member by address, so it must stay in
    // place while they can still raise events.
    SideChainEvents events;
};

// The meters' margins take the shape editor's graph columns at every
// measuring and placing, so that the dB axis, the bars and the graph's grid
// share one mapping whatever the style's zoomer and margins.
class GraphColumns : public YLayoutOccupyBorder
{
public:
    // The shape editor is held by reference and asked again on every layout pass, so it must exist
    // before this layout and stay alive as long as the layout can run.
    GraphColumns(YControl* owner, YGraphEditor& editor) : YLayoutOccupyBorder(owner), editor(editor) {}
    YRect Place(YControl* owner, const YRect& rect) override
    {
        Follow();
        return YLayoutOccupyBorder::Place(owner, rect);
    }
    void AccumulateSize(YControl* owner, SizeAccumulator& sizes, const SizeComputer& computer) override
    {
        Follow();
        YLayoutOccupyBorder::AccumulateSize(owner, sizes, computer);
    }

private:
    void Follow()
    {
        // The area is copied, so setting the scale on the probe leaves the editor's own area
        // untouched. The scale must be set before LeftMargin is read, since the probe would
        // otherwise carry whatever scale the area last had.
        YGraphArea probe = editor.Area();
        probe.marginScale = editor.MarginScale();
        SetMargins(probe.LeftMargin(), 0, editor.GraphRightInset(), 0);
    }
    YGraphEditor& editor;
};

} // namespace

// Called after a control of the panel has changed a setting. The lock covers only the reserving of
// the shape and is released before the host is called and before Update, which takes the lock
// itself.
void KelvoraAudioEffectPlugin::OnEditorChange()
{
    {
        auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
        ReserveShape(shape);
    }
    YPluginCallRecord record;
    CallHost(YPluginHostCall::Call1, &record);
    Update();
}

void KelvoraAudioEffectPlugin::CreateEditor(void* areas)
{
    if (YControl* parent = YEditorParent(areas))
        BuildEditor(*parent);
}

void KelvoraAudioEffectPlugin::DestroyEditor(void*)
{
    // Process and Skip feed the meters while an editor is set, so both pointers are cleared under
    // the lock. The graphs and bar ranges are members of the effect and remain for the next
    // opening.
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    editor = nullptr;
    graphEditor = nullptr;
}

void KelvoraAudioEffectPlugin::BuildEditor(YControl& parent)
{
    auto* panel = new SideChainPanel(&parent, *this);
    panel->SetCaption(YTranslate(YString("Side-chain")), 1);
    panel->SetFlag(YControl::FlagCollapsable, true);
    panel->SetHelp(YString(kSideChainHelp));
    (new YLayoutTop(&parent))->AddControl(panel);
    auto* enable = new YCaptionButton("enabled", YString(), YStdIconEnable, true, YValueRef<bool>::At(&sideChainEnable));
    enable->help = "<name><img icon=enable> button</name> enables or disables the side-chain.";
    enable->OnClick.Connect(&panel->events, &SideChainEvents::OnButton);
    panel->AddCaptionButton(enable);
    auto* play = new YCaptionButton("SideChainPlay", YString(), YStdIconPlay, true, YValueRef<bool>::At(&sideChainPlay));
    play->help = "<name><img icon=play> button</name> toggles playback of the filtered signal instead of real "
                 "effect output.";
    play->OnClick.Connect(&panel->events, &SideChainEvents::OnButton);
    panel->AddCaptionButton(play);
    new YLayoutGrid(panel, 2, 0);
    struct Slider
    {
        const char* id;
        const char* label;
        double* frequency;
    };
    // The high-pass slider edits the lower frequency and the low-pass slider the upper one, so
    // together they bound the band that reaches the detector.
    for (const Slider& s : {Slider{"highpass", "High-pass", &sideChainMinFrequency},
                            Slider{"lowpass", "Low-pass", &sideChainMaxFrequency}}) {
        auto* value = new YValueFrequency(YValueRef<double>::At(s.frequency), SideChainLowest, SideChainHighest);
        // Each default is the outer end of the range: 20 Hz for the high-pass and 20000 Hz for the
        // low-pass. The slider is recognised by the address of its field, not by its id.
        value->defaultNumber = s.frequency == &sideChainMinFrequency ? SideChainLowest : SideChainHighest;
        auto* tracker = new YTracker(panel, s.id, value, true);
        YAddLabeledControl(*panel, YContent(YTranslate(YString(s.label))), *tracker);
        tracker->OnNotify.Connect(&panel->events, &SideChainEvents::OnTracker);
    }
    // The panel opens folded when the side chain is off. This is decided once, while the panel is
    // built.
    panel->SetCollapsed(!sideChainEnable);

    // Below the shape editor, aligned with its graph rectangle: the dB
    // axis, the output level and the gain reduction.
    auto* meters = new YContainer(&parent, "meters");
    (new YLayoutBottom(&parent))->AddControl(meters);
    // The meters container is docked at the bottom before this call, but its GraphColumns layout
    // can only be made afterwards because it needs the finished editor.
    YGraphEditor* shapeEditor = YAddShapeEditor(parent, axis, &YSquaredVolumeText, kGraphHelp);
    // The dB axis below carries the labels of the horizontal axis.
    YGraphArea& area = shapeEditor->Area();
    area.flags &= ~YGraphArea::BottomAxis;
    area.marginScale = shapeEditor->MarginScale();
    new GraphColumns(meters, *shapeEditor);
    auto* axisControl = new YStaticAxis(meters, "dBaxis", &axis);
    auto* output = new YBarMeter(meters, "output");
    auto* reduction = new YBarMeter(meters, "gainreduction");
    // Adding 0.5 before the truncating cast rounds to the nearest whole number: a scale of 1.2
    // gives 9.6, which becomes 10.
    const int32_t meterHeight = static_cast<int32_t>(kMeterHeight * area.marginScale + 0.5);
    output->SetMinimalClientSize(0, meterHeight);
    reduction->SetMinimalClientSize(0, meterHeight);
    output->AddRange(&outputBar);
    output->AddRange(&outputMarker);
    reduction->AddRange(&reductionBar);
    // The casts give the braced list a single element type, which the loop needs. The list order
    // is the docking order: axis, output level, gain reduction.
    for (YControl* c : {static_cast<YControl*>(axisControl), static_cast<YControl*>(output),
                        static_cast<YControl*>(reduction)})
        (new YLayoutTop(meters))->AddControl(c);

    shapeEditor->AddGraph(&functionGraph);
    shapeEditor->AddGraph(&shapeGraph);
    shapeEditor->AddGraph(&levelGraph);

    // The output bar has its start fixed at 0 and the reduction bar its end fixed at 1, so the
    // first grows from the left edge of the range and the second back from the right.
    // Meters::reductionStart begins just above 1, which is past that fixed end.
    outputBar.ownFrom = 0.0;
    reductionBar.ownTo = 1.0;
    {
        auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
        shapeGraph.lock = GetLockPointer();
        graphEditor = shapeEditor;
    }
    // SetEditor comes after the graphs are attached and graphEditor is stored, because from here
    // on Process and Skip feed the meters. Update runs last so that its editor work, such as
    // redrawing the shape from the computed curve, finds the complete panel.
    SetEditor(shapeEditor);
    Update();
}
