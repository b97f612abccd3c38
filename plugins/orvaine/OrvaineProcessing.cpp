// The flanger's block processing: one general per-sample loop, and the same
// loop in 32 forms that each leave out what a block-start condition makes
// unnecessary (dry delay, saturation, range glide, depth ramp, jet), each
// for one channel and for two side by side. Every form gives the general
// loop's samples.
#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YDSPUtilities.h"
#include "framework/plugin/YParameterRamp.h"
#include "plugins/orvaine/OrvaineAudioEffectPlugin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <emmintrin.h>
#include <limits>
#include <utility>

namespace {

using Line = YAudioFilters::Vibrato<float>;
using Ring = YAudioFilters::Delay<float>;
using Filter = YAudioFilters::Filter<double>;
using State = OrvaineAudioEffectPlugin::BiquadState;

constexpr double kZero = 1e-50;
constexpr double kDenormalGuard = 1e-15;

float ReadCubic(const Line& line, double m) { return line.ReadCubicAt(m); }
float ReadSinc(const Line& line, double m) { return line.ReadSincAt(m); }

inline double Biquad(const Filter& f, State& s, double in)
{
    return YBiquadStep(f, s, in, kDenormalGuard);
}

}  // namespace

// What a channel's loop starts from.
struct OrvaineAudioEffectPlugin::Block
{
    const YSignalGenerator* generator;
    float (*read)(const Line&, double);
    const Filter* lowPass;
    const Filter* highPass;
    const YSaturator* saturator;
    double increment;
    double targetRange;
    YParameterRamp depth, feedback, jet, jetPhase;
    double saturation, saturationRest, evenWeight;
    bool dryDelayed;
};

namespace {

struct Channel
{
    Line* line;
    Ring* pre;
    Ring* dry;
    State* lowPass;
    State* highPass;
    const float* in;
    float* out;
    double phase;
    double range;
    double rangeStep;
};

inline double Saturate(const OrvaineAudioEffectPlugin::Block& b, double y)
{
    const double sigma = y >= 0 ? b.saturator->Apply(y) : -b.saturator->Apply(-y);
    const double even = sigma - y;
    return b.saturationRest * y + b.saturation * (sigma + b.evenWeight * even * even);
}

inline void Glide(const OrvaineAudioEffectPlugin::Block& b, Channel& c)
{
    c.range += c.rangeStep;
    if ((c.rangeStep > 0 && c.range >= b.targetRange) || (c.rangeStep <= 0 && c.range < b.targetRange)) {
        c.range = b.targetRange;
        c.rangeStep = 0;
    }
}

inline double JetGain(const OrvaineAudioEffectPlugin::Block& b, double phase, double jet, double jetPhase)
{
    const double j = b.generator->GetPhaseValue(phase + jetPhase);
    return jet >= 0 ? 1 + jet * ((j + 1) / 2 - 1) : 1 + jet * (j + 1) / 2;
}

// The per-sample loop as the algorithm states it, every condition tested
// where it applies.
void GeneralLoop(const OrvaineAudioEffectPlugin::Block& b, Channel& c, int32_t frames)
{
    double d = b.depth.start, f = b.feedback.start, jet = b.jet.start, jetPhase = b.jetPhase.start;
    for (int32_t n = 0; n < frames; ++n) {
        const double x = c.in[n];
        const double l = b.generator->GetPhaseValue(c.phase);
        const double m = (l - 1) * c.range;
        c.phase += b.increment;
        Glide(b, c);
        double g = 1;
        if (std::fabs(jet) >= kZero || std::fabs(b.jet.step) >= kZero)
            g = JetGain(b, c.phase, jet, jetPhase);
        const float w = b.read(*c.line, m);
        const double t = c.pre->Process(static_cast<float>(x));
        const double y = Biquad(*b.highPass, *c.highPass, Biquad(*b.lowPass, *c.lowPass, t));
        const double v = std::fabs(b.saturation) >= kZero ? Saturate(b, y) : y;
        c.line->Write(static_cast<float>(v) + static_cast<float>(f * w));
        const double wet = std::clamp(d, -1.0, 1.0);
        const double dryGain = std::min(1.0, 2 - std::fabs(d));
        d += b.depth.step;
        const double q = b.dryDelayed ? c.dry->Process(static_cast<float>(x)) : x;
        c.out[n] = static_cast<float>(g * wet * w + dryGain * q);
        jet += b.jet.step;
        jetPhase += b.jetPhase.step;
        f += b.feedback.step;
    }
}

// Samples a form works on at a time (its scratch arrays live on the stack).
constexpr int32_t kChunk = 128;

// Two channels side by side in the lanes of SSE2 registers: lane for lane
// the scalar arithmetic, in the same order, so every sample is the one the
// scalar form gives.
struct BiquadPair
{
    __m128d b0, b1, b2, minusA1, minusA2, in1, in2, out1, out2;

