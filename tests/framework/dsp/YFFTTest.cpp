#include "framework/core/YException.h"
#include "framework/dsp/YFFT.h"
#include "framework/dsp/YFFTKernels.h"
#include "framework/dsp/YIppFFT.h"
#include "tests/framework/dsp/YDSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <complex>
#include <numbers>
#include <vector>

namespace {

// The kernel forms the transforms can run; AVX, FMA and AVX-512 only where
// the processor has them.
enum class Form
{
    Plain,
    SSE2,
    AVX,
    FMA,
    AVX512,
};

std::vector<Form> AvailableForms()
{
    std::vector<Form> forms{Form::Plain, Form::SSE2};
    if (YFFTHasAVX)
        forms.push_back(Form::AVX);
    if (YFFTHasAVX && YFFTHasFMA)
        forms.push_back(Form::FMA);
    if (YFFTHasAVX && YFFTHasFMA && YFFTHasAVX512)
        forms.push_back(Form::AVX512);
    return forms;
}

const char* FormName(Form f)
{
    switch (f) {
    case Form::Plain:
        return "plain";
    case Form::SSE2:
        return "SSE2";
    case Form::AVX:
        return "AVX";
    case Form::FMA:
        return "FMA";
    case Form::AVX512:
        return "AVX-512";
    }
    return "?";
}

// Forces one form for a scope.
class ForcedForm
{
public:
    explicit ForcedForm(Form form)
        : mFeatures(form != Form::Plain), mAVX(YFFTHasAVX), mFMA(YFFTHasFMA), mAVX512(YFFTHasAVX512)
    {
        YFFTHasAVX = form == Form::AVX || form == Form::FMA || form == Form::AVX512;
        YFFTHasFMA = form == Form::FMA || form == Form::AVX512;
        YFFTHasAVX512 = form == Form::AVX512;
    }
    ~ForcedForm()
    {
        YFFTHasAVX = mAVX;
        YFFTHasFMA = mFMA;
        YFFTHasAVX512 = mAVX512;
    }
    ForcedForm(const ForcedForm&) = delete;
    ForcedForm& operator=(const ForcedForm&) = delete;

private:
    YForcedFeatures mFeatures;
    bool mAVX;
    bool mFMA;
    bool mAVX512;
};

// Bin k of the direct DFT of x, in double precision.
std::complex<double> DirectBin(const std::vector<float>& x, int k)
{
    const size_t n = x.size();
    std::complex<double> sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const size_t phase = (static_cast<size_t>(k) * i) % n;
        const double angle = -2.0 * std::numbers::pi * static_cast<double>(phase) / static_cast<double>(n);
        sum += static_cast<double>(x[i]) * std::complex<double>(std::cos(angle), std::sin(angle));
    }
    return sum;
}

// Bin k of the packed layout (DC, Nyquist, then pairs).
std::complex<double> PackedBin(const std::vector<float>& packed, int k)
{
    const int n = static_cast<int>(packed.size());
    if (k == 0)
        return packed[0];
    if (k == n / 2)
        return n == 1 ? packed[0] : packed[1];
    return {packed[2 * k], packed[2 * k + 1]};
}

// Largest order checked bin by bin against the full direct DFT; larger ones
// check a spread of bins. From order 13 the transforms run through the
// tiled first pass and the column pairs, from order 17 over several groups.
constexpr int kFullDFTOrder = 11;
constexpr int kLargestOrder = 18;
constexpr int kSampledBins = 48;

// The direct DFT of each checked bin is computed once and compared with
// the output of every form.
void CheckForward(int order)
{
    const int n = 1 << order;
    const std::vector<float> x = YRandomSamples(static_cast<size_t>(n), 100 + order);

    // Float rounding grows with log n; the scale of a bin is sqrt(n).
    const double tolerance = 2e-6 * std::sqrt(static_cast<double>(n)) * (order + 1);
    std::vector<int> bins;
    if (order <= kFullDFTOrder) {
        for (int k = 0; k <= n / 2; ++k)
            bins.push_back(k);
    } else {
        for (int s = 0; s < kSampledBins; ++s)
            bins.push_back(static_cast<int>((static_cast<long long>(s) * 7919) % (n / 2 + 1)));
        bins.push_back(0);
        bins.push_back(n / 2);
        bins.push_back(1);
        bins.push_back(n / 2 - 1);
    }
    std::vector<std::complex<double>> want;
    for (int k : bins)
        want.push_back(DirectBin(x, k));

    YFFT fft;
    fft.SetOrder(n);
    for (Form form : AvailableForms()) {
        ForcedForm forced(form);
        std::vector<float> packed = x;
        fft.Forward(packed.data());
        for (size_t i = 0; i < bins.size(); ++i) {
            const std::complex<double> got = PackedBin(packed, bins[i]);
            ASSERT_LT(std::abs(got - want[i]), tolerance)
                << "order " << order << " bin " << bins[i] << " " << FormName(form);
        }
    }
}

