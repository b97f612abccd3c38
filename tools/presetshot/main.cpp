// presetshot <package.yrf> <output.png> [<scale>]
//
// Writes a preset file with a folder tree (nested folders, names with
// accents) into a scratch data folder, opens the preset window on it with
// the current preset in a sub-folder, lays it out through a style package
// at a scale (1 when absent) and writes a picture of it.

#include "framework/core/YException.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/shell/YPresetManagerT.h"
#include "framework/shell/YPresetTree.h"
#include "framework/shell/YPresetWindow.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tools/stylesheet/StyleSheet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace
{
class NamedOwner : public YPresetOwner
{
public:
    bool LoadPresetSettings(YXmlItem&) override { return true; }
    bool StorePresetSettings(YXmlItem&) override { return true; }
};

// Folders with their presets; a folder's sub-folders follow in brackets.
const char* const Library = "<PresetShotpresetspresets>"
                            "<preset name=\"Default\"/><preset name=\"Gentle air\"/>"
                            "<Directory Name=\"Bässe\"><preset name=\"Sub\"/>"
                            "<Directory Name=\"Tiefe Töne\"><preset name=\"Rumble\"/></Directory>"
                            "<Directory Name=\"Slap\"/></Directory>"
                            "<Directory Name=\"Vocals\"><preset name=\"Presence lift\"/><preset name=\"De-mud\"/>"
                            "<preset name=\"Air band\"/><preset name=\"Telephone\"/><preset name=\"Warm radio\"/>"
                            "<preset name=\"Close mic\"/><preset name=\"Choir sheen\"/><preset name=\"Whisper\"/>"
                            "<Directory Name=\"Lead vocals\"/><Directory Name=\"Backing\"/></Directory>"
                            "<Directory Name=\"Drums &amp; percussion\"><preset name=\"Kick punch\"/>"
                            "<Directory Name=\"Snare\"/></Directory>"
                            "<Directory Name=\"Mastering\"/>"
                            "</PresetShotpresetspresets>";
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: presetshot <package.yrf> <output.png> [<scale>]\n");
        return 2;
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("presetshot-" + std::filesystem::path(argv[2]).stem().string());
    try {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
#ifndef _WIN32
        ::setenv("XDG_DATA_HOME", data.string().c_str(), 1);
#endif
        auto* owned = new YTexturedStyle();
        YTexturedStyle& style = *owned;
        StyleSheet::LoadPackage(style, argv[1], argc > 3 ? argv[3] : "1.0");
        std::unique_ptr<YWindows> windows(YWindows::Create(nullptr, owned, nullptr));

        NamedOwner owner;
        YPresetManager manager;
        // A key of its own: no real preset file is ever touched.
        manager.key = YString("PresetShot");
        manager.owner = &owner;
        YXmlItem document;
        YMemoryStream text;
        text.AttachData(Library, static_cast<int32_t>(std::strlen(Library)));
        document.LoadComplete(text);
        manager.SavePresetFile(document);
        // "Air band" in "Vocals".
        manager.currentPreset = 6;

        auto window = std::make_unique<YPresetWindow>(manager, nullptr);
        YSetWidgetStyle(*window, &style);
        // A little more than the minimal size, as a user would open it.
        window->SetSizeX(style.ScaleX(600));
        window->SetSizeY(style.ScaleY(400));
        window->InvalidateSizes();
        window->PlaceTree();
        window->Refresh();
        YBitmap image(window->GetCurrentWidth(), window->GetCurrentHeight());
        image.Fill(0xFF000000u);
        StyleSheet::PaintControlTree(style, *window, image);
        image.SetAlpha(255);
        image.SavePNGToFile(argv[2]);
        window.reset();
        std::error_code ignored;
        std::filesystem::remove(
            reinterpret_cast<const char*>(YString::ToUTF8Buffer(manager.GetPresetFilePath(), true).Bytes()), ignored);
        YSetGlobalWindows(nullptr);
    } catch (const YException& error) {
        std::fprintf(stderr, "presetshot: %s\n",
                     reinterpret_cast<const char*>(YString::ToUTF8Buffer(error.Message(), true).Bytes()));
        std::filesystem::remove_all(data);
        return 1;
    }
    std::filesystem::remove_all(data);
    return 0;
}
