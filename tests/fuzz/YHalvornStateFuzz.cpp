// libFuzzer target: every byte string handed to the frequency shifter as its
// host state document loads or is refused without a crash, a leak or a
// sanitizer report. A refused document leaves the state exactly as it was;
// an accepted one leaves every parameter inside 0..1 and stores a document
// that loads back to the same state.
// links: HalvornEffect
// corpus: halvornstate
#include "plugins/halvorn/HalvornDeliverable.h"
#include "tests/fuzz/YStateFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Mix, shift, width, feedback, delay and character moved, the
    // pre-filter off.
    static YStateFuzzFixture fixture(Halvorn::YCreatePluginObject(),
                                     {{0, 0.8}, {1, 0.7}, {2, 0.2}, {3, 0.5}, {4, 0.3}, {5, 0.7}, {6, 0.0}});
    return YFuzzHostState(fixture, data, size, &YExpectParametersInRange);
}
