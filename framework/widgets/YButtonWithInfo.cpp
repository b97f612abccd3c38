/*
 * Gives a button a rich-text document as its face in place of the base button's text, which stays
 * empty. The constructor builds the markup once; measuring and painting then both use that same
 * document, so the size asked for fits what is drawn.
 */
#include "framework/widgets/YButtonWithInfo.h"

#include "framework/core/YFormat.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YXmlParser.h"
#include "framework/styles/YSTML.h"
#include "framework/widgets/YWidgetSupport.h"

YButtonWithInfo::YButtonWithInfo(YControl* parent, const YString& identifier, const YString& title,
                                 const YString& info, int32_t icon)
    : YButton(parent, identifier, YString()), document(std::make_unique<YSTML>())
{
    document->SetText(Markup(title, info, icon));
}

// Defined here because the header only declares YSTML, and the unique_ptr needs the complete type
// to delete it.
YButtonWithInfo::~YButtonWithInfo() = default;

YString YButtonWithInfo::Markup(const YString& title, const YString& info, int32_t icon)
{
    // A negative icon, or one whose name is null or empty, leaves the image string empty; the cell
    // around it stays.
    const char* name = icon >= 0 ? YStdIconToName(icon) : nullptr;
    const YString image = name != nullptr && *name != 0
                              ? YFormat(YString("<img icon={0} align=center valign=center>")).ArgText(name).GetString()
                              : YString();
    // The image goes in as it is, being markup itself; title and info are encoded.
    return YFormat(YString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                           "padding=3>{0}</td><td valign=center autosize=1><p><b>{1}</b><p>{2}</td></tr>"))
        .ArgString(image)
        .ArgString(YXmlEntities::Encode(title))
        .ArgString(YXmlEntities::Encode(info))
        .GetString();
}

void YButtonWithInfo::GetContentSize(int32_t& width, int32_t& height)
{
    const YPoint size = YMeasureWidgetMarkup(*this, *document);
    width = size.x;
    height = size.y;
}

void YButtonWithInfo::PaintContent(YDrawer& drawer)
{
    YDrawWidgetMarkup(drawer, *document, GetClientRect());
}
