// The limiter: a memoryless saturator. Each sample, after the input gain,
// passes one of seven saturation curves whose knee is the squared threshold
// and which reaches exactly +-1 at +-1; the difference to the clean signal
// adds even harmonics; a dry/wet mix and an optional Chebyshev harmonics
// generator follow, the output gain comes last. No latency, no tail.
//
// Threads: construction, state and parameter texts on the host's
// user-interface thread; Update under the effect lock; Process on the audio
// thread without it (the plug-in object holds its processing lock around
// each block and around the Update of a parameter change).
#pragma once

#include "framework/dsp/YDSPUtilities.h"
#include "framework/editors/YAxisRenderer.h"
#include "framework/editors/YFunctionGraph.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginInfo.h"

#include <cstdint>

class YControl;
class YGraphEditor;

class GorvethAudioEffectPlugin : public YAudioEffectPlugin
{
public:
    enum Parameter : int32_t {
        Gain = 0,
        OutputGain,
        DryWet,
        Threshold,
        EvenHarmonics,
        Mode,
        Harmonics,
        HarmonicsGain,
        H2,
        H3,
        H4,
        H5,
        ParameterCount
    };
    static constexpr int32_t DisabledMode = 7;

    // The value source of the transfer graph: the positive half of the
    // saturation curve, from a copy of the saturator the audio thread sets
    // up, taken under the processing lock.
    struct GraphType
    {
        GorvethAudioEffectPlugin* effect = nullptr;
        YSaturator saturator;
        void Prepare();
        double Value(double x) const { return SaturateWith(saturator, x); }
    };

    GorvethAudioEffectPlugin();

    void OnParameterChanged(int32_t index) override;
    void Update() override;
    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    // Inputs and outputs may be the same buffers.
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    // With an editor open: the marker's area is painted again.
    void ProcessUpdate() override;
    // areas points to the editor's areas; its first word is the parent
    // control the panel is built into.
    void CreateEditor(void* areas) override;
    void DestroyEditor(void* areas) override;
    // The shape editor with the transfer graph and the input level marker as
    // the parent's client; opens the editor and runs Update.
    void BuildEditor(YControl& parent);
    bool StoreParameters(YXmlItem& item) override;
    bool LoadParameters(YXmlItem& item) override;

    YParameterDescriptor& Descriptor(int32_t index) { return parameters[index]; }
    void SetHarmonicsEnabled(bool on) { harmonicsOn = on ? 1 : 0; }

    // The saturation curve: linear below the knee, the mode's curve up to 1,
    // +-1 from there on. The transfer graph shows it for 0 .. 1; Process
    // runs the saturator's block form of the same curve.
    double Saturate(double a) const { return SaturateWith(saturator, a); }
    static double SaturateWith(const YSaturator& saturator, double a);
    double GraphValue(double x) const { return Saturate(x); }
    // The smoothed input level the graph's marker shows (while an editor is
    // open).
    double MarkerLevel() const { return markerLevel; }
    void SetEditor(void* control);
    YFunctionGraphT<GraphType>& TransferGraph() { return transferGraph; }
    YVerticalLineGraph<1>& MarkerGraph() { return markerGraph; }
    YGraphEditor* GetGraphEditor() const { return graphEditor; }

    // Adds weighted Chebyshev harmonics to y in place: x = y*g, then
    // h1*x + h2*2x^2 + h3*T3(x) + h4*(T4(x) - 1) + h5*T5(x).
    static void ProcessHarmonics(float* y, int32_t n, double g, double h1, double h2, double h3, double h4,
                                 double h5);

private:
    void UpdateModeDependence();
    // Channels (1 to the curve's piece length) of in, saturated and mixed into
    // out; Clip holds each result to full scale as it is stored.
    template <bool Ramped, bool Even, bool Clip>
    void SaturateBlock(float* const* in, float* const* out, int32_t channels, int32_t frames, double w0, double dw,
                       double e0, double de) const;

    YParameterDescriptor parameters[ParameterCount];
    uint8_t harmonicsOn = 0;
    bool saturationOn = true;
    YSaturator saturator;
    double gIn = 1.0;
    double outputFactor = 1.0;
    YDecibelFactor outputGain;
    double markerLevel = 0.0;
    int32_t channelCount = 0;
    int32_t sampleRate = 0;
    void* editor = nullptr;
    YGraphEditor* graphEditor = nullptr;
    YFunctionGraphT<GraphType> transferGraph;
    YVerticalLineGraph<1> markerGraph;
    YAxisRendererVolumedBLinear axis{0};
};
