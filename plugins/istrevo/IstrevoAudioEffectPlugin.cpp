/*
 * Passes audio through unchanged while channel 0, thinned out at high rates, goes to a pitch
 * detector whose reading becomes display markup. Process only pushes samples; ProcessUpdate and
 * AttachDisplay read the detected frequency through UpdateDisplay, and DisplayText formats it and
 * keeps the history. The display callback is set by AttachDisplay and cleared by DestroyEditor,
 * both under the effect lock. SetFormat chooses the decimation and designs the low pass, so it has
 * to come before Process.
 */
#include "plugins/istrevo/IstrevoAudioEffectPlugin.h"

#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YNotePitch.h"
#include "plugins/istrevo/IstrevoEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The row under the bar leaves the display's cents scale its room
// (YCentsScaleDisplay::ScaleHeight).
constexpr const char* kDisplayPattern =
    "<center><l4>{0}</l4><indicator width=100% height=32 value={3} min=-100 max=100 color=550000EE /><tr "
    "height=18></tr><p><tr><td width=50%><l1> {1+} cents</l1></td><td width=50%><l1>{2.1} Hz</l1></td></tr><p>... "
    "{4}";

// Shown while no note has been detected since the display was attached: the
// same layout, a dash for the note, the bar at its centre and a prompt.
constexpr const char* kIdleText =
    "<center><l4>-</l4><indicator width=100% height=32 value=0 min=-100 max=100 color=550000EE /><tr "
    "height=18></tr><p><l1>Play a note</l1>";

bool SameName(const YString& a, const YString& b)
{
    return YString::CompareRegionCase(a, 0, b, 0) == 0;
}

}  // namespace

IstrevoAudioEffectPlugin::IstrevoAudioEffectPlugin()
    : detector(std::make_unique<YPitchDetectorFFT>())
{
    info.flags.fetch_or(0x04);
    detector->subOctaveShare = SubOctaveShare;
}

IstrevoAudioEffectPlugin::~IstrevoAudioEffectPlugin() { YIppContextArray::Release(antiAliasStages); }

int32_t IstrevoAudioEffectPlugin::SetFormat(int32_t channels, int32_t rate)
{
    channelCount = channels;
    sampleRate = rate;
    // At 192000 Hz the quotient 4.35 becomes 4, so the detector sees 48000 Hz; at 64000 Hz it is
    // 1.45, which becomes 1, and no low pass is designed.
    decimation = rate >= LowestDecimatedRate ? std::max(1, static_cast<int32_t>(rate / DecimationBaseRate)) : 1;
    decimationPhase = 0;
    YIppContextArray::Release(antiAliasStages);
    if (decimation > 1)
        antiAlias.SetLowPass(AntiAliasHertz, rate, AntiAliasOrderIndex);
    detector->SetSampleRate(static_cast<double>(rate) / decimation);
    return 0;
}

void IstrevoAudioEffectPlugin::Process(void*, float** inputs, float** outputs, int32_t frames)
{
    for (int32_t i = 0; i < channelCount; ++i)
        if (outputs[i] != inputs[i])
            std::memmove(outputs[i], inputs[i], sizeof(float) * static_cast<size_t>(frames));
    if (channelCount <= 0 || frames <= 0)
        return;
    if (decimation <= 1) {
        detector->Push(inputs[0], frames);
        return;
    }
    // Low-passed in spans of the scratch buffer, every D-th sample kept (in
    // place: the kept ones move to the front).
    for (int32_t start = 0; start < frames; start += ScratchLength) {
        const int32_t n = std::min(ScratchLength, frames - start);
        antiAlias.Process(antiAliasStages, inputs[0] + start, scratch, n);
        // kept never gets ahead of k, so a write cannot destroy a sample that is still to be read.
        int32_t kept = 0;
        int32_t k = decimationPhase;
        for (; k < n; k += decimation)
            scratch[kept++] = scratch[k];
        // Carries the spacing over to the next span or block: with a decimation of 4, a phase of 0
        // and 10 samples, 0, 4 and 8 are kept, k stops at 12, and the next span starts at its
        // index 2.
        decimationPhase = k - n;
        if (kept > 0)
            detector->Push(scratch, kept);
    }
}

void IstrevoAudioEffectPlugin::AttachDisplay(std::function<void(const YString&)> content)
{
    {
        YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
        display = std::move(content);
        if (display && !(detector->detectedFrequency > 0.0))
            display(YString(kIdleText));
    }
    // UpdateDisplay takes the lock itself, so it is called after the block above has let go.
    UpdateDisplay();
}

void IstrevoAudioEffectPlugin::CreateEditor(void* areas)
{
    if (YControl* area = areas != nullptr ? *static_cast<YControl* const*>(areas) : nullptr)
        IstrevoBuildEditor(*area, *this);
}

void IstrevoAudioEffectPlugin::DestroyEditor(void*)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    display = nullptr;
}

void IstrevoAudioEffectPlugin::ProcessUpdate()
{
    YEntryGuard("IstrevoAudioEffectPlugin::ProcessUpdate", 0, [&] {
        UpdateDisplay();
        return 0;
    });
}

YString IstrevoAudioEffectPlugin::DisplayText(double f)
{
    const int32_t n = YRoundHalfUp(YFrequencyToNote(f));
    // If the nearest note lies at 440 Hz, 450 Hz gives 1200 x log2(450 / 440) = 38.9, shown as 39
    // cents: too far off to enter a history that already has a note.
    const int32_t cents = YRoundHalfUp(1200.0 * std::log2(f / YNoteToFrequency(n)));
    const YString name(YNoteName(n));
    if (history.IsEmpty()) {
        history.Append(name);
    } else if (!SameName(name, history[history.Count() - 1]) && std::abs(cents) <= InTuneCents) {
        // The oldest name goes first, so the list stays within HistoryLength.
        if (history.Count() >= HistoryLength)
            history.RemoveAt(0);
        history.Append(name);
    }
    // The deviation is passed twice, as signed text for {1+} and as the bar's value for {3}.
    return YFormat(kDisplayPattern)
        .ArgString(name)
        .ArgInt64(cents)
        .ArgDouble(f)
        .ArgInt64(cents)
        .ArgString(history.Join(" "))
        .GetString();
}

void IstrevoAudioEffectPlugin::UpdateDisplay()
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    const double f = detector->detectedFrequency;
    if (!display || !(f > 0.0))
        return;
    display(DisplayText(f));
}
