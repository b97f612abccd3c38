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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bands moved, one band's type changed, the output gain set. Plain
    // parameters 0..2, then seven per band: on, frequency, gain, Q, type,
    // harmonics, harmonics semitones.
    static YStateFuzzFixture fixture(Quindle::YCreatePluginObject(),
                                     {{1, 0.7}, {3, 1.0}, {4, 0.2}, {5, 0.9}, {24, 1.0}, {25, 0.6}, {26, 0.3},
                                      {27, 0.4}, {28, 0.5}, {40, 0.1}});
    return YFuzzHostState(fixture, data, size, &YExpectParametersInRange);
}
