/*
 * Checks how YComposeHelpPage turns an XML item into a help page, comparing the markup character
 * by character and then parsing one page with YSTML to see that its tag sets take effect. Page
 * flattens the composed text to a std::string, so expectations can be joined from Preamble, Hint
 * and the part that differs. The last test is separate: it converts markup to HTML with
 * YSTMLToHTML and needs no document.
 */
#include "tests/framework/styles/YStyleTestSupport.h"

#include "framework/io/YXmlItem.h"
#include "framework/styles/YHelpPage.h"
#include "framework/styles/YSTML.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Expected start of a page, even of one without content. The comparisons are exact, so a tag set
// that is added, dropped or reordered in the composed page has to change here too.
const std::string Preamble =
    "<tagset name=\"name\"><b><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset><tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset><tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset><tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset>";
// Expected right after the collected child help and before the gap and the usage heading. The
// pages composed with an empty collected text do not have it.
const std::string Hint =
    "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is "
    "captured by another application, try using Ctrl+F1, Shift+F1 or another combination.</cgreen></i></p>";

// Passes hasContent through as an output, so a test can check the text and the flag from one call.
std::string Page(YXmlItem& document, const char* collected, bool& hasContent)
{
    return YAscii(YComposeHelpPage(document, collected, hasContent));
}

TEST(YHelpPageTest, PagesByWhatTheDocumentHolds)
{
    // Starts as true, so the EXPECT_FALSE after the first page proves that the call writes the
    // flag even when there is nothing to show.
    bool hasContent = true;
    YXmlItem empty;
    EXPECT_EQ(Page(empty, "", hasContent), Preamble);
    EXPECT_FALSE(hasContent);

    // Only a help text: separator and text, no headings.
    YXmlItem info;
    info.SetAttribute("info", "Gain of the band.");
    EXPECT_EQ(Page(info, "", hasContent), Preamble + "<justify><s/></justify>Gain of the band.");
    EXPECT_TRUE(hasContent);

    // Only a class description: the usage heading right after the preamble.
    YXmlItem usage;
    usage.SetAttribute("control", "Shows progress.");
    EXPECT_EQ(Page(usage, "", hasContent),
              Preamble + "<center invert=1 singleline=1><l2>General control usage</l2></center><tr><td><justify>"
                         "</justify>Shows progress.</td></tr>");
    EXPECT_TRUE(hasContent);

    // Both, with hints and collected child help: both headings, the gap,
    // the F1 hint and the hints as list items in order.
    YXmlItem both;
    both.SetAttribute("info", "Level.");
    both.SetAttribute("control", "An edit field.");
    both.AddSubItem("controlitem")->text = "<control>Enter</control> accepts.";
    both.AddSubItem("controlitem")->text = "<control>Esc</control> cancels.";
    EXPECT_EQ(Page(both, "<p>Child.", hasContent),
              Preamble + "<center invert=1 singleline=1><l2>Control meaning</l2></center><justify><s/></justify>Level."
                         "<p>Child." + Hint +
                  "<p/><center invert=1 singleline=1><l2>General control usage</l2></center><tr><td><justify>"
                  "</justify>An edit field.<li><control>Enter</control> accepts.</li><li><control>Esc</control> "
                  "cancels.</li></td></tr>");
    EXPECT_EQ(YAscii(YNoHelpText()), "Sorry, no help is defined for this control.");
}

TEST(YHelpPageTest, PageParsesWithItsTagSets)
{
    YXmlItem document;
    document.SetAttribute("info", "<name>Gain</name> <range>Range: 0 to 1</range>");
    document.AddSubItem("controlitem")->text = "<control>Drag</control> changes.";
    bool hasContent = false;
    YSTML page;
    page.SetText(YComposeHelpPage(document, "", hasContent));
    ASSERT_TRUE(hasContent);
    // The name tag set makes its run bold and red.
    bool foundName = false;
    // A missing run leaves foundName false just as a wrongly styled one does. The text must be
    // exactly "Gain", so the name must also have come out as a run of its own.
    for (const auto& item : page.children)
        if (auto* paragraph = dynamic_cast<YSTMLParagraph*>(item.get()))
            for (const YSTMLRun& run : paragraph->runs)
                if (YAscii(run.text) == "Gain")
                    foundName = run.font == YStdFontBold && run.colour == YStdColorRed;
    EXPECT_TRUE(foundName);
}
TEST(YHelpPageTest, HelpMarkupAsHtml)
{
    struct Case
    {
        const char* stml;
        const char* html;
    };
    // Tag names match in any letter case, and an opening p becomes a line break while its end
    // vanishes. A name that begins with another, as shortcutnop does with shortcut, keeps its own
    // class. Heading levels do not map one to one: l1 gives h2, l2 and l3 both give h1, and l4
    // stays as it is.
    const Case cases[] = {
        {"<name>Gain</name>", "<span class=\"name\">Gain</span>"},
        {"<P>a</p><CGREEN>b</cgreen>", "<br />a<span class=\"cgreen\">b</span>"},
        {"<shortcutnop>x</shortcutnop><shortcut>y</shortcut>",
         "<span class=\"shortcutnop\">x</span><span class=\"shortcut\">y</span>"},
        {"<l1>A</l1><l2>B</l2><l3>C</l3><l4>D</l4>", "<h2>A</h2><h1>B</h1><h1>C</h1><l4>D</l4>"},
        {"<b>bold</b> <cd>text</cd> <center>c</center>", "<b>bold</b> <cd>text</cd> <center>c</center>"},
    };
    for (const Case& c : cases)
    {
        // The conversion works in place, so each case needs its own string to be overwritten.
        YString text(c.stml);
        YSTMLToHTML(text);
        EXPECT_EQ(YAscii(text), c.html) << c.stml;
    }
}
} // namespace
