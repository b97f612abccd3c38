/*
 * Builds the STML page of the help window and, separately, turns help markup into HTML. The page
 * is put together in order: tag set definitions first, then the info text with the collected help,
 * then the usage part with its list. The definitions must lead because the STML parser expands a
 * tag only from sets it has already read. The HTML conversion works by plain text replacement and
 * does not use those definitions.
 */
#include "framework/styles/YHelpPage.h"

#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YXmlItem.h"

namespace
{
struct TagSet
{
    const char* name;
    const char* markup;
};
constexpr TagSet Preamble[] = {
    {"name", "<b><cred>"},       {"shortcut", "<p><cgreen>"}, {"shortcutnop", "<cgreen>"},
    {"control", "<cgreen>"},     {"value", "<cgreen>"},       {"reference", "<cred><i>"},
    {"symbol", "<cgreen>"},      {"example", "<i>"},          {"range", "<cgreen>"},
};
constexpr const char* ParagraphSeparator = "<justify><s/></justify>";
constexpr const char* HintOpening = "<p/><p><i><cgreen>";
constexpr const char* HintClosing = "</cgreen></i></p>";
constexpr const char* HeadingOpening = "<center invert=1 singleline=1><l2>";
constexpr const char* MeaningHeadingClosing = "</l2></center>";
// The empty justify pair sets the default alignment back: in STML a closing center tag ends the
// paragraph but leaves later ones centred. The row and cell opened here are closed by
// UsageClosing.
constexpr const char* UsageHeadingClosing = "</l2></center><tr><td><justify></justify>";
constexpr const char* UsageItem = "<li>{0}</li>";
constexpr const char* UsageClosing = "</td></tr>";
constexpr const char* SectionGap = "<p/>";
constexpr const char* F1Hint =
    "Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is captured by "
    "another application, try using Ctrl+F1, Shift+F1 or another combination.";
} // namespace

YString YNoHelpText()
{
    return YTranslate("Sorry, no help is defined for this control.");
}

YString YComposeHelpPage(YXmlItem& document, const YString& collected, bool& hasContent)
{
    hasContent = false;
    YString meaning;
    const bool hasInfo = document.HasAttribute("info");
    if (hasInfo || !collected.IsEmpty())
    {
        hasContent = true;
        if (hasInfo)
        {
            meaning.AppendLiteral(ParagraphSeparator);
            meaning.Append(document.GetAttribute("info"));
        }
        meaning.Append(collected);
        if (!collected.IsEmpty())
        {
            meaning.AppendLiteral(HintOpening);
            meaning.Append(YTranslate(F1Hint));
            meaning.AppendLiteral(HintClosing);
        }
    }
    const bool hasControl = document.HasAttribute("control");
    const bool hasItems = document.FindSubItem("controlitem") != nullptr;
    if (hasControl || hasItems)
    {
        // The first part gets a heading only when the usage part follows; info alone is shown
        // without one.
        if (!meaning.IsEmpty())
        {
            YString headed(HeadingOpening);
            headed.Append(YTranslate("Control meaning"));
            headed.AppendLiteral(MeaningHeadingClosing);
            headed.Append(meaning);
            meaning = headed;
        }
        // Still tells of the first part here, so the gap comes only between two parts.
        if (hasContent)
            meaning.AppendLiteral(SectionGap);
        hasContent = true;
        meaning.AppendLiteral(HeadingOpening);
        meaning.Append(YTranslate("General control usage"));
        meaning.AppendLiteral(UsageHeadingClosing);
        if (hasControl)
            meaning.Append(document.GetAttribute("control"));
        for (YXmlItemIterator items(&document, "controlitem"); YXmlItem* item = items.Next();)
            meaning.Append(YFormat(UsageItem).ArgString(item->GetText()).GetString());
        meaning.AppendLiteral(UsageClosing);
    }
    YString page;
    // The definitions go in even when there is nothing to show, so the page is never empty and a
    // caller must go by hasContent.
    for (const TagSet& set : Preamble)
    {
        page.AppendLiteral("<tagset name=\"");
        page.AppendLiteral(set.name);
        page.AppendLiteral("\">");
        page.AppendLiteral(set.markup);
        page.AppendLiteral("</tagset>");
    }
    page.Append(meaning);
    return page;
}

void YSTMLToHTML(YString& text)
{
    static const char* const Spans[] = {"name",   "shortcut", "shortcutnop", "control", "value", "range",
                                        "reference", "symbol", "example",    "cred",    "cblue", "cgreen"};
    // The brackets belong to the search text, so "<shortcut>" does not touch "<shortcutnop>", and
    // a tag with attributes stays as it is.
    for (const char* span : Spans)
    {
        YString::ReplaceAll(text, YString("<") + span + ">", YString("<span class=\"") + span + "\">");
        YString::ReplaceAll(text, YString("</") + span + ">", "</span>");
    }
    YString::ReplaceAll(text, "<p>", "<br />");
    YString::ReplaceAll(text, "</p>", "");
    struct Heading
    {
        const char* stml;
        const char* html;
    };
    // None of the HTML names is an STML name still to be replaced, so no heading is converted
    // twice.
    for (const Heading& heading : {Heading{"l1", "h2"}, Heading{"l2", "h1"}, Heading{"l3", "h1"}})
    {
        YString::ReplaceAll(text, YString("<") + heading.stml + ">", YString("<") + heading.html + ">");
        YString::ReplaceAll(text, YString("</") + heading.stml + ">", YString("</") + heading.html + ">");
    }
}