TEST(YFFT, ForwardMatchesTheDirectDFTForEveryOrder)
{
    for (int order = 0; order <= kLargestOrder; ++order)
        CheckForward(order);
}

TEST(YFFT, RoundTripRestoresTheSignalForEveryOrder)
{
    for (int order = 0; order <= kLargestOrder; ++order) {
        const int n = 1 << order;
        const std::vector<float> x = YRandomSamples(static_cast<size_t>(n), 200 + order);
        for (Form form : AvailableForms()) {
            ForcedForm forced(form);
            std::vector<float> y = x;
            YFFT fft;
            fft.SetOrder(n);
            fft.Forward(y.data());
            fft.Inverse(y.data());
            const double tolerance = 1e-6 * (order + 2);
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR(y[i], x[i], tolerance) << "order " << order << " i " << i << " " << FormName(form);
        }
    }
}

TEST(YFFT, InverseOfASingleBinIsACosineScaledByOneOverN)
{
    const int n = 64;
    YFFT fft;
    fft.SetOrder(n);
    std::vector<float> packed(n, 0.0f);
    packed[2 * 5] = static_cast<float>(n) / 2.0f;  // bin 5, real part
    fft.Inverse(packed.data());
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(packed[i], std::cos(2.0 * std::numbers::pi * 5 * i / n), 1e-6);
}

// The first index where got and want differ in their bits, or -1.
int FirstDifference(const std::vector<float>& got, const std::vector<float>& want)
{
    for (size_t i = 0; i < want.size(); ++i)
        if (std::bit_cast<uint32_t>(got[i]) != std::bit_cast<uint32_t>(want[i]))
            return static_cast<int>(i);
    return -1;
}

// Every form does the same operations in the same order: the results agree
// to the bit, forward and inverse, for every order.
TEST(YFFT, FormsAgreeToTheBit)
{
    for (int order = 0; order <= kLargestOrder; ++order) {
        const int n = 1 << order;
        const std::vector<float> x = YRandomSamples(static_cast<size_t>(n), 300 + order);
        YFFT fft;
        fft.SetOrder(n);
        std::vector<float> plainForward = x, plainInverse;
        {
            ForcedForm forced(Form::Plain);
            fft.Forward(plainForward.data());
            plainInverse = plainForward;
            fft.Inverse(plainInverse.data());
        }
        for (Form form : AvailableForms()) {
            ForcedForm forced(form);
            std::vector<float> y = x;
            fft.Forward(y.data());
            ASSERT_EQ(FirstDifference(y, plainForward), -1) << "order " << order << " " << FormName(form);
            fft.Inverse(y.data());
            ASSERT_EQ(FirstDifference(y, plainInverse), -1) << "order " << order << " " << FormName(form);
        }
    }
}

