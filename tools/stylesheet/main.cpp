// stylesheet <package.yrf> <output.png> [<scale> [<main colour 1>]]
//
// Loads a style package, applies the scale (both directions, 1 when absent)
// and an optional main colour 1 (RRGGBBAA), and writes the style's test
// sheet (every element kind in every draw state) and, as
// <output>-help.png, a rich-text help page.

#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/styles/YTexturedStyle.h"
#include "tools/stylesheet/StyleSheet.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: stylesheet <package.yrf> <output.png> [<scale> [<main colour 1>]]\n");
        return 2;
    }
    try
    {
        YTexturedStyle style;
        StyleSheet::LoadPackage(style, argv[1], argc > 3 ? argv[3] : "1.0", argc > 4 ? argv[4] : nullptr);
        StyleSheet sheet(style);
        YBitmap image(sheet.Width(), sheet.Height());
        image.Fill(0xFF000000u);
        sheet.Paint(image);
        image.SetAlpha(255);
        image.SavePNGToFile(argv[2]);
        // The rich-text help page beside it: <output>-help.png.
        YBitmap help(style.ScaleX(450), style.ScaleY(520));
        help.Fill(0xFF000000u);
        StyleSheet::PaintHelpPage(style, help);
        help.SetAlpha(255);
        YString helpPath = argv[2];
        helpPath = YStripExtension(helpPath) + "-help.png";
        help.SavePNGToFile(helpPath);
    }
    catch (const YException& error)
    {
        std::fprintf(stderr, "stylesheet: %s\n",
                     reinterpret_cast<const char*>(YString::ToUTF8Buffer(error.Message(), true).Bytes()));
        return 1;
    }
    return 0;
}
