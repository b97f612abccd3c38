// frameshot <package.yrf> <output.png> [<scale> [<product>]]
//
// Loads a style package at a scale (1 when absent) and writes a picture of
// a deliverable's editor (the equalizer when no product is named) as the
// host shows it: the frame's caption with its buttons, the parameter panel
// with the effect's own controls, the multiparameter bar and the bottom
// bar, laid out at the product's editor size and painted through the style.

#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/shell/YEditorFrame.h"
#include "framework/shell/YPluginEditorRoot.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YTexturedStyle.h"
#include "tools/frameshot/FrameshotProducts.h"
#include "tools/stylesheet/StyleSheet.h"

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: frameshot <package.yrf> <output.png> [<scale> [<product>]]\n");
        return 2;
    }
    const char* name = argc > 4 ? argv[4] : "Quindle";
    const FrameshotProduct* product = FrameshotProducts;
    while (product->name != nullptr && std::strcmp(product->name, name) != 0)
        ++product;
    if (product->name == nullptr) {
        std::fprintf(stderr, "frameshot: no deliverable named %s\n", name);
        return 2;
    }
    int result = 0;
    YCreateModuleInstance();
    try {
        auto* style = new YTexturedStyle();
        StyleSheet::LoadPackage(*style, argv[1], argc > 3 ? argv[3] : "1.0");
        std::unique_ptr<YWindows> windows(YWindows::Create(nullptr, style, nullptr));
        std::unique_ptr<YAudioPlugin> plugin(product->create());
        auto* maker = dynamic_cast<YTarnwellAudioEffectPlugin*>(plugin.get());
        if (maker == nullptr || !maker->CreateEditor())
            YThrow("The editor could not be built.");
        YPluginEditorRoot& root = *maker->GetEditorFrame()->GetRoot();
        style->PrepareControl(root);
        root.PlaceTree();
        YBitmap image(root.GetCurrentWidth(), root.GetCurrentHeight());
        image.Fill(0xFF000000u);
        root.PaintTree(image);
        image.SetAlpha(255);
        image.SavePNGToFile(argv[2]);
        plugin.reset();
        YSetGlobalWindows(nullptr);
    } catch (const YException& error) {
        std::fprintf(stderr, "frameshot: %s\n",
                     reinterpret_cast<const char*>(YString::ToUTF8Buffer(error.Message(), true).Bytes()));
        result = 1;
    }
    YDestroyModuleInstance();
    return result;
}
