// The base of the VST 3 binary interface: integer types, result codes,
// 16-byte interface ids, and the reference-counted root interface.
//
// One switch serves the whole layer: on Windows the interface is COM
// compatible (result codes are HRESULTs, ids are stored in GUID byte order and
// methods are __stdcall on 32-bit), elsewhere it uses its own result numbers
// and plain big-endian ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#define Y_VST3_COM_COMPATIBLE 1
#else
#define Y_VST3_COM_COMPATIBLE 0
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define Y_VST3_API __stdcall
#else
#define Y_VST3_API
#endif

namespace Steinberg {

using int8 = char;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using TSize = int64;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using tresult = int32;
using FIDString = const char8*;
using TUID = int8[16];

#if Y_VST3_COM_COMPATIBLE
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = kResultOk;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
inline constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
inline constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = kResultOk;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
#endif

// A 16-byte class or interface id, made from its four 32-bit words in the
// byte order of the platform's interface (see the switch above).
class FUID {
public:
    constexpr FUID() = default;
    constexpr FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
    {
#if Y_VST3_COM_COMPATIBLE
        put(0, l1, true);
        bytes[4] = byteOf(l2, 2);
        bytes[5] = byteOf(l2, 3);
        bytes[6] = byteOf(l2, 0);
        bytes[7] = byteOf(l2, 1);
#else
        put(0, l1, false);
        put(4, l2, false);
#endif
        put(8, l3, false);
        put(12, l4, false);
    }

    static FUID fromTUID(const TUID id)
    {
        FUID result;
        if (id != nullptr)
            std::memcpy(result.bytes, id, sizeof(result.bytes));
        return result;
    }
    void toTUID(TUID result) const { std::memcpy(result, bytes, sizeof(bytes)); }
    const int8* data() const { return bytes; }

    // The four words the id was made from (inverse of the constructor).
    constexpr uint32 getLong1() const
    {
#if Y_VST3_COM_COMPATIBLE
        return word(0, true);
#else
        return word(0, false);
#endif
    }
    constexpr uint32 getLong2() const
    {
#if Y_VST3_COM_COMPATIBLE
        return (uint32(uint8(bytes[5])) << 24) | (uint32(uint8(bytes[4])) << 16) | (uint32(uint8(bytes[7])) << 8) |
               uint32(uint8(bytes[6]));
#else
        return word(4, false);
#endif
    }
    constexpr uint32 getLong3() const { return word(8, false); }
    constexpr uint32 getLong4() const { return word(12, false); }

    constexpr bool isValid() const
    {
        for (int8 b : bytes)
            if (b != 0)
                return true;
        return false;
    }
    constexpr bool operator==(const FUID&) const = default;
    bool operator==(const int8* id) const { return id != nullptr && std::memcmp(bytes, id, sizeof(bytes)) == 0; }

private:
    static constexpr int8 byteOf(uint32 value, int index) { return static_cast<int8>((value >> (8 * index)) & 0xFF); }
    constexpr void put(int at, uint32 value, bool littleEndian)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = byteOf(value, littleEndian ? i : 3 - i);
    }
    constexpr uint32 word(int at, bool littleEndian) const
    {
        uint32 value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32(uint8(bytes[at + i])) << (8 * (littleEndian ? i : 3 - i));
        return value;
    }

    int8 bytes[16]{};
};

static_assert(sizeof(FUID) == 16);

inline bool iidEqual(const void* a, const void* b)
{
    return a != nullptr && b != nullptr && std::memcmp(a, b, 16) == 0;
}

class FUnknown {
public:
    // Stores the interface with one more reference in *obj, or null and
    // kNoInterface.
    virtual tresult Y_VST3_API queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32 Y_VST3_API addRef() = 0;
    virtual uint32 Y_VST3_API release() = 0;

    static constexpr FUID iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
};

class IPluginBase : public FUnknown {
public:
    // UI thread, once after creation; context is the host's application object.
    virtual tresult Y_VST3_API initialize(FUnknown* context) = 0;
    virtual tresult Y_VST3_API terminate() = 0;

    static constexpr FUID iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};
};

// Copies a zero-terminated text into a buffer of capacity code units, cut to
// fit and always terminated. 8-bit code units widen one to one.
template <class Destination, class Source>
inline void copyText(Destination* destination, std::size_t capacity, const Source* source)
{
    if (destination == nullptr || capacity == 0)
        return;
    std::size_t n = 0;
    if (source != nullptr)
        while (n + 1 < capacity && source[n] != 0) {
            if constexpr (sizeof(Source) == 1 && sizeof(Destination) > 1)
                destination[n] = static_cast<Destination>(static_cast<unsigned char>(source[n]));
            else
                destination[n] = static_cast<Destination>(source[n]);
            ++n;
        }
    destination[n] = 0;
}

// Common implementation of an FUnknown's three methods for a class whose only
// interfaces are those listed: queryInterface answers FUnknown and each I.
template <class Self, class First, class... Rest>
inline tresult queryInterfaces(Self* self, const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (iidEqual(iid, First::iid.data()) || iidEqual(iid, FUnknown::iid.data())) {
        *obj = static_cast<First*>(self);
        static_cast<First*>(self)->addRef();
        return kResultOk;
    }
    if constexpr (sizeof...(Rest) > 0) {
        return queryInterfaces<Self, Rest...>(self, iid, obj);
    } else {
        *obj = nullptr;
        return kNoInterface;
    }
}

}  // namespace Steinberg
