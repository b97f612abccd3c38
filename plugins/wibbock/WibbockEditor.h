// The pitch corrector's editor: the "Scale" panel (its Reset caption
// button, a one-octave piano of the twelve scale keys at the left, the
// twelve root-note buttons and the scale type) and, below it, the tuning
// indicator "Log" with the input's and the output's deviation bars.
#pragma once

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YPanel.h"
#include "framework/widgets/YCentsScaleDisplay.h"

#include <memory>
#include <vector>

class WibbockAudioEffectPlugin;
class YButton;
class YPiano;
class YSelector;
class YValue;

class WibbockScalePanel : public YPanel
{
public:
    WibbockScalePanel(YControl* parent, WibbockAudioEffectPlugin& effect);
    ~WibbockScalePanel() override;

    YPiano* Piano() const { return mPiano; }
    YButton* RootButton(int32_t k) const { return mRoots[k]; }
    YSelector* ScaleType() const { return mScaleType; }
    YCaptionButton* ResetButton() const { return mReset; }

    // The handlers of the root-note buttons, the Reset button and the piano.
    void OnRoot(const YOnClickParams& params);
    void OnReset(const YOnItemParams<YCaptionButton*>& params);
    void OnPiano(const YOnNotifyParams& params);

private:
    WibbockAudioEffectPlugin& mEffect;
    YPiano* mPiano = nullptr;
    YButton* mRoots[12] = {};
    YSelector* mScaleType = nullptr;
    YCaptionButton* mReset = nullptr;
    std::unique_ptr<YValue> mScaleTypeValue;
    YString mOctaveLabel;
};

// The tuning indicator: the effect's bars, each colour moved until it reads
// on the style's surfaces, and under them the cents scale.
class WibbockTuningIndicator : public YCentsScaleDisplay
{
public:
    using YCentsScaleDisplay::YCentsScaleDisplay;
    void PaintContent(YDrawer& drawer) override;
};

struct WibbockEditor
{
    WibbockScalePanel* scale = nullptr;
    WibbockTuningIndicator* indicator = nullptr;
};

// Builds the editor into parent and attaches the indicator and the piano
// to the effect; the indicator is filled once at once.
WibbockEditor WibbockBuildEditor(YControl& parent, WibbockAudioEffectPlugin& effect);
