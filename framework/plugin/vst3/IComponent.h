// The VST 3 component: the processing side's buses, activation and state.
#pragma once

#include "framework/plugin/vst3/IBStream.h"
#include "framework/plugin/vst3/Vst3Types.h"

namespace Steinberg::Vst {

// Describes a component's buses and declares the calls a host uses to query and activate them and
// to save and restore state. The host asks getBusCount for a media type and direction, then has
// getBusInfo fill a BusInfo for an index below that count. Setup and teardown come from
// IPluginBase.
struct BusInfo {
    enum BusFlags : uint32 {
        kDefaultActive = 1 << 0,
    };

    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

// An implementer using queryInterfaces has to list IPluginBase as well as IComponent: the template
// compares only the listed ids and FUnknown's, not those of base interfaces.
class IComponent : public IPluginBase {
public:
    // The class id of the separate controller; kResultFalse when there is none.
    virtual tresult Y_VST3_API getControllerClassId(TUID classId) = 0;
    virtual tresult Y_VST3_API setIoMode(IoMode mode) = 0;
    virtual int32 Y_VST3_API getBusCount(MediaType type, BusDirection dir) = 0;
    virtual tresult Y_VST3_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
    virtual tresult Y_VST3_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult Y_VST3_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
    // UI thread, with processing stopped.
    virtual tresult Y_VST3_API setActive(TBool state) = 0;
    virtual tresult Y_VST3_API setState(IBStream* state) = 0;
    virtual tresult Y_VST3_API getState(IBStream* state) = 0;

    static constexpr FUID iid{0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802};
};

// Three 4-byte fields, then 128 two-byte characters: 12 + 256 puts busType at 268.
static_assert(sizeof(BusInfo) == 276);
static_assert(offsetof(BusInfo, name) == 12);
static_assert(offsetof(BusInfo, busType) == 268);
static_assert(sizeof(RoutingInfo) == 12);

}  // namespace Steinberg::Vst
