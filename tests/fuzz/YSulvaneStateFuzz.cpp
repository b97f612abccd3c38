// libFuzzer target: every byte string handed to the phaser as its host
// state document loads or is refused without a crash, a leak or a sanitizer
// report. A refused document leaves the state exactly as it was; an accepted
// one leaves every parameter inside 0..1 and stores a document that loads
// back to the same state.
// links: SulvaneEffect
// corpus: sulvanestate
#include "plugins/sulvane/SulvaneDeliverable.h"
#include "tests/fuzz/YStateFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Mix, sweep, rate, feedback, stage count and phase difference moved.
    static YStateFuzzFixture fixture(Sulvane::YCreatePluginObject(),
                                     {{0, 0.8}, {1, 0.7}, {2, 0.2}, {3, 0.9}, {4, 0.3}, {5, 0.5}, {6, 0.1}});
    return YFuzzHostState(fixture, data, size, &YExpectParametersInRange);
}
