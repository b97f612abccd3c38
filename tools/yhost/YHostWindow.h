// The host's own top-level window that a plug-in editor opens in: a real
// window on Windows; natively a stand-in handle without a display.
#pragma once

#include "tools/yhost/YHostPlugin.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class YHostWindow : public YHostEditorFrame {
public:
    // A window with a client area of width x height, shown; null and a
    // message when it cannot be made.
    static std::unique_ptr<YHostWindow> Create(int width, int height, std::string& error);

    // The handle handed to the plug-in as the editor's parent.
    virtual void* NativeHandle() = 0;
    // Whether the window can deliver input to the editor and read it back.
    virtual bool HasDisplay() const = 0;
    // Delivers waiting messages for about the given time, calling idle
    // between rounds.
    virtual void Pump(int milliseconds, const std::function<void()>& idle) = 0;
    virtual void ClientSize(int& width, int& height) = 0;
    virtual bool SetClientSize(int width, int height) = 0;
    // The editor's window inside this one (the first child).
    virtual int ChildCount() = 0;
    virtual bool ChildSize(int& width, int& height) = 0;
    // A left click, and a drag with the left button, in editor coordinates.
    virtual bool Click(int x, int y, std::string& error) = 0;
    virtual bool Drag(int fromX, int fromY, int toX, int toY, std::string& error) = 0;
    // A pixel of the editor's window as 0xRRGGBB.
    virtual bool ReadPixel(int x, int y, std::uint32_t& rgb, std::string& error) = 0;
    // Every pixel of the editor's window (its client area), row by row.
    virtual bool ReadPixels(int& width, int& height, std::vector<std::uint32_t>& rgb, std::string& error) = 0;

    // The plug-in's size request: the window takes the size.
    bool ResizeRequested(int width, int height) override
    {
        ++sizeRequests;
        return SetClientSize(width, height);
    }
    int SizeRequests() const { return sizeRequests; }

private:
    int sizeRequests = 0;
};
