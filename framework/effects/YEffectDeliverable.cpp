/*
 * Turns a row of the identity table into what a host loads: a plug-in object, a VST 2.4 effect or
 * a VST 3 factory. The two host entry points do not build the object themselves; they pass on the
 * creation function they are given, together with the ids read from the row.
 * YCreateEffectPluginObject does the building and sets options, colours and style before it
 * initialises the object.
 */
#include "framework/effects/YEffectDeliverable.h"

#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"
#include "framework/plugin/vst3/YVST3Factory.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"

#include <memory>
#include <string>

#ifndef Y_MAKER_WEB_ADDRESS
#define Y_MAKER_WEB_ADDRESS ""
#endif
#ifndef Y_MAKER_MAIL_ADDRESS
#define Y_MAKER_MAIL_ADDRESS ""
#endif

const YEffectIdentity& YRequireEffectIdentity(const char* product)
{
    // The lookup takes a std::string_view, so product must be a zero-terminated string and not
    // null. The rows have static storage, which keeps the returned reference valid.
    const YEffectIdentity* identity = YFindEffectIdentity(product);
    if (identity == nullptr)
        throw YException(YString("YRequireEffectIdentity"),
                         YString("No identity for the product ") + YString(product) + YString("."),
                         YException::InvalidArgument);
    return *identity;
}

YAudioPlugin* YCreateEffectPluginObject(const YEffectIdentity& identity, YPluginEntryFunction entry)
{
    // If a step in the lambda throws, unique_ptr destroys the half-built object before the guard
    // answers null. Only a finished object reaches release(), which passes ownership to the
    // caller.
    return YEntryGuard("YCreatePluginObject", static_cast<YAudioPlugin*>(nullptr), [&]() -> YAudioPlugin* {
        auto plugin = std::make_unique<YTarnwellAudioEffectPlugin>();
        plugin->offersSinc = (identity.options & YEffectOption::SincSetting) != 0;
        // This bit and NoSurroundSetting take something away, so their tests are inverted: options
        // 0x04 gives no Sinc, no up-sampling, but the surround setting.
        plugin->offersUpsampling = (identity.options & YEffectOption::NoUpsampling) == 0;
        plugin->offersSurroundSetting = (identity.options & YEffectOption::NoSurroundSetting) == 0;
        for (int32_t i = 0; i < 4; ++i)
            plugin->mainColors[i] = identity.mainColors[i];
        plugin->defaultStyle = identity.defaultStyle;
        if ((identity.options & YEffectOption::Modulators) != 0)
            plugin->EnableModulators();
        plugin->Initialize(YString(identity.product), YString(YEffectVendorName), entry, identity.editorWidth,
                           identity.editorHeight);
        return plugin.release();
    });
}

const char* YMakerWebAddress() { return Y_MAKER_WEB_ADDRESS; }

const char* YMakerMailLink()
{
    // Static, because the returned pointer must outlive the call; the text is built once, on the
    // first call, and stays unchanged.
    static const std::string link =
        std::string(Y_MAKER_MAIL_ADDRESS).empty() ? std::string() : "mailto:" + std::string(Y_MAKER_MAIL_ADDRESS);
    return link.c_str();
}

Vst2::AEffect* YEffectVSTPluginMain(Vst2::audioMasterCallback audioMaster, const YEffectIdentity& identity,
                                    YAudioPlugin* (*create)())
{
    return Vst2::YCreateVSTPlugin(audioMaster, create, identity.UniqueId());
}

Steinberg::IPluginFactory* YEffectPluginFactory(const YEffectIdentity& identity, YAudioPlugin* (*create)())
{
    Steinberg::TUID bytes;
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<Steinberg::int8>(identity.ClassIdByte(i));
    YVST3ClassDescription description;
    description.classId = Steinberg::FUID::fromTUID(bytes);
    description.name = identity.product;
    description.vendor = YEffectVendorName;
    description.url = YMakerWebAddress();
    description.email = YMakerMailLink();
    description.subCategories = identity.subCategories;
    return YGetVST3PluginFactory(description, create);
}
