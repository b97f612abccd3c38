// The library exports: the VST 2.4 entry (also as "main"), the VST 3
// factory and module hooks, and the effect's own entry.
#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"
#include "framework/plugin/YPluginExport.h"
#include "framework/plugin/vst3/YVST3Factory.h"
#include "plugins/quindle/QuindleAudioEffectPlugin.h"
#include "plugins/quindle/QuindleIdentity.h"
#include "plugins/quindle/QuindlePlugin.h"

namespace {

Steinberg::FUID ClassId()
{
    Steinberg::TUID bytes;
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<Steinberg::int8>(Quindle::ClassIdBytes[i]);
    return Steinberg::FUID::fromTUID(bytes);
}

}  // namespace

extern "C" {

Y_PLUGIN_EXPORT Vst2::AEffect* Y_VST2_CALL VSTPluginMain(Vst2::audioMasterCallback audioMaster)
{
    return Vst2::YCreateVSTPlugin(audioMaster, &Quindle::CreatePlugin, Quindle::UniqueId);
}

Y_PLUGIN_EXPORT Steinberg::IPluginFactory* Y_VST3_API GetPluginFactory()
{
    YVST3ClassDescription description;
    description.classId = ClassId();
    description.name = Quindle::ProductName;
    description.vendor = Quindle::VendorName;
    description.subCategories = Quindle::SubCategories;
    return YGetVST3PluginFactory(description, &Quindle::CreatePlugin);
}

// VST 3 module hooks: Windows hosts call InitDll/ExitDll, Linux hosts
// ModuleEntry/ModuleExit. The module object is made with the first instance.
Y_PLUGIN_EXPORT bool Y_VST3_API InitDll() { return true; }
Y_PLUGIN_EXPORT bool Y_VST3_API ExitDll() { return true; }
Y_PLUGIN_EXPORT bool Y_VST3_API ModuleEntry(void*) { return true; }
Y_PLUGIN_EXPORT bool Y_VST3_API ModuleExit() { return true; }

}  // extern "C"
