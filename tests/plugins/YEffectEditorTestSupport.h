// Helpers of the effect editor tests: a headless window that an effect's
// panel is built into through the editor-opened operation, lookups by
// identifier, and the painted picture of the window.
#pragma once

#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/plugin/YPluginCallRecord.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/framework/widgets/YContentTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace YEffectTest {

// A window manager with the test look (style colour i is i x 0x111111) and a window of the given size
// that receives the effect's panel.
class EditorWindow
{
public:
    EditorWindow(int32_t width, int32_t height) : width(width), height(height)
    {
        windows = YWindows::Create(nullptr, new YContentTestStyle(), nullptr);
        window.SetSizeX(width);
        window.SetSizeY(height);
        window.SetFlag(YControl::FlagAutoMinimalSize, true);
    }
    ~EditorWindow()
    {
        YSetGlobalWindows(nullptr);
        delete windows;
    }
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // The editor-opened operation with the window as the user area, then
    // placing as the editor frame does.
    template <typename Effect>
    void Open(Effect& fx)
    {
        areas[0] = &window;
        fx.Call(YPluginOperation::CreateEditor, reinterpret_cast<intptr_t>(areas));
        window.PlaceTree();
        // The minimal sizes are known now; the window keeps the host's size.
        window.SetSizeX(width);
        window.SetSizeY(height);
        window.PlaceTree();
    }
    template <typename Effect>
    void Close(Effect& fx)
    {
        fx.Call(YPluginOperation::DestroyEditor, reinterpret_cast<intptr_t>(areas));
    }
    YControl& Require(const char* identifier)
    {
        YControl* c = FindControl(window, identifier);
        if (c == nullptr)
            throw std::runtime_error(std::string("no control ") + identifier);
        return *c;
    }
    // The whole window painted.
    YBitmap Paint()
    {
        YBitmap image(window.GetCurrentWidth(), window.GetCurrentHeight());
        image.Fill(0xFF000000u);
        window.PaintTree(image);
        return image;
    }

    int32_t width, height;
    YWindows* windows = nullptr;
    YTestWindow window;
    YControl* areas[2] = {nullptr, nullptr};
};

} // namespace YEffectTest
