// dialogshot <package.yrf> <output.png> [<scale> [<page>]]
//
// Loads a style package at a scale (1 when absent) and writes a picture of
// one stock dialog laid out and painted through the style: page "message"
// (the default) a yes/no question, "text" a text-entry dialog with its
// whole text selected, "color" the colour select window, "style" the
// style configuration window over the packages beside the given one,
// "fileopen" and "filesave" the file dialog over a folder of presets made
// beside the picture.

#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/dialogs/YEditTextDialog.h"
#include "framework/dialogs/YFileDialog.h"
#include "framework/dialogs/YFileSelector.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/dialogs/YTexturedStyleConfiguration.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/core/YStringUtilities.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YColorEditor.h"
#include "framework/widgets/YColorSelectButton.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tools/stylesheet/StyleSheet.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
// A folder of presets: banks with sub-folders, presets, a text file and a
// name that needs more than ASCII. Each picture has its own, so pictures
// made at the same time never share one.
YString MakePresetFolder(const YString& picture)
{
    const YString root =
        YJoinPath(YExtractDirectory(picture), YString("filedialog-presets-") + YExtractFileName(picture));
    if (YDirectoryExists(root))
        YDeleteTree(root, false);
    for (const char* folder : {"Bass", "Drums/Kicks", "Drums/Snares", "Keys", "Pads"})
        YCreatePath(YJoinPath(root, YString(folder)));
    for (const char* file : {"Pads/Warm pad.xml", "Pads/Glass choir.xml", "Pads/Slow strings.xml", "Pads/Readme.txt",
                             "Pads/Evening drone.xml", "Pads/Wide air.xml"})
    {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> made(
            std::fopen(reinterpret_cast<const char*>(
                           YString::ToUTF8Buffer(YJoinPath(root, YString(file)), true).Bytes()),
                       "wb"),
            &std::fclose);
    }
    const YString unicode = YJoinPath(root, YString::YStringWide(u"Pads/Été ♫.xml"));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> made(
        std::fopen(reinterpret_cast<const char*>(YString::ToUTF8Buffer(unicode, true).Bytes()), "wb"), &std::fclose);
    return root;
}

YFileFilters& PresetFilters()
{
    static YFileFilters filters = [] {
        YFileFilters made;
        auto* presets = new YNamedStringList{YString("Presets"), {}};
        presets->list.Append(YString("xml"));
        made.Append(presets);
        made.Append(new YNamedStringList{YString("All files"), {}});
        return made;
    }();
    return filters;
}

std::unique_ptr<YWindow> BuildFileDialog(bool save, const YString& picture)
{
    auto dialog = std::make_unique<YFileDialog>(save ? "ExportPresets" : "ImportPresets", save,
                                                save ? "Save preset" : "Open preset", &PresetFilters(),
                                                MakePresetFolder(picture), YFileSelector::DefaultFlags);
    YDirectoryTreeControl& tree = dialog->GetSelector().GetTree();
    tree.ToggleNode(tree.FindPath("Drums", false));
    dialog->SetPath("Pads", false);
    dialog->SetFileName("Warm pad.xml", false);
    return dialog;
}

std::unique_ptr<YWindow> Build(const char* page, YTexturedStyle& style, const YString& picture)
{
    if (std::strcmp(page, "fileopen") == 0 || std::strcmp(page, "filesave") == 0)
        return BuildFileDialog(std::strcmp(page, "filesave") == 0, picture);
    if (std::strcmp(page, "style") == 0)
        return std::make_unique<YTexturedStyleConfiguration>(style);
    if (std::strcmp(page, "color") == 0) {
        auto window = std::make_unique<YColorSelectWindow>(nullptr, YString("colorEditor"));
        window->GetEditor().SetColor(YValueRef<YColor>(YColor(0xE0, 0x7A, 0x2E, 0xC0)));
        return window;
    }
    if (std::strcmp(page, "text") == 0)
        return std::make_unique<YEditTextDialog>(nullptr, YContent(YString("Name of the new preset:")),
                                                 YString("Warm pad"), true, YString("New preset"), nullptr, false,
                                                 false);
    return YMessageDialogWindow::Make(YMessageDialogWindow::Kind::Question,
                                      YContent(YString("The preset \"Warm pad\" exists. Replace it?")), nullptr,
                                      YString(), false);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: dialogshot <package.yrf> <output.png> [<scale> [<page>]]\n");
        return 2;
    }
    try {
        // The window manager over the target's back end owns the style; the
        // dialogs measure against its work area.
        auto* owned = new YTexturedStyle();
        YTexturedStyle& style = *owned;
        StyleSheet::LoadPackage(style, argv[1], argc > 3 ? argv[3] : "1.0");
        std::unique_ptr<YWindows> windows(YWindows::Create(nullptr, owned, nullptr));
        style.SetStylesFolder(YExtractDirectory(YString::YStringCopy8Bit(argv[1])));
        style.styleName = YRemoveExtension(YExtractFileName(YString::YStringCopy8Bit(argv[1])));
        std::unique_ptr<YWindow> window =
            Build(argc > 4 ? argv[4] : "message", style, YString::YStringCopy8Bit(argv[2]));
        YSetWidgetStyle(*window, &style);
        StyleSheet::SaveWindowPicture(style, *window, argv[2]);
        window.reset();
        YSetGlobalWindows(nullptr);
    } catch (const YException& error) {
        std::fprintf(stderr, "dialogshot: %s\n",
                     reinterpret_cast<const char*>(YString::ToUTF8Buffer(error.Message(), true).Bytes()));
        return 1;
    }
    return 0;
}
