#include "plugins/quindle/QuindleBase.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YFormat.h"
#include "framework/plugin/YPlugin.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace QuindleBand {

namespace {

struct TypeRow
{
    const char* display;
    const char* stored;
    int32_t slope;
};

constexpr TypeRow kTypes[TypeCount] = {
    {"Peak", "Peak", 0},          {"Low-shelf", "LowShelf", 0}, {"High-shelf", "HighShelf", 0},
    {"Low-pass", "LowPass", 12},  {"High-pass", "HighPass", 12}, {"Low-pass", "LowPass6", 6},
    {"High-pass", "HighPass6", 6}, {"Band-pass", "BandPass", 0}, {"Notch", "Notch", 0},
};

}  // namespace

double WidthToQ(double width) { return QTop - std::pow(std::max(width, 0.0), 0.25) * QSpan; }

double QToWidth(double q) { return std::pow((q - QTop) / QSpan, 4.0); }

const char* DisplayName(int32_t type) { return type >= 0 && type < TypeCount ? kTypes[type].display : ""; }

const char* StoredName(int32_t type) { return type >= 0 && type < TypeCount ? kTypes[type].stored : ""; }

int32_t TypeOfStoredName(const YString& name)
{
    for (int32_t t = 0; t < TypeCount; ++t)
        if (YString::CompareRegionCase(name, 0, YString(kTypes[t].stored), 0) == 0)
            return t;
    return YAudioFilters::Peak;
}

int32_t Slope(int32_t type) { return type >= 0 && type < TypeCount ? kTypes[type].slope : 0; }

YString Caption(int32_t type, const YString& separator, int32_t multiplier)
{
    if (Slope(type) == 0)
        return YString(DisplayName(type));
    return YFormat("{0}{2}({1} dB/oct)")
        .ArgText(DisplayName(type))
        .ArgInt64(static_cast<int64_t>(Slope(type)) * multiplier)
        .ArgString(separator)
        .GetString();
}

}  // namespace QuindleBand

