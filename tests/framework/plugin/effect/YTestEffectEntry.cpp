// The library exports of the test effect: the VST 2.4 entry (also as
// "main"), the VST 3 factory and module hooks, and the effect's own entry.
#include "tests/framework/plugin/effect/YTestEffect.h"

#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"
#include "framework/plugin/vst3/YVST3Factory.h"

#if defined(_WIN32)
// The .def file names the exports undecorated.
#define Y_TEST_EFFECT_EXPORT
#else
#define Y_TEST_EFFECT_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

Y_TEST_EFFECT_EXPORT Vst2::AEffect* Y_VST2_CALL VSTPluginMain(Vst2::audioMasterCallback audioMaster)
{
    return Vst2::YCreateVSTPlugin(audioMaster, &YTestEffect::Create, YTestEffect::UniqueId);
}


Y_TEST_EFFECT_EXPORT Steinberg::IPluginFactory* Y_VST3_API GetPluginFactory()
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
Y_TEST_EFFECT_EXPORT bool Y_VST3_API InitDll() { return true; }
Y_TEST_EFFECT_EXPORT bool Y_VST3_API ExitDll() { return true; }
Y_TEST_EFFECT_EXPORT bool Y_VST3_API ModuleEntry(void*) { return true; }
Y_TEST_EFFECT_EXPORT bool Y_VST3_API ModuleExit() { return true; }

Y_TEST_EFFECT_EXPORT intptr_t YTestEffectAudioEffectPluginInterface(YPlugin* object, int32_t operation,
                                                                    YPluginCallRecord* record)
{
    return YTestEffect::Entry(object, operation, record);
}

} // extern "C"
