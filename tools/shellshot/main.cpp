// shellshot <package.yrf> <output.png> [<scale> [<page>]]
//
// Loads a style package at a scale (1 when absent) and writes a picture of
// one window of the plug-in shell over the equalizer, laid out and painted
// through the style: page "selector" (the default) the parameter selector,
// "morph" the morphing pad with its handle off the centre, "controllers" the
// MIDI controller editor with one assignment learning, "multiparameter" the
// editor of a multiparameter with two targets; "modulator-<mode>" (normal,
// follower, envelope, random, pitch) the oscillator's first modulator editor
// on that mode's page, with two targets.

#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/shell/YABCDEditor.h"
#include "framework/shell/YControllerEditor.h"
#include "framework/plugin/YModulator.h"
#include "framework/shell/YModulatorEditor.h"
#include "framework/shell/YMultiParameterEditor.h"
#include "framework/shell/YParameterSelector.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YStringListBoxWithTree.h"
#include "framework/widgets/YWidgetSupport.h"
#include "plugins/quindle/QuindleDeliverable.h"
#include "plugins/tessari/TessariDeliverable.h"
#include "tools/stylesheet/StyleSheet.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
constexpr char ModulatorPage[] = "modulator-";

bool IsModulatorPage(const char* page)
{
    return std::strncmp(page, ModulatorPage, sizeof(ModulatorPage) - 1) == 0;
}

// The oscillator's first modulator on the page's mode, driving two of its
// parameters.
std::unique_ptr<YWindow> BuildModulator(YTarnwellAudioEffectPlugin& plugin, const char* mode)
{
    YModulator& m = *plugin.GetModulator(0);
    static const char* const pages[YModulatorMode::Count] = {"normal", "follower", "envelope", "random", "pitch"};
    m.mode = YModulatorMode::Normal;
    for (int32_t i = 0; i < YModulatorMode::Count; ++i)
        if (std::strcmp(pages[i], mode) == 0)
            m.mode = i;
    m.FirstTarget()->target = 0;
    m.FirstTarget()->targetName = YString();
    auto second = m.MakeTarget(1);
    second->rangeMode = YRangeMode::Interval;
    m.targets.push_back(std::move(second));
    m.midiResetEnabled = true;
    m.envelope.project = true;
    return std::make_unique<YModulatorEditor>(0, plugin);
}

std::unique_ptr<YWindow> Build(YTarnwellAudioEffectPlugin& plugin, const char* page)
{
    if (std::strcmp(page, "morph") == 0) {
        auto editor = std::make_unique<YABCDEditor>(nullptr, plugin);
        editor->morphX = 0.3;
        editor->morphY = 0.65;
        return editor;
    }
    if (std::strcmp(page, "controllers") == 0) {
        YMIDIController& modulation = plugin.controllers[1];
        modulation.enabled = true;
        modulation.target = 3;
        modulation.controller = 74;
        modulation.channel = 2;
        modulation.rangeMode = YRangeMode::Interval;
        modulation.value = 0.2;
        modulation.maximum = 0.8;
        auto editor = std::make_unique<YControllerEditor>(plugin);
        editor->learn[1] = true;
        return editor;
    }
    if (std::strcmp(page, "multiparameter") == 0) {
        YMultiParameter& sweep = plugin.multiParameters[0];
        sweep.name = "Sweep";
        sweep.group = "Tone";
        sweep.info = "Opens the first band while it lowers the second.";
        sweep.FirstTarget()->target = 4;
        sweep.FirstTarget()->targetName = YString();
        sweep.FirstTarget()->shapeEnabled = true;
        sweep.FirstTarget()->shape.AddPointPair(0.4, 0.8);
        auto second = std::make_unique<YMultiParameterTarget>();
        second->target = 10;
        second->invert = true;
        second->rangeMode = YRangeMode::Interval;
        sweep.targets.push_back(std::move(second));
        return std::make_unique<YMultiParameterEditor>(0, plugin);
    }
    return YMakeParameterSelector(plugin, 3);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: shellshot <package.yrf> <output.png> [<scale> [<page>]]\n");
        return 2;
    }
    try {
        // The window manager takes the style once the package loaded.
        auto loading = std::make_unique<YTexturedStyle>();
        YTexturedStyle& style = *loading;
        StyleSheet::LoadPackage(style, argv[1], argc > 3 ? argv[3] : "1.0");
        std::unique_ptr<YWindows> windows(YWindows::Create(nullptr, loading.release(), nullptr));
        const char* page = argc > 4 ? argv[4] : "selector";
        const bool modulator = IsModulatorPage(page);
        std::unique_ptr<YTarnwellAudioEffectPlugin> plugin(dynamic_cast<YTarnwellAudioEffectPlugin*>(
            modulator ? Tessari::YCreatePluginObject() : Quindle::YCreatePluginObject()));
        if (plugin == nullptr)
            throw YException(YString(), YString("The plug-in could not be created."), 0);
        std::unique_ptr<YWindow> window =
            modulator ? BuildModulator(*plugin, page + sizeof(ModulatorPage) - 1) : Build(*plugin, page);
        YSetWidgetStyle(*window, &style);
        StyleSheet::SaveWindowPicture(style, *window, argv[2]);
        window.reset();
        plugin.reset();
        YSetGlobalWindows(nullptr);
    } catch (const YException& error) {
        std::fprintf(stderr, "shellshot: %s\n",
                     reinterpret_cast<const char*>(YString::ToUTF8Buffer(error.Message(), true).Bytes()));
        return 1;
    }
    return 0;
}
