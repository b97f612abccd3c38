// libFuzzer target for the user's default settings (the compressed
// "DefaultSettings" element of "GlobalConfiguration.xml", which a new
// instance loads), on the test effect. Beyond no crash: every parameter
// stays finite and inside 0..1; settings that loaded, stored as the new
// defaults, load again to the same state.
// links: YPlugin
// sources: tests/framework/plugin/effect/YTestEffect.cpp
// corpus: defaultsettings
#include "framework/module/YConfiguration.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "tests/framework/plugin/effect/YTestEffect.h"
#include "tests/fuzz/YFuzzSupport.h"
#include "tests/fuzz/YStateFuzzSupport.h"

#include <cstdlib>
#include <string>

namespace {

struct Fixture : YStateFuzzFixture
{
    Fixture() : YStateFuzzFixture(Made())
    {
        plugin->SetParameter(YTestEffect::GainIndex, 0.3, true);
        plugin->SetParameter(YTestEffect::StepsIndex, 0.75, true);
        TakeStart();
        const YByteData bytes = YString::ToUTF8Buffer(YGlobalConfigurationPath(), false);
        path.assign(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
    }
    // The module's data folder lies in the scratch folder.
    static YAudioPlugin* Made()
    {
        ::setenv("XDG_DATA_HOME", YFuzzScratchFolder().c_str(), 1);
        YCreateModuleInstance();
        YGetModule()->name = YString("DefaultsFuzz");
        return YTestEffect::Create();
    }
    std::string path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    static Fixture fixture;
    fixture.Reset();
    YFuzzWriteFile(fixture.path, data, size);
    YAudioPlugin& plugin = *fixture.plugin;
    const bool loaded = plugin.LoadDefaultSettings();
    YExpectParametersInRange(plugin);
    if (!loaded)
        return 0;
    const std::unique_ptr<YXmlItem> state = StoredTree(plugin);
    try {
        plugin.SetDefaultSettingsToCurrent();
    } catch (const YException&) {
        return 0;
    }
    fixture.Reset();
    Expect(plugin.LoadDefaultSettings(), "stored default settings do not load");
    Expect(YXmlItem::SameTree(*StoredTree(plugin), *state), "stored default settings load to another state");
    return 0;
}
