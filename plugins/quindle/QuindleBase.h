// The equalizer model: six bands, the listening state, the band parameter
// adapter and the filters designed from the bands.
#pragma once

#include "framework/core/YEventTarget.h"
#include "framework/core/YString.h"
#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YAudioFilters.h"
#include "framework/plugin/YAudioPlugin.h"

#include <cstdint>
#include <functional>

namespace QuindleBand {

// Band frequencies are kept as log10 of Hz between these limits.
constexpr double MinimumFrequencyLog = 1.3010299956639813;  // log10 20
constexpr double MaximumFrequencyLog = 4.301029995663981;   // log10 20000
constexpr double MaximumGain = 24.0;                         // dB, both ways
constexpr int32_t TypeCount = 9;                             // Peak .. Notch
constexpr int32_t HarmonicFlagCount = 10;
// A band adds at most this many copies to its filter (ten harmonics, or nine
// for its order).
constexpr int32_t MaximumCount = 10;
constexpr int32_t FiltersPerBand = MaximumCount + 1;
// Width of Q 0.7071: (-0.9670623167325063)^4.
constexpr double DefaultWidth = 0.8746168546;
constexpr double DefaultHarmonicsSemitones = 12.0;
constexpr int32_t DefaultHarmonicsCount = 10;
// The ten orders 0..9 and the harmonics counts 1..10.
constexpr int32_t MaximumOrder = 9;
constexpr int32_t MinimumHarmonicsCount = 1;
// The displayed Q is QTop - width^0.25 x QSpan (width 0: Q 20; width 1: Q 0.05).
constexpr double QTop = 20.0;
constexpr double QSpan = 19.95;

// Displayed Q of a width, and the width of a displayed Q (unclamped).
double WidthToQ(double width);
double QToWidth(double q);

// "Peak", "Low-shelf", ... (the display name) and "Peak", "LowShelf", ...
// (the stored name) of a type 0..8; empty outside.
const char* DisplayName(int32_t type);
const char* StoredName(int32_t type);
// The type of a stored name, 0 (Peak) when unknown.
int32_t TypeOfStoredName(const YString& name);
// Slope in dB/octave per order step: 12 for the second-order pass types,
// 6 for the first-order ones, else 0.
int32_t Slope(int32_t type);
// The display name alone when the slope is 0, else
// "<name><separator>(<slope x multiplier> dB/oct)".
YString Caption(int32_t type, const YString& separator, int32_t multiplier);
// Types whose gain means something (Peak and the shelves).
inline bool HasGain(int32_t type) { return type >= 0 && type <= 2; }

}  // namespace QuindleBand

// Reserved1..3 are unused variants of the model; Filter is the designed
// filter record and Type its type enumeration.
template <int32_t BandCount, int32_t Reserved1, int32_t Reserved2, int32_t Reserved3, class Filter, class Type>
class QuindleBase : public YEventTarget
{
public:
    static constexpr int32_t Bands = BandCount;
    static constexpr int32_t ParametersPerBand = 7;
    // Six bands of up to eleven filters, plus room for the preview.
    static constexpr int32_t MaximumFilters = 68;
    static_assert(BandCount * QuindleBand::FiltersPerBand + 1 <= MaximumFilters);

    struct BandPoint
    {
        double frequency = QuindleBand::MinimumFrequencyLog;  // log10 Hz
        double gain = 0.0;                                    // dB
        bool enabled = false;
        double width = QuindleBand::DefaultWidth;
        int32_t type = YAudioFilters::Peak;
        int32_t order = 0;
        double harmonicsDepth = 0.0;                          // -1 .. 1
        int32_t harmonicsMaxCount = QuindleBand::DefaultHarmonicsCount;
        double harmonicsSemitones = QuindleBand::DefaultHarmonicsSemitones;  // 1 .. 48
        // Flag n switches the (n+1)-th extra filter of the band (a harmonic
        // copy, or an order copy) on or off.
        bool harmonics[QuindleBand::HarmonicFlagCount] = {true, true, true, true, true,
                                                          true, true, true, true, true};
        bool left = true;
        bool right = true;

        // Keeps every field inside its range.
        void Clamp();
        // A copy read field by field relaxed: the controls bound to the
        // fields write them from the user-interface thread.
        BandPoint Loaded() const
        {
            BandPoint copy;
            copy.frequency = YLoadRelaxed(frequency);
            copy.gain = YLoadRelaxed(gain);
            copy.enabled = YLoadRelaxed(enabled);
            copy.width = YLoadRelaxed(width);
            copy.type = YLoadRelaxed(type);
            copy.order = YLoadRelaxed(order);
            copy.harmonicsDepth = YLoadRelaxed(harmonicsDepth);
            copy.harmonicsMaxCount = YLoadRelaxed(harmonicsMaxCount);
            copy.harmonicsSemitones = YLoadRelaxed(harmonicsSemitones);
            for (int32_t i = 0; i < QuindleBand::HarmonicFlagCount; ++i)
                copy.harmonics[i] = YLoadRelaxed(harmonics[i]);
            copy.left = YLoadRelaxed(left);
            copy.right = YLoadRelaxed(right);
            return copy;
        }
        // Takes every field of another band, written relaxed.
        void StoreFrom(const BandPoint& other)
        {
            YStoreRelaxed(frequency, other.frequency);
            YStoreRelaxed(gain, other.gain);
            YStoreRelaxed(enabled, other.enabled);
            YStoreRelaxed(width, other.width);
            YStoreRelaxed(type, other.type);
            YStoreRelaxed(order, other.order);
            YStoreRelaxed(harmonicsDepth, other.harmonicsDepth);
            YStoreRelaxed(harmonicsMaxCount, other.harmonicsMaxCount);
            YStoreRelaxed(harmonicsSemitones, other.harmonicsSemitones);
            for (int32_t i = 0; i < QuindleBand::HarmonicFlagCount; ++i)
                YStoreRelaxed(harmonics[i], other.harmonics[i]);
            YStoreRelaxed(left, other.left);
            YStoreRelaxed(right, other.right);
        }
    };

