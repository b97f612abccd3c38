// libFuzzer target: any XML serves as a tree's description (items) and as
// its saved window state, in that order; then keys, the wheel and presses
// move through it and it is painted and saved again. Nothing may crash or
// raise a sanitizer report, the hidden root never becomes the current item,
// and a settled state the tree wrote loads back without changing what it
// saves.
// links: YWidgets
// corpus: treestate
#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YTreeControl.h"
#include "tests/fuzz/YWidgetFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string Compact(YXmlItem& item)
{
    YMemoryStream stream;
    item.Save(stream, true, YString("utf-8"));
    return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.Size()));
}

void CheckCurrent(YTreeControl& tree)
{
    if (tree.GetCurrentItem() != nullptr && tree.GetCurrentItem() == tree.GetRoot() && !tree.showRoot)
        YFuzzFail("the hidden root became the current item");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static YWindows* windows = YWindows::Create(nullptr, new YTexturedStyle(), nullptr);
    YXmlItem element;
    if (!YFuzzLoadXml(data, size, element))
        return 0;
    YWindow window;
    YTreeControl* tree = &YFuzzDescribedControl(window, new YTreeControl(&window, "tree"), element, 160, 90);
    tree->LoadState(element);
    CheckCurrent(*tree);

    static const uint32_t keys[] = {13, 32, 33, 34, 35, 36, 38, 40};
    for (size_t i = 0; i < size && i < 64; ++i) {
        const uint8_t b = data[i];
        YSystemEvent event;
        switch (b % 4) {
        case 0: event = YFuzzEvent(YSystemEvent::KeyDown, keys[(b >> 2) % 8], 0, 0, 0); break;
        case 1: event = YFuzzEvent(YSystemEvent::MouseWheel, 0, 0, 0, (b & 0x80) != 0 ? -120 : 240); break;
        case 2: event = YFuzzEvent(YSystemEvent::LeftButtonDown, 0, (b >> 2) % 64, (b >> 3) % 90, 0); break;
        default: event = YFuzzEvent(YSystemEvent::LeftDoubleClick, 0, (b >> 2) % 64, (b >> 1) % 90, 0); break;
        }
        tree->OnEvent(event);
        CheckCurrent(*tree);
    }
    windows->ProcessEvents();

    YBitmap target(160, 90);
    YDrawerToYBitmap drawer(&target);
    drawer.SetClipRect(YRect{0, 0, 159, 89});
    tree->PaintContent(drawer);

    // The first round may settle paths among siblings whose texts match
    // ignoring case (the first of them wins) and pick a current item; from
    // then on what the tree writes loads back to itself.
    YXmlItem saved("tree");
    tree->SaveState(saved);
    tree->LoadState(saved);
    CheckCurrent(*tree);
    YXmlItem settled("tree");
    tree->SaveState(settled);
    const std::string first = Compact(settled);
    tree->LoadState(settled);
    YXmlItem again("tree");
    tree->SaveState(again);
    if (Compact(again) != first)
        YFuzzFail("a state the tree wrote loads back to another state");
    windows->ProcessEvents();
    return 0;
}
