/*
 * Renders one waveform cycle into a table and reads it back by phase with linear interpolation.
 * Render holds the lock and mixes a morphed shape, a drawn envelope and steps into workA; the
 * Apply stages then reshape it in a fixed order, reading from a copy in workB, before it is
 * smoothed, scaled and written to the table. workC carries the steps and later the transform
 * curve. RenderChanged compares the settings with the snapshot of the last completed render and
 * renders only on a difference. DrawnSamples caches the drawn cycle until its envelope changes.
 */
#include "framework/dsp/YSignalGenerator.h"

#include "framework/core/YException.h"
#include "framework/dsp/YEnvelopeComputer.h"
#include "framework/dsp/YEnvelopeComputerItems.h"
#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YFFT.h"
#include "framework/dsp/YVector.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

constexpr int32_t N = YSignalGeneratorTableSize;
constexpr int32_t HalfTable = N / 2;
constexpr double DepthOff = 0.00001;        // depths below it are off
constexpr double DepthFull = 0.99999;       // depths from it on are full
constexpr double Unset = 1e-50;             // operation amounts below it are off
constexpr double SmoothingUnit = 256;       // samples per unit of smoothness
constexpr float MinimumPeak = 0.1f;         // quieter cycles are scaled by 10, not to 1
constexpr double HalveSpan = -4094;         // Halve = 1 moves the middle by this many samples
constexpr double SkewBase = 3;              // end slope of the skew warp is SkewBase^Skew
constexpr double FullSkewBase = 10;

// Index into a periodic table of N entries, for any finite position.
int32_t Wrap(double index)
{
    double m = std::fmod(index, static_cast<double>(N));
    if (m < 0)
        m += N;
    const int32_t i = static_cast<int32_t>(m);
    // A tiny negative remainder plus N rounds to N itself, which is entry 0 of the next cycle.
    return i >= 0 && i < N ? i : 0;
}

// Linear interpolation at position p in a periodic table.
float ReadAt(const float* table, double p)
{
    if (!std::isfinite(p))
        p = 0;
    const double t = std::trunc(p);
    const double d = p - t;
    return static_cast<float>((1 - d) * table[Wrap(t)] + d * table[Wrap(t + 1)]);
}

} // namespace

YSignalGeneratorOperations::YSignalGeneratorOperations()
{
    Transform.xMin = 0;
    Transform.xMax = 1;
    Transform.yMin = 0;
    Transform.yMax = 1;
    Transform.AddPointPair(0, 1);
    AmplitudeTransform.xMin = -1;
    AmplitudeTransform.xMax = 1;
    AmplitudeTransform.yMin = -1;
    AmplitudeTransform.yMax = 1;
    AmplitudeTransform.AddPointPair(-1, 1);
}

YSignalGenerator::YSignalGenerator() : YSignalGenerator(ownLock) {}

// The table has one entry more than the cycle, a repeat of entry 0, so that GetValue can read the
// right neighbour without wrapping.
YSignalGenerator::YSignalGenerator(YSynchronizer& ownerLock)
    : table(N + 1, 0.0f), workA(N, 0.0f), workB(N, 0.0f), workC(N, 0.0f), lock(&ownerLock)
{
    YBuildSignalGeneratorTables();
    for (int32_t j = 0; j < YSignalGeneratorMaxSteps; ++j)
        steps[j] = j % 2 == 0 ? 1.0f : -1.0f;

    envelope.xMin = 0;
    envelope.xMax = 1;
    envelope.yMin = -1;
    envelope.yMax = 1;
    constexpr uint32_t edge = YEnvelopePoint::FixedInXFlag | YEnvelopePoint::FixedInYFlag;
    envelope.points.emplace_back(0, 0, YEnvelopePointMode2, edge);
    envelope.points.emplace_back(0.25, 1, YEnvelopePointMode2, 0);
    envelope.points.emplace_back(0.75, -1, YEnvelopePointMode2, 0);
    envelope.points.emplace_back(1, 0, YEnvelopePointMode2, edge);

    smoother.SetWidth(1);
    Render();
}

YSignalGenerator::~YSignalGenerator() = default;

