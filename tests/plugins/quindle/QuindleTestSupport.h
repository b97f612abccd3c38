// Helpers of the equalizer tests: an effect driven through its entry
// function, the analytic responses of the band filters (computed here from
// the published audio-EQ cookbook formulas, independently of the framework's
// filter code) and a multi-sine measurement of what the processing does.
#pragma once

#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginCallRecord.h"
#include "plugins/quindle/QuindleAudioEffectPlugin.h"
#include "plugins/quindle/QuindleDeliverable.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"

#include <cmath>
#include <complex>
#include <memory>
#include <cstdint>
#include <numbers>
#include <vector>

namespace QuindleTest {

// The deliverable's plug-in object talking to the host at the rate, with
// processing prepared; its effect, or null when there is none.
inline QuindleAudioEffectPlugin* CreatePlugin(std::unique_ptr<YTarnwellAudioEffectPlugin>& plugin,
                                              YAudioPluginAdapter& host, double rate)
{
    plugin.reset(dynamic_cast<YTarnwellAudioEffectPlugin*>(Quindle::YCreatePluginObject()));
    if (plugin == nullptr)
        return nullptr;
    plugin->SetHostAdapter(&host);
    plugin->hostSampleRate = rate;
    plugin->InitProcessing();
    return dynamic_cast<QuindleAudioEffectPlugin*>(plugin->GetEffect());
}

using Band = QuindleAudioEffectPlugin::BandPoint;

// The effect made and prepared through its entry function, deleted through
// it again.
class Effect
{
public:
    explicit Effect(int32_t rate, int32_t channels = 2)
    {
        object = reinterpret_cast<QuindleAudioEffectPlugin*>(
            QuindleAudioEffectPluginInterface(nullptr, YPluginOperation::GetObject, nullptr));
        SetFormat(rate, channels);
    }
    ~Effect() { QuindleAudioEffectPluginInterface(object, YPluginOperation::Delete, nullptr); }
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    intptr_t Call(int32_t operation, intptr_t v1 = 0, intptr_t v2 = 0, intptr_t v3 = 0, intptr_t v4 = 0)
    {
        YPluginCallRecord record(YPluginCallRecord::Plain, v1, YPluginCallRecord::Plain, v2, YPluginCallRecord::Plain,
                                 v3, YPluginCallRecord::Plain, v4);
        return QuindleAudioEffectPluginInterface(object, operation, &record);
    }
    void SetFormat(int32_t rate, int32_t channels) { Call(YPluginOperation::SetFormat, channels, rate); }
    void Process(float** in, float** out, int32_t frames)
    {
        Call(YPluginOperation::Process, 0, reinterpret_cast<intptr_t>(in), reinterpret_cast<intptr_t>(out), frames);
    }
    // A plain parameter change as the plug-in model reports it.
    void SetPlain(int32_t index, double value)
    {
        object->GetInfo().Parameter(index)->real.value = value;
        Call(YPluginOperation::ParameterChanged, index);
    }
    // Every band off, then the given bands written over bands 1.. and the
    // filters redesigned.
    void SetBands(const std::vector<Band>& bands)
    {
        auto& engine = object->GetEngine();
        for (int32_t i = 0; i < QuindleAudioEffectPlugin::Engine::Bands; ++i) {
            engine.bands[i].enabled = false;
            if (i < static_cast<int32_t>(bands.size()))
                engine.bands[i] = bands[i];
        }
        object->Update();
    }

