/*
 * Drives a spectral analyser from its settings: audio blocks are routed to one or two built-in
 * channel states, and display values are multiplied by gains made from the prefilter curve.
 * ApplySettings links the two sides: it sizes the analysis, rebuilds the gains and copies the
 * switches that Input and PostProcessDisplay consult. The channel mode goes live only with a
 * resetup, because the second state is set up just for the left-and-right mode. A spectrum can
 * also travel through the clipboard as XML and come back as the comparison curve.
 */
#include "framework/dsp/YSpectralAnalyzerAdvanced.h"

#include "framework/core/YClipboard.h"
#include "framework/dsp/YEnvelopeComputer.h"
#include "framework/dsp/YVector.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kZeroLevel = 1e-20;
constexpr double kSameValue = 1e-50;
// ln(10) / 20: decibels to natural-log units of amplitude.
constexpr float kDecibelToNeper = 0.115129255f;

// The count never shrinks: after blocks of 512 and then 256 samples it stays 512, so callers must
// pass their own n on and not Count().
void GrowCount(YArray<float>& array, int32_t n)
{
    if (array.Count() < n)
        array.AppendRepeated(n - array.Count(), 0.0f);
}

} // namespace

template <typename T, int32_t Points>
YSpectralAnalyzerAdvancedT<T, Points>::YSpectralAnalyzerAdvancedT()
{
    // Gains of 1 are neutral, whereas the zeros of the member initializer would blank the display
    // if they were multiplied in.
    std::fill(compensation, compensation + Points, 1.0f);
}

template <typename T, int32_t Points>
YSpectralAnalyzerAdvancedT<T, Points>::~YSpectralAnalyzerAdvancedT() = default;

template <typename T, int32_t Points>
void YSpectralAnalyzerAdvancedT<T, Points>::SetupAllChannels()
{
    YSpectralChannelSetup setup;
    setup.averageTime = settings.averageLength;
    setup.overlap = settings.AppliedOverlap();
    setup.superResolution = settings.superResolution;
    setup.logarithmic = true;
    for (int32_t kind = 0; kind < kYSpectralProcessorKinds; ++kind)
        setup.enabled[kind] = settings.enabled && settings.processors[kind].enabled;
    // With the analyser off and the sonogram on, this is the one kind enabled, so the channel
    // still gathers a spectrum.
    if (settings.sonogramEnabled)
        setup.enabled[YSpectralProcessorAverage] = true;

    // Set here, next to the channel setup, because Input routes by it: channel2 must not be fed in
    // left-and-right mode before it has been set up for that.
    channelModeApplied = std::clamp(settings.channelMode, 0, kYSpectralAnalyzerChannelModeCount - 1);
    if (settings.enabled || settings.sonogramEnabled) {
        this->SetupChannelState(channel1, setup);
        if (channelModeApplied == YSpectralAnalyzerChannelLeftAndRight)
            this->SetupChannelState(channel2, setup);
    }
    for (int32_t i = 0; i < extraChannels.Count(); ++i) {
        YSpectralChannelSetup extra = setup;
        const int32_t position = extraPositions[i];
        // Extra states ignore the analyser's own switches: position 2 enables kind 2 alone and -1
        // enables every kind, even while the analyser is off.
        for (int32_t kind = 0; kind < kYSpectralProcessorKinds; ++kind)
            extra.enabled[kind] = position < 0 || position == kind;
        this->SetupChannelState(*extraChannels[i], extra);
    }
}

