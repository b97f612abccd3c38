// The 42 band parameters of the equalizer model.
#include "plugins/quindle/QuindleBase.h"

#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YValueText.h"
#include "framework/plugin/YParameterClasses.h"

#include <algorithm>
#include <cmath>

namespace {

// Frequencies are held as log10 of Hz, so this span is in decades, and equal parameter steps
// multiply the frequency by equal ratios.
constexpr double kFrequencySpan = QuindleBand::MaximumFrequencyLog - QuindleBand::MinimumFrequencyLog;
constexpr double kGainSpan = 2.0 * QuindleBand::MaximumGain;
constexpr double kSemitonesMinimum = 1.0;
// 1 + 47 = 48, the upper limit that BandPoint::Clamp applies; 12 semitones normalise to 11 / 47,
// about 0.234.
constexpr double kSemitonesSpan = 47.0;
// So small that two ordinary parameter values pass as equal just when they are the same double.
constexpr double kChangeEpsilon = 1e-50;
constexpr int32_t kQDecimals = 6;

// Indexed by local % ParametersPerBand, so the order must match the parameter constants; GetName
// puts the band number after the trailing space.
const char* const kNames[] = {"Enable ", "Frequency ", "Gain ", "Q ", "Type ", "Harmonics ",
                              "Harmonics semitones "};

using YParameterConversion::Clamp01;  // NaN gives 0

// round(8x) with halves up, limited to the types.
int32_t TypeOfNormalised(double x)
{
    // With nine types, 0.3 gives floor(2.4 + 0.5) = 2 and 0.3125 gives floor(2.5 + 0.5) = 3.
    const double t = std::floor(x * (QuindleBand::TypeCount - 1) + 0.5);
    // Written as a negation so that NaN, which fails the comparison, also ends as 0 and does not
    // reach the integer cast, where it would be undefined behaviour.
    if (!(t >= 0.0))
        return 0;
    return static_cast<int32_t>(std::min(t, double(QuindleBand::TypeCount - 1)));
}

}  // namespace

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::AutomationAdapterType(QuindleBase* owner)
    : model(owner)
{
    // Six bands of seven parameters. A local index is band * 7 + parameter, which the methods
    // below split again with / and %.
    this->parameterCount = N * ParametersPerBand;
}

