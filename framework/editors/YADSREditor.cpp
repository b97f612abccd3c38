/*
 * Edits one ADSR, either an outside one in place or the editor's own copy, through sliders, a
 * shape switch and a drawn envelope. The value objects hold pointers into the edited ADSR, so a
 * slider writes its field directly; the handlers then recompute the curve and call Refresh, which
 * rebinds the values and brings pages, sliders and graph into line with the ADSR. Both pages share
 * one graph object, which shows either a scaled copy of the curve or, for drawing, the attack or
 * release envelope itself. The constructor builds pages, selector and pencil before the first
 * Refresh, which dereferences them all.
 */
#include "framework/editors/YADSREditor.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YLayoutSwitch.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YTranslate.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/io/YEnumNames.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YSelector.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YTracker.h"

namespace
{
constexpr double TimeStep = 0.001;
constexpr double TimeLargeStep = 0.01;
constexpr double SustainStep = 0.0004;
constexpr double SustainLargeStep = 0.1;
constexpr double DefaultSampleRate = 44100;
constexpr int32_t GraphStretch = 100;
constexpr int32_t CompactColumns = 2;
constexpr int32_t WideColumns = 4;

const char* const SelectorHelp =
    "<name>Selector</name> lets you select current part of the custom envelope. <value>Preview</value> displays the "
    "resulting envelope. <value>Attack</value> lets you edit attack part of the envelope and <value>Release</value> "
    "lets you edit the release part.";
const char* const PencilHelp =
    "<name><img icon=pencil> button</name> enables custom shape mode, which lets you draw your own attack and release "
    "stages using the envelope system. Both parts are then automatically connected to form the resulting envelope.";
} // namespace

void YADSREditor::SetDefaults(YADSR& adsr)
{
    adsr.Delay = 0;
    adsr.Attack = 0.01;
    adsr.Hold = 0;
    adsr.Decay = 0.01;
    adsr.Release = 0.05;
    adsr.Sustain = 0.5;
    adsr.Smoothing = 0;
    adsr.AttackShape = 0;
    adsr.DecayShape = 0;
    adsr.ReleaseShape = 0;
    adsr.timeScale = DefaultSampleRate;
    adsr.CustomShape = false;
}

