// libFuzzer target: any XML serves as a window description (unknown names,
// deep nesting, huge counts, bad values). Loading either completes or ends
// in a YException; what was built is then placed and painted, which may end
// in a YException too (a plastic control of a type without a plastic size),
// and deleted without a crash, a leak or a sanitizer report.
// links: YEditors YDialogs
// corpus: windowdescription
#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/dialogs/YDialogXmlTypes.h"
#include "framework/editors/YEditorXmlTypes.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YTexturedStyle.h"
#include "tests/fuzz/YWidgetFuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int32_t Width = 320;
constexpr int32_t Height = 240;

void PaintTree(YControl& control, YBitmap& target, int32_t depth)
{
    if (!control.IsVisible() || depth > 64)
        return;
    YDrawerToYBitmap base(&target);
    YDrawer drawer(&base, control.GetWindowX(), control.GetWindowY());
    drawer.SetClipRect(YRect{0, 0, control.GetCurrentWidth() - 1, control.GetCurrentHeight() - 1});
    control.Paint(drawer);
    control.PaintContent(drawer);
    for (YControl* child : control.Children())
        PaintTree(*child, target, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static YWindows* windows = [] {
        YEditorXmlTypes::Install();
        YDialogXmlTypes::Install();
        return YWindows::Create(nullptr, new YTexturedStyle(), nullptr);
    }();
    YXmlItem element;
    if (!YFuzzLoadXml(data, size, element))
        return 0;
    {
        YWindow window;
        window.SetSizeX(Width);
        window.SetSizeY(Height);
        try {
            window.LoadProperties(element);
        } catch (const YException&) {
        }
        window.SetSizeX(Width);
        window.SetSizeY(Height);
        try {
            window.PlaceTree();
            YBitmap target(Width, Height);
            PaintTree(window, target, 0);
        } catch (const YException&) {
        }
    }
    windows->ProcessEvents();
    return 0;
}
