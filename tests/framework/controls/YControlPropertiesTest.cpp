/*
 * Checks how a control takes its state from the attributes and child elements of an XML item. The
 * lookups from text to number are tested first, on their own. Then single attributes are loaded
 * into a fresh control and read back through its getters. Last come nested elements, which turn
 * into child controls, and a value that cannot be parsed, which ends the load halfway with a
 * YException. Fill writes the attribute lists into the element, and Raised turns that exception
 * into text that can be compared.
 */
#include "framework/core/YException.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <utility>
#include <vector>

namespace
{
using Attributes = std::vector<std::pair<const char*, const char*>>;

void Fill(YXmlItem& element, const Attributes& attributes)
{
    for (const auto& [key, value] : attributes)
        element.SetAttribute(key, value);
}

// Runs the load and hands back the exception text, so a test can compare the exact message. When
// nothing is raised the fixed marker text comes back and the comparison fails readably. Exceptions
// of other types are not caught here and end the test.
std::string Raised(YControl& control, YXmlItem& element)
{
    try {
        control.LoadProperties(element);
    } catch (const YException& e) {
        return Text(e.Message());
    }
    return "(nothing raised)";
}

TEST(YControlProperties, NameTablesAndLenientIntegers)
{
    // Each name goes through both lookups, so a row also shows that a control name is no font and
    // a font name is no control: "bold" gives control type 0 and font 1. An unknown or empty name
    // gives 0 instead of raising. "empty" gives 0 as well, so a caller cannot tell it from a
    // misspelt type.
    struct Name
    {
        const char* name;
        int32_t controlType, font;
    } names[] = {
        {"empty", 0, 0},   {"window", 2, 0},  {"menubar", 20, 0}, {"MenuBar", 20, 0},
        {"bold", 0, 1},    {"small", 0, 3},   {"large4", 0, 7},   {"unknown", 0, 0}, {"", 0, 0},
        {"tabset", 18, 0}, {"italic", 0, 2},
    };
    for (const Name& n : names) {
        EXPECT_EQ(YControl::ControlTypeFromName(n.name), n.controlType) << n.name;
        EXPECT_EQ(YControl::FontFromName(n.name), n.font) << n.name;
    }
    EXPECT_EQ(YControl::CaptionTypeFromName("small"), 1);
    EXPECT_EQ(YControl::CaptionTypeFromName("large"), 3);
    EXPECT_EQ(YControl::CaptionTypeFromName("Shortcut"), 4);
    EXPECT_EQ(YControl::CaptionTypeFromName("unknown"), 0);
    EXPECT_EQ(YControl::CaptionTypeFromName(""), 0);
    // Alignments are combined codes: "right,bottom" is 10 here, and the layout keys below expect 6
    // for "right,top".
    EXPECT_EQ(YControl::AlignmentFromName("yyy"), 3);
    EXPECT_EQ(YControl::AlignmentFromName("right,bottom"), 10);
    // Parsing stops at the first character that does not fit and keeps what came before: "12abc"
    // gives 12, "0x10" stops at the x and gives 0. Words, a lone minus and empty text give 0. A
    // number too big for 32 bits is held at 2147483647 rather than wrapping round.
    struct Number
    {
        const char* text;
        int32_t value;
    } numbers[] = {{"12", 12}, {"-5", -5}, {"true", 0}, {"false", 0}, {"12abc", 12}, {"", 0}, {"-", 0},
                   {"0x10", 0}, {"99999999999", 2147483647}};
    for (const Number& n : numbers)
        EXPECT_EQ(YControl::LenientInteger(n.text), n.value) << n.text;
}

TEST(YControlProperties, BaseKeysSetTheFields)
{
    // A row names the case, lists the attributes to load and gives the check to run on the loaded
    // control. "visible" needs a number: "false" and "yes" both hide the control, as neither
    // starts with a digit, and only the "1" row shows it.
    struct Case
    {
        const char* name;
        Attributes attributes;
        std::function<void(YControl&)> check;
    } cases[] = {
        {"visible 0", {{"visible", "0"}}, [](YControl& c) { EXPECT_FALSE(c.IsVisible()); }},
        {"visible false", {{"visible", "false"}}, [](YControl& c) { EXPECT_FALSE(c.IsVisible()); }},
        {"visible yes", {{"visible", "yes"}}, [](YControl& c) { EXPECT_FALSE(c.IsVisible()); }},
        {"visible 1", {{"visible", "1"}}, [](YControl& c) { EXPECT_TRUE(c.IsVisible()); }},
        {"caption alone", {{"caption", "Gain"}},
         [](YControl& c) {
             EXPECT_EQ(Text(c.GetCaption()), "Gain");
             // A caption without a type ends up with type 2; the next row shows that an explicit
             // "small" gives 1 instead.
             EXPECT_EQ(c.GetCaptionType(), 2);
         }},
        {"caption and type", {{"caption", "Gain"}, {"captiontype", "small"}},
         [](YControl& c) { EXPECT_EQ(c.GetCaptionType(), 1); }},
        {"showhelp 0 keeps the bit", {{"showhelp", "0"}},
         [](YControl& c) { EXPECT_NE(c.GetCaptionOptions() & YControl::CaptionHelpButton, 0); }},
        {"negative size", {{"sizex", "-5"}, {"sizey", "7"}},
         [](YControl& c) {
             // A negative size is stored as it stands, neither clamped to 0 nor refused.
             EXPECT_EQ(c.GetSizeX(), -5);
             EXPECT_EQ(c.GetSizeY(), 7);
         }},
        {"layout keys", {{"layoutratiox", "0"}, {"layoutborderx", "3"}, {"layoutplacement", "right,top"}},
         [](YControl& c) {
             EXPECT_EQ(c.GetLayoutRatioX(), 0);
             // Only the x ratio was in the element, so the y ratio still reads 100: a missing key
             // leaves its field alone.
             EXPECT_EQ(c.GetLayoutRatioY(), 100);
             EXPECT_EQ(c.GetLayoutBorderX(), 3);
             EXPECT_EQ(c.GetLayoutPlacement(), 6);
         }},
        {"identifier and help", {{"id", "gain"}, {"help", "<b>Gain</b>"}, {"font", "bold"}},
         [](YControl& c) {
             EXPECT_EQ(Text(c.GetID()), "gain");
             EXPECT_FALSE(c.HasNumberedIdentifier());
             // The markup characters come back unchanged; loading does not strip or escape them.
             EXPECT_EQ(Text(c.GetHelpText()), "<b>Gain</b>");
             EXPECT_EQ(c.GetFont(), 1);
         }},
        {"flags", {{"tabstop", "0"}, {"plastic", "1"}, {"enablesavestate", "0"}, {"collapsable", "1"}, {"collapsed", "1"}},
         [](YControl& c) {
             EXPECT_FALSE(c.GetFlag(YControl::FlagTabStop));
             EXPECT_TRUE(c.IsPlastic());
             EXPECT_FALSE(c.GetFlag(YControl::FlagEnableSaveState));
             EXPECT_TRUE(c.IsCollapsed());
         }},
        {"client layout", {{"clientlayout", "1"}},
         [](YControl& c) { EXPECT_EQ(c.GetParent()->GetClientControl(), &c); }},
        {"unknown control type", {{"controltype", "nothing"}}, [](YControl& c) { EXPECT_EQ(c.GetControlType(), 0); }},
    };
    // Window, control and element are built anew for each row, so no attribute carries over to the
    // next. The window is declared before the control and therefore outlives it, and it serves as
    // the parent that the "clientlayout" row asks for.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        YTestWindow window;
        YTestControl control(&window, 10, 10);
        YXmlItem element{YString("control")};
        Fill(element, k.attributes);
        control.LoadProperties(element);
        k.check(control);
    }
}

