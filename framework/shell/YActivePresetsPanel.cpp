/*
 * Builds and runs the reduced view of the plug-in window: a preset selector, meters, a picture and
 * a field of knobs and switches, beside an empty container meant for the full editor. Build
 * creates the fixed parts once, and ApplyView shows one of the two views according to
 * plugin.editMode, the flag behind both Edit buttons. FillFace rebuilds the knobs from the
 * plug-in's multiparameters whenever ApplyView shows the face. Knobs and switches carry the index
 * of their multiparameter as a property, through which OnKnob and OnSwitch find what to change.
 */
#include "framework/shell/YActivePresetsPanel.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YColorBox.h"
#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YLayoutSwitch.h"
#include "framework/controls/YPanel.h"
#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YXmlParser.h"
#include "framework/editors/YPeakMeterAxis.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include "framework/controls/YLayoutGrid.h"
#include "framework/graphics/YBitmap.h"
#include "framework/plugin/YParameterClasses.h"
#include "framework/shell/YMultiParameterValue.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YRotator.h"
#include "framework/widgets/YSelector.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YWidgetSupport.h"

namespace {

const char* const kMetersHelp =
    "<name>Meters panel</name> contains a powerful metering system for up to 8 surround channels. The meter always "
    "shows actual channels being processed, thus in M/S mode, it shows mono and stereo channels. Each of the meters "
    "contains a box with maximum value. Click on the box to reset the value. <p><value>In</value> shows an input "
    "peak meter. <p><value>Out</value> shows an output peak meter. It is recommended to keep the output below 0dB.";

} // namespace

YActivePresetsPanel::YActivePresetsPanel(YTarnwellAudioEffectPlugin& plugin, YWindow& editor)
    : plugin(plugin), editor(editor)
{
}

// The meter set is the plug-in's, but Build attached it to this panel's container, so the link is
// cut when the panel goes. This also runs when Build returned early and attached nothing.
YActivePresetsPanel::~YActivePresetsPanel()
{
    plugin.DetachMeters();
}

YPeakMeter::Item* YActivePresetsPanel::GetMeter(int32_t slot) const
{
    return plugin.GetMeters().GetItem(slot);
}

YControl* YActivePresetsPanel::Build()
{
    if (plugin.GetActivePresetList().empty())
        return nullptr;
    // Holds both views in one place; ApplyView gives them opposite visibility, so one of them
    // shows at a time.
    auto* views = new YLayoutSwitch(&editor);
    face = new YContainer(&editor, "ActivePresets");
    editorArea = new YContainer(&editor, "ActivePresetsEditor");
    views->AddControl(face);
    views->AddControl(editorArea);

    const YString edit = YTranslate(YString("Edit"));
    // This button and the one on the face are bound to plugin.editMode by address. Pressing either
    // changes the state that both show, which is why their handlers do no more than apply the
    // view.
    editCaptionButton = new YCaptionButton(YString("EditButton"), edit, YStdIconProcess, true,
                                           YValueRef<bool>::At(&plugin.editMode));
    editCaptionButton->OnClick.Connect(this, &YActivePresetsPanel::OnEditCaption);
    // Drawn in the alternative look, as the preset bar's last button.
    editCaptionButton->Set(YCaptionButton::GapBefore, true);
    editor.AddCaptionButton(editCaptionButton);

    auto* left = new YLayoutLeft(face);
    editButton = new YButton(face, "Edit", edit);
    editButton->SetIcon(YStdIconProcess);
    editButton->switchable = true;
    editButton->SetSwitchedVariable(YValueRef<bool>::At(&plugin.editMode));
    editButton->SetLayoutRatio(100, 0);
    editButton->OnButtonClick.Connect(this, &YActivePresetsPanel::OnEdit);
    left->AddControl(editButton);

    selector = new YSelector(face, "Selector", nullptr, false);
    selector->vertical = true;
    selector->framedSelection = true;
    selector->alwaysShaded = true;
    selector->SetFont(YStdFontBold);
    selector->SetLayoutRatio(0, 100);
    selector->SetMinimalClientSize(SelectorWidth, 0);
    for (const auto& entry : plugin.GetActivePresetList())
        selector->AddItem(entry.name);
    // The selector writes the chosen index straight into the plug-in, so OnEntrySelected can call
    // LoadActivePreset without passing one.
    selector->SetSelectedIndex(YValueRef<int32_t>::At(&plugin.currentActivePreset), false);
    selector->OnNotify.Connect(this, &YActivePresetsPanel::OnEntrySelected);
    left->AddControl(selector);

    new YLayoutOccupyBorder(face, Border, Border, Border, Border);

    meters = new YContainer(face, "Meters");
    meters->SetHelp(YString(kMetersHelp));
    meters->SetLayoutRatio(0, 100);
    new YLayoutOccupyBorder(meters, 0, 0, 0, MetersBottomBorder);
    (new YLayoutRight(face))->AddControl(meters);
    auto* strip = new YLayoutHorizontal(meters);
    // Items of the set are numbered: 0 is the input, 1 the output and 2 the gain reduction, which
    // is created only if the plug-in has one. GetMeter takes the same numbers.
    YPeakMeter::MeterSet& set = plugin.GetMeters();
    if (plugin.gainReduction) {
        // The axis and the bars get the same floor, so that the scale fits the bars beside it.
        strip->AddControl(YPeakMeter::CreateAxisdBLogarithmic(meters, false, false, ReductionFloorDb, 0));
        strip->AddControl(YPeakMeter::CreateGainReductionMeterLogarithmic(set, meters, 2, "R", ReductionFloorDb,
                                                                          ReductionColour));
        strip->AddControl(new YSpacer(meters, "Spacer", YPoint{SpacerSize, SpacerSize}));
    }
    strip->AddControl(YPeakMeter::CreateAxisdB(meters, false, false));
    strip->AddControl(YPeakMeter::CreatePeakMeter(set, meters, 0, "In"));
    strip->AddControl(new YStatic(meters, "spacer", YContent(YString(), 8), false));
    strip->AddControl(YPeakMeter::CreatePeakMeter(set, meters, 1, "Out"));
    // The second level axis is added only when the reduction meter and its own axis are absent.
    if (!plugin.gainReduction)
        strip->AddControl(YPeakMeter::CreateAxisdB(meters, true, false));
    // The items are in their slots before the set gets its panel.
    plugin.AttachMeters(*meters);

    picture = new YColorBox(face, "ImageBg");
    (new YLayoutLeft(face))->AddControl(picture);
    image = new YStatic(picture, "Image", YContent(YString(), 8));
    image->SetLayoutPlacement(0);
    picture->SetClientControl(image);

    knobs = new YContainer(face, "Editors");
    face->SetClientControl(knobs);
    // Fills the face as well when edit mode is off, so the picture, its image and the knobs
    // container have to exist by now.
    ApplyView();
    return editorArea;
}

