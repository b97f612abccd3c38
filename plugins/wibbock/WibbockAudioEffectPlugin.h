// The automatic pitch corrector: one STFT processor per channel shifts its
// channel's spectrum by the ratio that pulls the detected pitch (channel 0,
// or the mid signal of a stereo pair without width) to the nearest enabled
// note of the scale, times the channel's detune and width factor, with
// optional formant keeping, mixed with the dry spectrum. Latency: one frame.
//
// Threads: Process, Update, the scale editing and the indicator under the
// effect lock; SetFormat takes it for its final reset only.
#pragma once

#include "framework/core/YArray.h"
#include "framework/core/YString.h"
#include "framework/dsp/YAudioFFTProcessor.h"
#include "framework/dsp/YPitchDetectorFFT.h"
#include "framework/dsp/YPitchFFTPeak.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginInfo.h"

#include <cstdint>
#include <functional>
#include <memory>

class WibbockAudioEffectPlugin : public YAudioEffectPlugin
{
public:
    enum Parameter : int32_t {
        AutoTune = 0,
        Depth,
        Speed,
        Detune,
        Effects,
        DryWet,
        Width,
        KeepFormants,
        FormantShift,
        ParameterCount
    };
    enum ScaleType : int32_t { Chromatic = 0, Major, Minor, Pentatonic, ScaleTypeCount };
    static constexpr int32_t MaximumChannels = 8;
    static constexpr int32_t Bins = 2048;
    static constexpr int32_t Overlap = 4;
    static constexpr int32_t MaximumFFTSize = 4096;
    static const bool ScaleTable[ScaleTypeCount][12];

    class FFTProcessor : public YPitchFFTPeak<MaximumFFTSize>, public YAudioFFTProcessor
    {
    public:
        void Reset() override;
        void ProcessSpectrum(int32_t n, float* spectrum) override;
        void SetSampleRate(double rate);
        // Re-initialises the analysis for the overlap, rate and size.
        void InitAnalysis();

        bool detect = false;
        double detectedFrequency = -1.0;
        double detectedNote = -1.0;
        double sampleRate = 0.0;
        WibbockAudioEffectPlugin* owner = nullptr;
        int32_t channel = 0;
        double factor = 1.0;
        double keep = 0.0;
        double formantFactor = 1.0;

    private:
        void Analyse(int32_t n, float* spectrum);
        void PrepareFormants(int32_t n, float* spectrum);
        void ShiftToTarget(int32_t n, float* spectrum);
    };

    // The 12 semitone keys C .. B as host parameters: 1 on, 0 off.
    class AutomationAdapterType : public YAudioPlugin::AutomationAdapter
    {
    public:
        explicit AutomationAdapterType(WibbockAudioEffectPlugin* effect);

        void SetValue(int32_t local, double value, bool quiet) override;
        double GetValue(int32_t local) override;
        YString GetName(int32_t local) override;
        YString GetValueName(int32_t local) override;
        YString GetValueNameFrom01(int32_t local, double value) override;
        double ParseValueName(int32_t local, const YString& text) override;
        // Each key is on or off.
        int32_t GetStepCount(int32_t) override { return 1; }
        // Redraws the editor's piano when it exists.
        void UpdateEditor() override;

    private:
        WibbockAudioEffectPlugin* effect;
    };

    WibbockAudioEffectPlugin();
    ~WibbockAudioEffectPlugin() override;

    void Update() override;
    bool StoreParameters(YXmlItem& item) override;
    bool LoadParameters(YXmlItem& item) override;
    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    void ProcessUpdate() override;
    // areas: the editor's areas, the user area first; the scale panel and
    // the indicator are built into the user area.
    void CreateEditor(void* areas) override;
    void DestroyEditor(void* parentControl) override;
    int32_t IsSilent() override { return 0; }
    int32_t GetLatency() override { return processors[0]->frameSize; }
    int32_t GetTailSize() override { return 4096; }

    // The FFT size for a sample rate: 1024 per 44.1 kHz, rounded to the
    // nearer power of two, at most 4096.
    static int32_t FFTSizeFor(int32_t rate);

    // Root-note button k: the scale type's pattern from k.
    void ChooseRootNote(int32_t k);
    // All twelve keys on, processors and synthesis phases reset.
    void ResetScale();
    // Key k changed on the piano or by automation.
    void SetKey(int32_t k, bool on);
    bool Key(int32_t k) const { return snapper.allowed[k]; }
    // The twelve key flags (the editor's piano marks them).
    bool* KeyFlags() { return snapper.allowed; }
    // Every key that differs from the last reported state is sent to a
    // connected host twice (the opposite value, then the new one), then
    // Update runs.
    void ReportKeys();

    // The indicator's rich text (note name, input and output cents).
    YString IndicatorText() const;
    // The editor's tuning indicator (each new rich text) and the redraw of
    // its piano; the indicator is filled once at once. DestroyEditor
    // forgets both.
    void AttachEditor(std::function<void(const YString&)> indicator, std::function<void()> redrawPiano);
    bool HasEditor() const { return static_cast<bool>(indicator); }

    YParameterDescriptor& Descriptor(int32_t index) { return parameters[index]; }
    double Value(int32_t index) const;
    const FFTProcessor& Processor(int32_t i) const { return *processors[i]; }
    int32_t ChannelCount() const { return channelCount; }

    int32_t scaleType = Chromatic;
    int32_t scaleNote = 0;
    // For the indicator, written by channel 0's processor.
    double displayRatio = 1.0;
    double displayInputNote = 48.0;
    double displayOutputNote = 48.0;
    int32_t displayChosenNote = 48;
    double ratio = 1.0;
    int32_t chosenNote = -1;

private:
    friend class FFTProcessor;
    void CorrectFrame(double hop);
    void ResetProcessing();
    // The mid and side arrays hold at least frames values.
    void GrowMidSide(int32_t frames);

    YParameterDescriptor parameters[ParameterCount];
    int32_t channelCount = 0;
    int32_t sampleRate = 0;
    std::unique_ptr<FFTProcessor> processors[MaximumChannels];
    double synthesisPhases[MaximumChannels][Bins] = {};
    bool phaseReset[MaximumChannels] = {};
    double dryGain = 0.0;
    double wetGain = 1.0;
    YArray<float> mid, side;
    YNoteSnapper snapper;
    void UpdateIndicator();
    std::function<void(const YString&)> indicator;
    std::function<void()> redrawPiano;
    bool reportedKeys[12] = {true, true, true, true, true, true, true, true, true, true, true, true};
    AutomationAdapterType scaleAdapter{this};
    YSpecialParameterDescriptor scaleParameter;
};
