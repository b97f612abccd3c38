/*
 * Builds the editor and ties its controls to the running effect. BrovaskBuildEditor creates the
 * graph and the meters panel, places them, and only then connects the analyser and the meter
 * group. From there the group feeds the peak and loudness items; the loudness feed computes its
 * result and passes it to its control through Show. Repaints go through the panel's invalidator to
 * InvalidateRect, which refreshes the value texts first.
 */
#include "plugins/brovask/BrovaskEditor.h"

#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YTranslate.h"
#include "framework/editors/YPeakMeterAxis.h"
#include "framework/editors/YSpectralAnalyzerEditor.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YMenuItem.h"
#include "plugins/brovask/BrovaskAudioEffectPlugin.h"

namespace {

constexpr int32_t kLoudnessStep = 6;
constexpr int32_t kBorder = 4;
constexpr int32_t kSpacer = 8;

constexpr const char* kMetersHelp =
    "<name>Meters panel</name> contains a powerful metering system for up to 8 surround channels. The meter always "
    "shows actual channels being processed, thus in M/S mode, it shows mono and stereo channels. Each of the meters "
    "contains a box with maximum value. Click on the box to reset the value. <p><value>Peak</value> shows an input "
    "peak meter. <p><value>LU</value> meter shows loudness according to ITU-R BS.1770-1 and EBU 3341 "
    "specifications, particularly EBU-18. Units are LU, which essentially equal decibells. Use loudness meter to "
    "compare loudness between multiple audio materials.";

} // namespace

void BrovaskLoudnessMeter::Feed::UpdateDisplay()
{
    // Computes displayed[0] and barPosition, so it has to run before Show takes them.
    YLoudnessMeterITU1770::UpdateDisplay();
    control.Show(displayed[0], barPosition);
}

BrovaskLoudnessMeter::BrovaskLoudnessMeter(YControl* parent, const YString& identifier)
    : YPeakMeter::Item(parent, identifier), feed(*this)
{
    // Green, amber in the top 6 units of the scale, the warning red above
    // the colour split.
    constexpr double span = YLoudnessMeterITU1770::kDisplayMaximum - YLoudnessMeterITU1770::kDisplayMinimum;
    // The scale spans 18 - (-36) = 54 units, so the first split lies at (54 - 6) / 54, about
    // 0.889, which is 12 units.
    mRange.SetLevelZones((span - 6) / span, feed.colourSplit);
    Channel(0)->AddRange(&mRange);
    // One bar is enough however many channels play, because the measurement adds them into a
    // single value.
    Item::SetChannelCount(1);
}

void BrovaskLoudnessMeter::Show(double meanSquare, double position)
{
    // Relaxed order is enough: the position stands alone and no other data is published through
    // it.
    mRange.ownTo.store(position, std::memory_order_relaxed);
    // The value box shows the maximum, so it is cleared before each new value. Without this a
    // falling loudness would leave the old, higher value standing.
    ClearMaxima();
    RaiseMaximum(meanSquare);
    Item::UpdateDisplay();
}

void BrovaskLoudnessMeter::ShowChannelMenu(YPoint)
{
    struct Entry
    {
        const char* caption;
        const char* help;
    } const entries[] = {
        {"Momentary loudness", "Uses 0.4 seconds integration window"},
        {"Short-term loudness", "Uses 3 seconds integration window"},
        {"Integrated loudness", "Infinite integration, doesn't employ gating"},
    };
    YMenu menu(this, "LoudnessMenu");
    // The entries must stay in the order of the mode values: i is compared with feed.mode, and the
    // identifier 100 + i comes back as mode i. The short-term entry, for example, has 101 and
    // selects mode 1.
    for (int32_t i = 0; i < 3; ++i)
        menu.AddItem(new YMenuItem(YTranslate(YString(entries[i].caption)), YTranslate(YString(entries[i].help)),
                                   i == feed.mode ? YStdIconCheckBoxOn : YStdIconCheckBoxOff, 100 + i));
    // A value outside 100 to 102 leaves the mode unchanged.
    feed.ChooseMenuItem(menu.ShowAndGetValue(this));
}

