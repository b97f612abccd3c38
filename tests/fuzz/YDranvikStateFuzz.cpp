// libFuzzer target: every byte string handed to the vibrato as its host
// state document loads or is refused without a crash, a leak or a sanitizer
// report. A refused document leaves the parameters and the LFO shape exactly
// as they were; an accepted one leaves every parameter finite and inside
// 0..1 and stores a document that loads back to the same state.
// links: DranvikEffect
// corpus: dranvikstate
#include "plugins/dranvik/DranvikDeliverable.h"
#include "tests/fuzz/YStateFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Deeper, with the tremolo inverted, realistic shapes and synchronisation.
    static YStateFuzzFixture fixture(Dranvik::YCreatePluginObject(),
                                     {{0, 0.9}, {3, 0.5}, {5, 1.0}, {6, 1.0}, {7, 1.0}, {8, 0.3}});
    return YFuzzHostState(fixture, data, size, &YExpectParametersInRange);
}
