// The VST 3 class factory a module hands out through "GetPluginFactory", with
// its description records.
#pragma once

#include "framework/plugin/vst3/FUnknown.h"

namespace Steinberg {

// Defines the factory a host queries to learn what a module contains and to create instances, with
// the fixed-size records it fills. The host calls countClasses, reads a PClassInfo or PClassInfo2
// for each index, and passes the chosen cid to createInstance. The constructors zero a record and
// then copy texts in, cut to their fields. The records cross the module boundary as raw bytes, so
// the assertions pin their layout.
struct PFactoryInfo {
    enum FactoryFlags : int32 {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4,
    };
    static constexpr int32 kURLSize = 256;
    static constexpr int32 kEmailSize = 128;
    static constexpr int32 kNameSize = 64;

    char8 vendor[kNameSize];
    char8 url[kURLSize];
    char8 email[kEmailSize];
    int32 flags;

    // Clearing the whole object by memset relies on it holding only plain arrays and integers; a
    // virtual method or a member with its own constructor would be overwritten.
    PFactoryInfo() { std::memset(this, 0, sizeof(*this)); }
    PFactoryInfo(const char8* vendorText, const char8* urlText, const char8* emailText, int32 flagBits)
    {
        // copyText stops at the terminator, so clearing first is what keeps the bytes behind a
        // short text zero.
        std::memset(this, 0, sizeof(*this));
        // Holds at most 63 characters and the terminator; a longer vendor is cut, and a null one
        // leaves an empty text.
        copyText(vendor, kNameSize, vendorText);
        copyText(url, kURLSize, urlText);
        copyText(email, kEmailSize, emailText);
        flags = flagBits;
    }
};

struct PClassInfo {
    static constexpr int32 kManyInstances = 0x7FFFFFFF;
    static constexpr int32 kCategorySize = 32;
    static constexpr int32 kNameSize = 64;

    // Sixteen raw bytes that may include zeros, so compare and copy them by length, not as text.
    TUID cid;
    int32 cardinality;
    char8 category[kCategorySize];
    char8 name[kNameSize];

    PClassInfo() { std::memset(this, 0, sizeof(*this)); }
};

// The fields up to name match PClassInfo byte for byte (116 bytes); the additional ones follow.
struct PClassInfo2 {
    static constexpr int32 kCategorySize = 32;
    static constexpr int32 kNameSize = 64;
    static constexpr int32 kVendorSize = 64;
    static constexpr int32 kVersionSize = 64;
    static constexpr int32 kSubCategoriesSize = 128;

    TUID cid;
    int32 cardinality;
    char8 category[kCategorySize];
    char8 name[kNameSize];
    uint32 classFlags;
    char8 subCategories[kSubCategoriesSize];
    char8 vendor[kVendorSize];
    char8 version[kVersionSize];
    char8 sdkVersion[kVersionSize];

    PClassInfo2() { std::memset(this, 0, sizeof(*this)); }
    PClassInfo2(const TUID classId, int32 cardinalityValue, const char8* categoryText, const char8* nameText,
                int32 flags, const char8* subCategoriesText, const char8* vendorText, const char8* versionText,
                const char8* sdkVersionText)
    {
        std::memset(this, 0, sizeof(*this));
        // classId has to point to 16 readable bytes: it is copied directly, whereas copyText
        // accepts null for the texts.
        std::memcpy(cid, classId, sizeof(TUID));
        cardinality = cardinalityValue;
        copyText(category, kCategorySize, categoryText);
        copyText(name, kNameSize, nameText);
        // The cast keeps the bit pattern, so a flag in the top bit survives the change to
        // unsigned.
        classFlags = static_cast<uint32>(flags);
        copyText(subCategories, kSubCategoriesSize, subCategoriesText);
        copyText(vendor, kVendorSize, vendorText);
        copyText(version, kVersionSize, versionText);
        copyText(sdkVersion, kVersionSize, sdkVersionText);
    }
};

class IPluginFactory : public FUnknown {
public:
    virtual tresult Y_VST3_API getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 Y_VST3_API countClasses() = 0;
    virtual tresult Y_VST3_API getClassInfo(int32 index, PClassInfo* info) = 0;
    // Creates an instance of class cid and stores its interface iid in *obj.
    virtual tresult Y_VST3_API createInstance(FIDString cid, FIDString iid, void** obj) = 0;

    static constexpr FUID iid{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};
};

// Adds its method behind IPluginFactory's seven slots, so a pointer to it also works as an
// IPluginFactory. A host reaches it by asking queryInterface for this iid.
class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult Y_VST3_API getClassInfo2(int32 index, PClassInfo2* info) = 0;

    static constexpr FUID iid{0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB};
};

// The module's exports: "GetPluginFactory" everywhere, "InitDll"/"ExitDll" on
// Windows and "ModuleEntry"/"ModuleExit" (given the library handle) on Linux,
// which hosts call before the first and after the last factory use.
using GetFactoryProc = IPluginFactory*(Y_VST3_API*)();
using InitModuleProc = bool(Y_VST3_API*)();
using ExitModuleProc = bool(Y_VST3_API*)();
using ModuleEntryProc = bool(Y_VST3_API*)(void* libraryHandle);
using ModuleExitProc = bool(Y_VST3_API*)();

// 64 + 256 + 128 bytes of text put flags at 448, and its four bytes end the record at 452.
static_assert(sizeof(PFactoryInfo) == 452);
static_assert(offsetof(PFactoryInfo, flags) == 448);
static_assert(sizeof(PClassInfo) == 116);
static_assert(offsetof(PClassInfo, category) == 20);
static_assert(offsetof(PClassInfo, name) == 52);
// From 116: classFlags 4, subCategories 128, then three 64-byte texts, giving 440.
static_assert(sizeof(PClassInfo2) == 440);
static_assert(offsetof(PClassInfo2, classFlags) == 116);
static_assert(offsetof(PClassInfo2, subCategories) == 120);
static_assert(offsetof(PClassInfo2, vendor) == 248);
static_assert(offsetof(PClassInfo2, version) == 312);
static_assert(offsetof(PClassInfo2, sdkVersion) == 376);

}  // namespace Steinberg
