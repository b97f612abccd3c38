// The simplified face of a product that ships a list of active presets
// ("<product>presets.active"): the list as a vertical selector, a picture,
// the level meters and the knob panel, with an "Edit" switch (in the face
// and in the caption) that swaps the face for the full editor and back.
#pragma once

#include "framework/core/YEventTarget.h"
#include "framework/core/YEvent.h"
#include "framework/controls/YControl.h"
#include "framework/editors/YPeakMeter.h"
#include "framework/plugin/YMIDIController.h"

#include <cstdint>

class YButton;
class YCaptionButton;
class YSelector;
class YTarnwellAudioEffectPlugin;
class YWindow;

class YActivePresetsPanel : public YEventTarget
{
public:
    static constexpr int32_t SelectorWidth = 100;
    static constexpr int32_t Border = 10;
    static constexpr int32_t MetersBottomBorder = 4;
    static constexpr int32_t SpacerSize = 8;
    static constexpr int32_t SwitchWidth = 120;
    static constexpr int32_t SwitchHeight = 80;
    static constexpr double ReductionFloorDb = -20;
    // The style colour of the gain-reduction bars ("shape").
    static constexpr int32_t ReductionColour = 1;

    YActivePresetsPanel(YTarnwellAudioEffectPlugin& plugin, YWindow& editor);
    ~YActivePresetsPanel() override;
    YActivePresetsPanel(const YActivePresetsPanel&) = delete;
    YActivePresetsPanel& operator=(const YActivePresetsPanel&) = delete;

    // Builds the face when the plug-in's list has entries: returns the
    // container that receives the full editor, or null (nothing built).
    YControl* Build();

    // Both Edit buttons: the flag they share has already changed.
    void OnEdit(const YOnClickParams& params);
    void OnEditCaption(const YOnItemParams<YCaptionButton*>& params);
    // An entry of the selector was chosen: its settings become the live
    // ones and the face stays.
    void OnEntrySelected(const YOnNotifyParams& params);
    // Shows the face or the full editor as the Edit flag says; the face is
    // filled anew each time it shows.
    void ApplyView();
    // The picture and the knob panel: a knob with a label for every named
    // multiparameter in mode Normal, a switch button for the others, sorted
    // and framed by group, in rows of ceil(sqrt(count)). Names starting with
    // "*" stay off the face.
    void FillFace();
    void OnKnob(const YOnNotifyParams& params);
    void OnSwitch(const YOnClickParams& params);
    // The knob (mode Normal) or switch button of a multiparameter; null
    // while the face does not show it.
    YControl* GetFaceControl(int32_t multiParameter) const;

    YControl* GetFace() const { return face; }
    YControl* GetEditorArea() const { return editorArea; }
    YSelector* GetSelector() const { return selector; }
    YControl* GetMeters() const { return meters; }
    YControl* GetKnobs() const { return knobs; }
    YControl* GetPicture() const { return picture; }
    YPeakMeter::Item* GetMeter(int32_t slot) const;
    YCaptionButton* GetEditCaptionButton() const { return editCaptionButton; }

private:
    YTarnwellAudioEffectPlugin& plugin;
    YWindow& editor;
    YControl* face = nullptr;
    YControl* editorArea = nullptr;
    YSelector* selector = nullptr;
    YButton* editButton = nullptr;
    YCaptionButton* editCaptionButton = nullptr;
    YControl* meters = nullptr;
    YControl* knobs = nullptr;
    YControl* picture = nullptr;
    YControl* image = nullptr;
    YControl* faceControls[YMultiParameterCount] = {};
};
