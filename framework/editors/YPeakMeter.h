#pragma once

#include "framework/controls/YPanel.h"
#include "framework/editors/YBarMeter.h"
#include "framework/editors/YMeterBallistics.h"
#include "framework/graphics/YControlInvalidator.h"

#include <atomic>
#include <cstdint>
#include <memory>

class YButton;
class YMenu;
class YStatic;

// The level meters of a plug-in's meter strip: items of up to eight channel
// bars with a box showing the highest value since it was reset, the record
// that feeds them from the audio thread, and the dB axes beside them.
//
// Threads: the audio thread feeds the items and updates their bar ranges
// (atomics, no allocation, no lock); the user-interface thread paints them,
// formats the value text when the set's invalidator asks for a repaint and
// runs the menus and buttons.
class YPeakMeter
{
public:
    static constexpr int32_t MaxChannels = 8;
    enum Slot : int32_t
    {
        InputSlot = 0,
        OutputSlot = 1,
        ReductionSlot = 2,
        SlotCount = 3,
    };

    class MeterSet;
    class AxisBase;
    class AxisdB;
    class AxisdBLogarithmic;

    // One meter: a title, eight vertical channel bars and the value button
    // "Content" (a click resets the maximum; a right click on it or on a bar
    // opens the channel menu).
    class Item : public YContainer
    {
    public:
        Item(YControl* parent, const YString& identifier);

        virtual void ResetMaximum();
        // The channel menu of the item's meter set at a window point.
        virtual void ShowChannelMenu(YPoint point);
        virtual void SetRate(double rate) = 0;
        // Shows the first n channel bars; the others take no space.
        virtual void SetChannelCount(int32_t n);
        virtual void ResetLevels() = 0;
        // The value box's text.
        virtual YString FormatValue(double value) const;
        // Audio thread: one block of n samples whose largest magnitude (or
        // gain) is value.
        virtual void FeedPeak(int32_t channel, double value, int32_t samples);
        void FeedSamples(int32_t channel, const float* samples, int32_t count);
        virtual void FeedSecondary(int32_t, double, int32_t) {}
        void FeedSecondarySamples(int32_t channel, const float* samples, int32_t count);
        // Audio thread: the bar ranges and the value to show from the levels.
        virtual void UpdateDisplay();

        // User-interface thread: puts the value text in the box when the
        // shown value changed since the last call.
        void ShowValueText();

        int32_t GetChannelCount() const { return mChannelCount.load(std::memory_order_relaxed); }
        double Maximum(int32_t index = 0) const { return mMaxima[index].load(std::memory_order_relaxed); }
        YBarMeter* Channel(int32_t index) const { return mChannels[index]; }
        YButton* ValueButton() const { return mValueButton; }
        YStatic* Title() const { return mTitle; }
        MeterSet* GetMeterSet() const { return mMeterSet; }
        void SetMeterSet(MeterSet* set) { mMeterSet = set; }

    protected:
        void RaiseMaximum(double value);
        void ClearMaxima();

    private:
        void OnValueClick(const YOnClickParams&);
        void OnMenuClick(const YOnClickParams& params);

        YStatic* mTitle = nullptr;
        YButton* mValueButton = nullptr;
        YBarMeter* mChannels[MaxChannels] = {};
        std::atomic<double> mMaxima[MaxChannels] = {};
        std::atomic<double> mShownValue{0};
        double mTextValue = -1;  // the value the box's text shows
        std::atomic<int32_t> mChannelCount{MaxChannels};
        MeterSet* mMeterSet = nullptr;
    };

    // An item whose channels each keep a level and a held peak, shown by a
    // level range and a hold range on the channel's bar.
    template <class RangeType>
    class LevelItem : public Item
    {
    public:
        LevelItem(YControl* parent, const YString& identifier) : Item(parent, identifier)
        {
            for (int32_t i = 0; i < MaxChannels; ++i) {
                Channel(i)->AddRange(&mLevel[i]);
                Channel(i)->AddRange(&mHold[i]);
            }
        }
        void SetRate(double rate) override
        {
            for (YMeterBallistics& b : mBallistics)
                b.SetRate(rate);
        }
        const YMeterBallistics& Ballistics(int32_t channel) const { return mBallistics[channel]; }
        RangeType& LevelRange(int32_t channel) { return mLevel[channel]; }
        RangeType& HoldRange(int32_t channel) { return mHold[channel]; }

    protected:
        void ResetBallistics()
        {
            for (YMeterBallistics& b : mBallistics)
                b.Reset();
        }
        // The hold range of a channel shows one position.
        void ShowHold(int32_t channel, double position)
        {
            mHold[channel].ownFrom.store(position, std::memory_order_relaxed);
            mHold[channel].ownTo.store(position, std::memory_order_relaxed);
        }

        YMeterBallistics mBallistics[MaxChannels];
        RangeType mLevel[MaxChannels];
        RangeType mHold[MaxChannels];
    };

