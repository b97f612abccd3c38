// frameshot <package.yrf> <output.png> [<scale> [<product> [<page>]]]
//
// Writes a picture of a deliverable's editor (the equalizer when no product
// is named) as a host shows it: the package is installed into the user's
// styles folder (with the scale, when not 1, in the plug-in's style
// configuration), the plug-in is made through its VST 2.4 entry and started
// as a host starts it, its editor is opened through the editor opcodes and
// the editor window's bitmap is saved. Page "frame" (the default) is the
// editor as it opens; "face" the active presets face of the product
// shipping a list of three entries (selector, meters, knobs); "settings"
// the settings window of the settings menu, in the editor's style.
//
// The module is made as the entry makes it, with its built-in resources.
// The user's application-data folder is replaced by an empty temporary one
// (on POSIX systems), so no default settings or list of the user's show.

#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/shell/YEditorFrame.h"
#include "framework/shell/YPluginEditorRoot.h"
#include "framework/shell/YSettingsWindow.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tools/frameshot/FrameshotHost.h"
#include "tools/frameshot/FrameshotProducts.h"
#include "tools/stylesheet/StyleSheet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>


namespace
{
std::unique_ptr<YTarnwellAudioEffectPlugin> NewPlugin(const FrameshotProduct& product)
{
    std::unique_ptr<YTarnwellAudioEffectPlugin> plugin(
        dynamic_cast<YTarnwellAudioEffectPlugin*>(product.create()));
    if (plugin == nullptr)
        YThrow("The deliverable could not be created.");
    return plugin;
}

// The product's list of active presets in the data folder: three settings
// that differ in the second parameter, each with two knobs and a switch on
// the face.
void WriteActivePresets(const FrameshotProduct& product)
{
    auto plugin = NewPlugin(product);
    const char* knobs[] = {"Presence", "Warmth"};
    for (int32_t i = 0; i < 2; ++i)
        plugin->multiParameters[i].name = YString(knobs[i]);
    plugin->multiParameters[2].name = YString("Boost");
    plugin->multiParameters[2].group = YString("Live");
    plugin->multiParameters[2].mode = YMultiParameterMode::Switch;
    YXmlItem list(YString("ActivePresets"));
    const struct
    {
        const char* name;
        double value;
    } entries[] = {{"Warm", 0.45}, {"Bright", 0.6}, {"Air", 0.7}};
    for (const auto& entry : entries) {
        plugin->SetParameter(1, entry.value, true);
        YXmlItem settings(YString(product.name));
        YStoreRecord store{true, &settings};
        plugin->StoreSettings(store);
        YXmlItem* preset = list.AddSubItem(YString("preset"));
        preset->SetAttribute(YString("Name"), YString(entry.name));
        preset->SetTextFromItem(settings, true);
    }
    list.SaveToFile(YJoinPath(YGetSystemPath(YUserAppData), YString(product.name) + YString("presets.active")), false,
                    "utf-8");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: frameshot <package.yrf> <output.png> [<scale> [<product> [<page>]]]\n");
        return 2;
    }
    const char* page = argc > 5 ? argv[5] : "frame";
    const FrameshotProduct* product = FindFrameshotProduct(argc > 4 ? argv[4] : "Quindle");
    if (product == nullptr) {
        std::fprintf(stderr, "frameshot: no deliverable named %s\n", argc > 4 ? argv[4] : "Quindle");
        return 2;
    }
    const std::string data = FrameshotUsePrivateDataFolder("frameshot");
    int result = 0;
    YEnsureModuleInstance();
    try {
        FrameshotInstallStyle(*product, argv[1], argc > 3 ? std::atof(argv[3]) : 1.0);
        if (std::strcmp(page, "face") == 0)
            WriteActivePresets(*product);
        {
            FrameshotHost host(*product);
            host.OpenEditor();
            if (std::strcmp(page, "settings") == 0) {
                YSettingsWindow window(host.Plugin());
                auto* style = dynamic_cast<YTexturedStyle*>(YWindows::Get()->Style());
                if (style == nullptr)
                    YThrow("The editor has no textured style.");
                YSetWidgetStyle(window, style);
                StyleSheet::SaveWindowPicture(*style, window, argv[2]);
            } else {
                host.Capture().SavePNGToFile(YString(argv[2]));
            }
        }
        std::unique_ptr<YWindows> windows(YWindows::Get());
        YSetGlobalWindows(nullptr);
    } catch (const YException& error) {
        std::fprintf(stderr, "frameshot: %s\n",
                     reinterpret_cast<const char*>(YString::ToUTF8Buffer(error.Message(), true).Bytes()));
        result = 1;
    }
    YDestroyModuleInstance();
    if (!data.empty())
        std::filesystem::remove_all(data);
    return result;
}
