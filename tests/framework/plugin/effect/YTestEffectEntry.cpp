// The library exports of the test effect: the VST 2.4 entry (also as
// "main"), the VST 3 factory and module hooks, and the effect's own entry.
#include "tests/framework/plugin/effect/YTestEffect.h"
#include "framework/plugin/YPluginExport.h"

#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"
#include "framework/plugin/vst3/YVST3Factory.h"


extern "C" {

Y_PLUGIN_EXPORT Vst2::AEffect* Y_VST2_CALL VSTPluginMain(Vst2::audioMasterCallback audioMaster)
{
    return Vst2::YCreateVSTPlugin(audioMaster, &YTestEffect::Create, YTestEffect::UniqueId);
}


Y_PLUGIN_EXPORT Steinberg::IPluginFactory* Y_VST3_API GetPluginFactory()
{
    YVST3ClassDescription description;
    description.classId = YTestEffect::ClassId;
    description.name = YTestEffect::ProductName;
    description.vendor = YTestEffect::VendorName;
    description.subCategories = "Fx";
    return YGetVST3PluginFactory(description, &YTestEffect::Create);
}

// VST 3 module hooks: Windows hosts call InitDll/ExitDll, Linux hosts
// ModuleEntry/ModuleExit. The module is made with the first instance.
Y_PLUGIN_EXPORT bool Y_VST3_API InitDll() { return true; }
Y_PLUGIN_EXPORT bool Y_VST3_API ExitDll() { return true; }
Y_PLUGIN_EXPORT bool Y_VST3_API ModuleEntry(void*) { return true; }
Y_PLUGIN_EXPORT bool Y_VST3_API ModuleExit() { return true; }

Y_PLUGIN_EXPORT intptr_t YTestEffectAudioEffectPluginInterface(YPlugin* object, int32_t operation,
                                                                    YPluginCallRecord* record)
{
    return YTestEffect::Entry(object, operation, record);
}

} // extern "C"
