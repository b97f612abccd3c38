// The wave shaper: every sample, after the input gain, is looked up by its
// magnitude through a user-drawn transfer curve (its sign kept), in one of
// four coordinate modes, mixed with the clean signal and scaled by the output
// gain. Memoryless: no latency, no tail.
//
// Threads: construction, state and parameter texts on the host's
// user-interface thread; Update, Process, the shape's reset and loading hold
// the effect lock, so the curve is never rebuilt during a block.
#pragma once

#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YEnvelopeComputer.h"
#include "framework/editors/YAxisRenderer.h"
#include "framework/editors/YEnvelopeGraph.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginInfo.h"

#include <cstdint>

class YControl;
class YGraphEditor;

class XandrilAudioEffectPlugin : public YAudioEffectPlugin
{
public:
    enum Parameter : int32_t { DryWet = 0, InputGain, OutputGain, ShapingMode, ParameterCount };
    enum Mode : int32_t { Linear = 0, Squared, Cubic, Logarithmic };

    XandrilAudioEffectPlugin();

    void Update() override;
    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    // Inputs and outputs may be the same buffers.
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    bool StoreParameters(YXmlItem& item) override;
    bool LoadParameters(YXmlItem& item) override;
    // areas points to the editor's areas; its first word is the parent
    // control the panel is built into.
    void CreateEditor(void* areas) override;
    void DestroyEditor(void* areas) override;
    // The shape editor with the drawn curve as the parent's client.
    void BuildEditor(YControl& parent);

    YParameterDescriptor& Descriptor(int32_t index) { return parameters[index]; }
    // The transfer curve; Update takes changes to it into processing.
    YEnvelope& Shape() { return shape; }
    // The identity: end points (0, 0) and (1, 1).
    void ResetShape();
    // The shaped value of a gained sample e in the current mode; beyond the
    // curve's last point (above full scale) its last value holds.
    double Shaped(double e);

    // The graph that edits the curve (it lives as long as the effect); its
    // changes tell the host and run Update.
    YEnvelopeGraph& ShapeGraph() { return shapeGraph; }
    YGraphEditor* GetGraphEditor() const { return graphEditor; }
    void OnShapeChange();

private:
    template <int32_t M>
    double ShapeMagnitude(double m);
    template <int32_t M>
    void ProcessMode(float** inputs, float** outputs, int32_t frames);

    YParameterDescriptor parameters[ParameterCount];
    YEnvelope shape;
    YEnvelopeComputer computer;
    double gIn = 1.0, gOut = 1.0;
    double previousInputGain = 0.0, previousOutputGain = 0.0;
    int32_t channelCount = 0;
    int32_t sampleRate = 0;
    YEnvelopeGraph shapeGraph;
    YAxisRendererVolumedB axis{0};
    YGraphEditor* graphEditor = nullptr;
};
