// Block processing of the equalizer: output gain, soft saturation, the
// bypass at Dry/wet 0, listening modes, stability at and above Nyquist.
#include "tests/plugins/quindle/QuindleTestSupport.h"

#include "framework/core/YSynchronizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using namespace QuindleTest;
using Plugin = QuindleAudioEffectPlugin;

// The saturation formula, written out: f = sin(pi x / 2) inside +-1, the
// sign outside; y = s (f + 0.8 (f - x)^2) + (1 - s) x.
double Saturated(double x, double s)
{
    const double f = std::fabs(x) < 1.0 ? std::sin(std::numbers::pi * x / 2.0) : (x < 0 ? -1.0 : 1.0);
    return s * (f + 0.8 * (f - x) * (f - x)) + (1.0 - s) * x;
}

// Uniform noise in -0.5 .. 0.5 from a fixed linear congruential sequence.
std::vector<float> Noise(size_t n)
{
    std::vector<float> in(n);
    uint32_t state = 1;
    for (float& v : in) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<float>((state >> 8) / double(1 << 24) - 0.5);
    }
    return in;
}

// The largest magnitude; infinity when a sample is not finite.
float FinitePeak(const std::vector<float>& out)
{
    float peak = 0.0f;
    for (float v : out)
        peak = std::isfinite(v) ? std::max(peak, std::fabs(v)) : std::numeric_limits<float>::infinity();
    return peak;
}

void ProcessMono(Effect& effect, std::vector<float>& in, std::vector<float>& out)
{
    out.assign(in.size(), 0.0f);
    float* i[1] = {in.data()};
    float* o[1] = {out.data()};
    effect.Process(i, o, static_cast<int32_t>(in.size()));
}

TEST(QuindleProcessing, SoftSaturationFollowsItsFormula)
{
    Effect effect(48000, 1);
    effect.SetPlain(Plugin::DryWet, 0.0);  // no band filters: the saturation alone
    ASSERT_EQ(effect.object->GetEngine().FilterCount(), 0);
    std::vector<float> in = {0.5f, 2.0f, -0.5f, 0.2f, -1.0f, -3.0f, 0.999f, 0.0f};
    std::vector<float> out;
    effect.SetPlain(Plugin::SoftSaturation, 1.0);
    ProcessMono(effect, in, out);
    EXPECT_NEAR(out[0], 0.74142, 1e-5);
    EXPECT_NEAR(out[1], 1.8, 1e-6);
    for (size_t k = 0; k < in.size(); ++k)
        EXPECT_FLOAT_EQ(out[k], static_cast<float>(Saturated(in[k], 1.0))) << in[k];
    effect.SetPlain(Plugin::SoftSaturation, 0.3);
    ProcessMono(effect, in, out);
    for (size_t k = 0; k < in.size(); ++k)
        EXPECT_FLOAT_EQ(out[k], static_cast<float>(Saturated(in[k], 0.3))) << in[k];
}

TEST(QuindleProcessing, DryWetZeroBypassesTheBandsButNotGainOrSaturation)
{
    Effect effect(44100, 1);
    effect.SetBands({MakeBand(0, 1000, 12, 1), MakeBand(3, 500, 0, 0.7071, 2)});
    ASSERT_GT(effect.object->GetEngine().FilterCount(), 0);
    effect.SetPlain(Plugin::DryWet, 0.0);
    EXPECT_EQ(effect.object->GetEngine().FilterCount(), 0);
    std::vector<float> in(256), out;
    for (size_t k = 0; k < in.size(); ++k)
        in[k] = static_cast<float>(0.3 * std::sin(0.05 * k));
    ProcessMono(effect, in, out);
    EXPECT_EQ(in, out);  // copied untouched

    effect.SetPlain(Plugin::Gain, -6.0);
    ProcessMono(effect, in, out);  // ramps to the new gain
    ProcessMono(effect, in, out);
    const double factor = std::pow(10.0, -6.0 / 20.0);
    for (size_t k = 0; k < in.size(); ++k)
        EXPECT_NEAR(out[k], in[k] * factor, 1e-6);
}

