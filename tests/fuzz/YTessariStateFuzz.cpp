// libFuzzer target: every byte string handed to the oscillator as its host
// state document loads or is refused without a crash, a leak or a sanitizer
// report. A refused document leaves the state exactly as it was; an
// accepted one leaves every parameter finite and inside 0..1, a note inside
// 0..127 and finite phase increments at 8 to 384 kHz, and stores a document
// that loads back to the same state. Drawn shapes of any form arrive this
// way too.
// links: TessariEffect
// corpus: tessaristate
#include "plugins/tessari/TessariAudioEffectPlugin.h"
#include "plugins/tessari/TessariDeliverable.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "tests/fuzz/YStateFuzzSupport.h"

#include <cmath>

namespace {

TessariAudioEffectPlugin* Oscillator(YAudioPlugin& plugin)
{
    auto* adapter = dynamic_cast<YAudioEffectPluginToAudioPluginAdapter*>(&plugin);
    auto* effect = adapter != nullptr ? dynamic_cast<TessariAudioEffectPlugin*>(adapter->GetEffect()) : nullptr;
    Expect(effect != nullptr, "the oscillator is not reachable");
    return effect;
}

// The oscillator's own parameters moved from their defaults; the shape
// keeps its default smoothing, which keeps each reset's render short (the
// inputs bring their own shapes).
struct Fixture : YStateFuzzFixture {
    Fixture() : YStateFuzzFixture(Tessari::YCreatePluginObject())
    {
        auto* effect = Oscillator(*plugin);
        for (int32_t i = 0; i < plugin->GetTotalParameterCount(); ++i)
            for (int32_t k = 0; k < TessariAudioEffectPlugin::ParameterCount; ++k)
                if (YString::CompareRegionCase(plugin->GetParameterName(i), 0, effect->Descriptor(k).name, 0) == 0)
                    plugin->SetParameter(i, 0.37, true);
        TakeStart();
    }
};

void ExpectSoundState(YAudioPlugin& plugin)
{
    for (int32_t i = 0; i < plugin.GetTotalParameterCount(); ++i) {
        const double v = plugin.GetParameter(i);
        Expect(std::isfinite(v) && v >= 0.0 && v <= 1.0, "a loaded parameter is outside 0..1");
    }
    TessariAudioEffectPlugin* effect = Oscillator(plugin);
    Expect(effect->Note() >= 0 && effect->Note() <= 127, "a loaded note is outside 0..127");
    // From the lowest to the highest rate a host may run, ending at a common one.
    for (const int32_t rate : {8000, 384000, 44100}) {
        effect->SetFormat(2, rate);
        effect->Update();
        for (int32_t c = 0; c < 2; ++c)
            Expect(std::isfinite(effect->Increment(c)), "a loaded state gives a phase increment that is not finite");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    return YFuzzHostState(fixture, data, size, &ExpectSoundState);
}
