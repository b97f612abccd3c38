// libFuzzer target: every byte string pasted as a modulator from the
// clipboard loads or is refused without a crash, a leak or a sanitizer
// report (the same loader reads the "LFOs" of the oscillator's state, which
// its state target covers). A refused paste changes nothing; a loaded
// modulator keeps at least one target, every setting inside its range,
// drives its targets only with values inside 0..1 in every mode at rates
// from 8 to 384 kHz, and stores a document that loads back to the same one.
// links: YPlugin
// corpus: modulator
#include "framework/core/YClipboard.h"
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YModulator.h"
#include "tests/fuzz/YStateFuzzSupport.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Four parameters that remember what the modulator wrote.
class Targets : public YAudioPlugin::AutomationAdapter
{
public:
    Targets() { parameterCount = 4; }
    void SetValue(int32_t local, double value, bool) override
    {
        Expect(local >= 0 && local < 4, "a target outside the parameters was set");
        Expect(std::isfinite(value) && value >= 0.0 && value <= 1.0, "a target was set outside 0..1");
        values[local] = value;
    }
    double GetValue(int32_t local) override { return values[local]; }
    YString GetName(int32_t local) override { return YString("P") + YString::FromInt64(local); }
    double values[4] = {};
};

class Owner : public YAudioPlugin
{
public:
    Owner()
    {
        AddAutomationAdapter(new Targets);
        BuildParameterIndex();
    }
    void InitProcessing() override {}
    void Process(float**, float**, int32_t) override {}
};

std::string Stored(YModulator& m)
{
    YXmlItem root(YString("Modulator"));
    m.Store(true, root);
    YMemoryStream stream;
    root.Save(stream, true, YString("utf-8"));
    return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.Size()));
}

void ExpectInRange(const YParameterDescriptor& d, double widenedTo)
{
    const double v = d.real.value;
    Expect(std::isfinite(v), "a loaded setting is not a number");
    Expect(v >= std::min(d.real.minimum, widenedTo) && v <= std::max(d.real.maximum, widenedTo),
           "a loaded setting is outside its range");
}

void ExpectSound(YModulator& m)
{
    Expect(!m.targets.empty(), "a loaded modulator has no target");
    Expect(!m.learning, "a load left learning on");
    Expect(m.mode >= 0 && m.mode < YModulatorMode::Count, "a loaded mode is unknown");
    ExpectInRange(m.frequency, 0.1);
    ExpectInRange(m.follower.attack, 0.01);
    ExpectInRange(m.follower.release, 0.1);
    ExpectInRange(m.envelope.rmsLength, 0.5);
    Expect(m.midiResetChannel >= 0 && m.midiResetChannel <= 16, "a loaded channel is outside 0..16");
    Expect(m.sync.Length() >= 0 && m.sync.Length() < YAudioPluginHostSync::LengthCount, "a sync length is unknown");
    for (const auto& t : m.targets)
        for (const YParameterDescriptor* part : {&t->value, &t->maximum, &t->range})
            Expect(std::isfinite(part->real.value) && part->real.value >= 0 && part->real.value <= 1,
                   "a loaded target value is outside 0..1");
}

// Every mode for a few blocks of a loud input.
void Run(YModulator& m)
{
    std::vector<float> samples(64);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i % 7) * 0.3f - 0.9f;
    float* inputs[16] = {samples.data(), samples.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         samples.data()};
    YEffectTimeInfo time;
    time.tempo = 133;
    time.position = 17.25;
    const int32_t kept = m.mode;
    for (int32_t mode = 0; mode < YModulatorMode::Count; ++mode) {
        m.mode = mode;
        for (int32_t b = 0; b < 3; ++b)
            m.Process(b == 1 ? nullptr : &time, inputs, static_cast<int32_t>(samples.size()), 2);
        m.OnNote(1, 60, 0.5, true);
        m.OnNote(1, 60, 0.0, false);
        Expect(std::isfinite(m.phase) && m.phase >= 0 && m.phase < 1, "the phase left 0..1");
        Expect(std::isfinite(m.follower.level), "the follower level is not a number");
    }
    m.mode = kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    static Owner owner;
    static const uint32_t format = YRegisterClipboardFormat(YString(YModulator::ClipboardFormat));
    YModulator m(owner.GetProcessingLock());
    m.owner = &owner;
    m.SetSampleRate(44100);
    const std::string before = Stored(m);

    // The clipboard path: a paste that fails leaves the modulator as it was.
    YByteData bytes;
    bytes.SetLength(static_cast<int32_t>(size));
    std::memcpy(bytes.MutableBytes(), data, size);
    bool pasted = false;
    try {
        YClipboardSetData(format, bytes, static_cast<int32_t>(size));
        m.PasteFromClipboard();
        pasted = true;
    } catch (const YException&) {
    }
    if (!pasted) {
        Expect(Stored(m) == before, "a refused paste changed the modulator");
        return 0;
    }
    ExpectSound(m);
    // At the lowest, a common and the highest rate a host may run.
    for (const double rate : {8000.0, 44100.0, 384000.0}) {
        m.SetSampleRate(rate);
        Run(m);
        ExpectSound(m);
    }

    // What it stores loads back to the same document.
    const std::string once = Stored(m);
    auto item = std::make_unique<YXmlItem>();
    YMemoryStream stream;
    stream.AttachData(once.data(), static_cast<int32_t>(once.size()));
    Expect(item->LoadComplete(stream), "a stored modulator does not parse");
    YModulator again(owner.GetProcessingLock());
    again.owner = &owner;
    again.Store(false, *item);
    Expect(Stored(again) == once, "a stored modulator loads differently");
    return 0;
}