// The analyser measures the output, or with "Pre" on the input: a tone
// lowered 24 dB by the output gain shows 24 dB higher with "Pre" on, at
// the level the input has.
TEST(QuindleProcessing, PreFeedsTheAnalyserTheInputInsteadOfTheOutput)
{
    constexpr int32_t kRate = 48000, kBlock = 512, kBlocks = 64;
    Effect effect(kRate, 1);
    Plugin::Analyzer& analyzer = effect.object->GetAnalyzer();
    YObject display;  // the analyser takes input once a display exists
    analyzer.SetGraphEditor(&display);
    analyzer.settings.enabled = true;
    analyzer.ApplySettings(kRate, true);
    int32_t kind = 0;
    while (kind < kYSpectralProcessorKinds && !analyzer.settings.processors[kind].enabled)
        ++kind;
    ASSERT_LT(kind, kYSpectralProcessorKinds);
    effect.SetPlain(Plugin::DryWet, 0.0);
    effect.SetPlain(Plugin::Gain, -24.0);

    // The peak of the spectrum measured over a second of a 1 kHz tone, in dB.
    const auto measure = [&](bool pre) {
        analyzer.settings.pre = pre;
        std::vector<float> in(kBlock), out;
        for (int32_t b = 0; b < kBlocks; ++b) {
            for (int32_t k = 0; k < kBlock; ++k)
                in[k] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000.0 * (b * kBlock + k) / kRate));
            ProcessMono(effect, in, out);
            if (b == 0)
                analyzer.ResetAll();  // after the gain's ramp
        }
        std::vector<float> spectrum(1024);
        analyzer.GetSpectrum(analyzer.channel1, spectrum.data(), kind, 0.0);
        return 20.0 * std::log10(*std::max_element(spectrum.begin(), spectrum.end()));
    };
    const double post = measure(false);
    const double pre = measure(true);
    EXPECT_NEAR(pre - post, 24.0, 0.5);
    // Switched back, the output again.
    EXPECT_NEAR(measure(false), post, 0.5);

    // The reference: the same analyser settings fed the input directly.
    Plugin::Analyzer reference;
    YLock lock;
    reference.lock = &lock;
    reference.settings.enabled = true;
    reference.SetGraphEditor(&display);
    reference.ApplySettings(kRate, true);
    std::vector<float> tone(kBlock * (kBlocks - 1));
    for (size_t k = 0; k < tone.size(); ++k)
        tone[k] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000.0 * k / kRate));
    const float* channels[] = {tone.data()};
    reference.Input(channels, static_cast<int32_t>(tone.size()), 1);
    std::vector<float> spectrum(1024);
    reference.GetSpectrum(reference.channel1, spectrum.data(), kind, 0.0);
    EXPECT_NEAR(pre, 20.0 * std::log10(*std::max_element(spectrum.begin(), spectrum.end())), 0.5);
    analyzer.SetGraphEditor(nullptr);
    reference.SetGraphEditor(nullptr);
}

TEST(QuindleProcessing, GainChangeRampsAcrossOneBlockThenHolds)
{
    Effect effect(48000, 2);
    effect.SetPlain(Plugin::DryWet, 0.0);
    const int32_t frames = 100;
    std::vector<float> inL(frames, 0.25f), inR(frames, -0.5f), outL(frames), outR(frames);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    effect.Process(in, out, frames);
    EXPECT_EQ(outL, inL);  // 0 dB: untouched

    const int32_t updatesBefore = effect.object->GetEngine().FilterCount();
    effect.SetPlain(Plugin::Gain, 6.0);
    EXPECT_EQ(effect.object->GetEngine().FilterCount(), updatesBefore);
    effect.Process(in, out, frames);
    const double g1 = std::pow(10.0, 6.0 / 20.0);
    EXPECT_NEAR(g1, 1.99526, 1e-5);
    for (int32_t k = 0; k < frames; ++k) {
        const double factor = 1.0 + k * (g1 - 1.0) / frames;
        EXPECT_NEAR(outL[k], 0.25 * factor, 1e-6) << k;
        EXPECT_NEAR(outR[k], -0.5 * factor, 1e-6) << k;
    }
    effect.Process(in, out, frames);
    for (int32_t k = 0; k < frames; ++k)
        EXPECT_NEAR(outL[k], 0.25 * g1, 1e-6);
}

