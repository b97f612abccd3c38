// graphshot <package.yrf> <envelope.png> <analyser.png> [<scale>]
// graphshot <package.yrf> --page <page> <output.png> [<scale>]
//
// Loads a style package and writes its two graph pictures (GraphPictures.h)
// at the scale. With --page it writes one editor window instead
// (EditorPages.h).

#include "framework/core/YGlobalWindows.h"
#include "framework/core/YException.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YTexturedStyle.h"
#include "tools/graphshot/EditorPages.h"
#include "tools/graphshot/GraphPictures.h"
#include "tools/stylesheet/StyleSheet.h"

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    if (argc < 4 || (std::strcmp(argv[2], "--page") == 0 && argc < 5))
    {
        std::fprintf(stderr, "usage: graphshot <package.yrf> <envelope.png> <analyser.png> [<scale>]\n"
                             "       graphshot <package.yrf> --page <page> <output.png> [<scale>]\n");
        return 2;
    }
    try
    {
        if (std::strcmp(argv[2], "--page") == 0)
        {
            // The window manager owns the style; the windows post through it.
            auto* owned = new YTexturedStyle();
            StyleSheet::LoadPackage(*owned, argv[1], argc > 5 ? argv[5] : "1.0");
            std::unique_ptr<YWindows> windows(YWindows::Create(nullptr, owned, nullptr));
            const bool known = EditorPageShot(*owned, argv[3], argv[4]);
            YSetGlobalWindows(nullptr);
            if (!known)
            {
                std::fprintf(stderr, "graphshot: unknown page %s\n", argv[3]);
                return 2;
            }
            return 0;
        }
        YTexturedStyle style;
        StyleSheet::LoadPackage(style, argv[1], argc > 4 ? argv[4] : "1.0");
        GraphEnvelopePicture(style).SavePNGToFile(argv[2]);
        GraphAnalyserPicture(style).SavePNGToFile(argv[3]);
    }
    catch (const YException& error)
    {
        std::fprintf(stderr, "graphshot: %s\n",
                     reinterpret_cast<const char*>(YString::ToUTF8Buffer(error.Message(), true).Bytes()));
        return 1;
    }
    return 0;
}