// The lock stays this object's own, and the two transform curves are left out because Render
// builds them from operations whenever they are enabled.
void YSignalGenerator::Assign(const YSignalGenerator& other)
{
    if (this == &other)
        return;
    phaseScale = other.phaseScale;
    samplesPerCycle = other.samplesPerCycle;
    morph = other.morph;
    table = other.table;
    workA = other.workA;
    workB = other.workB;
    workC = other.workC;
    shape = other.shape;
    lengthFactor = other.lengthFactor;
    cycleCount = other.cycleCount;
    envelope = other.envelope;
    envelopeDepth = other.envelopeDepth;
    std::copy(std::begin(other.steps), std::end(other.steps), steps);
    stepCount = other.stepCount;
    stepDepth = other.stepDepth;
    smoothness = other.smoothness;
    smoother = other.smoother;
    dirty = other.dirty;
    operations = other.operations;
    rendered = other.rendered;
    drawn = other.drawn;
}

float YSignalGenerator::GetValue(double phase) const
{
    // floor rather than truncation: the same for the expected phases of 0
    // and more, and negative phases then read the cycle periodically too.
    const double position = phase * N;
    const double a = std::floor(position);
    // Phase -0.25 reads at 0.75 of the cycle; NaN or infinity reads entry 0.
    const int32_t i = std::isfinite(a) ? Wrap(a) : 0;
    const float f = std::isfinite(a) ? static_cast<float>(position - a) : 0.0f;
    return table[static_cast<size_t>(i)] * (1 - f) + f * table[static_cast<size_t>(i) + 1];
}

void YSignalGenerator::WriteSteps(float* destination) const
{
    const int32_t count = std::clamp(stepCount, 1, YSignalGeneratorMaxSteps);
    int32_t start = 0;
    for (int32_t j = 0; j < count; ++j) {
        // Boundaries come from the whole cycle rather than a rounded step length, so the last stop
        // is exactly N for any count. With 3 steps they fall at N/3, 2N/3 and N, rounded down.
        const int32_t stop = static_cast<int32_t>(static_cast<int64_t>(N) * (j + 1) / count);
        // Weighted already, so BaseCycle only has to scale the other part by 1 - stepDepth.
        std::fill(destination + start, destination + stop, static_cast<float>(steps[j] * stepDepth));
        start = stop;
    }
}

const std::vector<float>& YSignalGenerator::DrawnSamples()
{
    if (drawn.valid && drawn.envelope == envelope)
        return drawn.samples;
    // Kept also when it does not build, so that a render tries it again
    // only once it changed.
    drawn.valid = false;
    drawn.envelope = envelope;
    YEnvelopeComputer computer(envelope);
    drawn.samples.resize(N);
    // Steps of 1/N stop one short of the end point, which is the start of the next cycle.
    computer.FillFloat(drawn.samples.data(), 0, 1.0 / N, N);
    drawn.valid = true;
    return drawn.samples;
}

void YSignalGenerator::FillDrawnCycle(float* destination)
{
    const std::vector<float>& cycle = DrawnSamples();
    std::copy(cycle.begin(), cycle.end(), destination);
}

void YSignalGenerator::BaseCycle()
{
    int32_t k = 0;
    morph = YSplitShapeValue(shape, k);
    const bool stepsUsed = stepDepth >= DepthOff;
    if (stepsUsed)
        WriteSteps(stepDepth >= DepthFull ? workA.data() : workC.data());

    auto morphShapes = [&]() {
        YVectorMix(workA.data(), YSignalGeneratorShape(k), static_cast<float>(1 - morph),
                   YSignalGeneratorShape(k + 1), static_cast<float>(morph), N);
    };

    if (stepDepth >= DepthFull)
        return;
    if (envelopeDepth >= DepthFull && !stepsUsed) {
        FillDrawnCycle(workA.data());
        return;
    }
    if (!stepsUsed && envelopeDepth < DepthOff) {
        morphShapes();
        return;
    }
    if (envelopeDepth >= DepthFull) {
        // The steps move to workA to free workC for the drawn cycle. At stepDepth 0.25 the result
        // is 0.25 steps plus 0.75 drawn cycle.
        std::copy(workC.begin(), workC.end(), workA.begin());
        FillDrawnCycle(workC.data());
        YVectorMultiplyAdd(workA.data(), workC.data(), N, static_cast<float>(1 - stepDepth));
        return;
    }
    // Here the parts are mixed in turn: with envelopeDepth 0.5 and stepDepth 0.2 the weights end
    // as 0.4 shape, 0.4 drawn cycle and 0.2 steps.
    morphShapes();
    if (envelopeDepth > DepthOff) {
        FillDrawnCycle(workB.data());
        YVectorMix(workA.data(), workA.data(), static_cast<float>(1 - envelopeDepth), workB.data(),
                   static_cast<float>(envelopeDepth), N);
    }
    if (stepDepth > DepthOff) {
        YVectorScale(workA.data(), N, static_cast<float>(1 - stepDepth));
        YVectorAdd(workA.data(), workC.data(), N);
    }
}

