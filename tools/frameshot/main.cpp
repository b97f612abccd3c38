// frameshot <package.yrf> <output.png> [<scale> [<product> [<page>]]]
//
// Loads a style package at a scale (1 when absent) and writes a picture of
// a deliverable's editor (the equalizer when no product is named) as the
// host shows it, laid out at the product's editor size and painted through
// the style: page "frame" (the default) the frame's caption with its
// buttons, the parameter panel with the effect's own controls, the
// multiparameter bar and the bottom bar; "face" the active presets face of
// the product shipping a list of three entries (selector, meters, knobs);
// "settings" the settings window of the settings menu.
//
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
#include "tools/frameshot/FrameshotProducts.h"
#include "tools/stylesheet/StyleSheet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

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

void SaveEditorPicture(YTarnwellAudioEffectPlugin& plugin, YTexturedStyle& style, const char* path)
{
    if (!plugin.CreateEditor())
        YThrow("The editor could not be built.");
    YPluginEditorRoot& root = *plugin.GetEditorFrame()->GetRoot();
    style.PrepareControl(root);
    root.PlaceTree();
    YBitmap image(root.GetCurrentWidth(), root.GetCurrentHeight());
    image.Fill(0xFF000000u);
    root.PaintTree(image);
    image.SetAlpha(255);
    image.SavePNGToFile(path);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: frameshot <package.yrf> <output.png> [<scale> [<product> [<page>]]]\n");
        return 2;
    }
    const char* page = argc > 5 ? argv[5] : "frame";
    const char* name = argc > 4 ? argv[4] : "Quindle";
    const FrameshotProduct* product = FrameshotProducts;
    while (product->name != nullptr && std::strcmp(product->name, name) != 0)
        ++product;
    if (product->name == nullptr) {
        std::fprintf(stderr, "frameshot: no deliverable named %s\n", name);
        return 2;
    }
#ifndef _WIN32
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("frameshot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
#endif
    int result = 0;
    YCreateModuleInstance();
    try {
        auto* style = new YTexturedStyle();
        StyleSheet::LoadPackage(*style, argv[1], argc > 3 ? argv[3] : "1.0");
        std::unique_ptr<YWindows> windows(YWindows::Create(nullptr, style, nullptr));
        if (std::strcmp(page, "face") == 0)
            WriteActivePresets(*product);
        auto plugin = NewPlugin(*product);
        if (std::strcmp(page, "settings") == 0) {
            YSettingsWindow window(*plugin);
            YSetWidgetStyle(window, style);
            StyleSheet::SaveWindowPicture(*style, window, argv[2]);
        } else {
            SaveEditorPicture(*plugin, *style, argv[2]);
        }
        plugin.reset();
        YSetGlobalWindows(nullptr);
    } catch (const YException& error) {
        std::fprintf(stderr, "frameshot: %s\n",
                     reinterpret_cast<const char*>(YString::ToUTF8Buffer(error.Message(), true).Bytes()));
        result = 1;
    }
    YDestroyModuleInstance();
#ifndef _WIN32
    std::filesystem::remove_all(data);
#endif
    return result;
}