YADSREditor::YADSREditor(YControl* parent, const YString& identifier, const YValueRef<YADSR>& adsr, bool graphBeside,
                         bool compact, YControl* captionOwner)
    : YPanel(parent, identifier, true), edited(&own), delay(YValueRef<double>::At(&own.Delay), 0.0, MaximumTime),
      attack(YValueRef<double>::At(&own.Attack), 0.0, MaximumTime),
      hold(YValueRef<double>::At(&own.Hold), 0.0, MaximumTime),
      decay(YValueRef<double>::At(&own.Decay), 0.0, MaximumTime),
      release(YValueRef<double>::At(&own.Release), 0.0, MaximumTime),
      attackShape(YValueRef<double>::At(&own.AttackShape), -1.0, 1.0),
      decayShape(YValueRef<double>::At(&own.DecayShape), -1.0, 1.0),
      releaseShape(YValueRef<double>::At(&own.ReleaseShape), -1.0, 1.0),
      smoothing(YValueRef<double>::At(&own.Smoothing), 0.0, 1.0), sustain(YValueRef<double>::At(&own.Sustain), 0.0, 1.0)
{
    // Defaults go in first, so that own is complete when nothing is passed in, and whatever the
    // copy below leaves out, such as CustomShape, stays at its default.
    SetDefaults(own);
    if (!adsr.IsSelfContained())
        edited = adsr.target;
    else if (adsr.set)
    {
        // Only the stage values and the rate are taken over; the drawn attack and release
        // envelopes and CustomShape are not, so the own ADSR starts on the normal page.
        const YADSR& source = adsr.local;
        own.Delay = source.Delay;
        own.Attack = source.Attack;
        own.Hold = source.Hold;
        own.Decay = source.Decay;
        own.Release = source.Release;
        own.Sustain = source.Sustain;
        own.Smoothing = source.Smoothing;
        own.AttackShape = source.AttackShape;
        own.DecayShape = source.DecayShape;
        own.ReleaseShape = source.ReleaseShape;
        own.timeScale = source.timeScale;
    }
    own.Update();

    // The defaults a reset gesture restores.
    const struct
    {
        // These numbers repeat the ones in SetDefaults. Change both together, or a reset gives a
        // different envelope from a fresh editor.
        YValueDouble* value;
        double defaultNumber;
    } defaults[] = {{&delay, 0},         {&attack, 0.01},     {&hold, 0},         {&decay, 0.01},
                    {&release, 0.05},    {&attackShape, 0},   {&decayShape, 0},   {&releaseShape, 0},
                    {&smoothing, 0},     {&sustain, 0.5}};
    for (const auto& d : defaults)
        d.value->defaultNumber = d.defaultNumber;
    for (YValueDouble* time : {&delay, &attack, &hold, &decay, &release})
    {
        time->increment = TimeStep;
        time->largestStep = TimeLargeStep;
    }
    sustain.increment = SustainStep;
    sustain.largestStep = SustainLargeStep;
    if (!compact)
        SetMinimalClientSize(MinimalWidth, GetMinimalClientHeight());

    auto* pages = new YLayoutSwitch(this);
    normalPage = new YContainer(this, "EditorNormal");
    customPage = new YContainer(this, "EditorCustom");
    pages->AddControl(normalPage);
    pages->AddControl(customPage);
    BuildNormalPage(graphBeside, compact);
    BuildCustomPage();
    // Refresh sets Enabled again, and only while the attack or release part is on show.
    graph.flags &= ~YGraph::Enabled;

    pencil = new YCaptionButton(YString("CustomShape"), YString(), YParseStdIcon("pencil"), true,
                                YValueRef<bool>::At(&customPressed));
    pencil->help = YTranslate(PencilHelp);
    pencil->OnClick.Connect(this, &YADSREditor::OnPencilClicked);
    (captionOwner != nullptr ? captionOwner : this)->AddCaptionButton(pencil);
    Refresh();
}

// Members are destroyed before the YPanel base, so children left to live longer would point at
// dead value objects and a dead graph.
YADSREditor::~YADSREditor()
{
    // The sliders, children, use the editor's values while they go.
    DeleteChildren(0);
}

// The normal and the custom page each get an editor from here, but both draw the same graph
// member, so whatever Refresh puts into it serves whichever page is visible.
YGraphEditor* YADSREditor::NewGraphEditor(YControl& page, bool zoomers)
{
    auto* editor = new YGraphEditor(&page, "envelope");
    // No axes and no frame on either; only the drawing page zooms.
    editor->Area().flags &= ~(YGraphArea::BottomAxis | YGraphArea::LeftAxis | YGraphArea::FrameLines);
    if (!zoomers)
        editor->Area().flags &= ~(YGraphArea::ZoomX | YGraphArea::ZoomY);
    editor->SetLayoutRatio(editor->GetLayoutRatioX(), GraphStretch);
    editor->SetMinimalClientSize(GraphMinimalWidth, editor->GetMinimalClientHeight());
    editor->SetControlType(YControlTypeNoBackground);
    editor->AddGraph(&graph, true);
    return editor;
}

YTracker* YADSREditor::AddSlider(YControl& page, const char* id, const YString& label, YValueDouble& value,
                                 bool fourthPower, bool boldLabel)
{
    // With fourthPower the tracker works on a scaled view of the value, giving short times more of
    // the travel: half way means 0.5⁴ = 0.0625 of the range, or 0.625 s out of 10 s.
    YValue* shown = &value;
    if (fourthPower)
        shown = new YValueScalePower<4>(&value, 0);
    auto* slider = new YTracker(&page, YString(id), shown, fourthPower);
    YStatic* labelControl = YAddLabeledControl(page, YContent(label), *slider);
    if (boldLabel)
        labelControl->SetFont(YStdFontBold);
    slider->OnNotify.Connect(this, &YADSREditor::OnValueChanged);
    // This list gathers the sliders of both pages, so that Refresh can update two sliders that
    // share one value, as attack and release do.
    sliders.push_back(slider);
    return slider;
}