void YSignalGenerator::ApplySkew()
{
    const double skew = operations.Skew;
    if (std::fabs(skew) < Unset)
        return;
    workB = workA;
    // Skew 1 gives slope 3 at both ends and -1 gives 1/3; slope 1 would be the straight line that
    // leaves the cycle as it is.
    const double slope = std::pow(SkewBase, skew);
    const YEnvelopeComputer::ItemCubic warp(0, 0, slope, 1, 1, slope);
    constexpr double last = N - 1;
    for (int32_t i = 0; i < N; ++i)
        workA[static_cast<size_t>(i)] = ReadAt(workB.data(), warp.ValueAt(i / last) * last);
}

void YSignalGenerator::ApplyFullSkew()
{
    const double fullSkew = operations.FullSkew;
    if (std::fabs(fullSkew) < Unset)
        return;
    workB = workA;
    // An amount of 1 gives exponent 10: at u = 0.5 a positive skew reads at about 0.001 of the
    // cycle, a negative one at about 0.999. Both keep the end points in place.
    const double e = std::pow(FullSkewBase, std::fabs(fullSkew));
    constexpr double last = N - 1;
    for (int32_t i = 0; i < N; ++i) {
        const double u = i / last;
        const double p = fullSkew > 0 ? std::pow(u, e) * last : (1 - std::pow(1 - u, e)) * last;
        workA[static_cast<size_t>(i)] = ReadAt(workB.data(), p);
    }
}

void YSignalGenerator::ApplyHalve()
{
    // Limited to -1 ... 1, where both halves keep at least two entries.
    const double halve = std::clamp(operations.Halve, -1.0, 1.0);
    // Written as a negation so that NaN, which clamp lets through, also returns here, before the
    // cast to an integer.
    if (!(std::fabs(halve) >= Unset))
        return;
    workB = workA;
    // Halve 0.5 gives h = -2047, so the first half is stretched to HalfTable + 2047 entries and
    // the second squeezed into the remaining HalfTable - 2047.
    const int32_t h = static_cast<int32_t>(halve * HalveSpan);
    if (h == 0)
        return;
    const int32_t g = HalfTable - h;
    YResampleLinear(workA.data(), g, workB.data(), HalfTable);
    YResampleLinear(workA.data() + g, N - g, workB.data() + HalfTable, HalfTable);
}

void YSignalGenerator::ApplyHarmonics()
{
    bool any = false;
    for (double level : operations.Harmonic)
        any = any || std::fabs(level) >= Unset;
    if (!any)
        return;
    // Each harmonic reads the cycle as it was before this stage, so that they add up instead of
    // feeding one another.
    workB = workA;
    for (int32_t m = 2; m < 2 + YSignalGeneratorHarmonicCount; ++m) {
        const double level = operations.Harmonic[m - 2];
        if (level == 0)
            continue;
        const double phase = std::fmod(operations.HarmonicPhase[m - 2], 1.0);
        if (!std::isfinite(phase) || std::fabs(phase) < Unset) {
            // Without a phase each read falls on an entry: the cycle at m times the speed, wrapped
            // by the remainder.
            for (int32_t n = 0; n < N; ++n)
                workA[static_cast<size_t>(n)] += static_cast<float>(level * workB[static_cast<size_t>((m * n) % N)]);
            continue;
        }
        // The phase offsets the read position: m = 2 at phase 0.25 makes entry n read at N/4 + 2n.
        // The fraction d is the same for every n, as m·n is whole.
        const double q = std::trunc(phase * N);
        const double d = phase * N - q;
        for (int32_t n = 0; n < N; ++n) {
            const double base = q + static_cast<double>(m) * n;
            workA[static_cast<size_t>(n)] += static_cast<float>(
                level * ((1 - d) * workB[static_cast<size_t>(Wrap(base))] + d * workB[static_cast<size_t>(Wrap(base + 1))]));
        }
    }
}

