// libFuzzer target for the window state files ("{id}.winstate") of windows
// that keep their position, size and their parts' collapsed state: any XML
// is loaded as a window's state. Beyond no crash: the window keeps a size
// of at least one pixel and a position and size inside 32-bit coordinates
// that a screen can hold; the state it then writes loads into a new window
// of the same build and writes itself again unchanged.
// links: YWidgets
// corpus: windowstate
#include "framework/controls/YPanel.h"
#include "framework/controls/YWindow.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YTexturedStyle.h"
#include "tests/fuzz/YFuzzSupport.h"
#include "tests/fuzz/YWidgetFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The furthest a restored window may lie from the origin (a few screens).
constexpr int32_t Reach = 1 << 16;

// A window with two collapsable parts, one of them with a part of its own.
std::unique_ptr<YWindow> Build()
{
    auto window = std::make_unique<YWindow>(YString("statewindow"));
    window->SetFlag(YControl::FlagSaveWindowPosSize, true);
    window->SetFlag(YControl::FlagSaveSubControlState, true);
    window->SetFlag(YControl::FlagAutoMinimalSize, false);
    window->SetSizeX(300);
    window->SetSizeY(200);
    for (const char* name : {"left", "right"}) {
        auto* part = new YPanel(window.get(), YString(name));
        part->SetFlag(YControl::FlagEnableSaveState, true);
        part->SetFlag(YControl::FlagCollapsable, true);
        part->SetFlag(YControl::FlagSaveSubControlState, true);
        auto* inner = new YPanel(part, YString("inner"));
        inner->SetFlag(YControl::FlagEnableSaveState, true);
        inner->SetFlag(YControl::FlagCollapsable, true);
    }
    window->PlaceTree();
    return window;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static YWindows* windows = YWindows::Create(nullptr, new YTexturedStyle(), nullptr);
    (void)windows;
    YXmlItem element;
    if (!YFuzzLoadXml(data, size, element))
        return 0;
    std::unique_ptr<YWindow> window = Build();
    window->LoadState(element);
    YFuzzExpect(window->GetSizeX() >= 1 && window->GetSizeY() >= 1, "a state left the window without a size");
    YFuzzExpect(window->GetSizeX() <= Reach && window->GetSizeY() <= Reach && window->GetPosX() > -Reach &&
                    window->GetPosX() < Reach && window->GetPosY() > -Reach && window->GetPosY() < Reach,
                "a state put the window beyond any screen");
    window->PlaceTree();

    YXmlItem saved("statewindow");
    window->SaveState(saved);
    std::unique_ptr<YWindow> second = Build();
    second->LoadState(saved);
    YXmlItem again("statewindow");
    second->SaveState(again);
    YFuzzExpect(YFuzzDocumentBytes(again) == YFuzzDocumentBytes(saved), "a written state loads back to another state");
    return 0;
}