// Children are created in document order and the element name is matched without regard to case,
// so "control" and "Control" both count. The "unknown" element between them is skipped without an
// exception, which leaves two children at indexes 0 and 1.
TEST(YControlProperties, RegisteredSubElementsBecomeChildrenAndBadNamesStopTheLoad)
{
    YTestWindow window;
    YXmlItem element{YString("panel")};
    YXmlItem* first = element.AddSubItem("control");
    first->SetAttribute("id", "first");
    element.AddSubItem("unknown");
    element.AddSubItem("Control")->SetAttribute("id", "second");
    window.LoadProperties(element);
    // Has to be an ASSERT: the next lines dereference items 0 and 1, which would not exist with a
    // smaller count.
    ASSERT_EQ(window.GetItemCount(), 2);
    EXPECT_EQ(Text(window.GetItem(0)->GetID()), "first");
    EXPECT_EQ(Text(window.GetItem(1)->GetID()), "second");

    // The message must quote the rejected value, here "middle". The load is not rolled back when
    // it raises, so a caller that catches the exception holds a control that is partly configured.
    struct Bad
    {
        const char* key;
        const char* value;
        const char* message;
    } bad[] = {
        {"layoutplacement", "middle", "Invalid YAlignment identifier to parse (middle)."},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.key);
        YTestWindow other;
        YXmlItem broken{YString("panel")};
        // "sizex" and "help" lie on either side of the bad key in reading order, which makes the
        // point where the load stopped visible. The sub-element shows that children are created
        // after the attributes.
        broken.SetAttribute("sizex", "33");
        broken.SetAttribute(b.key, b.value);
        broken.SetAttribute("help", "after");
        broken.AddSubItem("control");
        EXPECT_EQ(Raised(other, broken), b.message);
        EXPECT_EQ(other.GetSizeX(), 33);          // read before: applied
        EXPECT_TRUE(other.GetHelpText().IsEmpty()); // read after: not
        EXPECT_EQ(other.GetItemCount(), 0);        // no children
    }
}
} // namespace