TEST(QuindleProcessing, BandDesignCountsAndTail)
{
    Effect effect(44100, 1);
    effect.SetBands({});
    EXPECT_EQ(effect.object->GetEngine().FilterCount(), 0);
    EXPECT_EQ(effect.Call(YPluginOperation::GetTailSize), 1024);

    Band harmonics = MakeBand(0, 1000, 12, 1);
    harmonics.harmonicsDepth = 1.0;
    harmonics.harmonicsMaxCount = 10;
    effect.SetBands({harmonics});  // 1, 2, 4, 8, 16 kHz; 32 kHz reaches half the rate
    EXPECT_EQ(effect.object->GetEngine().FilterCount(), 5);
    EXPECT_EQ(effect.Call(YPluginOperation::GetTailSize), 6 * 1024);

    harmonics.harmonicsDepth = 0.0;
    effect.SetBands({harmonics});
    EXPECT_EQ(effect.object->GetEngine().FilterCount(), 1);

    effect.SetBands({MakeBand(3, 1000, 0, 0.7071, 2)});
    ASSERT_EQ(effect.object->GetEngine().FilterCount(), 3);
    const auto& f0 = effect.object->GetEngine().GetFilter(0);
    for (int32_t i = 1; i < 3; ++i) {
        const auto& f = effect.object->GetEngine().GetFilter(i);
        EXPECT_EQ(f.b0, f0.b0);
        EXPECT_EQ(f.minusA1, f0.minusA1);
        EXPECT_EQ(f.minusA2, f0.minusA2);
    }
    // The largest design: six bands of eleven filters.
    std::vector<Band> full;
    for (int32_t b = 0; b < 6; ++b)
        full.push_back(MakeBand(3, 200.0 * (b + 1), 0, 0.7071, 10));
    effect.SetBands(full);
    EXPECT_EQ(effect.object->GetEngine().FilterCount(), 66);
}

TEST(QuindleProcessing, DryWetHalvesThePeakGainButLeavesPassTypes)
{
    const int32_t rate = 48000;
    MultiSine probe(rate, 2);
    Effect effect(rate, 1);
    effect.SetPlain(Plugin::DryWet, 0.5);
    effect.SetBands({MakeBand(0, 1000, 12, 0.7071)});
    std::vector<double> measured = probe.Measure(effect);
    for (size_t t = 0; t < probe.Tones(); ++t)
        EXPECT_NEAR(measured[t], ResponseDb({{0, 6.0, 1000, 0.7071}}, rate, probe.Frequency(t)), 0.1);
    // At 1 kHz itself the half-wet peak gives +6 dB.
    EXPECT_NEAR(ResponseDb({{0, 6.0, 1000, 0.7071}}, rate, 1000), 6.0, 1e-9);

    effect.SetBands({MakeBand(3, 2000, 0, 0.7071)});
    measured = probe.Measure(effect);
    for (size_t t = 0; t < probe.Tones(); ++t) {
        const double expected = ResponseDb({{3, 0.0, 2000, 0.7071}}, rate, probe.Frequency(t));
        if (expected > -60) {
            EXPECT_NEAR(measured[t], expected, 0.1) << probe.Frequency(t);
        }
    }
}

TEST(QuindleProcessing, PreviewIsTheOnlyFilter)
{
    const int32_t rate = 44100;
    Effect effect(rate, 1);
    effect.SetBands({MakeBand(0, 1000, 12, 1), MakeBand(1, 100, 6, 1)});
    auto& engine = effect.object->GetEngine();
    engine.preview = true;
    engine.previewFrequency = 2500.0;
    engine.previewWidth = std::pow((4.0 - 20.0) / 19.95, 4.0);
    effect.SetPlain(Plugin::DryWet, 0.0);  // preview is designed whatever Dry/wet is
    ASSERT_EQ(engine.FilterCount(), 1);
    MultiSine probe(rate, 3);
    const std::vector<double> measured = probe.Measure(effect);
    for (size_t t = 0; t < probe.Tones(); ++t)
        EXPECT_NEAR(measured[t], ResponseDb({{7, 0.0, 2500, 4.0}}, rate, probe.Frequency(t)), 0.1);
}

TEST(QuindleProcessing, DraggedBandListeningPlaysWhatTheBandAdds)
{
    const int32_t rate = 48000;
    MultiSine probe(rate, 3);
    Effect effect(rate, 1);
    auto& engine = effect.object->GetEngine();
    engine.autoListen = true;
    engine.draggedBand = 1;
    // Band 2 is dragged; band 1 is ignored while listening.
    effect.SetBands({MakeBand(0, 300, 9, 1), MakeBand(0, 1500, 6, 2)});
    ASSERT_EQ(engine.FilterCount(), 1);
    const double listenGain = std::fabs(20.0 * std::log10(std::pow(10.0, 6.0 / 20.0) + 1.0));
    Section difference{0, listenGain, 1500, 2.0, true};
    std::vector<double> measured = probe.Measure(effect);
    for (size_t t = 0; t < probe.Tones(); ++t) {
        const double expected = ResponseDb({difference}, rate, probe.Frequency(t));
        if (expected > -60) {
            EXPECT_NEAR(measured[t], expected, 0.1) << probe.Frequency(t);
        }
    }

    // A pass type plays its filters with the gain's magnitude (order + 1 of them).
    engine.draggedBand = 0;
    effect.SetBands({MakeBand(4, 800, -5, 0.7071, 1)});
    EXPECT_EQ(engine.FilterCount(), 2);
    measured = probe.Measure(effect);
    for (size_t t = 0; t < probe.Tones(); ++t) {
        const double expected = ResponseDb({{4, 5.0, 800, 0.7071}, {4, 5.0, 800, 0.7071}}, rate, probe.Frequency(t));
        if (expected > -60) {
            EXPECT_NEAR(measured[t], expected, 0.1) << probe.Frequency(t);
        }
    }
}

