#pragma once

#include "framework/styles/YStyle.h"
#include "framework/widgets/YWidgetSupport.h"

#include <cstdint>
#include <utility>

// A control of a preferred width (at 100 %, scaled by the style) and the
// style's default height for its kind, for the rows of the shell's
// assignment windows.
template <class Base>
class YPreferredWidth : public Base
{
public:
    template <class... Arguments>
    explicit YPreferredWidth(int32_t width, Arguments&&... arguments)
        : Base(std::forward<Arguments>(arguments)...), preferredWidth(width)
    {
    }

    void GetContentSize(int32_t& width, int32_t& height) override
    {
        width = preferredWidth;
        height = 0;
        YStyle* style = YWidgetStyleOf(*this);
        if (style == nullptr)
            return;
        int32_t defaultWidth = 0;
        style->GetDefaultSize(*this, defaultWidth, height);
        width = style->ScaleX(preferredWidth);
    }

private:
    int32_t preferredWidth;
};