    BiquadPair(const Filter& f, const State& s0, const State& s1)
        : b0(_mm_set1_pd(f.b0)), b1(_mm_set1_pd(f.b1)), b2(_mm_set1_pd(f.b2)), minusA1(_mm_set1_pd(f.minusA1)),
          minusA2(_mm_set1_pd(f.minusA2)), in1(_mm_setr_pd(s0.x1, s1.x1)), in2(_mm_setr_pd(s0.x2, s1.x2)),
          out1(_mm_setr_pd(s0.y1, s1.y1)), out2(_mm_setr_pd(s0.y2, s1.y2))
    {
    }

    __m128d Process(__m128d in)
    {
        __m128d out = _mm_mul_pd(b0, in);
        out = _mm_add_pd(out, _mm_mul_pd(b1, in1));
        out = _mm_add_pd(out, _mm_mul_pd(b2, in2));
        out = _mm_add_pd(out, _mm_mul_pd(minusA1, out1));
        out = _mm_add_pd(out, _mm_mul_pd(minusA2, out2));
        out = _mm_add_pd(out, _mm_set1_pd(kDenormalGuard));
        in2 = in1;
        in1 = in;
        out2 = out1;
        out1 = out;
        return out;
    }

    void Store(State& s0, State& s1) const
    {
        _mm_storel_pd(&s0.x1, in1);
        _mm_storeh_pd(&s1.x1, in1);
        _mm_storel_pd(&s0.x2, in2);
        _mm_storeh_pd(&s1.x2, in2);
        _mm_storel_pd(&s0.y1, out1);
        _mm_storeh_pd(&s1.y1, out1);
        _mm_storel_pd(&s0.y2, out2);
        _mm_storeh_pd(&s1.y2, out2);
    }
};

float Lane0(__m128 v) { return _mm_cvtss_f32(v); }
float Lane1(__m128 v) { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, 1)); }
double Lane0(__m128d v) { return _mm_cvtsd_f64(v); }
double Lane1(__m128d v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

// The read points of two channels that keep their range:
// YSignalGenerator::GetPhaseValue and Vibrato::ReadPoint lane for lane.
void ReadPointPair(const OrvaineAudioEffectPlugin::Block& b, Channel* c, int32_t count, int32_t (*index)[kChunk],
                   double (*fraction)[kChunk])
{
    const float* table = b.generator->Table();
    const __m128d cycle = _mm_set1_pd(b.generator->samplesPerCycle);
    const __m128d increment = _mm_set1_pd(b.increment);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d range = _mm_setr_pd(c[0].range, c[1].range);
    const Line& line0 = *c[0].line;
    const Line& line1 = *c[1].line;
    const __m128d base = _mm_setr_pd(line0.interpolationLength / 2 + 2 * line0.span,
                                     line1.interpolationLength / 2 + 2 * line1.span);
    __m128d phase = _mm_setr_pd(c[0].phase, c[1].phase);
    // The table index modulo its size (a power of two), also below 0.
    static_assert((YSignalGeneratorTableSize & (YSignalGeneratorTableSize - 1)) == 0);
    const __m128i mask = _mm_set1_epi32(YSignalGeneratorTableSize - 1);
    for (int32_t n = 0; n < count; ++n) {
        const __m128d a = _mm_mul_pd(phase, cycle);
        const __m128i i = _mm_cvttpd_epi32(a);
        const __m128 f = _mm_cvtpd_ps(_mm_sub_pd(a, _mm_cvtepi32_pd(i)));
        const __m128i k = _mm_and_si128(i, mask);
        const int32_t k0 = _mm_cvtsi128_si32(k);
        const int32_t k1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(k, 1));
        // Each lane's two neighbours in one load: (t[k0], t[k1], t[k0 + 1], t[k1 + 1]).
        const __m128 points = _mm_unpacklo_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(table + k0)),
                                              _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(table + k1)));
        const __m128 l = _mm_add_ps(_mm_mul_ps(points, _mm_sub_ps(_mm_set1_ps(1), f)),
                                    _mm_mul_ps(f, _mm_movehl_ps(points, points)));
        const __m128d m = _mm_mul_pd(_mm_sub_pd(_mm_cvtps_pd(l), one), range);
        phase = _mm_add_pd(phase, increment);
        const __m128d point = _mm_add_pd(base, m);
        const __m128i whole = _mm_cvttpd_epi32(point);
        const __m128d rest = _mm_sub_pd(point, _mm_cvtepi32_pd(whole));
        index[0][n] = _mm_cvtsi128_si32(whole);
        index[1][n] = _mm_cvtsi128_si32(_mm_shuffle_epi32(whole, 1));
        _mm_storel_pd(&fraction[0][n], rest);
        _mm_storeh_pd(&fraction[1][n], rest);
    }
    c[0].phase = Lane0(phase);
    c[1].phase = Lane1(phase);
}

