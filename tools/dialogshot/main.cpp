// dialogshot <package.yrf> <output.png> [<scale> [<page>]]
//
// Loads a style package at a scale (1 when absent) and writes a picture of
// one stock dialog laid out and painted through the style: page "message"
// (the default) a yes/no question, "text" a text-entry dialog with its
// whole text selected, "color" the colour select window, "style" the
// style configuration window over the packages beside the given one,
// "fileopen" and "filesave" the file dialog over a folder of presets made
// beside the picture, "described" a dialog built from a window description,
// "progress" a progress window with two rows and its statistics 48 s into
// the run.

#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/core/YStringUtilities.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tools/dialogshot/DialogPages.h"
#include "tools/stylesheet/StyleSheet.h"

#include <cstdio>
#include <memory>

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
            YBuildDialogPage(argc > 4 ? argv[4] : "message", style, YString::YStringCopy8Bit(argv[2]));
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