    QuindleAudioEffectPlugin* object = nullptr;
};

// A band from its user-facing values (frequency in Hz, displayed Q).
inline Band MakeBand(int32_t type, double hertz, double gain, double q, int32_t order = 0)
{
    Band b;
    b.enabled = true;
    b.type = type;
    b.frequency = std::log10(hertz);
    b.gain = gain;
    b.width = std::pow((q - 20.0) / 19.95, 4.0);
    b.order = order;
    return b;
}

// The displayed Q a band's width stands for.
inline double BandQ(const Band& b) { return 20.0 - std::pow(b.width, 0.25) * 19.95; }

// One section of the analytic design, by its user parameters.
struct Section
{
    int32_t type;
    double gain;
    double frequency;
    double q;
    bool difference = false;  // H - 1 instead of H
};

// |H(e^jw)| of one section at f, from the cookbook formulas (second order)
// or the one-pole formulas (types 5 and 6). The design frequency is kept
// below 0.499 of the rate, as the processing must do to stay stable.
inline std::complex<double> SectionResponse(const Section& s, double rate, double f)
{
    using C = std::complex<double>;
    const double fd = std::min(s.frequency, 0.499 * rate);
    const double w0 = 2.0 * std::numbers::pi * fd / rate;
    const C z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / rate);  // z^-1
    const C z2 = z1 * z1;
    if (s.type == 5 || s.type == 6) {
        const double e = std::exp(-w0);
        const C den = 1.0 - e * z1;
        if (s.type == 5)
            return (1.0 - e) / den;
        const double h = (1.0 + e) / 2.0;
        return h * (1.0 - z1) / den;
    }
    const double A = std::pow(10.0, s.gain / 40.0);
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * s.q);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    const double sq = 2.0 * std::sqrt(A) * alpha;
    switch (s.type) {
    case 0:
        b0 = 1 + alpha * A; b1 = -2 * c; b2 = 1 - alpha * A;
        a0 = 1 + alpha / A; a1 = -2 * c; a2 = 1 - alpha / A;
        break;
    case 1:
        b0 = A * ((A + 1) - (A - 1) * c + sq); b1 = 2 * A * ((A - 1) - (A + 1) * c);
        b2 = A * ((A + 1) - (A - 1) * c - sq);
        a0 = (A + 1) + (A - 1) * c + sq; a1 = -2 * ((A - 1) + (A + 1) * c); a2 = (A + 1) + (A - 1) * c - sq;
        break;
    case 2:
        b0 = A * ((A + 1) + (A - 1) * c + sq); b1 = -2 * A * ((A - 1) + (A + 1) * c);
        b2 = A * ((A + 1) + (A - 1) * c - sq);
        a0 = (A + 1) - (A - 1) * c + sq; a1 = 2 * ((A - 1) - (A + 1) * c); a2 = (A + 1) - (A - 1) * c - sq;
        break;
    case 3:
        b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha;
        break;
    case 4:
        b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha;
        break;
    case 7:
        b0 = alpha; b1 = 0; b2 = -alpha; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha;
        break;
    case 8:
        b0 = 1; b1 = -2 * c; b2 = 1; a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha;
        break;
    default:
        break;
    }
    const C num = b0 + b1 * z1 + b2 * z2;
    const C den = a0 + a1 * z1 + a2 * z2;
    const C h = num / den;
    return s.difference ? h - 1.0 : h;
}

// The sections one band stands for: the band itself, its harmonic copies
// (gain types) or its order copies (other types), each copy subject to its
// flag; depth scales the gain.
inline std::vector<Section> BandSections(const Band& b, double rate, double depth)
{
    std::vector<Section> out;
    const double q = BandQ(b);
    double f = std::pow(10.0, b.frequency);
    double g = depth * b.gain;
    const bool gainType = b.type <= 2;
    const int32_t n = gainType ? std::min(b.harmonicsMaxCount, 10) : b.order;
    for (int32_t i = 0; i <= n; ++i) {
        if (i == 0 || b.harmonics[i - 1])
            out.push_back({b.type, g, f, q});
        if (!gainType)
            continue;
        g *= b.harmonicsDepth;
        if (std::fabs(g) < 0.001)
            break;
        f *= std::fabs(b.harmonicsSemitones - 12.0) < 1e-50 ? 2.0 : std::pow(2.0, b.harmonicsSemitones / 12.0);
        if (f >= rate / 2.0)
            break;
    }
    return out;
}

inline double ResponseDb(const std::vector<Section>& sections, double rate, double f)
{
    std::complex<double> h = 1.0;
    for (const Section& s : sections)
        h *= SectionResponse(s, rate, f);
    return 20.0 * std::log10(std::abs(h));
}

