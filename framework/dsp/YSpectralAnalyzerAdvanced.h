#pragma once

#include "framework/core/YObject.h"
#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YSpectralAnalyzer.h"
#include "framework/dsp/YSpectralAnalyzerSettings.h"

#include <cstdint>

class YXmlItem;

// The analyser with its settings, two built-in channel states and the
// compensation curve, as a plug-in embeds it.
//
// Threads: Input and InputSilence run on the audio thread while the owner
// holds its plug-in lock, the same synchronizer the owner gives as lock;
// ApplySettings, ResetAll, Serialize and the clipboard exchange run on the
// user-interface thread and take that lock, so they never overlap an Input.
template <typename T, int32_t Points>
class YSpectralAnalyzerAdvancedT : public YSpectralAnalyzerT<T, Points>
{
    using Base = YSpectralAnalyzerT<T, Points>;

public:
    using ChannelState = typename Base::ChannelState;

    // Name of the clipboard format of a copied comparison spectrum, and of
    // the element that carries it.
    static constexpr const char* kClipboardFormatName = "BrovaskResults";
    static constexpr const char* kClipboardElementName = "BrovaskSpectrum";
    // Highest frequency of the display grid that ApplySettings asks for.
    static constexpr int32_t kDisplayMaximumFrequency = 20000;

    YSpectralAnalyzerAdvancedT();
    ~YSpectralAnalyzerAdvancedT() override;

    // Applies every setting at the input sample rate; with resetup the
    // channel states are set up again (their processors sized and
    // created or deleted).
    void ApplySettings(double rate, bool resetup);
    // channels: channelCount arrays of n samples, taken by the applied
    // channel mode. Nothing is taken while neither the analyser nor the
    // sonogram is applied as on, before the graph editor exists, or while
    // "Freeze" is on.
    void Input(const float* const* channels, int32_t n, int32_t channelCount);
    void InputSilence(int32_t n);
    void ResetAll();
    // Stores or loads the settings (the owner's "Analyzer" element). Loading
    // takes effect at the next ApplySettings.
    void Serialize(YXmlItem& item, bool store);
    void SetSmoothness(double x);

    // Puts the display values of a processor kind of channel 1 on the
    // clipboard (kind -1: the first enabled kind); nothing when that kind is
    // not enabled. Exceptions of the clipboard reach the caller.
    void CopyComparison(int32_t kind = -1);
    // Loads the comparison spectrum from the clipboard, switches the
    // comparison on and applies the settings (no resetup). A failure leaves
    // the settings as they were and reaches the caller.
    void PasteComparison();

    // Further signals to analyse (not owned); position -1 enables all four
    // kinds, 0..3 that kind only. They are set up by ApplySettings and fed
    // silence by InputSilence; the owner feeds them itself.
    void AddChannelState(ChannelState* state, int32_t position);
    void RemoveChannelState(ChannelState* state);

    void PostProcessDisplay(float* values) override;
    // Rebuilds the compensation gains from the "Prefiltering" curve.
    void UpdateCompensation();

    // The analyser's graph editor control (not owned); the engine takes
    // input only while one is set.
    void SetGraphEditor(YObject* editor) { graphEditor = editor; }

    YSynchronizer* lock = nullptr;
    YSpectralAnalyzerSettings settings;
    bool enabledApplied = false;
    bool sonogramApplied = false;
    int32_t channelModeApplied = YSpectralAnalyzerChannelMix;
    ChannelState channel1;
    ChannelState channel2;
    YArray<ChannelState*> extraChannels;
    YArray<int32_t> extraPositions;
    YArray<float> midBuffer;
    YObject* graphEditor = nullptr;
    bool compensationActive = false;
    float compensation[Points] = {};

private:
    bool TakesInput() const;
    void SetupAllChannels();
};

extern template class YSpectralAnalyzerAdvancedT<float, 1024>;
