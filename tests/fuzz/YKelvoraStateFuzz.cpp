// libFuzzer target: every byte string handed to the compressor as its host
// state document loads or is refused without a crash, a leak or a sanitizer
// report. A refused document leaves the state exactly as it was; an
// accepted one leaves every parameter finite and inside 0..1 (the legacy
// conversions included) and stores a document that loads back to the same
// state.
// links: KelvoraEffect
// corpus: kelvorastate
#include "plugins/kelvora/KelvoraDeliverable.h"
#include "tests/fuzz/YStateFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Threshold, ratio, knee mode and link moved from their defaults.
    static YStateFuzzFixture fixture(Kelvora::YCreatePluginObject(),
                                     {{0, 0.6}, {5, 0.3}, {6, 0.5}, {7, 1.0}, {9, 0.0}});
    return YFuzzHostState(fixture, data, size, &YExpectParametersInRange);
}