BrovaskMetersPanel::BrovaskMetersPanel(YControl* parent, BrovaskAudioEffectPlugin& effect)
    : YPanel(parent, "Meters"), mEffect(effect)
{
    new YLayoutOccupyBorder(this, kBorder, kBorder, kBorder, kBorder);
    SetHelp(YTranslate(YString(kMetersHelp)));
    SetFlag(FlagLayoutSaveRatio, true);
    auto* row = new YLayoutHorizontal(this);
    row->AddControl(YPeakMeter::CreateAxisdB(this, false, false));
    mPeak = new YPeakMeter::PeakMeter(this, "Peak");
    row->AddControl(mPeak);
    row->AddControl(new YSpacer(this, "Spacer", YPoint{kSpacer, kSpacer}));
    mLoudnessAxis = new YPeakMeter::AxisdBLogarithmic(this, false, false, YLoudnessMeterITU1770::kDisplayMinimum,
                                                      YLoudnessMeterITU1770::kDisplayMaximum, kLoudnessStep, false);
    row->AddControl(mLoudnessAxis);
    mLoudness = new BrovaskLoudnessMeter(this, "LU");
    row->AddControl(mLoudness);
    // Keeps a reference to the peak meter, so it is made after mPeak; the loudness meter carries
    // its own feed.
    mPeakFeed = std::make_unique<BrovaskPeakMeterFeed>(*mPeak);
}

BrovaskMetersPanel::~BrovaskMetersPanel()
{
    // Cut off first, so that a later update of the group no longer reaches this panel.
    mInvalidator.SetControl(nullptr);
    // Another panel may have registered itself meanwhile, and its entry must stay.
    if (mEffect.metersPanel == this)
        mEffect.metersPanel = nullptr;
}

void BrovaskMetersPanel::Attach()
{
    BrovaskAudioEffectPlugin::MeterGroup& group = mEffect.meters;
    // The slots match the group's two items: peak in 0, loudness in 1.
    group.Adopt(0, mPeakFeed.get());
    group.Adopt(1, &mLoudness->feed);
    mPeak->SetRate(group.SampleRate());
    mInvalidator.SetControl(this);
    mEffect.metersPanel = this;
    // Comes last because the group may feed the items and call back from here on, so the items,
    // the rate and the invalidator's target must be ready.
    group.Attach([this] { mInvalidator.InvalidateAll(); });
}

void BrovaskMetersPanel::Relayout()
{
    // Kept beforehand because ComputeMinimalSizes replaces them; comparing avoids a full layout on
    // every idle call.
    const int32_t width = GetMinimalWidth(), height = GetMinimalHeight();
    ComputeMinimalSizes();
    if (GetMinimalWidth() != width || GetMinimalHeight() != height)
        if (YControl* root = GetRoot())
            root->UpdateLayout();
}

void BrovaskMetersPanel::InvalidateRect(const YRect& rect)
{
    mPeak->ShowValueText();
    mLoudness->ShowValueText();
    YPanel::InvalidateRect(rect);
}

YSpectralAnalyzerGraphEditor& BrovaskBuildEditor(YControl& parent, BrovaskAudioEffectPlugin& effect)
{
    auto* graph = new YSpectralAnalyzerGraphEditor(&parent, effect.analyzer);
    // Until the panel is complete the analyser takes nothing.
    {
        // Process feeds the analyser under this same lock. It is held just for the switch, not
        // while the controls are built.
        YScopedLock hold = YScopedLock::YScopedLockOptional(effect.GetLockPointer());
        effect.analyzer.SetGraphEditor(nullptr);
    }
    auto* bar = new YLayoutTop(graph);
    graph->CreateButtons(*graph, *bar, YSpectralAnalyzerButtonOptions{true, false, false});
    auto* meters = new BrovaskMetersPanel(&parent, effect);
    (new YLayoutRight(&parent))->AddControl(meters);
    {
        // The graph is placed and registered under one lock, so ProcessUpdate, which looks the
        // editor up under it, never finds a graph that is not yet the client control.
        YScopedLock hold = YScopedLock::YScopedLockOptional(effect.GetLockPointer());
        parent.SetClientControl(graph);
        effect.analyzer.SetGraphEditor(graph);
    }
    meters->Attach();
    // Has no effect while no sample rate is known; the first SetFormat then does the same.
    effect.ApplySettings(true);
    return *graph;
}
