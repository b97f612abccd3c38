// libFuzzer target: every byte string handed to the flanger as its host
// state document loads or is refused without a crash, a leak or a sanitizer
// report. A refused document leaves the parameters and the LFO shape exactly
// as they were; an accepted one leaves every parameter finite and inside
// 0..1 and stores a document that loads back to the same state. The older
// keys (a numeric "shape", "parameterRange", the two old length keys) and
// the shape's step list are among what the seeds reach.
// links: OrvaineEffect
// corpus: orvainestate
#include "plugins/orvaine/OrvaineDeliverable.h"
#include "tests/fuzz/YStateFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Tape mode, a deeper range, feedback, jet, synchronisation on.
    static YStateFuzzFixture fixture(Orvaine::YCreatePluginObject(),
                                     {{0, 1.0}, {2, 0.6}, {4, 0.8}, {9, 0.3}, {12, 1.0}, {13, 0.2}});
    return YFuzzHostState(fixture, data, size, &YExpectParametersInRange);
}
