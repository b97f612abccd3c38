#pragma once

#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YEnvelopeComputer.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

class YFFT;
class YXmlItem;

constexpr int32_t YSignalGeneratorTableSize = 8192;  // samples of one cycle
constexpr int32_t YSignalGeneratorShapeCount = 16;
constexpr int32_t YSignalGeneratorMaxSteps = 32;
constexpr int32_t YSignalGeneratorHarmonicCount = 7;  // harmonics 2 ... 8
// The shape the editors and the shape value start from ("Sine").
constexpr double YSignalGeneratorDefaultShape = 5;

// Names of the built-in waveforms, by index.
extern const char* const YSignalGeneratorShapeNames[YSignalGeneratorShapeCount];

// Fills the shared waveform tables; runs its work once per module, also
// when generators are made on several threads at once.
void YBuildSignalGeneratorTables();
// One built-in waveform: YSignalGeneratorTableSize samples at phases
// i / YSignalGeneratorTableSize. Builds the tables when needed.
const float* YSignalGeneratorShape(int32_t index);

// Splits a shape value into the lower waveform's index and the fraction
// towards the next: 15 and above give index 14 with fraction 1, values
// below 0 (and NaN) count as 0.
double YSplitShapeValue(double value, int32_t& index);

// Phase and amplitude operations on the rendered cycle.
struct YSignalGeneratorOperations
{
    YSignalGeneratorOperations();

    double Skew = 0;      // slope 3^Skew at both ends of a cubic phase warp
    double FullSkew = 0;  // power 10^|FullSkew| phase warp
    double Halve = 0;     // -1 ... 1: moves the middle of the cycle
    double Harmonic[YSignalGeneratorHarmonicCount] = {};
    double HarmonicPhase[YSignalGeneratorHarmonicCount] = {};
    bool TransformEnable = false;
    bool AmplitudeTransformEnable = false;
    YEnvelope Transform;           // phase transfer, x 0 ... 1, y 0 ... 1
    YEnvelope AmplitudeTransform;  // value transfer, x -1 ... 1, y -1 ... 1

    bool operator==(const YSignalGeneratorOperations&) const = default;
};

// Periodic shape source: one cycle rendered into a table from a morph of
// the built-in waveforms, a drawn cycle and a step sequence, then warped,
// enriched, smoothed, normalised and mapped. Readers interpolate by phase.
//
// Render holds the generator's lock; GetValue does not lock, so owners
// serialise changes with the audio path: editors change the generator under
// Lock(), and an owner that reads it under a lock of its own hands that lock
// in at construction. Settings are public; call Render after changing them.
class YSignalGenerator
{
public:
    // The lock is the generator's own.
    YSignalGenerator();
    // Lock() is ownerLock, the lock the owner reads the table under.
    explicit YSignalGenerator(YSynchronizer& ownerLock);
    YSignalGenerator(const YSignalGenerator&) = delete;
    YSignalGenerator& operator=(const YSignalGenerator&) = delete;
    ~YSignalGenerator();

    // Copies tables, settings, envelopes, operations and the smoothing
    // width; not the lock.
    void Assign(const YSignalGenerator& other);
    // Recomputes the table from the settings. A drawn cycle or transfer
    // curve with an invalid point type throws YException and leaves the
    // table as it was.
    void Render();
    // Render, unless the table was rendered from the current settings (and
    // not written since); answers whether it rendered. Holds the lock.
    bool RenderChanged();
    // Linear interpolation in the table; the integer part of the phase wraps.
    float GetValue(double phase) const;
    // The table at a phase in cycles as the LFO effects read it: index
    // phase x samplesPerCycle truncated, taken modulo the table size, and
    // linear interpolation towards the next point. Callers pass phases of 0
    // and more; a negative one still reads inside the table.
    float GetPhaseValue(double phase) const
    {
        const double a = phase * samplesPerCycle;
        const int32_t i = static_cast<int32_t>(a);
        const float f = static_cast<float>(a - i);
        int32_t k = i % YSignalGeneratorTableSize;
        if (k < 0)
            k += YSignalGeneratorTableSize;
        const float* t = table.data();
        return t[k] * (1 - f) + f * t[k + 1];
    }
    // A phase taken modulo the rendered period (phaseScale cycles), into
    // [0, period).
    double WrapPhase(double phase) const
    {
        const double wrapped = phase - std::floor(phase / phaseScale) * phaseScale;
        return wrapped >= 0 && wrapped < phaseScale ? wrapped : 0.0;
    }