void YADSREditor::BuildNormalPage(bool graphBeside, bool compact)
{
    auto* grid = new YContainer(normalPage, "Sliders");
    auto* cells = new YLayoutGrid(grid, compact ? CompactColumns : WideColumns, 0);
    const auto shapeLabel = [&](const char* full) { return YTranslate(compact ? full : "Shape"); };
    // A slider and its label fill two cells. In the four-column grid, skipping two after a stage
    // without a shape slider ends its row, so Attack and Attack shape start the next one together.
    // The two-column grid needs no gap.
    const auto gap = [&] {
        if (!compact)
            cells->SkipCells(2);
    };
    // The order of these calls sets the place in the grid, while stageSliders is indexed by Stage;
    // the two differ, as Sustain comes before Release here but after it in the enum.
    stageSliders[Delay] = AddSlider(*grid, "Delay", YTranslate("Delay"), delay, true, false);
    gap();
    stageSliders[Attack] = AddSlider(*grid, "Attack", YTranslate("Attack"), attack, true, true);
    stageSliders[AttackShape] = AddSlider(*grid, "AttackShape", shapeLabel("Attack shape"), attackShape, false, false);
    stageSliders[Hold] = AddSlider(*grid, "Hold", YTranslate("Hold"), hold, true, false);
    gap();
    stageSliders[Decay] = AddSlider(*grid, "Decay", YTranslate("Decay"), decay, true, true);
    stageSliders[DecayShape] = AddSlider(*grid, "DecayShape", shapeLabel("Decay shape"), decayShape, false, false);
    stageSliders[Sustain] = AddSlider(*grid, "Sustain", YTranslate("Sustain"), sustain, false, true);
    gap();
    stageSliders[Release] = AddSlider(*grid, "Release", YTranslate("Release"), release, true, true);
    stageSliders[ReleaseShape] =
        AddSlider(*grid, "ReleaseShape", shapeLabel("Release shape"), releaseShape, false, false);
    stageSliders[Smoothing] = AddSlider(*grid, "Smoothing", YTranslate("Smoothing"), smoothing, false, false);

    graphEditors[0] = NewGraphEditor(*normalPage, false);
    if (graphBeside)
    {
        (new YLayoutRight(normalPage))->AddControl(graphEditors[0]);
        normalPage->SetClientControl(grid);
    }
    else
    {
        (new YLayoutTop(normalPage))->AddControl(grid);
        normalPage->SetClientControl(graphEditors[0]);
    }
}

void YADSREditor::BuildCustomPage()
{
    selector = new YSelector(customPage, "Selector", nullptr, false);
    // The item order has to match PartPreview, PartAttack and PartRelease (0, 1, 2), because
    // Refresh compares the selected index with them.
    for (const char* item : {"Preview", "Attack", "Release"})
        selector->AddItem(YTranslate(item));
    selector->SetSelectedIndex(PartPreview, false);
    selector->SetHelp(YTranslate(SelectorHelp));
    // Connected after the initial selection: the handler reads pencil, which the constructor
    // creates only after this page is built.
    selector->OnNotify.Connect(this, &YADSREditor::OnPartSelected);
    (new YLayoutTop(customPage))->AddControl(selector);

    auto* grid = new YContainer(customPage, "Sliders");
    new YLayoutGrid(grid, CompactColumns, 0);
    // These two edit the same attack and release values as the normal page. They are not entered
    // in stageSliders, so Slider() keeps returning the normal page's ones.
    AddSlider(*grid, "Attack", YTranslate("Attack"), attack, true, false);
    AddSlider(*grid, "Release", YTranslate("Release"), release, true, false);
    (new YLayoutTop(customPage))->AddControl(grid);

    graphEditors[1] = NewGraphEditor(*customPage, true);
    customPage->SetClientControl(graphEditors[1]);
}

