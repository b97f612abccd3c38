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
#include "framework/editors/YPeakMeterAxis.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YSelector.h"
#include "framework/widgets/YStatic.h"

namespace {

constexpr int32_t IconProcess = 38;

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
    auto* views = new YLayoutSwitch(&editor);
    face = new YContainer(&editor, "ActivePresets");
    editorArea = new YContainer(&editor, "ActivePresetsEditor");
    views->AddControl(face);
    views->AddControl(editorArea);

    const YString edit = YTranslate(YString("Edit"));
    editCaptionButton = new YCaptionButton(YString("EditButton"), edit, IconProcess, true,
                                           YValueRef<bool>::At(&plugin.editMode));
    editCaptionButton->OnClick.Connect(this, &YActivePresetsPanel::OnEditCaption);
    editor.AddCaptionButton(editCaptionButton);

    auto* left = new YLayoutLeft(face);
    editButton = new YButton(face, "Edit", edit);
    editButton->SetIcon(IconProcess);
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
    YPeakMeter::MeterSet& set = plugin.GetMeters();
    if (plugin.gainReduction) {
        strip->AddControl(YPeakMeter::CreateAxisdBLogarithmic(meters, false, false, ReductionFloorDb, 0));
        strip->AddControl(YPeakMeter::CreateGainReductionMeterLogarithmic(set, meters, 2, "R", ReductionFloorDb,
                                                                          ReductionColour));
        strip->AddControl(new YSpacer(meters, "Spacer", YPoint{SpacerSize, SpacerSize}));
    }
    strip->AddControl(YPeakMeter::CreateAxisdB(meters, false, false));
    strip->AddControl(YPeakMeter::CreatePeakMeter(set, meters, 0, "In"));
    strip->AddControl(new YStatic(meters, "spacer", YContent(YString(), 8), false));
    strip->AddControl(YPeakMeter::CreatePeakMeter(set, meters, 1, "Out"));
    if (!plugin.gainReduction)
        strip->AddControl(YPeakMeter::CreateAxisdB(meters, true, false));
    // The items are in their slots before the set gets its panel.
    plugin.AttachMeters(*meters);

    auto* picture = new YColorBox(face, "ImageBg");
    (new YLayoutLeft(face))->AddControl(picture);
    auto* image = new YStatic(picture, "Image", YContent(YString(), 8));
    image->SetLayoutPlacement(0);
    picture->SetClientControl(image);

    knobs = new YContainer(face, "Editors");
    face->SetClientControl(knobs);
    ApplyView();
    return editorArea;
}

void YActivePresetsPanel::ApplyView()
{
    if (face == nullptr)
        return;
    editorArea->SetVisible(plugin.editMode);
    face->SetVisible(!plugin.editMode);
    if (editor.IsTreePlaced())
        editor.UpdateLayout();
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
        plugin.editMode = false;
        ApplyView();
        plugin.InvalidateEditor();
    });
}
