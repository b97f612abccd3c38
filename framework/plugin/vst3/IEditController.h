// The VST 3 edit controller, the host's component handler it reports edits
// to, and the MIDI controller mapping.
#pragma once

#include "framework/plugin/vst3/IBStream.h"
#include "framework/plugin/vst3/Vst3Types.h"

namespace Steinberg {
// Declares the controller side of a plug-in: parameter descriptions, value and text conversion,
// state and the editor view. The host reads each ParameterInfo by index and from then on addresses
// the parameter by its id. Edits made in the plug-in travel the other way, through the
// IComponentHandler the host gave to setComponentHandler. IPlugView is only named here because
// createView returns a pointer and needs no definition.
class IPlugView;
}

namespace Steinberg::Vst {

struct ParameterInfo {
    enum ParameterFlags : int32 {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };

    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // 0 means continuous; n means n + 1 discrete values, so a switch has stepCount 1.
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};

// What restartComponent asks the host to read again.
enum RestartFlags : int32 {
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
};

class IComponentHandler : public FUnknown {
public:
    // Opens a gesture for one parameter: performEdit calls with the same id follow, and endEdit
    // closes it, which lets a host record the whole movement as one edit.
    virtual tresult Y_VST3_API beginEdit(ParamID id) = 0;
    virtual tresult Y_VST3_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult Y_VST3_API endEdit(ParamID id) = 0;
    virtual tresult Y_VST3_API restartComponent(int32 flags) = 0;

    static constexpr FUID iid{0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6};
};

// All calls on the host's UI thread.
class IEditController : public IPluginBase {
public:
    // Takes the state written by the component, so the controller can match its parameters to it;
    // setState and getState carry the controller's own data.
    virtual tresult Y_VST3_API setComponentState(IBStream* state) = 0;
    virtual tresult Y_VST3_API setState(IBStream* state) = 0;
    virtual tresult Y_VST3_API getState(IBStream* state) = 0;
    virtual int32 Y_VST3_API getParameterCount() = 0;
    virtual tresult Y_VST3_API getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    virtual tresult Y_VST3_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult Y_VST3_API getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue Y_VST3_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue Y_VST3_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue Y_VST3_API getParamNormalized(ParamID id) = 0;
    virtual tresult Y_VST3_API setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult Y_VST3_API setComponentHandler(IComponentHandler* handler) = 0;
    // A new view with one reference for the host, or null.
    virtual IPlugView* Y_VST3_API createView(FIDString name) = 0;

    static constexpr FUID iid{0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E};
};

// These continue after the MIDI controller numbers 0 to 127, so one CtrlNumber can name either
// kind in getMidiControllerAssignment.
enum ControllerNumbers : CtrlNumber {
    kAfterTouch = 128,
    kPitchBend = 129,
};

class IMidiMapping : public FUnknown {
public:
    virtual tresult Y_VST3_API getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                           CtrlNumber midiControllerNumber, ParamID& id) = 0;

    static constexpr FUID iid{0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5};
};

static_assert(sizeof(ParameterInfo) == 792);
static_assert(offsetof(ParameterInfo, title) == 4);
static_assert(offsetof(ParameterInfo, shortTitle) == 260);
static_assert(offsetof(ParameterInfo, units) == 516);
static_assert(offsetof(ParameterInfo, stepCount) == 772);
// The id and three 256-byte texts end at 772; stepCount fills the next four bytes, so the double
// lands on 776 without padding.
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(offsetof(ParameterInfo, unitId) == 784);
static_assert(offsetof(ParameterInfo, flags) == 788);

}  // namespace Steinberg::Vst
