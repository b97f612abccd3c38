#pragma once

#include "framework/widgets/YButton.h"

#include <memory>

class YSTML;

// A button whose content is one rich-text row: a standard icon, a bold
// title and an explanation under it, left-aligned and centred vertically.
// Title and explanation are plain texts: markup characters in them are
// shown, not interpreted.
class YButtonWithInfo : public YButton
{
public:
    // icon: a YStdIcon index, or -1 for none (an empty first cell).
    YButtonWithInfo(YControl* parent, const YString& identifier, const YString& title, const YString& info,
                    int32_t icon);
    ~YButtonWithInfo() override;

    // The row's markup.
    static YString Markup(const YString& title, const YString& info, int32_t icon);
    YSTML& GetDocument() const { return *document; }

    void GetContentSize(int32_t& width, int32_t& height) override;
    void PaintContent(YDrawer& drawer) override;

private:
    std::unique_ptr<YSTML> document;
};
