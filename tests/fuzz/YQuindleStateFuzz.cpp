// libFuzzer target: every byte string handed to the equalizer as its host
// state document (VST 2.4 chunk and VST 3 state alike) loads or is refused
// without a crash, a leak or a sanitizer report. A refused document leaves
// the bands and parameters exactly as they were; an accepted one leaves every
// parameter finite and inside 0..1 (stored values out of range are clamped)
// and stores a document that loads back to the same state.
// links: QuindleEffect
// corpus: quindlestate
#include "plugins/quindle/QuindleDeliverable.h"
#include "tests/fuzz/YStateFuzzSupport.h"

#include <cmath>

namespace {

// Bands moved, one band's type changed, the output gain set.
struct Fixture : YStateFuzzFixture {
    Fixture() : YStateFuzzFixture(Quindle::YCreatePluginObject())
    {
        // Plain parameters 0..2, then seven per band: on, frequency, gain, Q,
        // type, harmonics, harmonics semitones.
        const double settings[][2] = {{1, 0.7}, {3, 1.0}, {4, 0.2}, {5, 0.9}, {24, 1.0}, {25, 0.6},
                                      {26, 0.3}, {27, 0.4}, {28, 0.5}, {40, 0.1}};
        for (const auto& s : settings)
            plugin->SetParameter(static_cast<int32_t>(s[0]), s[1], true);
        TakeStart();
    }
};

void ExpectParametersInRange(YAudioPlugin& plugin)
{
    for (int32_t i = 0; i < plugin.GetTotalParameterCount(); ++i) {
        const double v = plugin.GetParameter(i);
        Expect(std::isfinite(v) && v >= 0.0 && v <= 1.0, "a loaded parameter is outside 0..1");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    return YFuzzHostState(fixture, data, size, &ExpectParametersInRange);
}
