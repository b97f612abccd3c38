#include "framework/plugin/vst3/YVST3Factory.h"

#include "framework/plugin/vst3/CPluginFactory.h"
#include "framework/plugin/vst3/YAudioPluginVST3Adapter.h"

#include <atomic>
#include <memory>
#include <mutex>

using namespace Steinberg;

namespace {

const char* const ClassVersion = "5.05";
const char* const SdkVersion = "VST 3.0.2";
const char* const ClassVendor = "";

// The module keeps one reference of its own, so hosts' releases never free
// the factory; it goes when the library is unloaded.
std::unique_ptr<CPluginFactory> factory;
std::once_flag made;

FUnknown* CreateInstance(void* context)
{
    auto create = reinterpret_cast<YAudioPlugin* (*)()>(context);
    return YCreateVST3Plugin(create);
}

} // namespace

IPluginFactory* YGetVST3PluginFactory(const YVST3ClassDescription& description, YAudioPlugin* (*create)())
{
    std::call_once(made, [&] {
        // The vendor is the factory's: the class names none of its own.
        auto* made = new CPluginFactory(
            PFactoryInfo(description.vendor, description.url, description.email, PFactoryInfo::kUnicode));
        TUID cid;
        description.classId.toTUID(cid);
        made->registerClass(PClassInfo2(cid, PClassInfo::kManyInstances, kVstAudioEffectClass, description.name, 0,
                                        description.subCategories, ClassVendor, ClassVersion, SdkVersion),
                            &CreateInstance, reinterpret_cast<void*>(create));
        factory.reset(made);
    });
    factory->addRef();
    return factory.get();
}