// Bands and the preview at or above half the rate are designed below it and
// stay stable (the formulas would otherwise put poles outside the unit circle).
TEST(QuindleProcessing, FrequenciesAtOrAboveNyquistStayStable)
{
    for (int32_t rate : {16000, 22050, 32000}) {
        for (bool preview : {false, true}) {
            Effect effect(rate, 1);
            effect.SetBands({MakeBand(0, 20000, 12, 0.7071), MakeBand(2, 20000, 12, 2), MakeBand(4, 19000, 0, 5),
                             MakeBand(0, rate / 2.0, -12, 10)});
            auto& engine = effect.object->GetEngine();
            engine.preview = preview;
            engine.previewFrequency = 20000.0;
            effect.object->Update();
            // Poles inside the unit circle: |a2| < 1 and |a1| < 1 + a2.
            for (int32_t i = 0; i < engine.FilterCount(); ++i) {
                const auto& f = engine.GetFilter(i);
                EXPECT_LT(std::fabs(f.minusA2), 1.0) << rate << " filter " << i;
                EXPECT_LT(std::fabs(f.minusA1), 1.0 - f.minusA2) << rate << " filter " << i;
            }
            std::vector<float> in = Noise(static_cast<size_t>(rate)), out;
            ProcessMono(effect, in, out);
            const float peak = FinitePeak(out);
            EXPECT_LT(peak, 20.0f) << rate << (preview ? " preview" : "");
        }
    }
}

TEST(QuindleProcessing, StereoChannelsAndInPlaceBuffersAgree)
{
    const int32_t frames = 2048;
    Effect separate(44100, 2), inPlace(44100, 2);
    for (Effect* e : {&separate, &inPlace})
        e->SetBands({MakeBand(0, 700, 8, 2), MakeBand(4, 90, 0, 0.7071, 1)});
    std::vector<float> l(frames), r(frames);
    for (int32_t k = 0; k < frames; ++k)
        l[k] = r[k] = static_cast<float>(0.2 * std::sin(0.031 * k) + 0.1 * std::sin(0.4 * k));
    std::vector<float> ol(frames), orr(frames);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    separate.Process(in, out, frames);
    EXPECT_EQ(ol, orr);
    std::vector<float> pl = l, pr = r;
    float* both[2] = {pl.data(), pr.data()};
    inPlace.Process(both, both, frames);
    EXPECT_EQ(pl, ol);
    EXPECT_EQ(pr, orr);
}

}  // namespace

namespace {

// The sharpest resonant high-pass at the highest order: one band keeps all
// its ten sections (+260 dB at the resonance), six of them stop adding
// sections where the response would carry the samples past the float range
// (they overflowed to infinity at 192 kHz), at every rate.
TEST(QuindleProcessing, ResonantSectionsAreHeldWhereTheResponseWouldOverflow)
{
    for (int32_t rate : {44100, 192000, 384000})
        for (double hz : {100.0, 10000.0})
            for (int32_t bands : {1, 6}) {
                SCOPED_TRACE(testing::Message() << rate << " Hz, a high pass at " << hz << " Hz, " << bands
                                                << " bands");
                Effect effect(rate, 1);
                effect.SetBands(std::vector<Band>(static_cast<size_t>(bands), MakeBand(4, hz, 0, 20, 9)));
                const int32_t count = effect.object->GetEngine().FilterCount();
                if (bands == 1)
                    EXPECT_EQ(count, 10);
                else
                    EXPECT_LT(count, 60);
                std::vector<float> in = Noise(static_cast<size_t>(rate / 4)), out;
                ProcessMono(effect, in, out);
                EXPECT_LT(FinitePeak(out), 1e18f);  // 300 dB of boost on a -6 dBFS noise, far inside the float range
            }
}

}  // namespace