// The transform as whole passes of the plain kernels, one after the other
// over the whole array (no fused, blocked or column passes), with the
// tables computed as the plan computes them.
class PlainPassTransform
{
public:
    explicit PlainPassTransform(int n) : mSize(n), mHalf(n / 2)
    {
        const int m = mHalf;
        int bits = 0;
        while ((1 << bits) < m)
            ++bits;
        for (int t = 0; t < m / 4; ++t) {
            int r = 0;
            for (int bit = 0; bit < bits; ++bit)
                r |= (((4 * t) >> bit) & 1) << (bits - 1 - bit);
            mReversed.push_back(r);
        }
        int h = 4;
        int left = bits - 2;
        if (left > 0 && left % 2 != 0) {
            Pass pass{2, h, {}};
            for (int a = 0; a < 2; ++a)
                for (int j = 0; j < h; ++j) {
                    const double angle = std::numbers::pi * j / h;
                    pass.table.push_back(static_cast<float>(a == 0 ? std::cos(angle) : -std::sin(angle)));
                }
            mPasses.push_back(pass);
            h *= 2;
            --left;
        }
        for (; left > 0; left -= 2, h *= 4) {
            Pass pass{4, h, {}};
            for (int a = 0; a < 6; ++a)
                for (int j = 0; j < h; ++j) {
                    const int multiple = a / 2 + 1;
                    const double angle = 2.0 * std::numbers::pi * multiple * j / (4.0 * h);
                    pass.table.push_back(static_cast<float>(a % 2 == 0 ? std::cos(angle) : -std::sin(angle)));
                }
            mPasses.push_back(pass);
        }
        for (int k = 0; k <= m / 2; ++k) {
            const double angle = 2.0 * std::numbers::pi * k / n;
            mCos.push_back(static_cast<float>(std::cos(angle)));
            mSin.push_back(static_cast<float>(std::sin(angle)));
        }
    }

    // n >= 8.
    std::vector<float> Forward(std::vector<float> x) const
    {
        std::vector<float> re(mHalf), im(mHalf);
        Complex(x, re, im);
        x[0] = re[0] + im[0];
        x[1] = re[0] - im[0];
        YFFTPlainKernels().split(x.data(), re.data(), im.data(), mHalf, 1, mHalf / 2 + 1, mCos.data(), mSin.data());
        return x;
    }

    // The inverse without its scaling.
    std::vector<float> Inverse(std::vector<float> x) const
    {
        const float dc = x[0], nyquist = x[1];
        x[0] = dc - nyquist;
        x[1] = dc + nyquist;
        YFFTPlainKernels().merge(x.data(), mHalf, 1, mHalf / 2 + 1, mCos.data(), mSin.data());
        std::vector<float> re(mHalf), im(mHalf);
        Complex(x, re, im);
        YFFTPlainKernels().interleaveSwapped(x.data(), re.data(), im.data(), mHalf, 1.0f);
        return x;
    }

private:
    struct Pass
    {
        int radix;
        int h;
        std::vector<float> table;
    };

    void Complex(const std::vector<float>& z, std::vector<float>& re, std::vector<float>& im) const
    {
        const int m = mHalf;
        const YFFTKernelSet& plain = YFFTPlainKernels();
        plain.firstPass(z.data(), re.data(), im.data(), m, 0, m, mReversed.data());
        for (const Pass& pass : mPasses)
            (pass.radix == 4 ? plain.radix4 : plain.radix2)(re.data(), im.data(), 0, m, pass.h, pass.table.data());
    }

    int mSize;
    int mHalf;
    std::vector<int32_t> mReversed;
    std::vector<Pass> mPasses;
    std::vector<float> mCos, mSin;
};

// However the passes are fused, blocked and arranged around the caches,
// every form gives the bits of the plain passes run one after the other
// (from 8 points, where the complex transform takes passes).
TEST(YFFT, EveryFormGivesTheBitsOfThePlainPasses)
{
    for (int order = 3; order <= kLargestOrder; ++order) {
        const int n = 1 << order;
        const std::vector<float> x = YRandomSamples(static_cast<size_t>(n), 400 + order);
        const PlainPassTransform reference(n);
        const std::vector<float> wantForward = reference.Forward(x);
        const std::vector<float> wantInverse = reference.Inverse(wantForward);
        YFFT fft;
        fft.SetOrder(n);
        for (Form form : AvailableForms()) {
            ForcedForm forced(form);
            std::vector<float> y = x;
            fft.Forward(y.data());
            ASSERT_EQ(FirstDifference(y, wantForward), -1) << "order " << order << " " << FormName(form);
            ASSERT_EQ(ippsFFTInv_PermToR_32f_I(y.data(), fft.Plan(), fft.WorkBuffer()), ippStsNoErr);
            ASSERT_EQ(FirstDifference(y, wantInverse), -1) << "order " << order << " " << FormName(form);
        }
    }
}

