// The VST 3 connection between a component and its separate controller.
#pragma once

#include "framework/plugin/vst3/FUnknown.h"

namespace Steinberg::Vst {

// A message between connected parts; only passed through here.
class IMessage;

class IConnectionPoint : public FUnknown {
public:
    virtual tresult Y_VST3_API connect(IConnectionPoint* other) = 0;
    virtual tresult Y_VST3_API disconnect(IConnectionPoint* other) = 0;
    virtual tresult Y_VST3_API notify(IMessage* message) = 0;

    static constexpr FUID iid{0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1};
};

}  // namespace Steinberg::Vst
