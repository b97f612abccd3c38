// VST 3 parameter changes handed to process: one queue of points per
// parameter, each point a frame offset and a normalized value.
#pragma once

#include "framework/plugin/vst3/Vst3Types.h"

namespace Steinberg::Vst {

class IParamValueQueue : public FUnknown {
public:
    virtual ParamID Y_VST3_API getParameterId() = 0;
    virtual int32 Y_VST3_API getPointCount() = 0;
    virtual tresult Y_VST3_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult Y_VST3_API addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;

    static constexpr FUID iid{0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA};
};

class IParameterChanges : public FUnknown {
public:
    virtual int32 Y_VST3_API getParameterCount() = 0;
    virtual IParamValueQueue* Y_VST3_API getParameterData(int32 index) = 0;
    virtual IParamValueQueue* Y_VST3_API addParameterData(const ParamID& id, int32& index) = 0;

    static constexpr FUID iid{0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D};
};

}  // namespace Steinberg::Vst