// A chunk through a fixed delay into out: Ring::Process sample by sample.
void PreDelay(Ring& ring, const float* in, int32_t count, float* out)
{
    const int32_t size = ring.Size();
    if (size >= count) {
        std::copy(in, in + count, out);
        ring.ProcessBlock(out, count);
    } else if (size == 1) {
        // The ring holds the sample before the chunk; what it stores is
        // finite.
        out[0] = ring.Samples()[0];
        for (int32_t n = 1; n < count; ++n)
            out[n] = std::fabs(in[n - 1]) <= std::numeric_limits<float>::max() ? in[n - 1] : 0.0f;
        ring.Write(in[count - 1]);
    } else {
        for (int32_t n = 0; n < count; ++n)
            out[n] = ring.Process(in[n]);
    }
}

// The input chain of two channels (pre-delay, low-pass, high-pass and the
// saturator), as floats into filtered.
template <bool Saturated>
void FilterPair(const OrvaineAudioEffectPlugin::Block& b, const Channel* c, State* lowPass, State* highPass,
                const float* in0, const float* in1, int32_t count, float (*filtered)[kChunk])
{
    float t[2][kChunk];
    PreDelay(*c[0].pre, in0, count, t[0]);
    PreDelay(*c[1].pre, in1, count, t[1]);
    BiquadPair low(*b.lowPass, lowPass[0], lowPass[1]);
    BiquadPair high(*b.highPass, highPass[0], highPass[1]);
    for (int32_t n = 0; n < count; ++n) {
        __m128d y = high.Process(low.Process(_mm_setr_pd(t[0][n], t[1][n])));
        if constexpr (Saturated)
            y = _mm_setr_pd(Saturate(b, Lane0(y)), Saturate(b, Lane1(y)));
        const __m128 v = _mm_cvtpd_ps(y);
        filtered[0][n] = Lane0(v);
        filtered[1][n] = Lane1(v);
    }
    low.Store(lowPass[0], lowPass[1]);
    high.Store(highPass[0], highPass[1]);
}

