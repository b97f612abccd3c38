/*
 * Shows the analyser's curves, a comparison curve and the sonogram in one graph, and turns button
 * clicks and settings changes into updates of the analyser. The graphs hold pointers to the live
 * settings, to one smoothing kernel and to one normalisation maximum, so new values reach them
 * without being copied. Changes go through React, which applies the settings, restyles the graphs
 * with ApplyAppearance and invalidates. PaintContent first refreshes the kernel, the curves and
 * the shared maximum, because the drawing that follows relies on them. The constructor registers
 * the editor and its sonogram with the analyser, and the destructor has to undo both while the
 * members still exist.
 */
#include "framework/editors/YSpectralAnalyzerEditor.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/core/YException.h"
#include "framework/core/YTranslate.h"
#include "framework/core/YValueText.h"
#include "framework/editors/YSpectralAnalyzerSettingsWindow.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/io/YEnumNames.h"
#include "framework/plugin/YPluginSupport.h"
#include "framework/widgets/YButton.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLogLow = 1.3010299956639813;  // log10 20
constexpr double kLogHigh = 4.301029995663981;  // log10 20000
constexpr int32_t kLevelStep = 10;
constexpr int32_t kLabelFont = 3;  // the style's small label font

} // namespace

// Moves the brightness by 64 towards the farther end of the range, so the two channels stay
// distinguishable: 100 becomes 164 and 200 becomes 136. The split at 128 also keeps the unsigned
// subtraction from wrapping below zero.
YColor YSecondChannelColour(YColor colour)
{
    uint32_t hue = 0, saturation = 0, value = 0;
    colour.GetHSV(hue, saturation, value);
    value = value < 128 ? std::min(255u, value + 64) : value - 64;
    YColor result = colour;
    result.SetHSV(hue, saturation, value);
    // Takes the top byte from the original colour, so the transparency survives whatever SetHSV
    // leaves there.
    return YColor((result.value & 0x00FFFFFFu) | (colour.value & 0xFF000000u));
}

YSpectralAnalyzerGraphEditor::YSpectralAnalyzerGraphEditor(YControl* parent, YSpectralAnalyzerAdvanced& analyzer)
    : YGraphEditor(parent, "Graph"), mAnalyzer(analyzer), mComparison(analyzer, analyzer.settings.comparisonSpectrum),
      mSonogram(analyzer, YSpectralProcessorAverage), mFrequencyAxis(kLogLow, kLogHigh),
      mLevelAxis(analyzer.settings.resolutionDb, 0, kLevelStep, false)
{
    YSpectralAnalyzerSettings& s = mAnalyzer.settings;
    YSpectrumPostSettings post;
    // These are addresses, not values: a slope or gain edited later is seen by the graphs without
    // setting them up again. The settings, mKernel and mReference must therefore stay at their
    // addresses as long as the graphs are used.
    post.tilt = &s.slope;
    post.gain = &s.gain;
    post.deharmonize = &s.deharmonize;
    post.smoothing = &mKernel;
    post.maximizedSmoothing = &s.maximizedSmoothing;
    post.normalize = &s.normalize;
    post.reference = &mReference;

    mComparison.settings = post;
    AddGraph(&mComparison);
    for (int32_t kind = 0; kind < kYSpectralProcessorKinds; ++kind)
        for (int32_t channel = 0; channel < 2; ++channel) {
            YSpectralChannelState* state = channel == 0 ? &mAnalyzer.channel1 : &mAnalyzer.channel2;
            mCurves[kind][channel] = std::make_unique<YSpectrumGraph>(mAnalyzer, state, kind);
            mCurves[kind][channel]->settings = post;
            AddGraph(mCurves[kind][channel].get());
        }
    mSonogram.settings = post;
    // The sonogram is not normalised. It keeps rendered rows between paints and its Look does not
    // follow mReference, so rows made under different maxima would otherwise stand side by side.
    mSonogram.settings.normalize = nullptr;
    AddGraph(&mSonogram);
    // Runs after the last AddGraph, since it reaches just the graphs already in the list.
    for (YGraph* graph : Graphs())
        graph->flags &= ~YGraph::Enabled;  // they take no mouse input

    YGraphArea& area = Area();
    area.xMinimum = kLogLow;
    area.xMaximum = kLogHigh;
    area.horizontal = &mFrequencyAxis;
    area.vertical = &mLevelAxis;
    area.flags |= YGraphArea::Readout;
    area.pointToText = [this](double x, double y) {
        // The horizontal axis holds log10 of the frequency, so x = 3 reads as 1000 Hz.
        const double hertz = std::pow(10.0, x);
        return YFrequencyToText(hertz) + YString("\n") + YNoteAndCentsToText(hertz) + YString("\n") +
               Area().TextY(y);
    };
    area.valueToTextY = [](double v) { return YGraphDecibelText(v); };

    {
        // Spectra may start arriving once the sonogram is in the list, so the list changes under
        // the channel's lock. The sonogram listens to channel 1 alone.
        YScopedLock hold(&mAnalyzer.channel1.lock);
        mAnalyzer.channel1.listeners.Append(&mSonogram);
    }
    {
        YScopedLock hold = YScopedLock::YScopedLockOptional(mAnalyzer.lock);
        mAnalyzer.SetGraphEditor(this);
    }
    mRepaint.SetControl(this);
    ApplyAppearance();
}

