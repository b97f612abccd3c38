// The VST 3 host's application object, passed to initialize as the context.
#pragma once

#include "framework/plugin/vst3/Vst3Types.h"

namespace Steinberg::Vst {

class IHostApplication : public FUnknown {
public:
    virtual tresult Y_VST3_API getName(String128 name) = 0;
    virtual tresult Y_VST3_API createInstance(TUID cid, TUID iid, void** obj) = 0;

    static constexpr FUID iid{0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5};
};

}  // namespace Steinberg::Vst