// The cubic reads of two channels at once: Delay::ReadCubic lane for lane.
__m128 CubicPair(const float* a, const float* b, __m128d fraction)
{
    const __m128d pm1 = _mm_cvtps_pd(_mm_setr_ps(a[0], b[0], 0, 0));
    const __m128 p0f = _mm_setr_ps(a[1], b[1], 0, 0);
    const __m128d p0 = _mm_cvtps_pd(p0f);
    const __m128d p1 = _mm_cvtps_pd(_mm_setr_ps(a[2], b[2], 0, 0));
    const __m128d p2 = _mm_cvtps_pd(_mm_setr_ps(a[3], b[3], 0, 0));
    const __m128d half = _mm_set1_pd(0.5);
    const __m128 c1 = _mm_cvtpd_ps(_mm_mul_pd(_mm_sub_pd(p1, pm1), half));
    const __m128 c2 = _mm_cvtpd_ps(_mm_sub_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(2.0), p1), pm1),
                                              _mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(5.0), p0), p2), half)));
    const __m128 c3 = _mm_cvtpd_ps(_mm_mul_pd(
        _mm_sub_pd(_mm_add_pd(p2, _mm_mul_pd(_mm_set1_pd(3.0), _mm_sub_pd(p0, p1))), pm1), half));
    const __m128 t = _mm_cvtpd_ps(fraction);
    const __m128 tt = _mm_mul_ps(t, t);
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(p0f, _mm_mul_ps(t, c1)), _mm_mul_ps(tt, c2)),
                      _mm_mul_ps(_mm_mul_ps(tt, t), c3));
}

// How many of a chunk's first reads reach no sample the chunk writes before
// them: the read at n ends at index + 2 past the position, and the chunk's
// first n writes fill the last n samples before it.
int32_t ReadsAhead(const Line& line, const int32_t* index, int32_t count)
{
    const int32_t last = std::min(count, line.Size());
    int32_t n = 0;
    while (n < last && index[n] >= 1 && index[n] + n + 2 < line.Size())
        ++n;
    return n;
}

// The four points of a cubic read at index (below twice the size): straight
// from the ring where they lie in one piece, else gathered into p.
const float* PointsAt(const Line& line, int32_t index, float* p)
{
    const int32_t size = line.Size();
    const int32_t first = index - 1 >= size ? index - 1 - size : index - 1;
    if (first >= 0 && first + 4 <= size)
        return line.Samples() + first;
    line.CubicPoints(index, p);
    return p;
}