template <typename T, int32_t Points>
void YSpectralAnalyzerAdvancedT<T, Points>::ApplySettings(double rate, bool resetup)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    // The chosen window shapes the analysis from the next block on; what the
    // processors accumulated stays.
    const int32_t windowType = std::clamp(settings.windowType, 0, kYSignalWindowTypeCount - 1);
    // Must be compared before the next statement overwrites the old type.
    const bool windowChanged = windowType != this->window.type;
    this->window.type = windowType;
    this->Prepare(rate, settings.AppliedFFTSize(), kDisplayMaximumFrequency);
    // Runs after Prepare so that the new shape is generated at the size now in force. The scale is
    // the reciprocal of the window's sum (a sum of 512 gives 1/512), so it has to follow every
    // change of shape; a zero sum gives 0 instead of a division by zero.
    if (windowChanged && this->window.size > 0) {
        this->window.Generate(this->window.size, windowType, false);
        this->normalisation = this->window.sum != 0.0f ? 1.0f / this->window.sum : 0.0f;
    }
    this->displayFloor = settings.resolutionDb;
    if (settings.enabled || settings.sonogramEnabled)
        UpdateCompensation();
    if (resetup)
        SetupAllChannels();
    enabledApplied = settings.enabled;
    sonogramApplied = settings.sonogramEnabled;
}

template <typename T, int32_t Points>
bool YSpectralAnalyzerAdvancedT<T, Points>::TakesInput() const
{
    // The two switches are the applied copies, but freeze is read straight from the settings, so
    // it acts without a call to ApplySettings.
    return (enabledApplied || sonogramApplied) && graphEditor != nullptr && !settings.freeze;
}

template <typename T, int32_t Points>
void YSpectralAnalyzerAdvancedT<T, Points>::Input(const float* const* channels, int32_t n, int32_t channelCount)
{
    if (!TakesInput() || channels == nullptr || n <= 0 || channelCount < 1)
        return;
    // Mono goes to channel1 in every mode. Returning here also guarantees that the reads of
    // channels[1] below have a second array.
    if (channelCount == 1) {
        this->Feed(channel1, channels[0], n);
        return;
    }
    switch (channelModeApplied) {
    case YSpectralAnalyzerChannelRight:
        this->Feed(channel1, channels[1], n);
        break;
    case YSpectralAnalyzerChannelMix:
        // The mid buffer grows only when a longer block than any before comes.
        GrowCount(midBuffer, n);
        // Each side is halved before the sum, so the mix stays within the range of its inputs: 0.8
        // and 0.4 give 0.4 + 0.2 = 0.6.
        YVectorCopyScaled(midBuffer.Items(), channels[0], n, 0.5f);
        YVectorMultiplyAdd(midBuffer.Items(), channels[1], n, 0.5f);
        this->Feed(channel1, midBuffer.Items(), n);
        break;
    case YSpectralAnalyzerChannelLeftAndRight:
        this->Feed(channel1, channels[0], n);
        this->Feed(channel2, channels[1], n);
        break;
    default:
        this->Feed(channel1, channels[0], n);
        break;
    }
}

template <typename T, int32_t Points>
void YSpectralAnalyzerAdvancedT<T, Points>::InputSilence(int32_t n)
{
    if (!TakesInput() || n <= 0)
        return;
    this->FeedSilence(channel1, n);
    if (channelModeApplied == YSpectralAnalyzerChannelLeftAndRight)
        this->FeedSilence(channel2, n);
    for (ChannelState* state : extraChannels)
        this->FeedSilence(*state, n);
}

template <typename T, int32_t Points>
void YSpectralAnalyzerAdvancedT<T, Points>::ResetAll()
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    this->ResetChannelState(channel1);
    this->ResetChannelState(channel2);
    for (ChannelState* state : extraChannels)
        this->ResetChannelState(*state);
}

template <typename T, int32_t Points>
void YSpectralAnalyzerAdvancedT<T, Points>::Serialize(YXmlItem& item, bool store)
{
    YSerializeSpectralAnalyzerSettings(settings, this->sonogramColourMap.colors, item, store);
    // Loading has only written the settings field; this hands the value on to the base class as
    // well.
    if (!store)
        SetSmoothness(settings.smoothness);
}

template <typename T, int32_t Points>
void YSpectralAnalyzerAdvancedT<T, Points>::SetSmoothness(double x)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    settings.smoothness = x;
    Base::SetSmoothness(x);
}

