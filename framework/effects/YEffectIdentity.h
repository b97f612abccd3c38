// The identity of every plug-in deliverable: what hosts store about a
// product (VST 2.4 unique id, VST 3 class id) and what the framework is
// given when it creates the product's plug-in object (name, editor size,
// main colours, default style, web page). Hosts keep the ids in their
// projects, so no value here may ever change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Options of a deliverable's plug-in object.
namespace YEffectOption {
constexpr uint32_t None = 0;
// The standard setting "Sinc": high-quality interpolation of the delay lines.
constexpr uint32_t SincSetting = 0x01;
// The plug-in object carries the two parameter modulators.
constexpr uint32_t Modulators = 0x02;
// The plug-in object offers no up-sampling: no factor, no stored keys.
constexpr uint32_t NoUpsampling = 0x04;
// The settings window has no "Activate surround" switch.
constexpr uint32_t NoSurroundSetting = 0x08;
}  // namespace YEffectOption

struct YEffectIdentity
{
    // Product name: the plug-in's name, its effect class prefix
    // ("<product>AudioEffectPlugin"), its entry function
    // ("<product>AudioEffectPluginInterface"), its preset key and the name
    // of its VST 3 class.
    const char* product;
    // VST 2.4 unique id as its four characters, most significant first.
    const char* uniqueIdCode;
    // VST 3 class id: these 16 bytes, in this order, on every platform.
    const char* classIdText;
    const char* subCategories;
    // Defaults of "maincolor0" to "maincolor3" (RRGGBBAA).
    const char* mainColors[4];
    // The style set when the style configuration cannot be read; null where
    // the framework's default applies.
    const char* defaultStyle;
    // The product page on the maker's web server.
    const char* webPagePath;
    int32_t editorWidth;
    int32_t editorHeight;
    uint32_t options = YEffectOption::None;

    constexpr int32_t UniqueId() const
    {
        uint32_t id = 0;
        for (int i = 0; i < 4; ++i)
            id = (id << 8) | static_cast<uint8_t>(uniqueIdCode[i]);
        return static_cast<int32_t>(id);
    }
    constexpr uint8_t ClassIdByte(int index) const { return static_cast<uint8_t>(classIdText[index]); }
};

// Shared by every deliverable.
constexpr const char* YEffectVendorName = "Tarnwell";
constexpr const char* YEffectVersion = "5.05";

// The identities of all seventeen deliverables.
extern const YEffectIdentity YEffectIdentities[];
extern const size_t YEffectIdentityCount;

// The identity of a product by its exact name; null when there is none.
const YEffectIdentity* YFindEffectIdentity(std::string_view product);