// Multi-sine measurement: tones on exact bins of a period of Period samples,
// log-spaced from 20 Hz to 20 kHz; the processing runs for settle periods
// before one period is analysed.
class MultiSine
{
public:
    // periodShift 0 gives periods of 2^16 samples (2^17 above 50 kHz), so
    // the bins are under 0.75 Hz apart; each further step halves the period.
    MultiSine(double rate, int32_t tonesPerOctave = 6, int32_t periodShift = 0)
        : rate(rate), period((rate > 50000 ? 1 << 17 : 1 << 16) >> periodShift)
    {
        const double df = rate / period;
        const int32_t count = static_cast<int32_t>(std::log2(1000.0) * tonesPerOctave) + 1;
        for (int32_t i = 0; i < count; ++i) {
            const double f = 20.0 * std::pow(1000.0, double(i) / (count - 1));
            const int32_t bin = static_cast<int32_t>(std::lround(f / df));
            if (bins.empty() || bin != bins.back())
                bins.push_back(bin);
        }
        signal.assign(period, 0.0f);
        for (size_t t = 0; t < bins.size(); ++t) {
            // Fixed spread phases keep the crest factor low.
            const double phase = std::numbers::pi * double(t * t) / double(bins.size());
            for (int32_t n = 0; n < period; ++n)
                signal[n] += static_cast<float>(
                    Amplitude * std::cos(2.0 * std::numbers::pi * double(int64_t(bins[t]) * n % period) / period + phase));
        }
    }

    double Frequency(size_t tone) const { return bins[tone] * rate / period; }
    size_t Tones() const { return bins.size(); }

    // Runs the signal through the effect (both channels, in blocks) and
    // answers the measured gain in dB of every tone on channel 0.
    std::vector<double> Measure(Effect& effect, int32_t settlePeriods = 2, int32_t block = 512)
    {
        std::vector<float> left(period), right(period);
        std::vector<float> outLeft(period), outRight(period);
        for (int32_t p = 0; p <= settlePeriods; ++p) {
            left = signal;
            right = signal;
            for (int32_t start = 0; start < period; start += block) {
                const int32_t n = std::min(block, period - start);
                float* in[2] = {left.data() + start, right.data() + start};
                float* out[2] = {outLeft.data() + start, outRight.data() + start};
                effect.Process(in, out, n);
            }
        }
        return Analyse(outLeft.data());
    }

    // The gain in dB of every tone in one period of output.
    std::vector<double> Analyse(const float* output) const
    {
        std::vector<double> cosTable(period), sinTable(period);
        for (int32_t n = 0; n < period; ++n) {
            cosTable[n] = std::cos(2.0 * std::numbers::pi * n / period);
            sinTable[n] = std::sin(2.0 * std::numbers::pi * n / period);
        }
        std::vector<double> result;
        for (int32_t bin : bins) {
            double re = 0, im = 0;
            for (int32_t n = 0; n < period; ++n) {
                const int32_t k = static_cast<int32_t>(int64_t(bin) * n % period);
                re += output[n] * cosTable[k];
                im -= output[n] * sinTable[k];
            }
            const double magnitude = 2.0 * std::hypot(re, im) / period;
            result.push_back(20.0 * std::log10(magnitude / Amplitude));
        }
        return result;
    }

    static constexpr double Amplitude = 0.01;
    double rate;
    int32_t period;
    std::vector<int32_t> bins;
    std::vector<float> signal;
};

// One measured configuration.
struct Case
{
    const char* name;
    std::vector<Band> bands;
    double dryWet = 1.0;
};

inline Band WithHarmonics(Band b, double depth, int32_t count, double semitones, std::initializer_list<int> offFlags = {})
{
    b.harmonicsDepth = depth;
    b.harmonicsMaxCount = count;
    b.harmonicsSemitones = semitones;
    for (int flag : offFlags)
        b.harmonics[flag] = false;
    return b;
}

inline Band WithFlagsOff(Band b, std::initializer_list<int> offFlags)
{
    for (int flag : offFlags)
        b.harmonics[flag] = false;
    return b;
}