    // The 42 band parameters: band i / 7, parameter i mod 7, values
    // normalised 0..1. Host or user-interface threads.
    class AutomationAdapterType : public YAudioPlugin::AutomationAdapter
    {
    public:
        enum Parameter : int32_t {
            Enable = 0,
            Frequency,
            Gain,
            Q,
            FilterType,
            Harmonics,
            HarmonicsSemitones,
        };

        explicit AutomationAdapterType(QuindleBase* model);

        void SetValue(int32_t local, double value, bool quiet) override;
        void SetValueIfChanged(int32_t local, double value, bool quiet) override;
        double GetValue(int32_t local) override;
        YString GetName(int32_t local) override;
        YString GetSection(int32_t local) override;
        YString GetValueName(int32_t local) override;
        YString GetValueNameFrom01(int32_t local, double value) override;
        double ParseValueName(int32_t local, const YString& text) override;
        bool IsInterpolated(int32_t local) override;
        // The band switch and the filter type list are discrete.
        int32_t GetStepCount(int32_t local) override;
        // The effect randomises the bands itself (after its plain parameters).
        void Randomize(double) override {}
        // User-interface thread: the model's editor shows the bands again.
        void UpdateEditor() override;

        // Sends the parameters first .. first+count-1 whose value moved from
        // the last-sent cache through the plug-in's automation output.
        void SendChanges(int32_t first, int32_t count);
        // Makes the cache hold every current value.
        void FillCache();

        // Normalised value of a band field and the reverse.
        static double ToNormalised(const BandPoint& band, int32_t parameter);
        static void FromNormalised(BandPoint& band, int32_t parameter, double x);
        static YString TextOf(const BandPoint& band, int32_t parameter, int32_t typeMultiplier);

    private:
        QuindleBase* model;
        double lastSent[BandCount * ParametersPerBand] = {};
    };

    QuindleBase();
    ~QuindleBase() override;
    QuindleBase(const QuindleBase&) = delete;
    QuindleBase& operator=(const QuindleBase&) = delete;

    // Hands the window manager to the host side (nothing here).
    virtual void ForwardWindowManager(void* /*windowManager*/) {}
    // Designs the filters from the bands (nothing in the model itself).
    virtual void Update() {}
    virtual void Reserved4() {}
    // Clears one channel's processing memory.
    virtual void ResetChannel(int32_t /*channel*/) {}
    virtual void Reserved5() {}
    // The lock every redesign and every block holds: the owner's processing
    // lock once the engine is bound to one, else the model's own pointer.
    virtual YSynchronizer* ProcessingLock() { return lock; }

    // With force false nothing happens while six bands exist; otherwise every
    // band gets its default (only band 4 on; bands 1 and 6 shelves).
    void ResetBands(bool force);
    // The defaults ResetBands gives.
    static void DefaultBands(BandPoint (&target)[BandCount]);
    // Moves the bands by up to amount with the framework's random state;
    // from 0.5 on also type and enabled. The caller redesigns.
    void RandomizeBands(double amount);

    // The designed filters (read by the processing and the graph; changed
    // only under the lock).
    int32_t FilterCount() const { return filterCount; }
    const Filter& GetFilter(int32_t index) const { return filters[index]; }

    BandPoint bands[BandCount];
    AutomationAdapterType adapter;

    // Listening state (set by the graph).
    bool autoListen = false;
    int32_t draggedBand = -1;
    bool preview = false;
    double previewFrequency = 1000.0;  // Hz
    double previewWidth = QuindleBand::DefaultWidth;

    // Design inputs: taken by the owner's update under the lock.
    double sampleRate = 44100.0;
    float dryWet = 1.0f;
    YSynchronizer* lock = nullptr;
    // Set by every redesign for the graph.
    bool changed = false;
    // Shows the bands again in the editor, while one exists (user-interface
    // thread).
    std::function<void()> refreshEditor;

protected:
    // The whole redesign; the caller holds the lock.
    void DesignFilters();
    // Appends the filters of one band.
    void DesignBand(const BandPoint& band, double depth);
    // The next free filter record, null when the list is full.
    Filter* NextFilter();
    // Keeps the filter just designed unless its boost would take the
    // designed filters' total past what the float samples can carry.
    void AdmitLast();

    Filter filters[MaximumFilters];
    int32_t filterCount = 0;
    double designedBoostDb = 0.0;  // the kept filters' boosts, summed
    bool bandsCreated = false;
};

using QuindleModel = QuindleBase<6, 0, 0, 0, YAudioFilters::Filter<double>, YAudioFilters::FilterType>;
extern template class QuindleBase<6, 0, 0, 0, YAudioFilters::Filter<double>, YAudioFilters::FilterType>;