// Cuts the ways back into the editor before its members are destroyed: first repaint requests,
// then the analyser's editor pointer, then the sonogram's place among the listeners. The channel
// lock is held to the end of the body, and the sonogram itself goes after that.
YSpectralAnalyzerGraphEditor::~YSpectralAnalyzerGraphEditor()
{
    mRepaint.SetControl(nullptr);
    {
        YScopedLock hold = YScopedLock::YScopedLockOptional(mAnalyzer.lock);
        // Another editor may have registered since; its registration must not be cleared from
        // here.
        if (mAnalyzer.graphEditor == this)
            mAnalyzer.SetGraphEditor(nullptr);
    }
    YScopedLock hold(&mAnalyzer.channel1.lock);
    YArray<YSpectralAnalyzerListener*>& listeners = mAnalyzer.channel1.listeners;
    // Counting down lets RemoveAt shift the later entries without one being skipped.
    for (int32_t i = listeners.Count() - 1; i >= 0; --i)
        if (listeners[i] == &mSonogram)
            listeners.RemoveAt(i);
}

// The master switch and the channel mode are the values last applied, while the kind's own switch
// is read straight from the settings. Indices out of range give false, so no array is read with
// them. Channel 2 shows just in the left-and-right mode.
bool YSpectralAnalyzerGraphEditor::CurveShown(int32_t kind, int32_t channel) const
{
    if (kind < 0 || kind >= kYSpectralProcessorKinds || channel < 0 || channel > 1)
        return false;
    if (channel == 1 && mAnalyzer.channelModeApplied != YSpectralAnalyzerChannelLeftAndRight)
        return false;
    return mAnalyzer.enabledApplied && mAnalyzer.settings.processors[kind].enabled;
}

void YSpectralAnalyzerGraphEditor::RefreshVisibility()
{
    const auto show = [](YGraph& graph, bool shown) {
        if (shown)
            graph.flags |= YGraph::Visible;
        else
            graph.flags &= ~YGraph::Visible;
    };
    for (int32_t kind = 0; kind < kYSpectralProcessorKinds; ++kind)
        for (int32_t channel = 0; channel < 2; ++channel)
            show(*mCurves[kind][channel], CurveShown(kind, channel));
    // The comparison curve follows its own switch and can be visible while the analyser is
    // disabled.
    show(mComparison, mAnalyzer.settings.comparisonEnable);
    show(mSonogram, mAnalyzer.sonogramApplied);
}