void YSignalGenerator::ApplyTransform()
{
    if (!operations.TransformEnable)
        return;
    workB = workA;
    // workC is free again after BaseCycle. The step of 1/(N - 1) puts the last entry on the
    // curve's end at 1.
    transformCurve.FillFloat(workC.data(), 0, 1.0 / (N - 1), N);
    for (int32_t i = 0; i < N; ++i)
        workA[static_cast<size_t>(i)] = ReadAt(workB.data(), static_cast<double>(workC[static_cast<size_t>(i)]) * N);
}

// Runs on the table after scaling, when the values lie within -1 to 1, the curve's range; its
// output is not scaled again.
void YSignalGenerator::ApplyAmplitudeTransform()
{
    if (!operations.AmplitudeTransformEnable)
        return;
    for (int32_t i = 0; i < N; ++i) {
        const double v = table[static_cast<size_t>(i)];
        amplitudeCurve.Rewind(v);
        table[static_cast<size_t>(i)] = static_cast<float>(amplitudeCurve.GetValue(v));
    }
}

void YSignalGenerator::Render()
{
    YScopedLock guard(lock);

    // The host reads the shape without the lock (relaxed).
    std::atomic_ref<double> shared(shape);
    const double s = shared.load(std::memory_order_relaxed);
    // NaN is tested apart because clamp would return it. The limited value is stored back, so the
    // snapshot holds the shape that was rendered.
    shared.store(std::isnan(s) ? 0 : std::clamp(s, 0.0, static_cast<double>(YSignalGeneratorShapeCount - 1)),
                 std::memory_order_relaxed);
    // The curves are built before anything is written, so that a bad point
    // type leaves the table as it was.
    if (operations.TransformEnable) {
        transformCurve.Reserve(operations.Transform);
        transformCurve.Build(operations.Transform);
    }
    if (operations.AmplitudeTransformEnable) {
        amplitudeCurve.Reserve(operations.AmplitudeTransform);
        amplitudeCurve.Build(operations.AmplitudeTransform);
    }

    // Drawn here when it changed, even while no depth uses it, so that a
    // later render on the audio thread (a host moving the depth) finds it
    // drawn. An envelope that does not build fails where it is used.
    if (!(drawn.envelope == envelope)) {
        try {
            DrawnSamples();
        } catch (const YException&) {
        }
    }
    // May throw for an envelope that does not build. Until the scaled copy below only work buffers
    // change, so table and snapshot still belong to the last completed render.
    BaseCycle();
    ApplySkew();
    ApplyFullSkew();
    ApplyHalve();
    ApplyHarmonics();
    ApplyTransform();
    if (smoothness >= Unset) {
        smoother.SetWidth(smoothness * SmoothingUnit);
        smoother.ProcessCircular(workA.data());
    }

    // The floor also keeps silence from dividing by zero: a peak of 0.5 is scaled by 2 to 1, a
    // peak of 0.05 by 10 to 0.5.
    const float peak = std::max(YVectorPeak(workA.data(), N), MinimumPeak);
    YVectorCopyScaled(table.data(), workA.data(), N, 1 / peak);
    ApplyAmplitudeTransform();

    // Follows the amplitude curve, which may change entry 0.
    table[N] = table[0];
    dirty = false;
    phaseScale = cycleCount / lengthFactor;
    samplesPerCycle = lengthFactor / cycleCount * N;
    // Comes last, so that a render that threw is not taken for a finished one.
    KeepRendered();
}