// Every band type, orders 0, 1 and 3 of the pass types, order copies
// switched off, harmonics of the gain types, six bands at once, Dry/wet.
inline std::vector<Case> Cases()
{
    std::vector<Case> cases;
    // Every type on its own, at low, middle and high frequencies.
    cases.push_back({"peak", {MakeBand(0, 1000, 12, 0.7071), MakeBand(0, 80, -9, 4), MakeBand(0, 9000, 6, 2)}});
    cases.push_back({"peak-narrow", {MakeBand(0, 3000, -18, 12)}});
    cases.push_back({"low-shelf", {MakeBand(1, 200, 9, 0.7071), MakeBand(1, 2500, -6, 1.5)}});
    cases.push_back({"high-shelf", {MakeBand(2, 6000, -12, 0.7071), MakeBand(2, 400, 4, 0.5)}});
    for (int32_t order : {0, 1, 3}) {
        cases.push_back({"low-pass", {MakeBand(3, 2000, 0, 0.7071, order)}});
        cases.push_back({"high-pass", {MakeBand(4, 150, 0, 1.2, order)}});
        cases.push_back({"low-pass-6", {MakeBand(5, 3000, 0, 0.7071, order)}});
        cases.push_back({"high-pass-6", {MakeBand(6, 300, 0, 0.7071, order)}});
        cases.push_back({"band-pass", {MakeBand(7, 1000, 0, 2, order)}});
        cases.push_back({"notch", {MakeBand(8, 700, 0, 3, order)}});
    }
    // Order copies switched off by their flags.
    cases.push_back({"low-pass-flags", {WithFlagsOff(MakeBand(3, 1000, 0, 0.7071, 4), {1, 2})}});
    // Harmonics of the gain types.
    cases.push_back({"peak-harmonics-octaves", {WithHarmonics(MakeBand(0, 1000, 6, 4), 1.0, 10, 12)}});
    cases.push_back({"peak-harmonics-fifths", {WithHarmonics(MakeBand(0, 300, 9, 6), 0.6, 4, 7, {1})}});
    cases.push_back({"peak-harmonics-negative", {WithHarmonics(MakeBand(0, 120, -10, 3), -0.7, 10, 19)}});
    cases.push_back({"low-shelf-harmonics", {WithHarmonics(MakeBand(1, 100, 6, 0.7071), 0.5, 3, 12)}});
    cases.push_back({"high-shelf-harmonics", {WithHarmonics(MakeBand(2, 1500, -6, 0.7071), 0.8, 2, 24)}});
    // Six bands at once, and Dry/wet scaling of the gains.
    const std::vector<Band> six = {MakeBand(1, 60, 6, 0.7071),   MakeBand(0, 250, -4, 1.5),
                                   MakeBand(4, 30, 0, 0.7071, 1), MakeBand(0, 1200, 8, 2),
                                   MakeBand(8, 5000, 0, 8),      MakeBand(2, 10000, -7, 0.7071)};
    cases.push_back({"six-bands", six});
    cases.push_back({"six-bands-half-wet", six, 0.5});
    return cases;
}

// The analytic design of a whole configuration.
inline std::vector<Section> DesignOf(const Case& c, double rate)
{
    std::vector<Section> design;
    for (const Band& b : c.bands) {
        std::vector<Section> s = BandSections(b, rate, c.dryWet);
        design.insert(design.end(), s.begin(), s.end());
    }
    return design;
}

// The library's VST 2.4 unique id, "YAe3".
constexpr int32_t kQuindleUniqueId = 0x59416533;

// In the framed editor at its default size (editor window pixels): a click
// in the left margin that changes nothing, then a drag of band 4's point
// towards 4 kHz and +12 dB, which the host hears as changes of band 4's
// frequency and gain (host indexes). QuindleFramedEditor checks them against
// the layout; the host tests inject them under a real window system.
struct BandDrag
{
    int32_t width, height;
    int32_t clickX, clickY;
    int32_t fromX, fromY, toX, toY;
    int32_t frequencyIndex, gainIndex;
};
constexpr BandDrag kBandDrag{506, 673, 3, 60, 269, 248, 342, 210, 25, 26};

// Within 0.1 dB wherever the design is above -60 dB (a float signal path
// cannot resolve 0.1 dB much deeper); below that the tone must be gone.
constexpr double ToleranceDb = 0.1;
constexpr double ResolvableDb = -60.0;
constexpr double GoneDb = -55.0;

}  // namespace QuindleTest
