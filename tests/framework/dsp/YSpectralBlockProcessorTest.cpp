/*
 * Checks the processors that turn a series of spectra into one displayed spectrum: a moving
 * average, an average since reset, a maximum that decays and one that does not. Each test obtains
 * a processor from the factory, gives it a size through Setup, passes spectra to Process and reads
 * the result with GetResult. Setup has to come before the first spectrum, and repeating it keeps
 * or clears what has accumulated depending on what changed. Short spectra of 8 bins keep the
 * expected values easy to follow.
 */
#include "framework/dsp/YSpectralBlockProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int32_t kFFTSize = 16;
constexpr int32_t kHalf = kFFTSize / 2;

// With a slope each bin has its own value, so a processor that mixes up bins is noticed.
YArray<float> Spectrum(float base, float slope = 0.0f)
{
    YArray<float> s;
    for (int32_t i = 0; i < kHalf; ++i)
        s.Append(base + slope * static_cast<float>(i));
    return s;
}

YArray<float> Result(const YSpectralBlockProcessor& processor)
{
    YArray<float> out;
    // The odd fill value makes any bin that GetResult leaves unwritten stand out in the
    // comparisons.
    out.AppendRepeated(kHalf, 12345.0f);
    processor.GetResult(out);
    return out;
}

std::unique_ptr<YSpectralBlockProcessor> Make(int32_t kind, int32_t length = 3, double bps = 10.0)
{
    std::unique_ptr<YSpectralBlockProcessor> p(YCreateSpectralBlockProcessor(kind));
    // Setup receives the address of a parameter that ends with this function, so a processor has
    // to read the block rate during the call and not keep the pointer.
    p->Setup(length, kFFTSize, &bps);
    return p;
}

} // namespace

// Exactly one cast succeeds per kind, which also shows that none of the four classes derives from
// another. Numbers outside 0 to 3 still give a usable object rather than null.
TEST(YSpectralBlockProcessor, KindNumbersGiveTheirClassesAndOthersAMovingAverage)
{
    struct Case
    {
        int32_t kind;
        bool average, averageInfinite, maximum, maximumInfinite;
    };
    const Case cases[] = {{0, true, false, false, false},  {1, false, true, false, false},
                          {2, false, false, true, false},  {3, false, false, false, true},
                          {-1, true, false, false, false}, {4, true, false, false, false}};
    for (const Case& c : cases) {
        std::unique_ptr<YSpectralBlockProcessor> p(YCreateSpectralBlockProcessor(c.kind));
        EXPECT_EQ(dynamic_cast<YSpectralBlockProcessorAverage*>(p.get()) != nullptr, c.average) << c.kind;
        EXPECT_EQ(dynamic_cast<YSpectralBlockProcessorAverageInfinite*>(p.get()) != nullptr, c.averageInfinite);
        EXPECT_EQ(dynamic_cast<YSpectralBlockProcessorMaximum*>(p.get()) != nullptr, c.maximum);
        EXPECT_EQ(dynamic_cast<YSpectralBlockProcessorMaximumInfinite*>(p.get()) != nullptr, c.maximumInfinite);
    }
}

// Averages and maxima start from different values: a maximum has to start low enough for the first
// spectrum to replace it.
TEST(YSpectralBlockProcessor, EmptyStateReadsAsFloorOrMinimum)
{
    const float expected[] = {kYSpectrumEmptyAverage, kYSpectrumEmptyAverage, kYSpectrumEmptyMaximum,
                              kYSpectrumEmptyMaximum};
    for (int32_t kind = 0; kind < 4; ++kind) {
        auto p = Make(kind);
        for (float v : Result(*p))
            EXPECT_FLOAT_EQ(v, expected[kind]) << kind;
        // Reset after some input returns to the same empty state.
        p->Process(Spectrum(5.0f));
        p->Reset();
        for (float v : Result(*p))
            EXPECT_FLOAT_EQ(v, expected[kind]) << kind;
    }
}

TEST(YSpectralBlockProcessor, MovingAverageIsTheMeanOfTheLastSpectra)
{
    for (int32_t length : {1, 2, 3, 5}) {
        auto p = Make(YSpectralProcessorAverage, length);
        std::vector<float> received;
        for (int32_t block = 0; block < 12; ++block) {
            // The sequence starts -3, 4, 0, 7 and does not repeat within 11 blocks, so dropping
            // the wrong spectrum changes the mean. With length 3 the mean is 1/3 after the third
            // block and 11/3 after the fourth, when -3 has left.
            const float v = static_cast<float>((block * 7) % 11) - 3.0f;
            received.push_back(v);
            p->Process(Spectrum(v, 0.5f));
            // Until the window is full, the mean covers just the spectra received so far and is
            // not diluted by empty places.
            const size_t taken = std::min<size_t>(received.size(), static_cast<size_t>(length));
            double mean = 0.0;
            for (size_t i = received.size() - taken; i < received.size(); ++i)
                mean += received[i];
            mean /= static_cast<double>(taken);
            const YArray<float> out = Result(*p);
            for (int32_t bin = 0; bin < kHalf; ++bin)
                EXPECT_NEAR(out[bin], mean + 0.5 * bin, 1e-4) << "length " << length << " block " << block;
        }
    }
}