void YSpectralAnalyzerGraphEditor::ApplyAppearance()
{
    // Automation applies the settings on the audio thread under this lock.
    YScopedLock hold = YScopedLock::YScopedLockOptional(mAnalyzer.lock);
    const YSpectralAnalyzerSettings& s = mAnalyzer.settings;
    // Must come before the styling below, which hands strip numbers to visible curves and so needs
    // current Visible flags.
    RefreshVisibility();
    int32_t strip = 0;
    const auto style = [&](YSpectrumGraph& graph, const YSpectralCurveSettings& curve, bool second) {
        graph.style.fill = curve.fill;
        graph.showPeaks = curve.peaks;
        graph.showColorStrip = curve.showColorValues;
        graph.opacity = s.alpha;
        // A colour of 0 stands for no colour of its own. With an override the second channel gets
        // a shifted brightness of the same colour instead of an identical curve.
        graph.ownColour = !curve.overrideColor ? YColor(0u) : second ? YSecondChannelColour(curve.color) : curve.color;
        // Without a colour of its own the second channel stands apart from
        // the first in a second palette colour.
        graph.flags = second ? graph.flags | YGraph::SecondColour : graph.flags & ~YGraph::SecondColour;
        // Numbers run on over the visible curves that show a strip, so no gaps are left. If
        // Average and Maximum show theirs on channel 1 alone, they get 0 and 1, and a visible
        // comparison with a strip, styled last, gets 2.
        if ((graph.flags & YGraph::Visible) && curve.showColorValues)
            graph.colorStripIndex = strip++;
    };
    for (int32_t kind = 0; kind < kYSpectralProcessorKinds; ++kind)
        for (int32_t channel = 0; channel < 2; ++channel)
            style(*mCurves[kind][channel], s.processors[kind], channel == 1);
    // The common opacity scales the sonogram's own: 0.5 and 0.5 give 0.25.
    mSonogram.opacity = s.sonogramAlpha * s.alpha;
    style(mComparison, s.comparison, false);

    {
        YScopedLock hold = YScopedLock::YScopedLockOptional(mAnalyzer.lock);
        mAnalyzer.displayFloor = s.resolutionDb;
    }
    YGraphArea& area = Area();
    // With the level axis on the right, the range goes to the right-hand fields and yMinimum and
    // yMaximum are left untouched for the owner's graphs.
    if (levelOnRight) {
        area.rightMinimum = s.resolutionDb;
        area.rightMaximum = 0;
        area.right = &mLevelAxis;
        area.flags |= YGraphArea::RightAxis;
    } else {
        area.yMinimum = s.resolutionDb;
        area.yMaximum = 0;
    }
    mLevelAxis.Set(s.resolutionDb, 0, kLevelStep, false);
    ApplyView();
}

// Rebuilds the kernel when the analyser's smoothing width differs from the one last used; the
// initial -1 makes the first ordinary width count as a change. The kernel is refilled in place, so
// the pointers given to the graphs stay valid.
void YSpectralAnalyzerGraphEditor::UpdateKernel()
{
    if (mKernelWidth == mAnalyzer.smoothingWidth)
        return;
    mKernelWidth = mAnalyzer.smoothingWidth;
    YGaussianKernelSetWidth(mKernel, mKernelWidth);
}

// One maximum for the shown curves keeps their levels comparable: scaling each by its own peak
// would make a quiet curve look as loud as a strong one. Hidden curves are neither updated nor
// counted, and with nothing shown the maximum is 0.
void YSpectralAnalyzerGraphEditor::UpdateNormalisation()
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(mAnalyzer.lock);
    RefreshVisibility();
    UpdateKernel();
    float maximum = 0;
    for (int32_t kind = 0; kind < kYSpectralProcessorKinds; ++kind)
        for (int32_t channel = 0; channel < 2; ++channel)
            if (CurveShown(kind, channel))
                maximum = std::max(maximum, mCurves[kind][channel]->Update());
    if (mAnalyzer.settings.comparisonEnable)
        maximum = std::max(maximum, mComparison.Update());
    // Stored after the last Update, so no curve is drawn against a maximum that covers part of the
    // set.
    mReference = maximum;
}

void YSpectralAnalyzerGraphEditor::OnPlaced()
{
    YGraphEditor::OnPlaced();
    // The button bar's side layouts leave the client rectangle to the graph.
    const YRect& client = GetClientRect();
    if (!GetLayouts().empty() && !client.IsEmpty()) {
        Area().Place(client);
        ApplyView();
    }
}

void YSpectralAnalyzerGraphEditor::PaintContent(YDrawer& drawer)
{
    // The peak labels in the editor's label font.
    YGlyphSource* font = drawer.GetStdFont(kLabelFont);
    mComparison.font = font;
    for (auto& kind : mCurves)
        for (auto& curve : kind)
            curve->font = font;
    // Has to precede the base class's painting, which draws the curves that this call updates and
    // the maximum it stores.
    UpdateNormalisation();
    YGraphEditor::PaintContent(drawer);
}