// The input chain of two channels (pre-delay, low-pass, high-pass and the
// saturator) and their delay lines with feedback (cubic reads), into
// delayed. While no read reaches a sample of the chunk, the reads run
// beside the filters (whose recursion bounds the loop) and the writes
// follow in one pass a line; from there on each sample is read and written
// in turn.
template <bool Saturated>
void FilterDelayPair(const OrvaineAudioEffectPlugin::Block& b, Channel* c, State* lowPass, State* highPass,
                     double* f, const int32_t (*index)[kChunk], const double (*fraction)[kChunk], int32_t first,
                     int32_t count, float (*delayed)[kChunk])
{
    float t[2][kChunk];
    PreDelay(*c[0].pre, c[0].in + first, count, t[0]);
    PreDelay(*c[1].pre, c[1].in + first, count, t[1]);
    BiquadPair low(*b.lowPass, lowPass[0], lowPass[1]);
    BiquadPair high(*b.highPass, highPass[0], highPass[1]);
    auto filter = [&](int32_t n) {
        __m128d y = high.Process(low.Process(_mm_setr_pd(t[0][n], t[1][n])));
        if constexpr (Saturated)
            y = _mm_setr_pd(Saturate(b, Lane0(y)), Saturate(b, Lane1(y)));
        return _mm_cvtpd_ps(y);
    };
    Line& line0 = *c[0].line;
    Line& line1 = *c[1].line;
    __m128d feedback = _mm_setr_pd(f[0], f[1]);
    const __m128d step = _mm_set1_pd(b.feedback.step);
    auto feed = [&](__m128 filtered, __m128 w) {
        const __m128 back = _mm_cvtpd_ps(_mm_mul_pd(feedback, _mm_cvtps_pd(w)));
        feedback = _mm_add_pd(feedback, step);
        return _mm_add_ps(filtered, back);
    };
    const int32_t ahead = std::min(ReadsAhead(line0, index[0], count), ReadsAhead(line1, index[1], count));
    const int32_t at0 = line0.Position(), at1 = line1.Position();
    float written[2][kChunk];
    for (int32_t n = 0; n < ahead; ++n) {
        float q0[4], q1[4];
        const float* p0 = PointsAt(line0, at0 + n + index[0][n], q0);
        const float* p1 = PointsAt(line1, at1 + n + index[1][n], q1);
        const __m128 w = CubicPair(p0, p1, _mm_setr_pd(fraction[0][n], fraction[1][n]));
        const __m128 sum = feed(filter(n), w);
        written[0][n] = Lane0(sum);
        written[1][n] = Lane1(sum);
        delayed[0][n] = Lane0(w);
        delayed[1][n] = Lane1(w);
    }
    line0.WriteBlock(written[0], ahead);
    line1.WriteBlock(written[1], ahead);
    for (int32_t n = ahead; n < count; ++n) {
        float p0[4], p1[4];
        line0.CubicPoints(line0.Position() + index[0][n], p0);
        line1.CubicPoints(line1.Position() + index[1][n], p1);
        const __m128 w = CubicPair(p0, p1, _mm_setr_pd(fraction[0][n], fraction[1][n]));
        const __m128 sum = feed(filter(n), w);
        line0.Write(Lane0(sum));
        line1.Write(Lane1(sum));
        delayed[0][n] = Lane0(w);
        delayed[1][n] = Lane1(w);
    }
    f[0] = Lane0(feedback);
    f[1] = Lane1(feedback);
    low.Store(lowPass[0], lowPass[1]);
    high.Store(highPass[0], highPass[1]);
}

// The scalar forms of the passes, channel by channel.
template <int32_t Lanes, bool Gliding, bool Jetting>
void ReadPointsEach(const OrvaineAudioEffectPlugin::Block& b, Channel* c, int32_t count, double* jet,
                    double* jetPhase, int32_t (*index)[kChunk], double (*fraction)[kChunk], double (*gain)[kChunk])
{
    for (int32_t n = 0; n < count; ++n)
        for (int32_t k = 0; k < Lanes; ++k) {
            const double l = b.generator->GetPhaseValue(c[k].phase);
            const double m = (l - 1) * c[k].range;
            c[k].phase += b.increment;
            if constexpr (Gliding)
                Glide(b, c[k]);
            if constexpr (Jetting) {
                gain[k][n] = JetGain(b, c[k].phase, jet[k], jetPhase[k]);
                jet[k] += b.jet.step;
                jetPhase[k] += b.jetPhase.step;
            }
            c[k].line->ReadPoint(m, index[k][n], fraction[k][n]);
        }
}

template <bool Saturated>
void FilterOne(const OrvaineAudioEffectPlugin::Block& b, const Channel& c, State& lowPass, State& highPass,
               const float* in, int32_t count, float* filtered)
{
    float t[kChunk];
    PreDelay(*c.pre, in, count, t);
    for (int32_t n = 0; n < count; ++n) {
        const double y = Biquad(*b.highPass, highPass, Biquad(*b.lowPass, lowPass, t[n]));
        double v = y;
        if constexpr (Saturated)
            v = Saturate(b, y);
        filtered[n] = static_cast<float>(v);
    }
}

template <int32_t Lanes, bool Sinc>
void DelayEach(const OrvaineAudioEffectPlugin::Block& b, Channel* c, double* f, const int32_t (*index)[kChunk],
               const double (*fraction)[kChunk], const float (*filtered)[kChunk], int32_t count,
               float (*delayed)[kChunk])
{
    for (int32_t n = 0; n < count; ++n)
        for (int32_t k = 0; k < Lanes; ++k) {
            Line& line = *c[k].line;
            const int32_t at = line.Position() + index[k][n];
            const float w = Sinc ? line.ReadSinc(at, fraction[k][n]) : line.ReadCubic(at, fraction[k][n]);
            line.Write(filtered[k][n] + static_cast<float>(f[k] * w));
            delayed[k][n] = w;
            f[k] += b.feedback.step;
        }
}

