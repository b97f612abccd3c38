/*
 * Builds the rich-text document a menu row shows and manages the row's sub-menu and enabled state.
 * Plain texts become a table row with an icon cell and a text cell, which is then parsed. A ready
 * document is shared instead, and a control's content is either copied as rich text or rebuilt as
 * such a row with its image in the document's image table.
 */
#include "framework/widgets/YMenuItem.h"

#include "framework/io/YEnumNames.h"
#include "framework/io/YXmlParser.h"
#include "framework/styles/YSTML.h"
#include "framework/widgets/YMenu.h"

namespace
{
// The image-table key of a row's image, and the table's entry kinds.
constexpr int32_t ImageKey = 0;
constexpr int32_t TableBitmap = 0;
constexpr int32_t TableStdIcon = 1;
constexpr int32_t TableStdBitmap = 2;

std::shared_ptr<YSTML> Parsed(const YString& markup)
{
    auto document = std::make_shared<YSTML>();
    document->SetText(markup);
    return document;
}
} // namespace

YString YMenuItem::RowMarkup(const YString& text, int32_t icon)
{
    YString iconMarkup;
    // A negative icon, or one without a name, leaves the markup empty, and the row is built
    // without an image.
    if (icon >= 0)
        if (const char* name = YStdIconToName(icon))
            iconMarkup = YString("<img icon=") + YString(name) + YString(" align=center valign=center>");
    return ImageRowMarkup(text, iconMarkup);
}

// Only the text is escaped; imageMarkup goes in as it stands, so callers must pass well-formed
// markup.
YString YMenuItem::ImageRowMarkup(const YString& text, const YString& imageMarkup)
{
    // Without an image the cell stays empty and unshaded, keeping the text column.
    const YString shade = imageMarkup.IsEmpty() ? YString() : YString(" fillalpha=50");
    return YString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX") + shade +
           YString(" padding=3>") + imageMarkup + YString("</td><td valign=center>") + YXmlEntities::Encode(text) +
           YString("</td></tr>");
}

YString YMenuItem::DescribedRowMarkup(const YString& title, const YString& description, int32_t icon)
{
    YString iconMarkup;
    if (icon >= 0)
        if (const char* name = YStdIconToName(icon))
            iconMarkup = YString("<img icon=") + YString(name) + YString(" align=center valign=center>");
    // The icon cell is shaded even when it holds no icon, unlike in ImageRowMarkup.
    return YString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
                   "padding=3>") +
           iconMarkup + YString("</td><td valign=center autosize=1><p><b>") + YXmlEntities::Encode(title) +
           YString("</b><p>") + YXmlEntities::Encode(description) + YString("</td></tr>");
}

// GetText later returns the title alone; the description exists only in the parsed row.
YMenuItem::YMenuItem(const YString& title, const YString& description, int32_t icon, int32_t identifier)
    : identifier(identifier), content(Parsed(DescribedRowMarkup(title, description, icon))), text(title)
{
}

// No plain text is derived from the document, so GetText returns an empty string for such a row.
YMenuItem::YMenuItem(std::shared_ptr<YSTML> content, int32_t identifier)
    : identifier(identifier), content(std::move(content))
{
}

YMenuItem::YMenuItem(const YString& text, int32_t icon, int32_t identifier)
    : identifier(identifier), content(Parsed(RowMarkup(text, icon))), text(text)
{
}

YMenuItem::YMenuItem(const YContent& shown, int32_t identifier)
    : identifier(identifier), text(shown.GetText()), source(shown)
{
    const YContentData& data = *shown;
    // Rich text wins over an image: once it is copied, the image is not looked at.
    if ((data.flags & YContentData::HasRichText) != 0 && data.richText != nullptr)
    {
        content = std::make_shared<YSTML>(*data.richText);
        return;
    }
    // The image through the document's image table (the bitmap stays alive
    // with the kept content).
    int32_t kind = -1;
    YBitmap* bitmap = nullptr;
    if ((data.flags & YContentData::HasImage) != 0)
        switch (data.imageKind)
        {
        case YContentData::ImageBitmap:
            // The image field holds a pointer for this kind and a number for the standard kinds. A
            // null bitmap leaves kind at -1, which gives a row without image.
            bitmap = reinterpret_cast<YBitmap*>(data.image);
            kind = bitmap != nullptr ? TableBitmap : -1;
            break;
        case YContentData::ImageStdIcon: kind = TableStdIcon; break;
        case YContentData::ImageStdBitmap: kind = TableStdBitmap; break;
        default: break;
        }
    content = Parsed(ImageRowMarkup(
        text, kind < 0 ? YString() : YString("<img number=") + YString::FromInt64(ImageKey) +
                                         YString(" align=center valign=center>")));
    // The markup names the image only by ImageKey, and this entry supplies it. A bitmap is passed
    // as pointer with number 0; standard icon 5 is passed as a null pointer with number 5.
    if (kind >= 0)
        content->AddImage(ImageKey, kind, bitmap, kind == TableBitmap ? 0 : static_cast<int32_t>(data.image));
}

YMenuItem::~YMenuItem()
{
    if (ownsSubMenu)
        delete subMenu;
}

void YMenuItem::SetSubmenu(YMenuBase* menu, bool owns)
{
    // Setting the same menu again deletes nothing and only changes who owns it, so passing owns as
    // false releases an owned sub-menu to the caller.
    if (ownsSubMenu && menu != subMenu)
        delete subMenu;
    subMenu = menu;
    ownsSubMenu = owns && menu != nullptr;
}

void YMenuItem::SetEnabled(bool enabled)
{
    // Changes just the enabled bit; the other bits of the list state word are kept.
    state = enabled ? state | YListItemState::Enabled : state & ~YListItemState::Enabled;
}