TEST(YSpectralBlockProcessor, InfiniteAverageIsTheMeanSinceReset)
{
    auto p = Make(YSpectralProcessorAverageInfinite);
    const float values[] = {1.0f, -4.0f, 9.0f, 2.0f};
    double sum = 0.0;
    for (int32_t i = 0; i < 4; ++i) {
        p->Process(Spectrum(values[i]));
        sum += values[i];
        // The expected means are 1, -1.5, 2 and 2.
        EXPECT_NEAR(Result(*p)[3], sum / (i + 1), 1e-5);
    }
}

// Setup may be called again while the analyser runs, so a call that changes nothing must not clear
// the display.
TEST(YSpectralBlockProcessor, SetupWithUnchangedSizeKeepsTheAccumulation)
{
    double bps = 10.0;
    for (int32_t kind = 0; kind < 4; ++kind) {
        auto p = Make(kind, 3, bps);
        p->Process(Spectrum(2.0f));
        const YArray<float> before = Result(*p);
        p->Setup(3, kFFTSize, &bps);
        const YArray<float> after = Result(*p);
        EXPECT_FLOAT_EQ(after[0], before[0]) << kind;
        // A new FFT size restarts it.
        p->Setup(3, 2 * kFFTSize, &bps);
        const float restarted = Result(*p)[0];
        EXPECT_TRUE(restarted == kYSpectrumEmptyAverage || restarted == kYSpectrumEmptyMaximum) << kind;
    }
    // A new moving-average length restarts the moving average.
    auto average = Make(YSpectralProcessorAverage, 3);
    average->Process(Spectrum(2.0f));
    average->Setup(4, kFFTSize, &bps);
    EXPECT_FLOAT_EQ(Result(*average)[0], kYSpectrumEmptyAverage);
}

TEST(YSpectralBlockProcessor, DecayingMaximumFallsByOneUnitPerSecond)
{
    const double bps = 4.0;
    auto p = Make(YSpectralProcessorMaximum, 1, bps);
    for (int i = 0; i < 3; ++i)
        p->Process(Spectrum(0.0f));
    EXPECT_FLOAT_EQ(Result(*p)[0], 0.0f);
    // The input drops far below: the held value falls by 1/bps per block
    // until it meets the input.
    for (int32_t block = 1; block <= 6; ++block) {
        p->Process(Spectrum(-1.0f));
        // At 4 blocks per second the value falls by 0.25 per block: -0.25, -0.5, -0.75 and -1,
        // where it stays because the input holds it up.
        const float expected = std::max(-0.25f * static_cast<float>(block), -1.0f);
        EXPECT_NEAR(Result(*p)[0], expected, 1e-6) << block;
    }
    // A new block rate changes only the decay.
    const double faster = 2.0;
    p->Setup(1, kFFTSize, &faster);
    EXPECT_FLOAT_EQ(Result(*p)[0], -1.0f);
    EXPECT_FLOAT_EQ(static_cast<YSpectralBlockProcessorMaximum*>(p.get())->Decay(), -0.5f);
}

TEST(YSpectralBlockProcessor, InfiniteMaximumNeverDecays)
{
    auto p = Make(YSpectralProcessorMaximumInfinite);
    p->Process(Spectrum(3.0f, -1.0f));
    // The first spectrum runs from 3 down to -4 in the last bin, so the later ones at -10 stay
    // below it everywhere and any change would be decay.
    for (int i = 0; i < 50; ++i)
        p->Process(Spectrum(-10.0f));
    const YArray<float> out = Result(*p);
    for (int32_t bin = 0; bin < kHalf; ++bin)
        EXPECT_FLOAT_EQ(out[bin], 3.0f - static_cast<float>(bin));
}

// The state has 8 bins while the input and output have 32. Process must ignore the surplus input,
// and GetResult must leave output entries from index 8 on as they were, here -7.
TEST(YSpectralBlockProcessor, SpectraLongerThanTheStateAreCut)
{
    for (int32_t kind = 0; kind < 4; ++kind) {
        auto p = Make(kind);
        YArray<float> longer;
        longer.AppendRepeated(4 * kHalf, 1.0f);
        p->Process(longer);
        YArray<float> out;
        out.AppendRepeated(4 * kHalf, -7.0f);
        p->GetResult(out);
        EXPECT_FLOAT_EQ(out[0], 1.0f) << kind;
        EXPECT_FLOAT_EQ(out[kHalf], -7.0f) << kind;
    }
}