// Points the ten value objects at the fields of the edited ADSR. The constructor's initializers
// aim them at own, so without this the sliders would not reach an outside ADSR.
void YADSREditor::BindValues()
{
    YADSR& a = *edited;
    // Both arrays follow the Stage order and must change together: index 6, for example, pairs
    // Release with release. A stage added to the enum but not here would leave null pointers that
    // the loop dereferences.
    double* const fields[StageCount] = {&a.Delay, &a.Attack, &a.AttackShape, &a.Hold, &a.Decay,
                                        &a.DecayShape, &a.Release, &a.ReleaseShape, &a.Sustain, &a.Smoothing};
    YValueDouble* const values[StageCount] = {&delay, &attack, &attackShape, &hold, &decay,
                                              &decayShape, &release, &releaseShape, &sustain, &smoothing};
    for (int32_t i = 0; i < StageCount; ++i)
        values[i]->value = YValueRef<double>::At(fields[i]);
}

void YADSREditor::OnPlaced()
{
    BindValues();
    YPanel::OnPlaced();
    Refresh();
}

void YADSREditor::Refresh()
{
    BindValues();
    Invalidate();
    const bool custom = edited->CustomShape;
    customPressed = custom;
    pencil->StoreSwitched(custom);
    normalPage->SetVisible(!custom);
    customPage->SetVisible(custom);
    for (YTracker* slider : sliders)
        slider->Refresh();

    // The selection counts only in custom mode. Outside it the preview is shown whatever the
    // selector says, and the choice is still there when custom mode returns.
    const int32_t part = selector->GetSelectedIndex();
    if (custom && (part == PartAttack || part == PartRelease))
    {
        // The graph works on the ADSR's own envelope here, not on a copy, so it is also given the
        // ADSR's lock.
        graph.SetPoints(part == PartAttack ? &edited->EnvelopeAttack : &edited->EnvelopeRelease, false);
        graph.flags |= YGraph::Enabled;
        graph.lock = &edited->Lock();
    }
    else if (part == PartPreview || !custom)
    {
        // Detach from the ADSR before filling the graph: the envelope fetched below is
        // overwritten, and that must not hit an attack or release part set by an earlier Refresh.
        graph.flags &= ~YGraph::Enabled;
        graph.lock = nullptr;
        graph.ResetPoints();
        YEnvelope& shown = graph.GetEnvelope();
        {
            // The lock covers just the copy; the scaling below touches only the graph's envelope.
            YScopedLock hold(&edited->Lock());
            shown = edited->curve;
        }
        // Scales the curve to end at x = 1, so its total length does not matter to the view: with
        // xMax 4, a point at 1 moves to 0.25. A zero span skips the division and still gets the
        // range end 1.
        const double span = shown.xMax;
        if (span != 0)
        {
            for (YEnvelopePoint& point : shown.points)
                point.x /= span;
            shown.xMin /= span;
        }
        shown.xMax = 1;
    }
    YGraphEditor* visible = graphEditors[custom ? 1 : 0];
    visible->ApplyView();
    visible->Invalidate();
}

void YADSREditor::OnValueChanged(const YOnNotifyParams&)
{
    Notify();
    // Update has to come before Refresh, which copies the recomputed curve into the preview.
    edited->Update();
    Refresh();
}

void YADSREditor::OnPencilClicked(const YOnItemParams<YCaptionButton*>&)
{
    OnCustomShapeChanged();
}

void YADSREditor::OnPartSelected(const YOnNotifyParams&)
{
    OnCustomShapeChanged();
}

// Shared by the pencil and the part selector. The flag is read from the pencil, so picking another
// part writes the same flag again and the visible effect comes from Refresh.
void YADSREditor::OnCustomShapeChanged()
{
    {
        // Released before Notify and Refresh, so listeners do not run under it and Refresh can
        // take the same lock for its copy.
        YScopedLock hold(&edited->Lock());
        edited->CustomShape = pencil->IsSwitched();
        edited->Update();
    }
    Notify();
    Refresh();
    // Refresh may have swapped the visible page, so the layout is redone after it.
    UpdateLayout();
}
