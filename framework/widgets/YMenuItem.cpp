#include "framework/widgets/YMenuItem.h"

#include "framework/io/YEnumNames.h"
#include "framework/io/YXmlParser.h"
#include "framework/styles/YSTML.h"
#include "framework/widgets/YMenu.h"

namespace
{
std::shared_ptr<YSTML> Parsed(const YString& markup)
{
    auto document = std::make_shared<YSTML>();
    document->SetText(markup);
    return document;
}
} // namespace

YString YMenuItem::RowMarkup(const YString& text, int32_t icon)
{
    // Without an icon the cell stays empty and unshaded, keeping the text column.
    YString iconMarkup, shade;
    if (icon >= 0)
        if (const char* name = YStdIconToName(icon))
        {
            iconMarkup = YString("<img icon=") + YString(name) + YString(" align=center valign=center>");
            shade = YString(" fillalpha=50");
        }
    return YString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX") + shade +
           YString(" padding=3>") + iconMarkup + YString("</td><td valign=center>") + YXmlEntities::Encode(text) +
           YString("</td></tr>");
}

YString YMenuItem::DescribedRowMarkup(const YString& title, const YString& description, int32_t icon)
{
    YString iconMarkup;
    if (icon >= 0)
        if (const char* name = YStdIconToName(icon))
            iconMarkup = YString("<img icon=") + YString(name) + YString(" align=center valign=center>");
    return YString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
                   "padding=3>") +
           iconMarkup + YString("</td><td valign=center autosize=1><p><b>") + YXmlEntities::Encode(title) +
           YString("</b><p>") + YXmlEntities::Encode(description) + YString("</td></tr>");
}

YMenuItem::YMenuItem(const YString& title, const YString& description, int32_t icon, int32_t identifier)
    : identifier(identifier), content(Parsed(DescribedRowMarkup(title, description, icon))), text(title)
{
}

YMenuItem::YMenuItem(std::shared_ptr<YSTML> content, int32_t identifier)
    : identifier(identifier), content(std::move(content))
{
}

YMenuItem::YMenuItem(const YString& text, int32_t icon, int32_t identifier)
    : identifier(identifier), content(Parsed(RowMarkup(text, icon))), text(text)
{
}

YMenuItem::~YMenuItem()
{
    if (ownsSubMenu)
        delete subMenu;
}

void YMenuItem::SetSubmenu(YMenuBase* menu, bool owns)
{
    if (ownsSubMenu && menu != subMenu)
        delete subMenu;
    subMenu = menu;
    ownsSubMenu = owns && menu != nullptr;
}

void YMenuItem::SetEnabled(bool enabled)
{
    state = enabled ? state | YListItemState::Enabled : state & ~YListItemState::Enabled;
}