// Inverse of FromNormalised: change the two together, or a value read by the host and written back
// would move the band.
template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
double QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::ToNormalised(const BandPoint& b,
                                                                                     int32_t parameter)
{
    // The band's fields change under the processing lock and are read
    // without it here: relaxed on both sides.
    switch (parameter) {
    case Enable: return YLoadRelaxed(b.enabled) ? 1.0 : 0.0;
    case Frequency: return (YLoadRelaxed(b.frequency) - QuindleBand::MinimumFrequencyLog) / kFrequencySpan;
    case Gain: return (YLoadRelaxed(b.gain) + QuindleBand::MaximumGain) / kGainSpan;
    case Q: return YLoadRelaxed(b.width);
    // Type 3 gives 3 / 8 = 0.375, which TypeOfNormalised turns back into 3.
    case FilterType: return double(YLoadRelaxed(b.type)) / (QuindleBand::TypeCount - 1);
    case Harmonics: return (YLoadRelaxed(b.harmonicsDepth) + 1.0) / 2.0;
    case HarmonicsSemitones: return (YLoadRelaxed(b.harmonicsSemitones) - kSemitonesMinimum) / kSemitonesSpan;
    default: return 0.0;
    }
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
void QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::FromNormalised(BandPoint& b, int32_t parameter,
                                                                                     double x)
{
    // Done before the switch so that no case stores a field outside its range; NaN ends at the
    // parameter's lowest value.
    x = Clamp01(x);
    switch (parameter) {
    case Enable: YStoreRelaxed(b.enabled, x >= 0.5); break;
    case Frequency: YStoreRelaxed(b.frequency, QuindleBand::MinimumFrequencyLog + kFrequencySpan * x); break;
    case Gain: YStoreRelaxed(b.gain, kGainSpan * x - QuindleBand::MaximumGain); break;
    case Q: YStoreRelaxed(b.width, x); break;
    case FilterType: YStoreRelaxed(b.type, TypeOfNormalised(x)); break;
    case Harmonics: YStoreRelaxed(b.harmonicsDepth, 2.0 * x - 1.0); break;
    case HarmonicsSemitones: YStoreRelaxed(b.harmonicsSemitones, kSemitonesSpan * x + kSemitonesMinimum); break;
    default: break;
    }
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
YString QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::TextOf(const BandPoint& b, int32_t parameter,
                                                                                int32_t multiplier)
{
    // Texts come from the stored fields in display units: Q is derived from the width, and
    // multiplier scales the slope, so a low-pass with multiplier 2 reads "Low-pass (24 dB/oct)".
    switch (parameter) {
    case Enable: return YLoadRelaxed(b.enabled) ? YString("On") : YString("Off");
    case Frequency: return YLogFrequencyToText(YLoadRelaxed(b.frequency));
    case Gain: return YFormat("{+0.2} dB").ArgDouble(YLoadRelaxed(b.gain)).GetString();
    case Q: return YString::FromDouble(QuindleBand::WidthToQ(YLoadRelaxed(b.width)), kQDecimals);
    case FilterType: return QuindleBand::Caption(YLoadRelaxed(b.type), " ", multiplier);
    case Harmonics: return YPercentToText(YLoadRelaxed(b.harmonicsDepth));
    case HarmonicsSemitones: return YFormat("{0.02}").ArgDouble(YLoadRelaxed(b.harmonicsSemitones)).GetString();
    default: return YString();
    }
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
void QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::SetValue(int32_t local, double value, bool quiet)
{
    if (local < 0 || local >= N * ParametersPerBand)
        return;
    {
        // The lock covers the store alone and is released at the end of this block, before Update
        // and the editor request run.
        auto hold = YScopedLock::YScopedLockOptional(model->ProcessingLock());
        FromNormalised(model->bands[local / ParametersPerBand], local % ParametersPerBand, value);
    }
    // A quiet set leaves the field changed without an Update, so following it up is left to the
    // caller.
    if (quiet)
        return;
    model->Update();
    if (this->owner != nullptr)
        this->owner->NeedUpdateEditor(this);
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
void QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::SetValueIfChanged(int32_t local, double value,
                                                                                        bool quiet)
{
    // Compared in normalised units with the stored field: for type 3, held as 0.375, a value of
    // 0.4 counts as a change although it rounds to type 3 again.
    if (std::fabs(GetValue(local) - value) >= kChangeEpsilon)
        SetValue(local, value, quiet);
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
double QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::GetValue(int32_t local)
{
    if (local < 0 || local >= N * ParametersPerBand)
        return 0.0;
    return ToNormalised(model->bands[local / ParametersPerBand], local % ParametersPerBand);
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
YString QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::GetName(int32_t local)
{
    if (local < 0 || local >= N * ParametersPerBand)
        return YString();
    // Texts number the bands from 1: local 16 has 16 % 7 = 2 and 16 / 7 = 2, which gives "Gain 3".
    return YString(kNames[local % ParametersPerBand]) + YString::FromInt64(local / ParametersPerBand + 1);
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
YString QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::GetSection(int32_t local)
{
    if (local < 0 || local >= N * ParametersPerBand)
        return YString();
    return YString("Equalizer band ") + YString::FromInt64(local / ParametersPerBand + 1);
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
YString QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::GetValueName(int32_t local)
{
    if (local < 0 || local >= N * ParametersPerBand)
        return YString();
    // One copy supplies both the value and the order. Order n stands for n + 1 sections, hence the
    // slope multiplier below.
    const BandPoint b = model->bands[local / ParametersPerBand].Loaded();
    return TextOf(b, local % ParametersPerBand, b.order + 1);
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
YString QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::GetValueNameFrom01(int32_t local, double x)
{
    if (local < 0 || local >= N * ParametersPerBand)
        return YString();
    // The conversion runs on a copy, so asking for the text of a value leaves the model as it is.
    // The multiplier of 1 shows a type's base slope whatever the band's order.
    BandPoint b = model->bands[local / ParametersPerBand].Loaded();
    FromNormalised(b, local % ParametersPerBand, x);
    return TextOf(b, local % ParametersPerBand, 1);
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
double QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::ParseValueName(int32_t local,
                                                                                       const YString& text)
{
    // The text is in display units (Hz, dB, Q, percent, semitones); the result is normalised and
    // nothing is stored.
    const double v = YString::ToDouble(text);
    switch (local % ParametersPerBand) {
    case Enable: return YString::ToInt64(text) != 0 ? 1.0 : 0.0;
    // The logarithm needs a positive argument, so zero and negative input give the lowest
    // frequency.
    case Frequency: return v > 0.0 ? Clamp01((std::log10(v) - QuindleBand::MinimumFrequencyLog) / kFrequencySpan) : 0.0;
    case Gain: return Clamp01((v + QuindleBand::MaximumGain) / kGainSpan);
    // Clamped like the other rows: a width outside 0..1 would give an
    // absurd or negative Q and an unstable filter.
    case Q: return Clamp01(QuindleBand::QToWidth(v));
    case FilterType: return 0.0;
    // -50 percent becomes (-0.5 + 1) / 2 = 0.25.
    case Harmonics: return Clamp01((v * 0.01 + 1.0) / 2.0);
    case HarmonicsSemitones: return Clamp01((v - kSemitonesMinimum) / kSemitonesSpan);
    default: return 0.0;
    }
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
bool QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::IsInterpolated(int32_t local)
{
    const int32_t k = local % ParametersPerBand;
    // Values between two type steps stand for other types, so a ramp from type 0 to type 8 would
    // run through those in between; Enable has just two states.
    return k != Enable && k != FilterType;
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
int32_t QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::GetStepCount(int32_t local)
{
    // One less than the number of states: 1 for on/off, 8 for nine types, and 0 for the continuous
    // parameters.
    switch (local % ParametersPerBand) {
    case Enable: return 1;
    case FilterType: return QuindleBand::TypeCount - 1;
    default: return 0;
    }
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
void QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::SendChanges(int32_t first, int32_t count)
{
    const int32_t total = N * ParametersPerBand;
    // A negative start is raised to 0 but the end stays at first + count, so first = -2 with count
    // = 5 covers locals 0 to 2.
    for (int32_t i = std::max(first, 0); i < first + count && i < total; ++i) {
        const double value = GetValue(i);
        if (std::fabs(value - lastSent[i]) < kChangeEpsilon)
            continue;
        // Recorded even without an owner, so the next call compares with this value and not with
        // an older one.
        lastSent[i] = value;
        if (this->owner != nullptr)
            this->owner->SendAutomation(this->firstIndex + i, value);
    }
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
void QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::UpdateEditor()
{
    if (model->refreshEditor)
        model->refreshEditor();
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
void QuindleBase<N, R1, R2, R3, Filter, Type>::AutomationAdapterType::FillCache()
{
    // Takes the present values as already sent, so the next SendChanges reports just what changes
    // after this call.
    for (int32_t i = 0; i < N * ParametersPerBand; ++i)
        lastSent[i] = GetValue(i);
}

// The member definitions live in this source file, so other files can link just against what is
// instantiated here; another band count needs its own line.
template class QuindleBase<6, 0, 0, 0, YAudioFilters::Filter<double>, YAudioFilters::FilterType>::AutomationAdapterType;
