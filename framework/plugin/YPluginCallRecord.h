#pragma once

#include <cstdint>

class YPlugin;
class YPluginCallRecord;

// The typed argument record of the effect entry protocol: four slots of
// (kind, value). The value word is pointer-sized: 32 bits in the shipped
// 32-bit product, wide enough for a pointer on 64-bit builds.
class YPluginCallRecord
{
public:
    static constexpr int32_t SlotCount = 4;

    // Kinds of a slot.
    static constexpr int32_t Empty = 0;
    static constexpr int32_t Plain = 1;
    // The value points to a heap object with a virtual destructor that the
    // record owns (a YObject).
    static constexpr int32_t Owned = 2;

    struct Slot
    {
        int32_t kind = Empty;
        intptr_t value = 0;
    };

    YPluginCallRecord() = default;
    YPluginCallRecord(int32_t kind1, intptr_t value1, int32_t kind2, intptr_t value2,
                      int32_t kind3, intptr_t value3, int32_t kind4, intptr_t value4);
    YPluginCallRecord(const YPluginCallRecord&) = delete;
    YPluginCallRecord& operator=(const YPluginCallRecord&) = delete;
    // Deletes the owned objects from the fourth slot to the first.
    ~YPluginCallRecord();

    // Deletes the object an owned slot holds before storing the new pair.
    void Assign(int32_t slot, int32_t kind, intptr_t value);
    // Releases every slot, last first (as the destructor does).
    void Clear();

    int32_t Kind(int32_t slot) const { return slots[slot].kind; }
    // "value 1" to "value 4" are Value(0) to Value(3).
    intptr_t Value(int32_t slot) const { return slots[slot].value; }

private:
    Slot slots[SlotCount];
};

// The exported entry of an effect, and the peer call function through which
// an effect calls its host (same signature). Arguments: the effect (or host)
// object or null, the operation code, the record; the result may carry a
// pointer. A plain free function: cdecl on 32-bit Windows.
using YPluginEntryFunction = intptr_t (*)(YPlugin* object, int32_t operation, YPluginCallRecord* record);

// Operation codes understood by an effect's dispatchers.
namespace YPluginOperation {
constexpr int32_t Connect = 0;            // SetHost (value 1 peer object, value 2 peer function)
constexpr int32_t Delete = 1;
constexpr int32_t GetInfo = 2;            // address of the YPluginInfo
constexpr int32_t Open = 3;
constexpr int32_t ParameterChanged = 4;   // value 1 parameter index
constexpr int32_t CreateEditor = 5;       // value 1 parent control
constexpr int32_t DestroyEditor = 6;      // value 1 parent control
constexpr int32_t GetObject = 7;          // answered by the entry function itself
constexpr int32_t StoreParameters = 11;   // value 1 YXmlItem*
constexpr int32_t LoadParameters = 12;    // value 1 YXmlItem*
constexpr int32_t CustomCommand = 13;
constexpr int32_t CustomQuery = 14;
constexpr int32_t Randomize = 15;         // value 1 points to a double
constexpr int32_t CustomQuery2 = 20;
// Audio effects.
constexpr int32_t SetFormat = 100;        // value 1 channels, value 2 sample rate
constexpr int32_t Process = 101;          // values 1-4: time info, inputs, outputs, frames
constexpr int32_t IsSilent = 102;
constexpr int32_t GetLatency = 103;
constexpr int32_t Skip = 104;             // value 1 frames
constexpr int32_t GetTailSize = 105;
constexpr int32_t ProcessUpdate = 106;
constexpr int32_t Idle = 107;
// The answer to an unknown code.
constexpr intptr_t Unknown = -1;
} // namespace YPluginOperation

// Codes of the calls an effect places to its host.
namespace YPluginHostCall {
constexpr int32_t HostQuery = 0;                  // value 1
constexpr int32_t Call1 = 1;
constexpr int32_t Call2 = 2;
constexpr int32_t Call3 = 3;                      // value 1 is handed to the handler
constexpr int32_t DestroyTemporaryParameters = 4;
constexpr int32_t RebuildParameters = 5;
constexpr int32_t RefreshParameters = 6;
constexpr int32_t UpdateBlockLimit = 7;
constexpr int32_t HandlerCount = 7;               // handlers for codes 1 to 7
} // namespace YPluginHostCall