// Enable restyles, applies with a resetup and then restyles again, because CurveShown depends on
// applied values that the first pass could not yet see. None changes nothing in the analyser and
// just repaints, which is enough for settings the graphs read through their pointers.
void YSpectralAnalyzerGraphEditor::React(Reaction reaction)
{
    const double rate = mAnalyzer.inputRate;
    switch (reaction) {
    case Reaction::None:
        break;
    case Reaction::Apply:
        mAnalyzer.ApplySettings(rate, false);
        break;
    case Reaction::ApplyResetup:
        mAnalyzer.ApplySettings(rate, true);
        break;
    case Reaction::Appearance:
        ApplyAppearance();
        break;
    case Reaction::Enable:
        ApplyAppearance();
        mAnalyzer.ApplySettings(rate, true);
        break;
    }
    // What was applied decides which curves show.
    if (reaction != Reaction::None && reaction != Reaction::Appearance)
        ApplyAppearance();
    Invalidate();
}

void YSpectralAnalyzerGraphEditor::Guard(const char* name, void (YSpectralAnalyzerGraphEditor::*action)())
{
    YEntryGuard(name, [&] { (this->*action)(); });
}

void YSpectralAnalyzerGraphEditor::Enable()
{
    React(Reaction::Enable);
}

void YSpectralAnalyzerGraphEditor::SonogramEnable()
{
    // The button has already flipped the setting, so false here means just switched off. The old
    // rows are dropped so that they do not reappear when the sonogram is switched on again. The
    // channel lock ends with this block, before React applies the settings.
    if (!mAnalyzer.settings.sonogramEnabled) {
        YScopedLock hold(&mAnalyzer.channel1.lock);
        mSonogram.Clear();
    }
    React(Reaction::ApplyResetup);
}

void YSpectralAnalyzerGraphEditor::Reset()
{
    mAnalyzer.ResetAll();
    Invalidate();
}

// Copying leaves the display as it is, so unlike pasting it needs no restyling or repaint.
void YSpectralAnalyzerGraphEditor::CompareCopy()
{
    mAnalyzer.CopyComparison();
}

void YSpectralAnalyzerGraphEditor::ComparePaste()
{
    mAnalyzer.PasteComparison();
    ApplyAppearance();
}

void YSpectralAnalyzerGraphEditor::OnEnable(const YOnClickParams&)
{
    Guard("OnEnable", &YSpectralAnalyzerGraphEditor::Enable);
}

void YSpectralAnalyzerGraphEditor::OnSonogramEnable(const YOnClickParams&)
{
    Guard("OnSonogramEnable", &YSpectralAnalyzerGraphEditor::SonogramEnable);
}

void YSpectralAnalyzerGraphEditor::OnShowSettings(const YOnClickParams&)
{
    YEntryGuard("OnShowSettings", [&] { ShowSettings(nullptr, false); });
}

void YSpectralAnalyzerGraphEditor::OnShowSettingsFull(const YOnClickParams&)
{
    YEntryGuard("OnShowSettingsFull", [&] { ShowSettings(nullptr, true); });
}

void YSpectralAnalyzerGraphEditor::OnReset(const YOnClickParams&)
{
    Guard("OnReset", &YSpectralAnalyzerGraphEditor::Reset);
}

void YSpectralAnalyzerGraphEditor::OnCompareCopy(const YOnClickParams&)
{
    Guard("OnCompareCopy", &YSpectralAnalyzerGraphEditor::CompareCopy);
}

void YSpectralAnalyzerGraphEditor::OnComparePaste(const YOnClickParams&)
{
    Guard("OnComparePaste", &YSpectralAnalyzerGraphEditor::ComparePaste);
}

// The window lives on the stack and refers to this editor; ShowModal has to return before it is
// destroyed, so the editor must outlast the dialog.
void YSpectralAnalyzerGraphEditor::ShowSettings(YControl* owner, bool full)
{
    YSpectralAnalyzerSettingsWindow window(*this, full);
    window.Prepare(owner != nullptr ? *owner : static_cast<YControl&>(*this));
    window.ShowModal();
}