// One specialised form over Lanes channels side by side (one or two): what
// a false condition makes unnecessary is left out; the rest is the general
// loop's arithmetic in the same order. Each chunk runs in four passes, so
// that the delay line's feedback loop holds only the read and the write:
// the read points (which follow the LFO alone), the input chain (which
// follows the input alone), the delay line, then the mix. Two channels run
// in SSE2 lanes where their arithmetic is the same.
template <int32_t Lanes, bool Sinc, bool DryDelayed, bool Saturated, bool Gliding, bool DepthRamped, bool Jetting>
void FormLoop(const OrvaineAudioEffectPlugin::Block& b, Channel* c, int32_t frames)
{
    double d[Lanes], f[Lanes], jet[Lanes], jetPhase[Lanes], wet[Lanes], dryGain[Lanes];
    State lowPass[Lanes], highPass[Lanes];
    for (int32_t k = 0; k < Lanes; ++k) {
        d[k] = b.depth.start;
        f[k] = b.feedback.start;
        jet[k] = b.jet.start;
        jetPhase[k] = b.jetPhase.start;
        wet[k] = std::clamp(d[k], -1.0, 1.0);
        dryGain[k] = std::min(1.0, 2 - std::fabs(d[k]));
        lowPass[k] = *c[k].lowPass;
        highPass[k] = *c[k].highPass;
    }
    int32_t index[Lanes][kChunk];
    double fraction[Lanes][kChunk];
    double gain[Lanes][kChunk];
    float filtered[Lanes][kChunk];
    float delayed[Lanes][kChunk];
    float dry[kChunk];
    for (int32_t first = 0; first < frames; first += kChunk) {
        const int32_t count = std::min(kChunk, frames - first);
        // Locals, which the stores to the scratch arrays cannot alias.
        Channel lane[Lanes];
        std::copy(c, c + Lanes, lane);
        if constexpr (Lanes == 2 && !Gliding && !Jetting)
            ReadPointPair(b, lane, count, index, fraction);
        else
            ReadPointsEach<Lanes, Gliding, Jetting>(b, lane, count, jet, jetPhase, index, fraction, gain);
        std::copy(lane, lane + Lanes, c);
        if constexpr (Lanes == 2 && !Sinc) {
            FilterDelayPair<Saturated>(b, c, lowPass, highPass, f, index, fraction, first, count, delayed);
        } else {
            if constexpr (Lanes == 2)
                FilterPair<Saturated>(b, c, lowPass, highPass, c[0].in + first, c[1].in + first, count, filtered);
            else
                FilterOne<Saturated>(b, c[0], lowPass[0], highPass[0], c[0].in + first, count, filtered[0]);
            DelayEach<Lanes, Sinc>(b, c, f, index, fraction, filtered, count, delayed);
        }
        for (int32_t k = 0; k < Lanes; ++k) {
            const float* in = c[k].in + first;
            float* out = c[k].out + first;
            if constexpr (DryDelayed)
                PreDelay(*c[k].dry, in, count, dry);
            for (int32_t n = 0; n < count; ++n) {
                const double x = in[n];
                const float w = delayed[k][n];
                if constexpr (DepthRamped) {
                    wet[k] = std::clamp(d[k], -1.0, 1.0);
                    dryGain[k] = std::min(1.0, 2 - std::fabs(d[k]));
                    d[k] += b.depth.step;
                }
                double q = x;
                if constexpr (DryDelayed)
                    q = dry[n];
                if constexpr (Jetting)
                    out[n] = static_cast<float>(gain[k][n] * wet[k] * w + dryGain[k] * q);
                else
                    out[n] = static_cast<float>(wet[k] * w + dryGain[k] * q);
            }
        }
    }
    for (int32_t k = 0; k < Lanes; ++k) {
        *c[k].lowPass = lowPass[k];
        *c[k].highPass = highPass[k];
    }
}