// Each wider form runs only where the narrower ones' flags are set too:
// clearing AVX alone gives the SSE2 form, clearing FMA the AVX form,
// whatever the flags of the wider forms say.
TEST(YFFT, ActiveFormFollowsTheFlags)
{
    struct Case
    {
        bool sse2, avx, fma, avx512;
        const YFFTKernelSet& want;
    };
    const Case cases[] = {
        {false, true, true, true, YFFTPlainKernels()},  {true, false, false, false, YFFTSSE2Kernels()},
        {true, false, true, true, YFFTSSE2Kernels()},   {true, true, false, false, YFFTAVXKernels()},
        {true, true, false, true, YFFTAVXKernels()},    {true, true, true, false, YFFTFMAKernels()},
        {true, true, true, true, YFFTAVX512Kernels()},
    };
    const bool avx = YFFTHasAVX, fma = YFFTHasFMA, avx512 = YFFTHasAVX512;
    for (const Case& c : cases) {
        YForcedFeatures features(c.sse2);
        YFFTHasAVX = c.avx;
        YFFTHasFMA = c.fma;
        YFFTHasAVX512 = c.avx512;
        EXPECT_EQ(&YFFTActiveKernels(), &c.want) << c.sse2 << c.avx << c.fma << c.avx512;
    }
    YFFTHasAVX = avx;
    YFFTHasFMA = fma;
    YFFTHasAVX512 = avx512;
}

TEST(YFFT, ForwardAndInverseTakeAnyBufferAlignment)
{
    // The transforms are in place on the caller's array, which need not be
    // aligned: offsets 1 .. 3 floats from an aligned block.
    const int n = 1024;
    const std::vector<float> x = YRandomSamples(n, 301);
    YFFT fft;
    fft.SetOrder(n);
    std::vector<float> want = x;
    fft.Forward(want.data());
    for (Form form : AvailableForms()) {
        ForcedForm forced(form);
        for (int offset = 1; offset < 4; ++offset) {
            std::vector<float> storage(n + offset);
            float* y = storage.data() + offset;
            std::copy(x.begin(), x.end(), y);
            fft.Forward(y);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(y[i], want[i]) << offset << " " << i << " " << FormName(form);
            fft.Inverse(y);
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR(y[i], x[i], 1e-5) << offset << " " << i << " " << FormName(form);
        }
    }
}

TEST(YFFT, SetOrderKeepsThePlanForTheSameSizeAndRefusesOthers)
{
    YFFT fft;
    fft.SetOrder(1024);
    EXPECT_EQ(fft.Size(), 1024);
    EXPECT_EQ(fft.Order(), 10);
    EXPECT_FLOAT_EQ(fft.InverseSize(), 1.0f / 1024);
    const IppsFFTSpec_R_32f* plan = fft.Plan();
    fft.SetOrder(1024);
    EXPECT_EQ(fft.Plan(), plan);
    fft.SetOrder(256);
    EXPECT_EQ(fft.Order(), 8);

    for (int bad : {0, -4, 1000, 3})
        EXPECT_THROW(fft.SetOrder(bad), YException) << bad;
    EXPECT_EQ(fft.Size(), 256);
    fft.Release();
    EXPECT_EQ(fft.Size(), 0);
    EXPECT_EQ(fft.Plan(), nullptr);
}

TEST(YIppFFT, ScalingFlagsAndRefusals)
{
    IppsFFTSpec_R_32f* plan = nullptr;
    EXPECT_EQ(ippsFFTInitAlloc_R_32f(&plan, kYFFTMaximumOrder + 1, IPP_FFT_NODIV_BY_ANY, ippAlgHintFast),
              ippStsFftOrderErr);
    EXPECT_EQ(plan, nullptr);
    ASSERT_EQ(ippsFFTInitAlloc_R_32f(&plan, 4, IPP_FFT_DIV_FWD_BY_N, ippAlgHintFast), ippStsNoErr);
    std::vector<float> x(16, 1.0f);
    // No buffer given: the call makes its own.
    EXPECT_EQ(ippsFFTFwd_RToPerm_32f_I(x.data(), plan, nullptr), ippStsNoErr);
    EXPECT_FLOAT_EQ(x[0], 1.0f);
    for (int i = 1; i < 16; ++i)
        EXPECT_NEAR(x[i], 0.0f, 1e-7);
    ippsFFTFree_R_32f(plan);
}

}  // namespace
