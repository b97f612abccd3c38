#pragma once

#include "framework/core/YObject.h"
#include "framework/core/YRelaxed.h"
#include "framework/core/YString.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class YBitmap;
struct YParameterDescriptor;

// Text converter of a descriptor: with a non-empty input it parses the input
// into the descriptor's value and leaves the output empty; with an empty
// input it writes the value text of the descriptor into the output.
using YParameterTextConverter = void (*)(YString& output, YParameterDescriptor& descriptor,
                                         const YString& input, intptr_t context);

// Kinds of parameter descriptors.
namespace YParameterType {
constexpr int32_t None = 0;
constexpr int32_t Real = 1;
constexpr int32_t Integer = 2;
constexpr int32_t Enumeration = 3;
constexpr int32_t Boolean = 4;
constexpr int32_t Group = 5;        // section header with an optional enable switch
constexpr int32_t NotStored = 6;   // no host parameter; a button in the parameter panel
constexpr int32_t Button = NotStored;
constexpr int32_t Text = 7;
constexpr int32_t Last = Text;
} // namespace YParameterType

// Flags of a parameter descriptor.
namespace YParameterFlag {
constexpr uint32_t Exposed = 0x01;       // visible to the host
constexpr uint32_t BoldLabel = 0x02;     // the parameter panel's label is bold
constexpr uint32_t Hidden = 0x04;        // the parameter panel builds no control
constexpr uint32_t Smoothed = 0x08;      // ramped within blocks
constexpr uint32_t Holding = 0x10;       // writes go to the ramp value
constexpr uint32_t FullUpdate = 0x20;    // a change needs YPlugin::Update
constexpr uint32_t Randomizable = 0x40;
constexpr uint32_t JoinsGroups = 0x80;   // a group joins the row of the group before it
constexpr uint32_t NewSection = 0x800;
constexpr uint32_t Initial = 0x0561;     // what the constructor sets
} // namespace YParameterFlag

// Options of a parameter descriptor, as the parameter panel reads them.
namespace YParameterOption {
constexpr uint8_t Framed = 0x01;       // a group is drawn as a framed panel
constexpr uint8_t Enabled = 0x04;      // the control can be used
constexpr uint8_t Collapsible = 0x10;  // a group can be collapsed
constexpr uint8_t Initial = Framed | Enabled;
} // namespace YParameterOption

// Flags of an effect description.
namespace YPluginInfoFlag {
// How the parameter panel lays the effect out.
constexpr uint32_t NoScrolling = 0x04;
constexpr uint32_t UserArea = 0x08;         // a standard area above a user area
constexpr uint32_t SideArea = 0x10;         // with UserArea: a side area at the right
constexpr uint32_t AreasSideBySide = 0x20;  // with UserArea: left and right columns
constexpr uint32_t Initial = 0x22;
constexpr uint32_t ClearedAtConstruction = 0x700;  // bits 8 to 10
constexpr uint32_t AdapterFlag40 = 0x40;           // copied by the effect adapter
constexpr uint32_t Indirect = 0x80;                // use the pointer tables
constexpr uint32_t AdapterFlag200 = 0x200;         // copied by the effect adapter at creation
constexpr uint32_t UpdatePending = 0x400;
} // namespace YPluginInfoFlag

// One parameter of an effect. Effects own arrays of these; the parameter
// objects of the plug-in read and write the value areas directly.
struct YParameterDescriptor
{
    YParameterDescriptor() = default;
    // Copies read the shared fields (flags and values) of the source as the
    // other threads write them, relaxed and atomic. An assignment writes the
    // shared fields the same way and leaves every other field that already
    // holds the source's contents unwritten, so a load that assigns a
    // descriptor of the same shape never races with a reader of its range.
    YParameterDescriptor(const YParameterDescriptor& other);
    YParameterDescriptor& operator=(const YParameterDescriptor& other);

    // Makes a real parameter: type 1, the texts, range and default (also the
    // value and the smoothed value), the format text and the converter.
    void Assign(const YString& displayName, const YString& identifier, const YString& help,
                double minimum, double maximum, double defaultValue,
                const YString& format = YString(), YParameterTextConverter converter = nullptr);

    uint32_t flags = YParameterFlag::Initial;
    int32_t type = YParameterType::None;
    YString name;           // display name
    YString identifier;     // key in stored settings
    YString help;           // help text
    YString groupText;      // second display text
    int32_t reserved1 = 0;
    YParameterTextConverter converter = nullptr;
    intptr_t converterContext = 0;
    YString format;         // for example "{+0.2} dB"
    int32_t order = 0;