    // Peaks on the square root of the amplitude: the level bar from the
    // bottom, the held peak as one segment, both in level zones: green,
    // amber in the top 6 dB, the warning red above 0.9.
    class PeakMeter : public LevelItem<YBarMeter::Range2Colors>
    {
    public:
        // The colour of the top of the scale, 0xAARRGGBB.
        static constexpr uint32_t PeakWarningColour = YBarMeter::Range2Colors::WarningColour;
        // Where amber starts: 6 dB below the top.
        static double AmberStart();

        PeakMeter(YControl* parent, const YString& identifier);

        void ResetLevels() override;
        void FeedPeak(int32_t channel, double value, int32_t samples) override;
        void UpdateDisplay() override;
    };

    // Gain reduction 1 - g: a bar hanging from the top down to the
    // remaining gain; the value box shows the remaining gain in dB.
    class GainReductionMeter : public LevelItem<YBarMeter::RangeColor>
    {
    public:
        GainReductionMeter(YControl* parent, const YString& identifier, int32_t colorIndex);

        // Levels and holds; the maxima stay.
        void ResetLevels() override;
        YString FormatValue(double value) const override;
        void FeedPeak(int32_t channel, double gain, int32_t samples) override;
        void UpdateDisplay() override;
    };

    // The same on a dB scale from floorDb to 0 dB (a floor not below 0 dB
    // would leave no scale: it is taken as -20 dB).
    class GainReductionMeterLogarithmic : public GainReductionMeter
    {
    public:
        GainReductionMeterLogarithmic(YControl* parent, const YString& identifier, int32_t colorIndex,
                                      double floorDb);
        void UpdateDisplay() override;
        double FloorDb() const { return mFloorDb; }

    private:
        double mFloorDb;
    };

    // The meter creators of a set: build the item, store it in the slot,
    // then give it the set's shown channel count and its rate.
    static PeakMeter* CreatePeakMeter(MeterSet& set, YControl* parent, int32_t slot, const YString& identifier);
    static GainReductionMeterLogarithmic* CreateGainReductionMeterLogarithmic(MeterSet& set, YControl* parent,
                                                                              int32_t slot,
                                                                              const YString& identifier,
                                                                              double floorDb, int32_t colorIndex);
    static AxisdB* CreateAxisdB(YControl* parent, bool mirrored, bool drawTicks);
    // The tick step is a quarter of the range rounded half up.
    static AxisdBLogarithmic* CreateAxisdBLogarithmic(YControl* parent, bool mirrored, bool drawTicks,
                                                      double minimumDb, double maximumDb);
    static int32_t LogarithmicTickStep(double minimumDb, double maximumDb);
};

// The plug-in's meter record: three item slots (input, output, gain
// reduction), the feed rate, the total and shown channel counts with the
// first shown channel, and the panel whose invalidator repaints it. The
// audio path feeds the items only while a panel is attached.
class YPeakMeter::MeterSet
{
public:
    MeterSet();
    ~MeterSet();
    MeterSet(const MeterSet&) = delete;
    MeterSet& operator=(const MeterSet&) = delete;

    Item* GetItem(int32_t slot) const;
    // Slots outside 0 ... 2 are ignored.
    void SetItem(int32_t slot, Item* item);

    // total = n; the first shown channel kept inside the channels; at most
    // eight shown; the items follow and the panel is repainted.
    void SetChannelCount(int32_t n);
    // Nothing when the rate changed by less than 1e-50; else every item
    // gets it and learns its set. From the thread that feeds the items, or
    // while nothing feeds them (the ballistics' coefficients are plain
    // numbers).
    void SetRate(double rate);
    double GetRate() const { return mRate; }
    int32_t GetTotalChannelCount() const { return mTotal.load(std::memory_order_relaxed); }
    int32_t GetShownChannelCount() const { return mShown.load(std::memory_order_relaxed); }
    int32_t GetFirstShownChannel() const { return mFirst.load(std::memory_order_relaxed); }
    // Held inside 0 ... total - shown.
    void SetFirstShownChannel(int32_t first);
    // One entry per window of shown channels when not all are shown:
    // "Show channels 1 & 2", ...; the current one is checked.
    void FillChannelMenu(YMenu& menu) const;

    // User-interface thread: from now on the items are fed and the panel
    // repainted (null detaches).
    void SetPanel(YControl* panel);
    YControl* GetPanel() const { return mPanel; }
    bool IsAttached() const { return mInvalidator.IsAttached(); }
    YControlInvalidator& Invalidator() { return mInvalidator; }

    // Audio thread, at the end of a block of n samples; only while attached.
    // Channel c feeds the item's channel c - first when that is shown.
    void FeedInput(const float* const* channels, int32_t channelCount, int32_t n);
    // The output item gets the samples and the gain-reduction item the
    // channel's gain factor (gains may be null: no reduction); then every
    // item updates its display and the panel is marked for repainting.
    void FeedOutput(const float* const* channels, int32_t channelCount, int32_t n, const float* gains);

private:
    class Target;

    Item* mItems[SlotCount] = {};
    double mRate = 0;
    std::atomic<int32_t> mTotal{0};
    std::atomic<int32_t> mShown{0};
    std::atomic<int32_t> mFirst{0};
    YControl* mPanel = nullptr;
    std::unique_ptr<Target> mTarget;
    YControlInvalidator mInvalidator;
};
