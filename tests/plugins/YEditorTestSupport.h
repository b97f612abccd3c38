#pragma once

#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YTexturedStyle.h"

#include <gtest/gtest.h>

#include <cstdint>

// A posting window manager with a plain style, and a window of the given
// size that an effect's editor is built into. The editor's controls go
// before the manager.
class YEditorTestWindow
{
public:
    YEditorTestWindow(int32_t width, int32_t height)
    {
        windows = YWindows::Create(nullptr, new YTexturedStyle(), nullptr);
        EXPECT_NE(windows, nullptr);
        window.SetSizeX(width);
        window.SetSizeY(height);
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
    }
    ~YEditorTestWindow()
    {
        window.DeleteChildren(0);
        YSetGlobalWindows(nullptr);
        delete windows;
    }
    YEditorTestWindow(const YEditorTestWindow&) = delete;
    YEditorTestWindow& operator=(const YEditorTestWindow&) = delete;

    // Minimal sizes, then the placing.
    void Place()
    {
        window.ComputeMinimalSizes();
        window.PlaceTree();
    }

    YWindows* windows = nullptr;
    YWindow window;
};