using Loop = void (*)(const OrvaineAudioEffectPlugin::Block&, Channel*, int32_t);

// Each of the 32 forms once per read and once per lane count, so that the
// read is inlined.
template <int32_t Lanes, size_t... I>
constexpr std::array<Loop, 64> MakeForms(std::index_sequence<I...>)
{
    return {&FormLoop<Lanes, (I & 32) != 0, (I & 16) != 0, (I & 8) != 0, (I & 4) != 0, (I & 2) != 0,
                      (I & 1) != 0>...};
}

constexpr std::array<Loop, 64> kForms[2] = {MakeForms<1>(std::make_index_sequence<64>()),
                                            MakeForms<2>(std::make_index_sequence<64>())};

}  // namespace

void OrvaineAudioEffectPlugin::Process(void* timeInfo, float** inputs, float** outputs, int32_t frames)
{
    RunBlock(timeInfo, inputs, outputs, frames, false);
}

void OrvaineAudioEffectPlugin::ProcessGeneral(void* timeInfo, float** inputs, float** outputs, int32_t frames)
{
    RunBlock(timeInfo, inputs, outputs, frames, true);
}

void OrvaineAudioEffectPlugin::RunBlock(void* timeInfo, float** inputs, float** outputs, int32_t frames,
                                        bool general)
{
    StartBlock(timeInfo);
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    if (frames <= 0)
        return;
    Block b;
    b.generator = &generator;
    const bool sinc = HighQuality();
    b.read = sinc ? &ReadSinc : &ReadCubic;
    b.lowPass = &lowPass;
    b.highPass = &highPass;
    b.saturator = &saturator;
    b.increment = increment;
    b.targetRange = targetRange;
    b.depth = YParameterRamp::Next(parameters[Depth], frames);
    b.jet = YParameterRamp::Next(parameters[Jet], frames);
    b.jetPhase = YParameterRamp::Next(parameters[JetPhase], frames);
    b.feedback = YParameterRamp::Next(parameters[Feedback], frames);
    saturation = YParameterRamp::Current(parameters[Saturation]);
    saturationRest = 1 - saturation;
    b.saturation = saturation;
    b.saturationRest = saturationRest;
    b.evenWeight = evenWeight;
    b.dryDelayed = dryDelayed;

    const size_t form = (sinc ? 32 : 0) | (dryDelayed ? 16 : 0) | (std::fabs(saturation) >= kZero ? 8 : 0) |
                        (std::fabs(rangeStep) >= kZero ? 4 : 0) | (b.depth.ramps ? 2 : 0) |
                        (std::fabs(b.jet.start) >= kZero || std::fabs(b.jet.step) >= kZero ? 1 : 0);
    const double base = OffsetBase(phaseDifference);
    double range = currentRange, step = rangeStep;
    // Channels two at a time through a form, one at a time through the
    // general loop.
    const int32_t most = general ? 1 : 2;
    for (int32_t c = 0; c < channelCount; c += most) {
        const int32_t lanes = std::min(most, channelCount - c);
        Channel ch[2];
        for (int32_t k = 0; k < lanes; ++k)
            ch[k] = {&flanging[c + k],   &preDelays[c + k],  &dryDelays[c + k],
                     &lowPassStates[c + k], &highPassStates[c + k], inputs[c + k],
                     outputs[c + k],     phase + base + (c + k) * phaseDifference,
                     currentRange,       rangeStep};
        if (general)
            GeneralLoop(b, ch[0], frames);
        else
            kForms[lanes - 1][form](b, ch, frames);
        range = ch[lanes - 1].range;
        step = ch[lanes - 1].rangeStep;
    }
    currentRange = range;
    rangeStep = step;
    EndBlock(frames);
}