template <typename T, int32_t Points>
void YSpectralAnalyzerAdvancedT<T, Points>::CopyComparison(int32_t kind)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    // The search stops at the last kind even if that one is off, so with nothing enabled the check
    // below it returns and the index stays in range.
    if (kind < 0 || kind >= kYSpectralProcessorKinds) {
        kind = 0;
        while (kind < kYSpectralProcessorKinds - 1 && !settings.processors[kind].enabled)
            ++kind;
    }
    if (!settings.processors[kind].enabled)
        return;
    float values[Points] = {};
    this->GetSpectrum(channel1, values, kind, settings.deharmonize);
    YXmlItem element(kClipboardElementName);
    YStoreSpectrum(values, element, true);
    YMemoryStream stream;
    element.Save(stream, false, "utf-8");
    YClipboardSetData(YRegisterClipboardFormat(kClipboardFormatName), stream.ShareData(), stream.Size());
}

// Decodes into a local array before touching any setting, so an exception on the way leaves the
// comparison unchanged. The inner scope releases the lock before ApplySettings takes it for
// itself.
template <typename T, int32_t Points>
void YSpectralAnalyzerAdvancedT<T, Points>::PasteComparison()
{
    YByteData data;
    YClipboardGetData(YRegisterClipboardFormat(kClipboardFormatName), data);
    YMemoryStream stream;
    stream.TakeData(data);
    YXmlItem element;
    element.Load(stream);
    float values[Points];
    YStoreSpectrum(values, element, false);
    {
        YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
        std::memcpy(settings.comparisonSpectrum, values, sizeof values);
        settings.comparisonEnable = true;
    }
    ApplySettings(this->inputRate, false);
}

template <typename T, int32_t Points>
void YSpectralAnalyzerAdvancedT<T, Points>::AddChannelState(ChannelState* state, int32_t position)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    if (state == nullptr)
        return;
    // The two arrays run in parallel: entry i of both belongs to the same state, so they must be
    // changed together.
    extraChannels.Append(state);
    extraPositions.Append(position >= 0 && position < kYSpectralProcessorKinds ? position : -1);
}

template <typename T, int32_t Points>
void YSpectralAnalyzerAdvancedT<T, Points>::RemoveChannelState(ChannelState* state)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(lock);
    // Going backwards keeps a removal from shifting entries not yet visited. There is no early
    // exit, so a state added twice is removed completely.
    for (int32_t i = extraChannels.Count() - 1; i >= 0; --i)
        if (extraChannels[i] == state) {
            extraChannels.RemoveAt(i);
            extraPositions.RemoveAt(i);
        }
}

template <typename T, int32_t Points>
void YSpectralAnalyzerAdvancedT<T, Points>::UpdateCompensation()
{
    const YEnvelope& curve = settings.prefiltering;
    const double depth = settings.depth;
    // A curve flat at 0 dB would only multiply by 1, so the step is switched off. The array keeps
    // its earlier gains then, which is why readers must check the flag first.
    if (depth > kZeroLevel && curve.IsFlatAt(0.0)) {
        compensationActive = false;
        return;
    }
    YEnvelopeComputer computer(curve);
    const double step = (curve.xMax - curve.xMin) / Points;
    computer.FillFloat(compensation, curve.xMin, step, Points);
    // Turns decibels into a gain of exp(-depth * dB * ln(10) / 20). A curve value of 20 dB gives
    // 0.1 at depth 1 and about 0.316 at depth 0.5.
    const float factor = static_cast<float>(-depth) * kDecibelToNeper;
    for (float& value : compensation)
        value = std::exp(value * factor);
    compensationActive = true;
}

template <typename T, int32_t Points>
void YSpectralAnalyzerAdvancedT<T, Points>::PostProcessDisplay(float* values)
{
    if ((enabledApplied || sonogramApplied) && compensationActive)
        YVectorMultiply(values, values, compensation, Points);
}

// Points has to equal kYSpectralGridPoints: YStoreSpectrum takes a reference to an array of
// exactly that length, so another count does not compile.
template class YSpectralAnalyzerAdvancedT<float, 1024>;
