// libFuzzer target: any XML serves as a tree's description (items) and as
// its saved window state, in that order; then keys, the wheel and presses
// move through it and it is painted and saved again. Nothing may crash or
// raise a sanitizer report, the hidden root never becomes the current item,
// and a settled state the tree wrote loads back without changing what it
// saves.
// links: YWidgets
// corpus: treestate
#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YTreeControl.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::string Compact(YXmlItem& item)
{
    YMemoryStream stream;
    item.Save(stream, true, YString("utf-8"));
    return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.Size()));
}

void CheckCurrent(YTreeControl& tree)
{
    if (tree.GetCurrentItem() != nullptr && tree.GetCurrentItem() == tree.GetRoot() && !tree.showRoot)
        Fail("the hidden root became the current item");
}

YSystemEvent Event(uint32_t type, uint32_t key, int32_t x, int32_t y, int32_t wheel)
{
    YSystemEvent event;
    event.type = type;
    event.keyCode = key;
    event.x = x;
    event.y = y;
    event.wheelDelta = wheel;
    return event;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static YWindows* windows = YWindows::Create(nullptr, new YTexturedStyle(), nullptr);
    if (size > (1u << 16))
        return 0;
    YMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    YXmlItem element;
    try {
        if (!element.Load(stream))
            return 0;
    } catch (const YException&) {
        return 0;
    }
    YWindow window;
    window.SetSizeX(160);
    window.SetSizeY(90);
    window.SetFlag(YControl::FlagAutoMinimalSize, false);
    auto* tree = new YTreeControl(&window, "tree");
    try {
        tree->LoadProperties(element);
    } catch (const YException&) {
        // A bad base key (caption type, placement) stops the description
        // where it stood; the tree goes on with what it read.
    }
    tree->SetPosition(0, 0);
    tree->SetSizeX(160);
    tree->SetSizeY(90);
    window.PlaceTree();
    tree->LoadState(element);
    CheckCurrent(*tree);

    static const uint32_t keys[] = {13, 32, 33, 34, 35, 36, 38, 40};
    for (size_t i = 0; i < size && i < 64; ++i) {
        const uint8_t b = data[i];
        YSystemEvent event;
        switch (b % 4) {
        case 0: event = Event(YSystemEvent::KeyDown, keys[(b >> 2) % 8], 0, 0, 0); break;
        case 1: event = Event(YSystemEvent::MouseWheel, 0, 0, 0, (b & 0x80) != 0 ? -120 : 240); break;
        case 2: event = Event(YSystemEvent::LeftButtonDown, 0, (b >> 2) % 64, (b >> 3) % 90, 0); break;
        default: event = Event(YSystemEvent::LeftDoubleClick, 0, (b >> 2) % 64, (b >> 1) % 90, 0); break;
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
        Fail("a state the tree wrote loads back to another state");
    windows->ProcessEvents();
    return 0;
}