void YActivePresetsPanel::ApplyView()
{
    // Build creates face and editorArea together, so this one test covers both. They are null
    // until then, and stay null when the preset list is empty.
    if (face == nullptr)
        return;
    editorArea->SetVisible(plugin.editMode);
    face->SetVisible(!plugin.editMode);
    if (!plugin.editMode)
        FillFace();
    // Build calls this too, possibly before the window has been placed, and then there is no
    // layout to update.
    if (editor.IsTreePlaced())
        editor.UpdateLayout();
}

// Deletes the controls in the knobs container and creates them again. The controls whose handlers
// lead here, the Edit buttons and the selector, live outside that container, so none of them is
// deleted while its own event is running.
void YActivePresetsPanel::FillFace()
{
    // Cleared before the children are deleted, so that GetFaceControl returns null for a
    // multiparameter no longer shown and not a pointer to a deleted control. This also holds for
    // the early return when nothing is shown.
    for (YControl*& control : faceControls)
        control = nullptr;
    knobs->DeleteLayouts();
    knobs->DeleteChildren(0);

    const YBitmap* bitmap = plugin.facePicture.get();
    const bool pictured = bitmap != nullptr && bitmap->Width() > 0 && bitmap->Height() > 0;
    // The cast relies on Build, which creates image as a YStatic.
    if (pictured)
        static_cast<YStatic*>(image)->SetContent(YContent(YString(), plugin.facePicture.get(), YContentData::ImageRight));
    picture->SetVisible(pictured);

    std::vector<int32_t> shown;
    for (int32_t i = 0; i < YMultiParameterCount; ++i) {
        const YString& name = plugin.multiParameters[i].name;
        if (!name.IsEmpty() && name.CharAt(0) != u'*')
            shown.push_back(i);
    }
    // The loop below opens a section whenever the group changes, so members of a group have to be
    // neighbours. The stable sort keeps them in index order within the group.
    std::stable_sort(shown.begin(), shown.end(), [this](int32_t a, int32_t b) {
        return YString::CompareRegion(plugin.multiParameters[a].group, 0, plugin.multiParameters[b].group, 0) < 0;
    });
    if (shown.empty())
        return;
    // Counted over the shown multiparameters of all groups together, so the sections have equal
    // column counts: 5 shown give ceil(2.24) = 3 columns, 10 give 4.
    const auto columns = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(shown.size()))));
    // Each section is a row of its own, one under the other.
    const auto addRow = [this](YControl* control) { (new YLayoutTop(knobs))->AddControl(control); };
    YControl* section = nullptr;
    YString group;
    for (int32_t i : shown) {
        YMultiParameter& multiParameter = plugin.multiParameters[i];
        // The variable group starts empty, so a first multiparameter without a group would compare
        // equal and open no section. The null test forces one.
        const bool first = section == nullptr;
        if (first || YString::CompareRegion(multiParameter.group, 0, group, 0) != 0) {
            group = multiParameter.group;
            if (group.IsEmpty()) {
                section = new YContainer(knobs, "Knobs");
            } else {
                if (!first)
                    addRow(new YSpacer(knobs, "spacer", YPoint{SpacerSize, SpacerSize}));
                section = new YPanel(knobs, YString("Group"), true);
                section->SetCaption(group, YCaptionSmall);
            }
            addRow(section);
            new YLayoutGrid(section, columns);
        }
        // Relies on the grid being the last layout added to the section. Adding another layout
        // after it would make this cast wrong.
        auto* grid = static_cast<YLayoutGrid*>(section->GetLayouts().back());
        YControl* control;
        if (multiParameter.mode != YMultiParameterMode::Normal) {
            auto* button = new YButton(section, YString("switch") + YString::FromInt64(i), multiParameter.name);
            button->switchable = true;
            button->SetSwitchedContent(multiParameter.name);
            // While switching, the button shows the side it is heading for; at rest it shows where
            // it stands. Position 0.2 with a direction above 0 shows on, while 0.2 at rest shows
            // off. A button in a mode other than Switch starts unpressed.
            button->SetSwitched(multiParameter.mode == YMultiParameterMode::Switch &&
                                (multiParameter.switching ? multiParameter.switchDirection > 0
                                                          : multiParameter.switchPosition >= 0.5));
            button->SetMinimalClientSize(SwitchWidth, SwitchHeight);
            button->OnButtonClick.Connect(this, &YActivePresetsPanel::OnSwitch);
            grid->AppendControl(button);
            control = button;
        } else {
            // The name above the knob.
            auto* column = new YContainer(section, YString("knob") + YString::FromInt64(i));
            auto* label = new YStatic(column, "Label", YContent(multiParameter.name, YWidgetLeftText), false);
            auto* knob = new YRotator(column, "value", new YMultiParameterValue(multiParameter), true);
            knob->SetEnabledPartner(label);
            knob->OnNotify.Connect(this, &YActivePresetsPanel::OnKnob);
            (new YLayoutTop(column))->AddControl(label);
            (new YLayoutTop(column))->AddControl(knob);
            grid->AppendControl(column);
            // The column is what goes into the grid, but the help, the index and GetFaceControl
            // refer to the knob inside it.
            control = knob;
        }
        // The user's own text: its "<" and "&" are no markup.
        control->SetHelp(YXmlEntities::Encode(multiParameter.info));
        // OnKnob and OnSwitch read this index back, with -1 as the result for a control that lacks
        // it.
        control->Properties().Set(YMultiParameterIndexTag, i);
        faceControls[i] = control;
    }
    // The new knobs take their type's sizes at the next placing.
    knobs->InvalidateSizes();
}

