// The VST 3 adapter's state: the host state document, the same for the
// component and the controller.
#include "framework/plugin/vst3/YAudioPluginVST3Adapter.h"

#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/plugin/YHostStateDocument.h"
#include "framework/plugin/vst3/IBStream.h"

#include <algorithm>

using namespace Steinberg;
using namespace Steinberg::Vst;

// Answers kResultFalse when the document could not be produced or the host
// stream took fewer bytes than it holds, so a host never saves a broken
// state believing it good.
tresult Y_VST3_API YAudioPluginVST3Adapter::getState(IBStream* state)
{
    return YEntryGuard("YAudioPluginVSTAdapter::getState", kInternalError, [&]() -> tresult {
        if (state == nullptr)
            return kInvalidArgument;
        if (plugin == nullptr)
            return kNotInitialized;
        ReportMovedLatency();
        YMemoryStream stream;
        YString error;
        if (!YHostStateDocument::Produce(*plugin, stream, error)) {
            lastStateError = error;
            return kResultFalse;
        }
        int32 written = 0;
        tresult result = state->write(const_cast<uint8_t*>(stream.Data()), stream.Size(), &written);
        if (result != kResultOk)
            return result;
        if (written != stream.Size()) {
            lastStateError = YString("The host took only part of the state.");
            return kResultFalse;
        }
        return kResultOk;
    });
}

// Reads the stream to its end (at most the largest state), then loads the
// document; a refused document leaves the plug-in as it was and answers
// kResultFalse.
tresult Y_VST3_API YAudioPluginVST3Adapter::setState(IBStream* state)
{
    return YEntryGuard("YAudioPluginVSTAdapter::setState", kInternalError, [&]() -> tresult {
        if (state == nullptr)
            return kInvalidArgument;
        if (plugin == nullptr)
            return kNotInitialized;
        YMemoryStream stream;
        uint8_t piece[YHostStateDocument::ReadPiece];
        for (;;) {
            int32 got = 0;
            if (state->read(piece, YHostStateDocument::ReadPiece, &got) != kResultOk || got <= 0)
                break;
            got = std::min(got, YHostStateDocument::ReadPiece);
            if (stream.Size() + static_cast<int64_t>(got) > YHostStateDocument::MaxStateBytes) {
                lastStateError = YString("The state document is too large.");
                return kResultFalse;
            }
            stream.Write(piece, got);
        }
        lastStateError = YString();
        if (!YHostStateDocument::Consume(*plugin, stream.Data(), stream.Size(), lastStateError))
            return kResultFalse;
        return kResultOk;
    });
}

tresult Y_VST3_API YAudioPluginVST3Adapter::setComponentState(IBStream*)
{
    // Component and controller are one object: the state is already loaded.
    return kNotImplemented;
}
