// The simplified face of a product that ships a list of active presets
// ("<product>presets.active"): the list as a vertical selector, a picture,
// the level meters and the knob panel, with an "Edit" switch (in the face
// and in the caption) that swaps the face for the full editor and back.
#pragma once

#include "framework/core/YEventTarget.h"
#include "framework/core/YEvent.h"
#include "framework/controls/YControl.h"
#include "framework/editors/YPeakMeter.h"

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
    // Shows the face or the full editor as the Edit flag says.
    void ApplyView();

    YControl* GetFace() const { return face; }
    YControl* GetEditorArea() const { return editorArea; }
    YSelector* GetSelector() const { return selector; }
    YControl* GetMeters() const { return meters; }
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
};
