// Natively the host has no display: its window is a stand-in handle that a
// plug-in's headless window system keeps as the editor's parent. Sizes are
// kept; input and read-back need a display and are refused.
#include "tools/yhost/YHostWindow.h"

namespace {

const char* const kNoDisplay = "the host window has no display on this platform";

class YHostWindowPosix : public YHostWindow {
public:
    YHostWindowPosix(int width, int height) : width(width), height(height) {}

    void* NativeHandle() override { return &token; }
    bool HasDisplay() const override { return false; }
    void Pump(int, const std::function<void()>& idle) override
    {
        if (idle)
            idle();
    }
    void ClientSize(int& w, int& h) override
    {
        w = width;
        h = height;
    }
    bool SetClientSize(int w, int h) override
    {
        width = w;
        height = h;
        return true;
    }
    int ChildCount() override { return 0; }
    bool ChildSize(int&, int&) override { return false; }
    bool Click(int, int, std::string& error) override
    {
        error = kNoDisplay;
        return false;
    }
    bool Drag(int, int, int, int, std::string& error) override
    {
        error = kNoDisplay;
        return false;
    }
    bool ReadPixel(int, int, std::uint32_t&, std::string& error) override
    {
        error = kNoDisplay;
        return false;
    }
    bool ReadPixels(int&, int&, std::vector<std::uint32_t>&, std::string& error) override
    {
        error = kNoDisplay;
        return false;
    }

private:
    int token = 0;
    int width;
    int height;
};

}  // namespace

std::unique_ptr<YHostWindow> YHostWindow::Create(int width, int height, std::string&)
{
    return std::make_unique<YHostWindowPosix>(width, height);
}
