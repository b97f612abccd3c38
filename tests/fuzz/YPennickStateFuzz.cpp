// libFuzzer target: every byte string handed to the ring modulator as its
// host state document loads or is refused without a crash, a leak or a
// sanitizer report. A refused document leaves the state exactly as it was;
// an accepted one leaves every parameter inside 0..1 and stores a document
// that loads back to the same state.
// links: PennickEffect
// corpus: pennickstate
#include "plugins/pennick/PennickDeliverable.h"
#include "tests/fuzz/YStateFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Combined modulation, both oscillators on with their depths,
    // frequencies and phases moved.
    static YStateFuzzFixture fixture(Pennick::YCreatePluginObject(),
                                     {{0, 1.0}, {2, 1.0}, {3, 0.7}, {4, 0.2}, {5, 0.4}, {7, 1.0}, {8, 0.3}, {9, 0.9}});
    return YFuzzHostState(fixture, data, size, &YExpectParametersInRange);
}
