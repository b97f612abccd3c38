// libFuzzer target: any XML serves as an edit's description and as its
// saved window state, in that order; then keys, typed characters and
// presses edit it and it is painted and saved again. Nothing may crash,
// loop or raise a sanitizer report; the cursor and every display line stay
// inside the text; a state loaded into an edit with a maximum length never
// makes the text longer; a state the edit wrote loads back to itself.
// links: YWidgets
// corpus: editstate
#include "framework/controls/YWindow.h"
#include "framework/graphics/YClipboardTransfer.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YEdit.h"
#include "tests/fuzz/YWidgetFuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void Check(YEdit& edit)
{
    const int32_t length = edit.GetText().Length();
    if (edit.GetCursorPos() < 0 || edit.GetCursorPos() > length)
        YFuzzFail("the cursor left the text");
    for (const YEdit::Line& line : edit.GetLines())
        if (line.start < 0 || line.length < 0 || line.start + line.length > length)
            YFuzzFail("a display line lies outside the text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static YWindows* windows = YWindows::Create(nullptr, new YTexturedStyle(), nullptr);
    // The clipboard outlives the input: every input pastes the same text,
    // not what an earlier one copied.
    YClipboardSetText(YString("pasted\nline"));
    YXmlItem element;
    if (!YFuzzLoadXml(data, size, element))
        return 0;
    YWindow window;
    YEdit* edit = &YFuzzDescribedControl(window, new YEdit(&window, "edit"), element, 120, 60);
    Check(*edit);
    const int32_t before = edit->GetText().Length();
    edit->LoadState(element);
    if (edit->GetText().Length() > std::max(before, edit->GetMaxLength()))
        YFuzzFail("a state made the text longer than the maximum");
    Check(*edit);

    // Keys of the edit's tables (no right button and no Escape: the
    // context menu would wait for a user).
    static const uint32_t keys[] = {8, 9, 13, 32, 33, 34, 35, 36, 37, 38, 39, 40, 46, 65, 67, 86};
    for (size_t i = 0; i < size && i < 96; ++i) {
        const uint8_t b = data[i];
        const uint8_t state = static_cast<uint8_t>((b & 0x40) != 0 ? YSystemEvent::ShiftBit : 0) |
                              static_cast<uint8_t>((b & 0x80) != 0 ? YSystemEvent::ControlBit : 0);
        YSystemEvent event;
        switch (b % 4) {
        case 0: event = YFuzzEvent(YSystemEvent::KeyDown, keys[(b >> 2) % 16], 0, 0, 0, state); break;
        case 1: event = YFuzzEvent(YSystemEvent::Character, static_cast<uint32_t>(b) * 7u % 0x250u, 0, 0); break;
        case 2: event = YFuzzEvent(YSystemEvent::LeftButtonDown, 0, (b >> 2) % 140 - 10, (b >> 3) % 60, 0, state); break;
        default: event = YFuzzEvent(YSystemEvent::LeftDoubleClick, 0, (b >> 1) % 120, (b >> 2) % 60); break;
        }
        edit->OnEvent(event);
        Check(*edit);
    }
    windows->ProcessEvents();

    YBitmap target(120, 60);
    YDrawerToYBitmap drawer(&target);
    drawer.SetClipRect(YRect{0, 0, 119, 59});
    edit->PaintContent(drawer);

    // What the edit wrote loads back to the same text.
    YXmlItem saved("edit");
    edit->SaveState(saved);
    const YString text = edit->GetText();
    edit->LoadState(saved);
    const YString again = edit->GetText();
    if (again.Length() != text.Length())
        YFuzzFail("a state the edit wrote loads back to another text");
    for (int32_t i = 0; i < text.Length(); ++i)
        if (again.UnitAt(i) != text.UnitAt(i))
            YFuzzFail("a state the edit wrote loads back to another text");
    Check(*edit);
    windows->ProcessEvents();
    return 0;
}
