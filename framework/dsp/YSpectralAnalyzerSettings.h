#pragma once

#include "framework/core/YColor.h"
#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YSpectralBlockProcessor.h"
#include "framework/dsp/YSpectralFrequencyGrid.h"

#include <cstdint>

class YXmlItem;

// Channel modes of the analyser ("AnalyzerChannelMode").
enum YSpectralAnalyzerChannelMode : int32_t
{
    YSpectralAnalyzerChannelLeft = 0,
    YSpectralAnalyzerChannelRight = 1,
    YSpectralAnalyzerChannelMix = 2,
    YSpectralAnalyzerChannelLeftAndRight = 3,
};
inline constexpr int32_t kYSpectralAnalyzerChannelModeCount = 4;

// "FFTSize" values 0 .. 4 stand for 1024 .. 16384 points.
inline constexpr int32_t kYSpectralAnalyzerFFTSizeCount = 5;
int32_t YSpectralAnalyzerFFTSizeOf(int32_t value);

// Appearance and switch of one curve ("Processor" elements, "Comparison").
struct YSpectralCurveSettings
{
    bool enabled = false;
    bool fill = false;
    bool peaks = false;
    bool showColorValues = false;
    bool overrideColor = false;
    YColor color;
};

// Every setting of the analyser with its initial value. Values loaded from
// a document are range-checked: numbers outside their range are clamped,
// numbers that are not finite leave the setting as it was.
struct YSpectralAnalyzerSettings
{
    // Ranges of the stored values.
    static constexpr double kSlopeLimit = 9.0;
    static constexpr double kGainLimit = 36.0;
    static constexpr double kSmoothnessMaximum = 0.2;
    static constexpr int32_t kResolutionMinimum = -180;
    static constexpr int32_t kResolutionMaximum = -30;
    static constexpr int32_t kOverlapMinimum = 1;
    static constexpr int32_t kOverlapMaximum = 16;
    // Range of the prefilter curve: log10 of 20 Hz .. 20 kHz, -90 .. 20 dB.
    static constexpr double kPrefilterXMin = 1.3010299956639813;
    static constexpr double kPrefilterXMax = 4.301029995663981;
    static constexpr double kPrefilterYMin = -90.0;
    static constexpr double kPrefilterYMax = 20.0;

    YSpectralAnalyzerSettings();

    bool enabled = false;
    bool useSideChain = false;
    bool pre = false;
    double slope = 3.0;
    double gain = 0.0;
    double deharmonize = 0.0;
    int32_t channelMode = YSpectralAnalyzerChannelMix;
    bool normalize = true;
    bool freeze = false;
    bool superResolution = false;
    double alpha = 1.0;
    double averageLength = 0.1;
    double smoothness = 0.01;
    bool maximizedSmoothing = false;
    int32_t resolutionDb = -60;
    int32_t fftSize = 2;  // "4096"
    int32_t overlap = 4;
    int32_t windowType = 2;  // "Hann"

    YEnvelope prefiltering;
    double depth = 1.0;

    YSpectralCurveSettings processors[kYSpectralProcessorKinds];

    bool comparisonEnable = false;
    YSpectralCurveSettings comparison;
    float comparisonSpectrum[kYSpectralGridPoints] = {};

    bool sonogramEnabled = false;
    double sonogramAlpha = 1.0;

    // The FFT size in force: 2048 with super-resolution, else the chosen one.
    int32_t AppliedFFTSize() const;
    // 1 - 1/"Overlap", with the stored value limited to its range.
    double AppliedOverlap() const;
};

// Stores (store set) or loads the settings as attributes and children of
// item, the sonogram colours under "Colors". Loading only writes settings.
void YSerializeSpectralAnalyzerSettings(YSpectralAnalyzerSettings& settings, YColor (&colours)[5],
                                        YXmlItem& item, bool store);

// The comparison spectrum as the element's text: the 4096 bytes of the
// floats (little-endian) in upper-case hexadecimal. Loading a text that does
// not decode to exactly 4096 bytes gives zeros; a text with a character that
// is not a hexadecimal digit throws and leaves values untouched.
void YStoreSpectrum(float (&values)[kYSpectralGridPoints], YXmlItem& item, bool store);