    struct RealArea
    {
        alignas(8) double minimum = 0;
        alignas(8) double maximum = 1;
        alignas(8) double defaultValue = 0;
        alignas(8) double value = 0;
        alignas(8) double rampValue = 0;
        alignas(8) double smoothedValue = 0;
        int32_t curve = 0;  // 0 linear, 1 square law, 2 fourth-power law
    } real;
    struct IntegerArea
    {
        int32_t minimum = 0;
        int32_t maximum = 1;
        int32_t defaultValue = 0;
        int32_t value = 0;
        int32_t rampValue = 0;
    } integer;
    struct EnumerationArea
    {
        const char* const* items = nullptr;  // 8-bit, zero-terminated
        int32_t count = 0;
        int32_t defaultIndex = 0;
        int32_t value = 0;
        uint8_t loadedByName = 0;
    } enumeration;
    struct BooleanArea
    {
        uint8_t defaultValue = 0;
        uint8_t value = 0;
    } boolean;
    struct GroupArea
    {
        uint8_t* enable = nullptr;  // the effect's enable switch, or null
        uint8_t defaultValue = 0;
    } group;

    YString text;           // type 7
    int32_t reserved2 = 0;

    // Read by the parameter panel only.
    uint8_t options = YParameterOption::Initial;
    int32_t columns = 1;                        // groups: parameter columns
    YBitmap* icon = nullptr;                    // groups: shown at the right (not owned)
    std::function<void(int32_t index)> action;  // buttons: run on a click
    void* groupControl = nullptr;               // groups: the panel's control, written by it
};

// A composite parameter of an effect.
struct YSpecialParameterDescriptor
{
    static constexpr int32_t SignalGenerator = 0;
    static constexpr int32_t ADSR = 1;
    static constexpr int32_t Custom = 3;  // first value points to a ready adapter

    int32_t kind = SignalGenerator;
    YString name;      // first text
    YString section;   // second text
    uint8_t reserved = 0;
    // values[0]: for kinds 0 and 1 the object (YSignalGenerator* or YADSR*),
    // for kind 3 the adapter (a YAudioPlugin::AutomationAdapter*);
    // values[1]: the address of the effect's pointer to the object's editor
    // (or 0); values[2]: the order value.
    intptr_t values[3] = {0, 0, 0};
};

// The meter block of an effect: counters and peaks per group and eight
// values that the block-end step resets to 1.
struct YMeterCounters
{
    static constexpr int32_t GroupCount = 4;
    static constexpr int32_t ValueCount = 8;

    YMeterCounters() { Reset(); }
    void Reset();
    // The eight per-channel gain factors back to 1.
    void ResetGains();

    int32_t counters[GroupCount];
    float peaks[GroupCount];
    float values[ValueCount];
    std::unique_ptr<YObject> owned;
};

// The description an effect publishes through operation 2. It lives inside
// the effect and always has the same address.
struct YPluginInfo
{
    YPluginInfo();
    YPluginInfo(const YPluginInfo&) = delete;
    YPluginInfo& operator=(const YPluginInfo&) = delete;

    // The descriptor tables in force (direct or indirect by flag 0x80).
    int32_t ParameterCount() const;
    YParameterDescriptor* Parameter(int32_t index) const;
    int32_t SpecialParameterCount() const;
    YSpecialParameterDescriptor* SpecialParameter(int32_t index) const;

    // The flags word is shared between threads: the update-pending bit is set
    // by parameter objects on any thread and taken by the audio thread.
    void SetFlags(uint32_t bits) { flags.fetch_or(bits, std::memory_order_acq_rel); }
    void ClearFlags(uint32_t bits) { flags.fetch_and(~bits, std::memory_order_acq_rel); }
    bool HasFlags(uint32_t bits) const { return (flags.load(std::memory_order_acquire) & bits) != 0; }
    // Clears the bits and answers whether any of them was set.
    // A plain read first: the audio thread asks every block, and the bits
    // are seldom set.
    bool TakeFlags(uint32_t bits)
    {
        if ((flags.load(std::memory_order_relaxed) & bits) == 0)
            return false;
        return (flags.fetch_and(~bits, std::memory_order_acq_rel) & bits) != 0;
    }

    std::atomic<uint32_t> flags;
    YParameterDescriptor* parameters = nullptr;
    int32_t parameterCount = 0;
    YSpecialParameterDescriptor* specialParameters = nullptr;
    int32_t specialParameterCount = 0;
    YParameterDescriptor** indirectParameters = nullptr;
    int32_t indirectParameterCount = 0;
    YSpecialParameterDescriptor** indirectSpecialParameters = nullptr;
    int32_t indirectSpecialParameterCount = 0;
    int32_t inputBuses = 1;        // 2 adds a sidechain bus
    int32_t maxInputGroups = 1;
    int32_t reserved1 = 1;
    // An object the effect adapter lists and whose member it sets to -1.
    void* attachedObject = nullptr;
    YMeterCounters meterCounters;
    YMeterCounters* meters = &meterCounters;
    int32_t reserved2 = -1;
    int32_t reserved3 = 0;
    int32_t maxBlockLength = 2147483647;  // frames; no limit
    int32_t values[8] = {1, 1, 1, 1, 1, 1, 1, 1};
};
