#pragma once

#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YSpectralAnalyzerAdvanced.h"
#include "framework/editors/YAxisRenderer.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/editors/YSonogram.h"
#include "framework/editors/YSpectrumGraph.h"
#include "framework/graphics/YControlInvalidator.h"

#include <cstdint>
#include <memory>

class YButton;
class YLayoutSide;
struct YOnClickParams;

using YSpectralAnalyzerAdvanced = YSpectralAnalyzerAdvancedT<float, kYSpectralGridPoints>;

// What the analyser's button bar offers beyond its fixed buttons.
struct YSpectralAnalyzerButtonOptions
{
    // "Settings" opens the full settings window (with Enable, Freeze,
    // Normalize, Averaging and Smoothness).
    bool fullSettings = false;
    bool sideChain = false;
    bool pre = false;
};

// The analyser's graph editor ("Graph"): the comparison curve, the curves
// of the four processor kinds for channel 1 and channel 2, and the
// sonogram, over a logarithmic frequency axis and a dB axis. While it
// exists the analyser takes input. Its paint takes the shared
// normalisation maximum under the analyser's lock first. Children laid out
// on its sides (the button bar) take their room from the graph area.
//
// Threads: user-interface thread; the audio thread reaches only the
// sonogram's pending spectra (under their own lock).
class YSpectralAnalyzerGraphEditor : public YGraphEditor, private YRepaintTarget
{
public:
    // Reactions of the settings controls.
    enum class Reaction
    {
        None,
        Apply,            // settings applied, no resetup
        ApplyResetup,     // settings applied with resetup
        Appearance,       // curves restyled
        Enable,           // Appearance, then ApplyResetup
    };

    YSpectralAnalyzerGraphEditor(YControl* parent, YSpectralAnalyzerAdvanced& analyzer);
    ~YSpectralAnalyzerGraphEditor() override;

    YSpectralAnalyzerAdvanced& Analyzer() { return mAnalyzer; }

    // The fill, peaks, strip, opacity and colour of every curve from the
    // settings, the strip numbers, the sonogram's opacity, the display floor
    // and the dB range; repaints.
    void ApplyAppearance();
    // The shared maximum the curves normalise to, under the analyser lock:
    // the largest value of every shown curve. Fetches the live curves.
    void UpdateNormalisation();
    void React(Reaction reaction);
    // Any thread: the editor repaints from the analyser's current data (on
    // the user-interface thread, through an invalidator).
    void RequestRepaint() { mRepaint.InvalidateAll(); }
    YControlInvalidator& RepaintInvalidator() { return mRepaint; }

    // The button bar, each button added to layout (of parent) in order.
    void CreateButtons(YControl& parent, YLayoutSide& layout, const YSpectralAnalyzerButtonOptions& options);
    // The bar's "Pre" toggle alone, for an owner that lays out a bar of its
    // own and feeds the analyser its input while "Pre" is on.
    YButton* CreatePreButton(YControl& parent);
    // The settings window over owner (null: over this editor), run modally.
    void ShowSettings(YControl* owner, bool full);

    // Button handlers: each swallows a YException and reports any other.
    void OnEnable(const YOnClickParams& params);
    void OnSonogramEnable(const YOnClickParams& params);
    void OnShowSettings(const YOnClickParams& params);
    void OnShowSettingsFull(const YOnClickParams& params);
    void OnReset(const YOnClickParams& params);
    void OnCompareCopy(const YOnClickParams& params);
    void OnComparePaste(const YOnClickParams& params);

    // channel 0 or 1.
    YSpectrumGraph& Curve(int32_t kind, int32_t channel) { return *mCurves[kind][channel]; }
    YSpectrumGraph& Comparison() { return mComparison; }
    YSonogram& Sonogram() { return mSonogram; }
    float NormalisationMaximum() const { return mReference; }
    // Whether a curve shows now (its kind enabled at the last apply; the
    // second channel only in the two-channel mode).
    bool CurveShown(int32_t kind, int32_t channel) const;

    void OnPlaced() override;
    void PaintContent(YDrawer& drawer) override;

    // The button bar offers Copy and Paste.
    bool copyAndPaste = true;
    // The level axis at the right (rightMinimum .. rightMaximum), leaving
    // the vertical range and axis to an owner with graphs of its own.
    bool levelOnRight = false;

private:
    using ClickHandler = void (YSpectralAnalyzerGraphEditor::*)(const YOnClickParams&);
    // A bar button under parent: a toggle of toggle when given, handler on
    // its click when given.
    YButton* NewBarButton(YControl& parent, const char* caption, const char* icon, bool* toggle,
                          ClickHandler handler, const char* help);
    YPoint GetEffectiveSize() override { return YPoint{1 << 20, 1 << 20}; }
    void InvalidateRect(const YRect& rect) override { YGraphEditor::InvalidateRect(rect); }
    void Guard(const char* name, void (YSpectralAnalyzerGraphEditor::*action)());
    void Enable();
    void SonogramEnable();
    void Reset();
    void CompareCopy();
    void ComparePaste();
    void RefreshVisibility();
    void UpdateKernel();

    YSpectralAnalyzerAdvanced& mAnalyzer;
    YGaussianKernel mKernel;
    int32_t mKernelWidth = -1;
    float mReference = 0;
    YSpectrumGraph mComparison;
    std::unique_ptr<YSpectrumGraph> mCurves[kYSpectralProcessorKinds][2];
    YSonogram mSonogram;
    YAxisRendererFrequencyLog mFrequencyAxis;
    YAxisRendererVolumedBValues mLevelAxis;
    YControlInvalidator mRepaint;
};

// Channel 2's curve colour: the same hue with the HSV value raised by 64
// (at most 255) when below 128, else lowered by 64.
YColor YSecondChannelColour(YColor colour);