namespace {

// Below this the Dry/wet value counts as 0 and the bands are not designed.
constexpr double kDryWetFloor = 1e-20;
// Harmonic copies stop when their gain falls below this (dB).
constexpr double kHarmonicGainFloor = 0.001;
constexpr double kOctaveTolerance = 1e-50;
constexpr double kSemitonesPerOctave = 12.0;
constexpr int32_t kDefaultEnabledBand = 3;
constexpr double kEnableDraw = 0.5;  // Randomize changes type and enabled from here on

// The framework's random draw as 0..1.
double Draw() { return static_cast<double>(YFrameworkRandom::Next()) / YFrameworkRandom::Maximum; }

}  // namespace

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
void QuindleBase<N, R1, R2, R3, Filter, Type>::BandPoint::Clamp()
{
    using namespace QuindleBand;
    if (!(frequency >= MinimumFrequencyLog))  // also NaN
        frequency = MinimumFrequencyLog;
    frequency = std::min(frequency, MaximumFrequencyLog);
    gain = std::isfinite(gain) ? std::clamp(gain, -MaximumGain, MaximumGain) : 0.0;
    width = std::isfinite(width) ? std::clamp(width, 0.0, 1.0) : DefaultWidth;
    type = std::clamp(type, 0, TypeCount - 1);
    order = std::clamp(order, 0, MaximumOrder);
    harmonicsDepth = std::isfinite(harmonicsDepth) ? std::clamp(harmonicsDepth, -1.0, 1.0) : 0.0;
    harmonicsMaxCount = std::clamp(harmonicsMaxCount, MinimumHarmonicsCount, MaximumCount);
    harmonicsSemitones = std::isfinite(harmonicsSemitones) ? std::clamp(harmonicsSemitones, 1.0, 48.0)
                                                           : DefaultHarmonicsSemitones;
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
QuindleBase<N, R1, R2, R3, Filter, Type>::QuindleBase()
    : adapter(this)
{
    ResetBands(false);
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
QuindleBase<N, R1, R2, R3, Filter, Type>::~QuindleBase() = default;

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
void QuindleBase<N, R1, R2, R3, Filter, Type>::ResetBands(bool force)
{
    using namespace QuindleBand;
    if (!force && bandsCreated)
        return;
    bandsCreated = true;
    DefaultBands(bands);
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
void QuindleBase<N, R1, R2, R3, Filter, Type>::DefaultBands(BandPoint (&target)[N])
{
    using namespace QuindleBand;
    for (int32_t i = 0; i < N; ++i) {
        BandPoint& b = target[i];
        b = BandPoint();
        b.enabled = i == kDefaultEnabledBand;
        b.frequency = MinimumFrequencyLog + (MaximumFrequencyLog - MinimumFrequencyLog) * (i + 1) / (N + 1);
    }
    target[0].type = YAudioFilters::LowShelf;
    target[N - 1].type = YAudioFilters::HighShelf;
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
void QuindleBase<N, R1, R2, R3, Filter, Type>::RandomizeBands(double a)
{
    using namespace QuindleBand;
    for (BandPoint& b : bands) {
        b.frequency = std::clamp(b.frequency + 3.0 * a * (2.0 * Draw() - 1.0), MinimumFrequencyLog,
                                 MaximumFrequencyLog);
        b.gain = std::clamp(b.gain + MaximumGain * a * (2.0 * Draw() - 1.0), -MaximumGain, MaximumGain);
        b.width = std::clamp(b.width + a * (2.0 * Draw() - 1.0), 0.0, 1.0);
        if (a + 1e-50 >= kEnableDraw) {
            b.type = static_cast<int32_t>((YFrameworkRandom::NextState() >> 16) % TypeCount);
            b.enabled = (YFrameworkRandom::Next() & 1) != 0;
        }
    }
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
Filter* QuindleBase<N, R1, R2, R3, Filter, Type>::NextFilter()
{
    if (filterCount >= MaximumFilters)
        return nullptr;
    return &filters[filterCount++];
}

namespace {

// A band is designed from its values as the host state stores them (Q with
// six decimals, the other reals with twelve), so that a reloaded state
// sounds bit for bit like the one that was saved. Plain arithmetic: designs
// run on the audio thread.
constexpr double kStoredQScale = 1e6;
constexpr double kStoredRealScale = 1e12;

double AsStored(double value, double scale)
{
    return std::round(value * scale) / scale;
}

// The most the designed filters may raise any frequency together, in dB:
// ten sections of the sharpest resonance (+26 dB each) fit, while sixty of
// them (six bands at the highest order) would carry full scale past the
// float range.
constexpr double kMaximumBoostDb = 300.0;
constexpr double kDecibelsPerDecade = 20.0;

// |H| in dB at angular frequency w.
template <class Filter>
double MagnitudeDb(const Filter& f, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const double num = std::abs(f.b0 + f.b1 * z1 + f.b2 * z2);
    const double den = std::abs(1.0 - f.minusA1 * z1 - f.minusA2 * z2);
    return den > 0.0 ? kDecibelsPerDecade * std::log10(std::max(num, 1e-300) / den) : kMaximumBoostDb;
}

// The section's boost where it is largest, read at DC, at Nyquist and at its
// design frequency (the peak of a resonance, a peak band or a shelf's top);
// 0 for a section that only cuts.
template <class Filter>
double BoostDb(const Filter& f, double sampleRate)
{
    const double w = sampleRate > 0.0 ? 2.0 * std::numbers::pi * f.frequency / sampleRate : 0.0;
    const double most = std::max({MagnitudeDb(f, 0.0), MagnitudeDb(f, std::numbers::pi),
                                  MagnitudeDb(f, std::clamp(w, 0.0, std::numbers::pi))});
    return std::isfinite(most) ? std::max(most, 0.0) : kMaximumBoostDb;
}

} // namespace

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
void QuindleBase<N, R1, R2, R3, Filter, Type>::AdmitLast()
{
    if (filterCount <= 0)
        return;
    const double boost = BoostDb(filters[filterCount - 1], sampleRate);
    if (designedBoostDb + boost > kMaximumBoostDb)
        --filterCount;  // the section count is held where the response would overflow
    else
        designedBoostDb += boost;
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
void QuindleBase<N, R1, R2, R3, Filter, Type>::DesignBand(const BandPoint& stored, double depth)
{
    using namespace QuindleBand;
    BandPoint band = stored.Loaded();
    band.frequency = AsStored(band.frequency, kStoredRealScale);
    band.gain = AsStored(band.gain, kStoredRealScale);
    band.harmonicsSemitones = AsStored(band.harmonicsSemitones, kStoredRealScale);
    const double q = AsStored(WidthToQ(band.width), kStoredQScale);
    double fc = std::pow(10.0, band.frequency);
    double g = depth * band.gain;
    const bool gainType = HasGain(band.type);
    const int32_t n = gainType ? std::min(band.harmonicsMaxCount, MaximumCount) : band.order;

    if (autoListen && draggedBand >= 0) {
        if (gainType || band.type == YAudioFilters::Notch) {
            // What the band adds to (or, for the notch, removes from) the
            // signal: H - 1 = (B - A) / A.
            Filter* f = NextFilter();
            if (f == nullptr)
                return;
            const double listenGain = std::fabs(20.0 * std::log10(std::pow(10.0, g / 20.0) + 1.0));
            f->Set(band.type, listenGain, fc, sampleRate, q);
            f->b0 = f->b0 - 1.0;
            f->b1 = f->b1 + f->minusA1;
            f->b2 = f->b2 + f->minusA2;
            AdmitLast();
        } else {
            for (int32_t i = 0; i <= n; ++i)
                if (Filter* f = NextFilter()) {
                    f->Set(band.type, std::fabs(g), fc, sampleRate, q);
                    AdmitLast();
                }
        }
        return;
    }

    for (int32_t i = 0; i <= n; ++i) {
        if (i == 0 || band.harmonics[i - 1])
            if (Filter* f = NextFilter()) {
                f->Set(band.type, g, fc, sampleRate, q);
                AdmitLast();
            }
        if (!gainType)
            continue;
        g *= band.harmonicsDepth;
        if (std::fabs(g) < kHarmonicGainFloor)
            break;
        if (std::fabs(band.harmonicsSemitones - kSemitonesPerOctave) < kOctaveTolerance)
            fc *= 2.0;
        else
            fc *= std::pow(2.0, band.harmonicsSemitones / kSemitonesPerOctave);
        if (fc >= sampleRate / 2.0)
            break;
    }
}

template <int32_t N, int32_t R1, int32_t R2, int32_t R3, class Filter, class Type>
void QuindleBase<N, R1, R2, R3, Filter, Type>::DesignFilters()
{
    filterCount = 0;
    designedBoostDb = 0.0;
    int32_t first = 0;
    int32_t last = N - 1;
    if (autoListen && draggedBand >= 0) {
        first = last = std::clamp(draggedBand, 0, N - 1);
    }
    if (preview) {
        Filter* f = NextFilter();
        f->Set(YAudioFilters::BandPass, 0.0, previewFrequency, sampleRate, QuindleBand::WidthToQ(previewWidth));
    } else if (dryWet - kDryWetFloor > 0.0) {
        for (int32_t b = first; b <= last; ++b)
            if (YLoadRelaxed(bands[b].enabled))
                DesignBand(bands[b], dryWet);
    }
    changed = true;
}

template class QuindleBase<6, 0, 0, 0, YAudioFilters::Filter<double>, YAudioFilters::FilterType>;
