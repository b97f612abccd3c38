#pragma once

#include "framework/styles/YStyle.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <cstdint>
#include <utility>

// A control of a preferred width (at 100 %, scaled by the style) and at
// least the style's default height for its kind, for the rows of the shell's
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

    // The control's own content height unless the style's default for its
    // kind is taller.
    void GetContentSize(int32_t& width, int32_t& height) override
    {
        Base::GetContentSize(width, height);
        width = preferredWidth;
        YStyle* style = YWidgetStyleOf(*this);
        if (style == nullptr)
            return;
        int32_t defaultWidth = 0, defaultHeight = 0;
        style->GetDefaultSize(*this, defaultWidth, defaultHeight);
        height = std::max(height, defaultHeight);
        width = style->ScaleX(preferredWidth);
    }

private:
    int32_t preferredWidth;
};
