/*
 * Measures blocks of samples on the audio thread and shows them as bars, held peaks and a largest
 * value. FeedInput and FeedOutput map the channels to the shown bars and pass peaks or gains to
 * the items' FeedPeak, which drives the ballistics and the maximum. FeedOutput then has the items
 * turn their levels into bar ranges and asks the invalidator for a repaint, so FeedInput has to
 * come before it for the input bars to show the same block. The repaint target finally has the
 * value texts rewritten. Ranges, maxima and channel counts cross the threads as relaxed atomics.
 */
#include "framework/editors/YPeakMeter.h"

#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YFormat.h"
#include "framework/editors/YPeakMeterAxis.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YStatic.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kTitleAlignment = 25;  // centred both ways, single line

// Null samples or a count of zero or less give 0. A NaN sample is passed over, because std::max
// keeps its first argument when the comparison fails.
double LargestMagnitude(const float* samples, int32_t count)
{
    float peak = 0;
    for (int32_t i = 0; samples != nullptr && i < count; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

} // namespace

// ---- Item

YPeakMeter::Item::Item(YControl* parent, const YString& identifier) : YContainer(parent, identifier)
{
    SetLayoutRatio(0, GetLayoutRatioY());
    // Without an identifier there is no title row, and Title() returns null.
    if (!identifier.IsEmpty()) {
        mTitle = new YStatic(this, "name", YContent(identifier, kTitleAlignment));
        mTitle->SetFont(YStdFontBold);
        mTitle->SetFlag(FlagUseParentHelp, true);
        (new YLayoutTop(this))->AddControl(mTitle);
    }
    mValueButton = new YButton(this, "Content", " ");
    mValueButton->SetControlType(YControlTypeNoBackground);
    mValueButton->SetFont(YStdFontSmall);
    mValueButton->SetMinimalClientSize(32, 16);
    mValueButton->SetLayoutRatio(100, 0);
    mValueButton->OnButtonClick.Connect(this, &Item::OnValueClick);
    mValueButton->OnRightClick.Connect(this, &Item::OnMenuClick);
    (new YLayoutBottom(this))->AddControl(mValueButton);

    auto* row = new YLayoutHorizontal(this);
    // All eight bars are built up front: SetChannelCount merely shows or hides them, and LevelItem
    // attaches its ranges to each one right after this constructor.
    for (int32_t i = 0; i < MaxChannels; ++i) {
        mChannels[i] = new YBarMeter(this, YString("Channel") + YString::FromInt64(i));
        mChannels[i]->OnRightClick.Connect(this, &Item::OnMenuClick);
        row->AddControl(mChannels[i]);
    }
}

void YPeakMeter::Item::OnValueClick(const YOnClickParams&)
{
    ResetMaximum();
}

void YPeakMeter::Item::OnMenuClick(const YOnClickParams& params)
{
    ShowChannelMenu(YPoint{params.x, params.y});
}

// The box follows later: UpdateDisplay copies the cleared maximum to mShownValue, and the next
// ShowValueText writes it.
void YPeakMeter::Item::ResetMaximum()
{
    ClearMaxima();
}

void YPeakMeter::Item::ClearMaxima()
{
    for (std::atomic<double>& m : mMaxima)
        m.store(0, std::memory_order_relaxed);
}

// One maximum serves the whole item, in entry 0, whichever channel the value came from. It starts
// at 0 and only a larger value replaces it, so it is not negative.
void YPeakMeter::Item::RaiseMaximum(double value)
{
    if (value > mMaxima[0].load(std::memory_order_relaxed))
        mMaxima[0].store(value, std::memory_order_relaxed);
}

void YPeakMeter::Item::ShowChannelMenu(YPoint)
{
    // The pointer is null until SetMeterSet was called, which the set does in its SetRate.
    if (mMeterSet == nullptr)
        return;
    YMenu menu(this, "ChannelMenu");
    mMeterSet->FillChannelMenu(menu);
    // FillChannelMenu adds nothing when all channels are shown, so there is no choice to offer.
    if (menu.GetMenuItemCount() == 0)
        return;
    const int32_t chosen = menu.ShowAndGetValue(this);
    // An entry's value is its first channel counted from 0, while the caption counts from 1: "Show
    // channels 3 & 4" stands for 2.
    if (chosen >= 0 && chosen < mMeterSet->GetTotalChannelCount())
        mMeterSet->SetFirstShownChannel(chosen);
}

void YPeakMeter::Item::SetChannelCount(int32_t n)
{
    // Clamped before it is stored, because the UpdateDisplay overrides use the stored count as the
    // loop bound over arrays of eight.
    n = std::clamp(n, 0, static_cast<int32_t>(MaxChannels));
    mChannelCount.store(n, std::memory_order_relaxed);
    for (int32_t i = 0; i < MaxChannels; ++i)
        mChannels[i]->SetVisible(i < n);
    UpdateLayout();
}

YString YPeakMeter::Item::FormatValue(double value) const
{
    return YMeterValueText(value);
}

// A plain item keeps no levels; the level meters override this.
void YPeakMeter::Item::FeedPeak(int32_t, double, int32_t) {}

// Reduces the block to its largest magnitude and leaves the rest to the virtual FeedPeak. A
// gain-reduction item expects a gain there, so the set calls that item's FeedPeak directly.
void YPeakMeter::Item::FeedSamples(int32_t channel, const float* samples, int32_t count)
{
    FeedPeak(channel, LargestMagnitude(samples, count), count);
}

void YPeakMeter::Item::FeedSecondarySamples(int32_t channel, const float* samples, int32_t count)
{
    FeedSecondary(channel, LargestMagnitude(samples, count), count);
}

// Publishes the maximum as a number; turning it into text is left to ShowValueText, which keeps
// string work off the audio thread.
void YPeakMeter::Item::UpdateDisplay()
{
    mShownValue.store(mMaxima[0].load(std::memory_order_relaxed), std::memory_order_relaxed);
}

// mTextValue starts at -1, which no maximum can equal, so the first call writes the text even for
// 0. After that an unchanged value returns early and saves the formatting on every repaint.
void YPeakMeter::Item::ShowValueText()
{
    const double value = mShownValue.load(std::memory_order_relaxed);
    if (value == mTextValue)
        return;
    mTextValue = value;
    mValueButton->SetText(FormatValue(value));
}

// ---- Peak meter

YPeakMeter::PeakMeter::PeakMeter(YControl* parent, const YString& identifier) : LevelItem(parent, identifier)
{
    for (int32_t i = 0; i < MaxChannels; ++i) {
        // The top of the scale warns of clipping in the warning red, apart
        // from the style's red, which a style may give to emphasis.
        mLevel[i].SetLevelZones(AmberStart(), 0.9);
        mHold[i].SetLevelZones(AmberStart(), 0.9);
    }
}

// Sends the amplitude 10^(-6/20), about 0.501, through the mapping UpdateDisplay uses for held
// peaks, so that the amber border and the hold segment are placed on the same scale.
double YPeakMeter::PeakMeter::AmberStart()
{
    return YMeterScale::PeakHold(std::pow(10.0, -6.0 / 20));
}

// Clears the maximum too, unlike the gain-reduction meters.
void YPeakMeter::PeakMeter::ResetLevels()
{
    ResetBallistics();
    ClearMaxima();
}

// channel counts from the first shown bar, not from the plug-in's first channel; numbers outside 0
// ... 7 are dropped before they can index the ballistics.
void YPeakMeter::PeakMeter::FeedPeak(int32_t channel, double value, int32_t samples)
{
    if (channel < 0 || channel >= MaxChannels)
        return;
    mBallistics[channel].FeedPeak(value, samples);
    RaiseMaximum(value);
}

// Only the shown channels are converted. The closing call to the base publishes the maximum;
// without it the value box would stop following.
void YPeakMeter::PeakMeter::UpdateDisplay()
{
    const int32_t n = GetChannelCount();
    for (int32_t i = 0; i < n; ++i) {
        mLevel[i].ownTo.store(YMeterScale::PeakLevel(mBallistics[i].Level()), std::memory_order_relaxed);
        ShowHold(i, YMeterScale::PeakHold(mBallistics[i].Held()));
    }
    Item::UpdateDisplay();
}

// ---- Gain reduction meters

YPeakMeter::GainReductionMeter::GainReductionMeter(YControl* parent, const YString& identifier, int32_t colorIndex)
    : LevelItem(parent, identifier)
{
    for (int32_t i = 0; i < MaxChannels; ++i) {
        mLevel[i].colorIndex = colorIndex;
        mHold[i].colorIndex = colorIndex;
        // The level bar hangs from the top.
        mLevel[i].ownFrom.store(1, std::memory_order_relaxed);
        // Both ends at 1 make a bar of no length; UpdateDisplay later moves ownFrom and leaves
        // this end where it is.
        mLevel[i].ownTo.store(1, std::memory_order_relaxed);
    }
}

void YPeakMeter::GainReductionMeter::ResetLevels()
{
    ResetBallistics();
}

// value is the reduction 1 - gain as FeedPeak recorded it, not the gain itself.
YString YPeakMeter::GainReductionMeter::FormatValue(double value) const
{
    return YReductionMeterValueText(value);
}

void YPeakMeter::GainReductionMeter::FeedPeak(int32_t channel, double gain, int32_t samples)
{
    if (channel < 0 || channel >= MaxChannels)
        return;
    mBallistics[channel].FeedGain(gain, samples);
    // Recorded as a reduction so that the strongest one is the largest value: gain 0.75 gives
    // 0.25, and a gain of 1 or more gives 0.
    RaiseMaximum(gain < 1 ? 1 - gain : 0.0);
}

void YPeakMeter::GainReductionMeter::UpdateDisplay()
{
    const int32_t n = GetChannelCount();
    for (int32_t i = 0; i < n; ++i) {
        mLevel[i].ownFrom.store(YMeterScale::ReductionLevel(mBallistics[i].Level()), std::memory_order_relaxed);
        ShowHold(i, YMeterScale::ReductionHold(mBallistics[i].Held()));
    }
    Item::UpdateDisplay();
}

YPeakMeter::GainReductionMeterLogarithmic::GainReductionMeterLogarithmic(YControl* parent,
                                                                         const YString& identifier,
                                                                         int32_t colorIndex, double floorDb)
    : GainReductionMeter(parent, identifier, colorIndex), mFloorDb(floorDb < 0 ? floorDb : -20.0)
{
}

// Calls Item::UpdateDisplay rather than the direct base class, whose loop would overwrite these dB
// positions with those of the other scale.
void YPeakMeter::GainReductionMeterLogarithmic::UpdateDisplay()
{
    const int32_t n = GetChannelCount();
    for (int32_t i = 0; i < n; ++i) {
        mLevel[i].ownFrom.store(YMeterScale::ReductionLevelDb(mBallistics[i].Level(), mFloorDb),
                                std::memory_order_relaxed);
        ShowHold(i, YMeterScale::ReductionHoldDb(mBallistics[i].Held(), mFloorDb));
    }
    Item::UpdateDisplay();
}

// ---- Creators

namespace {

// Brings a new item in step with the set. While the set has no channel count yet, the shown count
// is 0 and the bars stay hidden until MeterSet::SetChannelCount. With a slot outside 0 ... 2 the
// item is still returned, but the set does not feed it.
template <class ItemType>
ItemType* Registered(YPeakMeter::MeterSet& set, int32_t slot, ItemType* item)
{
    set.SetItem(slot, item);
    item->SetChannelCount(set.GetShownChannelCount());
    item->SetRate(set.GetRate());
    return item;
}

} // namespace

YPeakMeter::PeakMeter* YPeakMeter::CreatePeakMeter(MeterSet& set, YControl* parent, int32_t slot,
                                                   const YString& identifier)
{
    return Registered(set, slot, new PeakMeter(parent, identifier));
}

YPeakMeter::GainReductionMeterLogarithmic* YPeakMeter::CreateGainReductionMeterLogarithmic(
    MeterSet& set, YControl* parent, int32_t slot, const YString& identifier, double floorDb, int32_t colorIndex)
{
    return Registered(set, slot, new GainReductionMeterLogarithmic(parent, identifier, colorIndex, floorDb));
}

YPeakMeter::AxisdB* YPeakMeter::CreateAxisdB(YControl* parent, bool mirrored, bool drawTicks)
{
    return new AxisdB(parent, mirrored, drawTicks);
}

// For -20 ... 0 this is floor(5 + 0.5) = 5, for -10 ... 0 it is floor(2.5 + 0.5) = 3. A range
// below 2 dB gives 0, so callers need at least 2 dB for a usable step.
int32_t YPeakMeter::LogarithmicTickStep(double minimumDb, double maximumDb)
{
    return static_cast<int32_t>(std::floor((maximumDb - minimumDb) / 4 + 0.5));
}

YPeakMeter::AxisdBLogarithmic* YPeakMeter::CreateAxisdBLogarithmic(YControl* parent, bool mirrored, bool drawTicks,
                                                                   double minimumDb, double maximumDb)
{
    // The final true asks for the unit, which also selects the wider column in AxisBase.
    return new AxisdBLogarithmic(parent, mirrored, drawTicks, minimumDb, maximumDb,
                                 LogarithmicTickStep(minimumDb, maximumDb), true);
}

// ---- Meter set

// Repaints the panel for the invalidator; on the user-interface thread it
// first puts the items' value texts in place (the audio thread only stores
// the values). The size is not read from the panel on the audio thread: the
// control clips the request to what it shows.
class YPeakMeter::MeterSet::Target : public YRepaintTarget
{
public:
    explicit Target(MeterSet& set) : set(set) {}
    YPoint GetEffectiveSize() override { return YPoint{1 << 20, 1 << 20}; }
    void InvalidateRect(const YRect& rect) override
    {
        for (Item* item : set.mItems)
            if (item != nullptr)
                item->ShowValueText();
        if (set.mPanel != nullptr)
            set.mPanel->InvalidateRect(rect);
    }

private:
    MeterSet& set;
};

YPeakMeter::MeterSet::MeterSet() : mTarget(std::make_unique<Target>(*this)) {}

// Detaches the target first, so that the invalidator no longer refers to it while the members are
// destroyed.
YPeakMeter::MeterSet::~MeterSet()
{
    mInvalidator.SetControl(nullptr);
}

YPeakMeter::Item* YPeakMeter::MeterSet::GetItem(int32_t slot) const
{
    return slot >= 0 && slot < SlotCount ? mItems[slot] : nullptr;
}

// Stores a plain pointer: the set does not delete the item, so an item that goes away must first
// be replaced in its slot, by null for instance.
void YPeakMeter::MeterSet::SetItem(int32_t slot, Item* item)
{
    if (slot >= 0 && slot < SlotCount)
        mItems[slot] = item;
}

void YPeakMeter::MeterSet::SetChannelCount(int32_t n)
{
    n = std::max(n, 0);
    mTotal.store(n, std::memory_order_relaxed);
    // The minimum pulls the window back and the maximum stops it at 0: with first = 2, 9 channels
    // give min(2, 1) = 1, and 4 channels give max(0, -4) = 0.
    mFirst.store(std::max(0, std::min(GetFirstShownChannel(), n - MaxChannels)), std::memory_order_relaxed);
    const int32_t shown = std::min(n, static_cast<int32_t>(MaxChannels));
    mShown.store(shown, std::memory_order_relaxed);
    for (Item* item : mItems)
        if (item != nullptr)
            item->SetChannelCount(shown);
    mInvalidator.InvalidateAll();
}

void YPeakMeter::MeterSet::SetRate(double rate)
{
    if (std::fabs(rate - mRate) < 1e-50)
        return;
    // Kept for items created later, which receive it through Registered.
    mRate = rate;
    for (Item* item : mItems) {
        if (item != nullptr) {
            item->SetRate(rate);
            item->SetMeterSet(this);
        }
    }
}

void YPeakMeter::MeterSet::SetFirstShownChannel(int32_t first)
{
    const int32_t last = std::max(0, GetTotalChannelCount() - GetShownChannelCount());
    mFirst.store(std::clamp(first, 0, last), std::memory_order_relaxed);
    mInvalidator.InvalidateAll();
}

void YPeakMeter::MeterSet::FillChannelMenu(YMenu& menu) const
{
    const int32_t total = GetTotalChannelCount(), shown = GetShownChannelCount();
    if (total <= shown)
        return;
    // Neighbouring windows overlap: 10 channels with 8 shown make three entries, for i = 0 to 2,
    // and the last one names channels 3 to 10.
    for (int32_t i = 0; i <= total - shown; ++i) {
        YString caption = "Show channels ";
        for (int32_t k = 0; k < shown; ++k) {
            if (k > 0)
                caption.AppendLiteral(" & ");
            caption.Append(YString::FromInt64(i + k + 1));
        }
        menu.AddItem(new YMenuItem(caption, i == GetFirstShownChannel() ? YStdIconCheckBoxOn : YStdIconCheckBoxOff, i));
    }
}

// The panel is stored before the target is attached, so that a repaint request that follows finds
// it.
void YPeakMeter::MeterSet::SetPanel(YControl* panel)
{
    mPanel = panel;
    mInvalidator.SetControl(panel != nullptr ? mTarget.get() : nullptr);
}

void YPeakMeter::MeterSet::FeedInput(const float* const* channels, int32_t channelCount, int32_t n)
{
    Item* input = mItems[InputSlot];
    if (!IsAttached() || input == nullptr || channels == nullptr)
        return;
    // Read once per block, so that a menu choice made meanwhile does not shift the window between
    // two channels.
    const int32_t first = GetFirstShownChannel(), shown = GetShownChannelCount();
    for (int32_t c = 0; c < channelCount; ++c) {
        const int32_t k = c - first;
        if (k >= 0 && k < shown)
            input->FeedPeak(k, LargestMagnitude(channels[c], n), n);
    }
}

void YPeakMeter::MeterSet::FeedOutput(const float* const* channels, int32_t channelCount, int32_t n,
                                      const float* gains)
{
    if (!IsAttached())
        return;
    Item* output = mItems[OutputSlot];
    Item* reduction = mItems[ReductionSlot];
    const int32_t first = GetFirstShownChannel(), shown = GetShownChannelCount();
    for (int32_t c = 0; c < channelCount; ++c) {
        // With first = 2, channel 5 feeds bar 3, while channels 0 and 1 give a negative k and are
        // skipped.
        const int32_t k = c - first;
        if (k < 0 || k >= shown)
            continue;
        if (output != nullptr && channels != nullptr)
            output->FeedSamples(k, channels[c], n);
        // gains is indexed by the absolute channel c and read for the first eight only; later
        // channels count as gain 1, no reduction.
        if (reduction != nullptr)
            reduction->FeedPeak(k, gains != nullptr && c < MaxChannels ? gains[c] : 1.0, n);
    }
    // Comes after the channel loop so that the ranges include this block, and covers the input
    // item, which FeedInput fed without updating its display.
    for (Item* item : mItems)
        if (item != nullptr)
            item->UpdateDisplay();
    mInvalidator.InvalidateAll();
}
