// The VST 3 unit and program-list description of an edit controller.
#pragma once

#include "framework/plugin/vst3/IBStream.h"
#include "framework/plugin/vst3/Vst3Types.h"

namespace Steinberg::Vst {

// The caller owns this record and getUnitInfo fills it by reference across the binary interface,
// so the order and width of the fields must not change.
struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    int32 programCount;
};

// Calls go through the virtual table, so the declaration order fixes each method's slot:
// inserting, removing or reordering one breaks already built hosts.
class IUnitInfo : public FUnknown {
public:
    virtual int32 Y_VST3_API getUnitCount() = 0;
    virtual tresult Y_VST3_API getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 Y_VST3_API getProgramListCount() = 0;
    virtual tresult Y_VST3_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    // Takes the id from ProgramListInfo, not the listIndex used above. The array parameter name is
    // really a pointer, so the callee must itself stop at 127 units plus the terminator.
    virtual tresult Y_VST3_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult Y_VST3_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                              String128 attributeValue) = 0;
    virtual tresult Y_VST3_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult Y_VST3_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                   String128 name) = 0;
    virtual UnitID Y_VST3_API getSelectedUnit() = 0;
    virtual tresult Y_VST3_API selectUnit(UnitID unitId) = 0;
    virtual tresult Y_VST3_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                            UnitID& unitId) = 0;
    virtual tresult Y_VST3_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;

    static constexpr FUID iid{0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1};
};

// Two 4-byte ids, 128 two-byte units and another id: 4 + 4 + 256 + 4, with no padding.
static_assert(sizeof(UnitInfo) == 268);
// 4 + 256 + 4, which puts programCount at offset 260.
static_assert(sizeof(ProgramListInfo) == 264);

}  // namespace Steinberg::Vst