// The untranslated caption serves as the control's identifier and the translated one as its label.
// A toggle is bound to the setting's address, so a press changes the setting even without a
// handler; a handler is needed just where something must be applied afterwards.
YButton* YSpectralAnalyzerGraphEditor::NewBarButton(YControl& parent, const char* caption, const char* icon,
                                                   bool* toggle, ClickHandler handler, const char* help)
{
    auto* button = new YButton(&parent, caption, YTranslate(caption));
    if (icon != nullptr)
        button->SetIcon(YParseStdIcon(icon));
    if (toggle != nullptr) {
        // Both flags are set so that a press can switch the button off as well as on.
        button->switchable = button->unswitchable = true;
        button->SetSwitchedVariable(YValueRef<bool>::At(toggle));
    }
    if (handler != nullptr)
        button->OnButtonClick.Connect(this, handler);
    button->SetHelp(YTranslate(help));
    return button;
}

YButton* YSpectralAnalyzerGraphEditor::CreatePreButton(YControl& parent)
{
    return NewBarButton(parent, "Pre", nullptr, &mAnalyzer.settings.pre, nullptr,
                        "<name>Pre button</name> makes the analyzer & sonogram work with the input signal instead of "
                        "the output.");
}

// Buttons appear in the order of the calls below. copyAndPaste is read here, so an owner has to
// set it before building the bar; changing it later does not add or remove buttons.
void YSpectralAnalyzerGraphEditor::CreateButtons(YControl& parent, YLayoutSide& layout,
                                                 const YSpectralAnalyzerButtonOptions& options)
{
    YSpectralAnalyzerSettings& s = mAnalyzer.settings;
    const auto add = [&](const char* caption, const char* icon, bool* toggle, ClickHandler handler,
                         const char* help) {
        YButton* button = NewBarButton(parent, caption, icon, toggle, handler, help);
        layout.AddControl(button);
        return button;
    };
    add("Analyzer", nullptr, &s.enabled, &YSpectralAnalyzerGraphEditor::OnEnable,
        "<name>Analyzer button</name> enables or disables the analyzer.");
    add("Sonogram", nullptr, &s.sonogramEnabled, &YSpectralAnalyzerGraphEditor::OnSonogramEnable,
        "<name>Sonogram button</name> enables or disables the sonogram.");
    // Both handlers open the same window; they differ in the flag that adds the switches,
    // Averaging and Smoothness.
    add("Settings", nullptr, nullptr,
        options.fullSettings ? &YSpectralAnalyzerGraphEditor::OnShowSettingsFull
                             : &YSpectralAnalyzerGraphEditor::OnShowSettings,
        "<name>Settingsbutton</name> shows settings of the analyzer and sonogram.");
    if (options.sideChain)
        add("Side-chain", nullptr, &s.useSideChain, nullptr,
            "<name>Side-chain button</name> makes the analyzer & sonogram work with the sidechain signal instead "
            "of the normal input.");
    if (options.pre)
        layout.AddControl(CreatePreButton(parent));
    add("Pause", "pause", &s.freeze, nullptr, "<name><img icon=pause> button</name> stops the analyzer temporarily.");
    add("Normalize", "up", &s.normalize, nullptr,
        "<name><img icon=up> button</name> controls the normalization, which makes the loudest frequency reach "
        "0dB.");
    add("Reset", "cancel", nullptr, &YSpectralAnalyzerGraphEditor::OnReset,
        "<name><img icon=Cancel> button</name> resets analyzer state. This is particularly useful when analyzing "
        "infinite average and maximum.");
    if (copyAndPaste) {
        add("Copy", "clipboardcopy", nullptr, &YSpectralAnalyzerGraphEditor::OnCompareCopy,
            "<name><img icon=ClipboardCopy> button</name> copies current analysis to clipboard. Then you can use "
            "the paste button to show the analysis in any of analyzer instanced.");
        add("Paste", "clipboardpaste", nullptr, &YSpectralAnalyzerGraphEditor::OnComparePaste,
            "<name><img icon=ClipboardPaste> button</name> pastes analysis from the system clipboard and displays "
            "it in the graph.");
    }
}
