#pragma once

#include "framework/controls/YWindow.h"
#include "framework/editors/YSpectralAnalyzerEditor.h"
#include "framework/io/YValue.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class YButton;
class YCheckBox;
class YContainer;
class YColorMapEditor;
class YControlValue;
class YEnvelopeEditorControl;
class YTabSet;
struct YSpectralCurveSettings;

// The analyser's settings window ("AnalyzerSettings", "Analyzer settings"):
// in the full form a row of Enable, Freeze and Normalize toggles and the
// Averaging and Smoothness trackers; always the Opacity tracker and the
// tabs "Settings" (basic settings, the appearance of the four processor
// kinds and of the comparison, the sonogram's colour map and opacity) and
// "Prefilter" (its depth and curve, with named presets under
// "YSpectralAnalyzerPrefilter"). Every control writes its setting at once
// and then runs its reaction on the graph editor.
class YSpectralAnalyzerSettingsWindow : public YWindow
{
public:
    static constexpr char PrefilterPresetKey[] = "YSpectralAnalyzerPrefilter";
    static constexpr int32_t Width = 300;

    YSpectralAnalyzerSettingsWindow(YSpectralAnalyzerGraphEditor& editor, bool full);
    ~YSpectralAnalyzerSettingsWindow() override;

    // Takes the owner's style and sits over it.
    void Prepare(YControl& owner);

    // The processor groups (kinds 0 ... 3) and the comparison group (4) are
    // active only while their switch is on; the layout follows.
    void RefreshGroupStates();

    // A control of the window by identifier (the first in tree order), or null.
    YControl* Find(const char* identifier) const;
    YTabSet* Tabs() const { return mTabs; }
    YColorMapEditor* ColourMap() const { return mColours; }
    YEnvelopeEditorControl* Prefilter() const { return mPrefilter; }

private:
    using Reaction = YSpectralAnalyzerGraphEditor::Reaction;
    // What a control changes and what runs after it.
    struct Binding
    {
        YControl* control = nullptr;
        bool* setting = nullptr;  // check boxes: the bool their state goes to
        int8_t state = 0;
        Reaction reaction = Reaction::None;
        bool groupStates = true;
    };

    Binding& Bind(YControl& control, Reaction reaction, bool groupStates = true);
    YButton* Toggle(YControl& parent, const char* identifier, const char* caption, bool& setting, Reaction reaction,
                    const char* help);
    YCheckBox* Check(YControl& parent, const char* identifier, const char* caption, bool& setting, Reaction reaction,
                     const char* help);
    YControlValue* Tracker(YControl& parent, const char* identifier, const char* caption, YValue* value,
                           Reaction reaction, const char* help);
    YControlValue* Switcher(YControl& parent, const char* identifier, const char* caption, YValue* value,
                            Reaction reaction, const char* help);
    template <class Value, class... Arguments>
    Value* Own(Arguments&&... arguments);
    YValue* Adopt(YValue* value);
    // A group's Enable toggle over its captioned panel of check boxes and
    // colour button; the panel is what the switch activates.
    YContainer* Group(YControl& parent, int32_t index, const char* caption, YSpectralCurveSettings& curve,
                      bool& enabled);
    void BuildSettingsTab(YControl& page);
    void BuildPrefilterTab(YControl& page);
    void React(Reaction reaction, bool groupStates);
    void OnBinding(const YOnNotifyParams& params);
    void OnCopy(const YOnClickParams& params);
    void OnPaste(const YOnClickParams& params);
    void OnColours(const YOnNotifyParams& params);
    void OnPrefilter(const YOnNotifyParams& params);
    void OnSmoothness(const YOnNotifyParams& params);

    YSpectralAnalyzerGraphEditor& mEditor;
    bool mFull;
    std::deque<Binding> mBindings;
    std::vector<std::unique_ptr<YValue>> mValues;
    static constexpr int32_t kComparisonGroup = kYSpectralProcessorKinds;
    static constexpr int32_t kGroupCount = kYSpectralProcessorKinds + 1;
    YControl* mGroups[kGroupCount] = {};
    YTabSet* mTabs = nullptr;
    YColorMapEditor* mColours = nullptr;
    YEnvelopeEditorControl* mPrefilter = nullptr;
    YAxisRendererFrequencyLog mPrefilterFrequencies;
    YAxisRendererVolumedBValues mPrefilterLevels;
};
