// The modal window with every setting of one band: the nine type buttons,
// the general settings (frequency, Q, gain, order, "Invert gain") and the
// harmonics (depth, count, semitones and the ten harmonic switches). Every
// change goes through the editor's band edit (host, filters, graph) and
// the editor's controls follow.
#pragma once

#include "framework/dialogs/YDialogWindow.h"
#include "framework/core/YStringList.h"
#include "plugins/quindle/QuindleBase.h"

#include <cstdint>
#include <vector>

class QuindleAudioEffectPlugin;
class QuindleEditor;
class QuindleImageButton;
class YCaptionButton;
class YCheckBox;
class YPanel;
class YSwitcher;
class YTracker;
struct YOnClickParams;
template <class T>
struct YOnItemParams;

class QuindleBandWindow : public YDialogWindow
{
public:
    static constexpr int32_t OrderCount = QuindleBand::MaximumOrder + 1;

    QuindleBandWindow(QuindleEditor& editor, QuindleAudioEffectPlugin& effect, int32_t band);
    ~QuindleBandWindow() override;

    // Every control shows the band again and is enabled as its type says.
    void Refresh();
    // The type buttons show the band's type and the slopes of its order.
    void RebuildTypeButtons();
    // The band's gain changes sign (a zero stays +0); the host hears
    // nothing of it.
    void InvertGain();
    // A type button's click: the band takes its type.
    void SelectType(int32_t type);

    int32_t Band() const { return band; }
    QuindleImageButton* TypeButton(int32_t type) const { return typeButtons[type]; }
    YSwitcher* OrderSwitcher() const { return order; }
    YTracker* GainTracker() const { return gain; }
    YTracker* QTracker() const { return q; }
    YTracker* FindTracker(const char* identifier) const;
    YCheckBox* HarmonicBox(int32_t n) const { return harmonicBoxes[n]; }

private:
    void OnTypeClick(const YOnClickParams& params);
    void OnTypeDoubleClick(const YOnClickParams& params);
    void OnChange(const YOnNotifyParams& params);
    void OnHarmonicBox(const YOnNotifyParams& params);
    void OnInvertGain(const YOnItemParams<YCaptionButton*>& params);
    void UpdateEnabling();

    QuindleEditor& editor;
    QuindleAudioEffectPlugin& effect;
    int32_t band;
    QuindleImageButton* typeButtons[QuindleBand::TypeCount] = {};
    YSwitcher* order = nullptr;
    YTracker* gain = nullptr;
    YTracker* q = nullptr;
    YCheckBox* harmonicBoxes[QuindleBand::HarmonicFlagCount] = {};
    std::vector<YTracker*> trackers;
    YStringList orderTexts;
};