bool YSignalGenerator::RenderedFromCurrent() const
{
    // The host reads the shape without the lock (relaxed).
    const double currentShape = std::atomic_ref<double>(const_cast<double&>(shape)).load(std::memory_order_relaxed);
    const Settings& r = rendered;
    return r.valid && r.shape == currentShape && r.lengthFactor == lengthFactor && r.cycleCount == cycleCount &&
           r.envelopeDepth == envelopeDepth && r.stepCount == stepCount && r.stepDepth == stepDepth &&
           r.smoothness == smoothness && std::equal(std::begin(steps), std::end(steps), r.steps) &&
           r.envelope == envelope && r.operations == operations;
}

void YSignalGenerator::KeepRendered()
{
    Settings& r = rendered;
    r.valid = true;
    r.shape = std::atomic_ref<double>(shape).load(std::memory_order_relaxed);
    r.lengthFactor = lengthFactor;
    r.cycleCount = cycleCount;
    r.envelope = envelope;
    r.envelopeDepth = envelopeDepth;
    std::copy(std::begin(steps), std::end(steps), r.steps);
    r.stepCount = stepCount;
    r.stepDepth = stepDepth;
    r.smoothness = smoothness;
    r.operations = operations;
}

bool YSignalGenerator::RenderChanged()
{
    // Held across the comparison and the render. Render takes the same lock again, so it must
    // allow re-entry by one thread.
    YScopedLock guard(lock);
    if (RenderedFromCurrent())
        return false;
    Render();
    return true;
}

YSignalGenerator::Smoother::Smoother() : spectrum(N, 0.0f), fft(std::make_unique<YFFT>())
{
    fft->SetOrder(N);
}

YSignalGenerator::Smoother::~Smoother() = default;

YSignalGenerator::Smoother& YSignalGenerator::Smoother::operator=(const Smoother& other)
{
    // fft is not copied: each smoother has its own, set to the same N, and only the kernel's
    // spectrum depends on the width.
    width = other.width;
    halfLength = other.halfLength;
    std::copy(other.spectrum.begin(), other.spectrum.end(), spectrum.begin());
    return *this;
}

// Taps exp(-(2i/w)^2) around a centre of 1, divided by their sum, laid
// around index 0 of the cycle. The half length is limited to half the
// cycle, beyond which a circular kernel would wrap onto itself.
void YSignalGenerator::Smoother::SetWidth(double w)
{
    constexpr double maximumWidth = N / 2 - 1;
    // The lower limit keeps the division by w finite; there the side taps vanish and the kernel is
    // a single 1.
    w = std::clamp(w, 1e-3, maximumWidth);
    if (w == width)
        return;
    width = w;
    halfLength = static_cast<int32_t>(std::ceil(w));
    const auto tap = [&](int32_t i) {
        const double r = 2.0 * i / w;
        return std::exp(-r * r);
    };
    double sum = 0;
    for (int32_t i = -halfLength; i <= halfLength; ++i)
        sum += tap(i);
    float* kernel = spectrum.data();
    std::fill(kernel, kernel + N, 0.0f);
    // Negative offsets wrap to the end, -1 to N - 1, which centres the kernel on entry 0 and
    // leaves the cycle unshifted.
    for (int32_t i = -halfLength; i <= halfLength; ++i)
        kernel[(i + N) % N] = static_cast<float>(tap(i) / sum);
    fft->Forward(kernel);
}

void YSignalGenerator::Smoother::ProcessCircular(float* data)
{
    if (halfLength <= 0)
        return;
    fft->Forward(data);
    const float* g = spectrum.data();
    // The first two values are separate real bins packed into one pair, so a complex product would
    // mix them.
    data[0] *= g[0];
    data[1] *= g[1];
    for (int32_t k = 2; k < N; k += 2) {
        const float re = data[k] * g[k] - data[k + 1] * g[k + 1];
        const float im = data[k] * g[k + 1] + data[k + 1] * g[k];
        data[k] = re;
        data[k + 1] = im;
    }
    fft->Inverse(data);
}