    // All settings as one element: "value", "Smoothness", "EnvelopeDepth",
    // sub-elements "Envelope", "Step" and "Operations". Answers true.
    bool Store(YXmlItem& item);
    // Reads what Store writes; absent keys keep or reset the settings as
    // each key's rule says, then renders unless the table was rendered
    // from the settings read (and not written since). Values are held inside their
    // editors' ranges (a step count inside 1 ... 32, the shape inside
    // 0 ... 15), and texts that are no number read as the absent key. Takes
    // no lock.
    void Load(YXmlItem& item);
    // The settings from the parent's child element `key` as Load reads them,
    // or, without that child, from an older state's numeric attribute `key`
    // (the basic waveform, held to the shapes, without the drawn envelope).
    // Takes no lock.
    void LoadChildOrLegacy(YXmlItem& parent, const char* key);

    const float* Table() const { return table.data(); }
    // For owners that reshape the rendered cycle (the vibrato's integrated
    // shape): the table's TableSize + 1 points, changed under Lock(). The
    // next load renders.
    float* TableForWriting()
    {
        rendered.valid = false;
        return table.data();
    }
    YSynchronizer& Lock() { return *lock; }
    bool IsDirty() const { return dirty; }
    void MarkDirty() { dirty = true; }

    double phaseScale = 1;       // cycleCount / lengthFactor, set by Render
    double samplesPerCycle = YSignalGeneratorTableSize;
    double morph = 0;            // fraction between the two morphed shapes

    double shape = YSignalGeneratorDefaultShape;  // 0 ... 15
    double lengthFactor = 1;
    int32_t cycleCount = 1;
    YEnvelope envelope;          // drawn cycle, x 0 ... 1, y -1 ... 1
    double envelopeDepth = 0;    // 0 ... 1
    float steps[YSignalGeneratorMaxSteps];
    int32_t stepCount = 8;       // 1 ... 32 steps in use
    double stepDepth = 0;        // 0 ... 1
    double smoothness = 0;       // Gaussian width in units of 256 samples
    YSignalGeneratorOperations operations;

private:
    // Everything Render reads.
    struct Settings
    {
        bool valid = false;
        double shape = 0;
        double lengthFactor = 0;
        int32_t cycleCount = 0;
        YEnvelope envelope;
        double envelopeDepth = 0;
        float steps[YSignalGeneratorMaxSteps] = {};
        int32_t stepCount = 0;
        double stepDepth = 0;
        double smoothness = 0;
        YSignalGeneratorOperations operations;
    };

    // Circular Gaussian smoothing of the cycle, as a product with the
    // kernel's spectrum. Made with its transform and buffers, so that a
    // render (on the audio thread too) allocates nothing; a copy takes the
    // kernel, not the transform.
    struct Smoother
    {
        double width = -1;
        int32_t halfLength = 0;
        std::vector<float> spectrum;  // the kernel's, packed as YFFT gives it
        std::unique_ptr<YFFT> fft;

        Smoother();
        ~Smoother();
        Smoother(const Smoother&) = delete;
        Smoother& operator=(const Smoother& other);
        void SetWidth(double w);
        // One cycle of TableSize samples, in place.
        void ProcessCircular(float* data);
    };

    void WriteSteps(float* destination) const;
    // The drawn envelope's cycle; drawn again only when the envelope
    // differs from the one last drawn.
    const std::vector<float>& DrawnSamples();
    void FillDrawnCycle(float* destination);
    void BaseCycle();
    void ApplySkew();
    void ApplyFullSkew();
    void ApplyHalve();
    void ApplyHarmonics();
    void ApplyTransform();
    void ApplyAmplitudeTransform();
    // Whether the table was rendered from the current settings, compared in
    // place (no copy); and the current settings kept as the rendered ones
    // (reusing the copies' storage).
    bool RenderedFromCurrent() const;
    void KeepRendered();

    std::vector<float> table;  // TableSize + 1: the last entry repeats the first
    std::vector<float> workA;
    std::vector<float> workB;
    std::vector<float> workC;
    Smoother smoother;
    Settings rendered;  // what the table was rendered from, when valid
    // The last drawn cycle and the envelope it was drawn from, so that a
    // render that only moves the other settings (a ramp on the audio
    // thread) builds no envelope computer.
    struct DrawnCycle
    {
        bool valid = false;
        YEnvelope envelope;
        std::vector<float> samples;
    };
    DrawnCycle drawn;
    // The transfer curves of the last render. Each render makes room for
    // curves of as many points and types, then rebuilds them: the render
    // after an edit makes what later renders (on the audio thread too)
    // take, so those allocate nothing.
    YEnvelopeComputer transformCurve;
    YEnvelopeComputer amplitudeCurve;
    bool dirty = true;
    YLock ownLock;
    YSynchronizer* lock;  // never null
};
