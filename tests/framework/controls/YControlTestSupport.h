#pragma once

#include "framework/controls/YControl.h"
#include "framework/controls/YControlGeometry.h"
#include "framework/controls/YWindow.h"
#include "tests/framework/core/YTextSupport.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

// A control with a fixed content size, chosen resize flags and, when
// plastic, a height that follows its width (area / width, rounded up), as a
// wrapped text does.
class YTestControl : public YControl
{
public:
    YTestControl(YControl* parent, int32_t width = 0, int32_t height = 0)
        : YControl(parent), contentWidth(width), contentHeight(height)
    {
        SetPosition(0, 0);
        SetSizeX(width);
        SetSizeY(height);
    }

    void GetContentSize(int32_t& width, int32_t& height) override
    {
        ++contentQueries;
        width = contentWidth;
        height = contentHeight;
    }
    int32_t GetResizeFlags() override { return resizeFlags; }
    int32_t ComputePlasticSize(int32_t axis, int32_t size) override
    {
        if (onPlastic)
            onPlastic();
        if (plasticArea == 0)
            return YControl::ComputePlasticSize(axis, size);
        int32_t divisor = size > 0 ? size : 1;
        return (plasticArea + divisor - 1) / divisor;
    }

    // Plain sizes with no ratios: the controls of the worked examples.
    YTestControl& Fixed()
    {
        SetLayoutRatio(0, 0);
        return *this;
    }

    int32_t contentWidth;
    int32_t contentHeight;
    int32_t resizeFlags = 0;
    int32_t plasticArea = 0;
    int32_t contentQueries = 0;
    std::function<void()> onPlastic;
};

// A window whose layouts use a given spacing ("deflayoutspace").
class YTestWindow : public YWindow
{
public:
    explicit YTestWindow(int32_t spacing = 0) : geometry(spacing) { SetGeometry(&geometry); }

    YControlGeometry geometry;
};

inline YRect RectOf(const YControl& control)
{
    return YRect{control.GetPosX(), control.GetPosY(), control.GetPosX() + control.GetCurrentWidth() - 1,
                 control.GetPosY() + control.GetCurrentHeight() - 1};
}

inline void PrintTo(const YRect& r, std::ostream* out)
{
    *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}


// The first control of the tree with the identifier, or null.
inline YControl* FindControl(YControl& root, const char* identifier)
{
    if (Text(root.GetID()) == identifier)
        return &root;
    for (YControl* child : root.Children())
        if (YControl* found = FindControl(*child, identifier))
            return found;
    return nullptr;
}