YControl* YActivePresetsPanel::GetFaceControl(int32_t multiParameter) const
{
    return multiParameter >= 0 && multiParameter < YMultiParameterCount ? faceControls[multiParameter] : nullptr;
}

void YActivePresetsPanel::OnKnob(const YOnNotifyParams& params)
{
    // The knob arrives in params.data. A null control, or an index that is missing or out of
    // range, ends the call before the array is touched.
    auto* control = reinterpret_cast<YControl*>(params.data);
    const auto index = control != nullptr ? static_cast<int32_t>(control->Properties().Get(YMultiParameterIndexTag, -1)) : -1;
    if (index < 0 || index >= YMultiParameterCount)
        return;
    // Apply takes the processing lock and reports the value to the host.
    plugin.multiParameters[index].Apply(true);
    plugin.UpdateMultiParameterNames();
}

void YActivePresetsPanel::OnSwitch(const YOnClickParams& params)
{
    const auto index =
        params.sender != nullptr ? static_cast<int32_t>(params.sender->Properties().Get(YMultiParameterIndexTag, -1)) : -1;
    if (index < 0 || index >= YMultiParameterCount)
        return;
    YMultiParameter& multiParameter = plugin.multiParameters[index];
    multiParameter.Press();
    // The values changed by Press are sent to the host here, when there is an adapter. OnKnob has
    // no such step, because Apply does the reporting there.
    if (multiParameter.valueAdapter != nullptr)
        multiParameter.valueAdapter->SendAllAutomation();
    plugin.UpdateMultiParameterNames();
}

void YActivePresetsPanel::OnEdit(const YOnClickParams&)
{
    ApplyView();
}

void YActivePresetsPanel::OnEditCaption(const YOnItemParams<YCaptionButton*>&)
{
    ApplyView();
}

void YActivePresetsPanel::OnEntrySelected(const YOnNotifyParams&)
{
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::LoadActivePreset", [&] {
        plugin.LoadActivePreset();
        // Cleared before ApplyView, so that the face is shown and filled from the multiparameters
        // as they are after the load.
        plugin.editMode = false;
        ApplyView();
        plugin.InvalidateEditor();
    });
}
