// The compressor's signal core: the static curve in the linear amplitude
// plane (a straight line above the threshold through (T, T) and (1, F), with
// a chord or circular knee or a user-drawn shape instead) and the per-channel
// RMS detector with attack and release smoothing whose envelope picks the
// gain factor of each dry sample.
//
// Threads: SetUp on the audio thread or under the effect lock (the owner's
// Update); the detectors on the audio thread; the curve functions also from
// the user-interface thread for graphs and meters, reading coefficients the
// lock keeps whole.
#pragma once

#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YEnvelopeComputer.h"

#include <cmath>
#include <cstdint>

class KelvoraGainComputer
{
public:
    static constexpr int32_t MaximumChannels = 8;

    enum KneeMode : int32_t { Hard = 0, Linear = 1, Soft = 2 };
    // Which pair of curve functions is in force.
    enum class Curve : int32_t { Hard, LinearKnee, SoftKnee, CustomShape };

    // The parameter values the set-up reads (dB, seconds, threshold 0.01..1).
    struct Settings
    {
        double gain = 0.0;
        double outputGain = 0.0;
        double attack = 0.01;
        double release = 0.05;
        double rmsLength = 0.001;
        double threshold = 0.5;
        double ratio = 1.8;
        int32_t kneeMode = Hard;
        double kneeSize = 0.25;
        bool maximize = false;
        bool customShape = false;
    };

    // RMS power and envelope amplitude of one channel.
    struct Detector
    {
        double p = 0.0;
        double e = 0.0;
    };

    using Function = double (KelvoraGainComputer::*)(double);

    // The single-precision 1e-15 that recursive state adds against
    // denormal numbers, widened.
    static constexpr double Guard = static_cast<double>(1e-15f);

    KelvoraGainComputer();

    // Derives every coefficient and picks the curve functions. Does nothing
    // for a rate below 1. shape is the custom shape (read only with
    // customShape on). Answers whether the knee mode differs from the one
    // last applied (the caller then updates what depends on it).
    bool SetUp(const Settings& settings, double sampleRate, const YEnvelope& shape);
    // What set-ups with a custom shape of the shape's points and types
    // take, made off the audio thread so that set-ups there allocate
    // nothing. Under the lock SetUp runs under.
    void ReserveShape(const YEnvelope& shape) { shapeComputer.Reserve(shape); }
    // Zeroes every detector and forgets the knee mode applied.
    void ResetFormat();
    void ResetDetectors();

    double GainHard(double x);
    double OutputHard(double x);
    double GainLinearKnee(double x);
    double OutputLinearKnee(double x);
    double GainSoftKnee(double x);
    double OutputSoftKnee(double x);
    double GainCustomShape(double x);

    double GainAt(double x) { return (this->*gainFunction)(x); }
    double OutputAt(double x) { return (this->*outputFunction)(x); }

    // One detector step for the power x of a sample; answers the gain.
    double DetectSample(double x, Detector& d)
    {
        const double e = DetectEnvelope(x, d);
        return GainAt(e);
    }
    // The envelope step alone (plain form).
    double DetectEnvelope(double x, Detector& d) const
    {
        d.p = cRms * d.p + cRmsComplement * x + Guard;
        const double a = std::sqrt(d.p);
        const double c = a > d.e ? cAttack : cRelease;
        d.e = a * (1.0 - c) + c * d.e + Guard;
        return d.e;
    }
    // The envelope step of two detectors at once with SSE2 instructions;
    // every result equals two calls of DetectEnvelope.
    void DetectEnvelopesSSE2(double x0, double x1, Detector& d0, Detector& d1) const;
    // n steps without input.
    void DecayDetector(Detector& d, int32_t n) const;

    bool SimpleGain() const { return simpleGain; }
    Curve ActiveCurve() const { return curve; }
    Detector& GetDetector(int32_t channel) { return detectors[channel]; }

    // Derived state, read by the effect, its graphs and meters.
    double gIn = 1.0, gOut = 1.0;
    double cAttack = 0.0, cRelease = 0.0, cRms = 0.0, cRmsComplement = 1.0;
    double T = 0.25, F = 1.0, S = 1.0, inverseRatio = 1.0, O = 0.0, Q = 1.0;
    double M = 1.0, R = 1.0, inverseR = 1.0, MO = 0.0, MQ = 1.0, RO = 0.0, RQ = 1.0;
    double k0 = 0.0, k1 = 0.0, kInv = 0.0, y0 = 0.0, y1 = 0.0;
    double cxNegated = 0.0, cy = 0.0, r2 = 0.0;
    int32_t kneeModeCache = -1;

private:
    double KneeBlend(double x) const;
    double CircleHeight(double x) const;

    Function gainFunction;
    Function outputFunction;
    Curve curve = Curve::Hard;
    bool simpleGain = false;
    YEnvelopeComputer shapeComputer;
    Detector detectors[MaximumChannels];
};

// The centre of the intersection of the lines p1 + t*d1 and p2 + u*d2;
// parallel lines give (1.7e308, 1.7e308).
void YIntersectLines(double p1x, double p1y, double d1x, double d1y, double p2x, double p2y, double d2x,
                     double d2y, double& x, double& y);
