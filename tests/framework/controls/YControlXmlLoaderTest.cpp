/*
 * Loads short XML descriptions into controls and compares the children, layouts, cells and error
 * messages that result. Most tests go through Load, which parses the text and hands it to the
 * window's LoadProperties, then read the tree back with Outline or ChildById. The later ones call
 * the static functions of YXmlLoader directly, to create single values or to look up and register
 * names. Those registrations are shared by the whole process and outlive a test, whereas windows
 * are made anew, so layout indices and children start from nothing each time.
 */
#include "framework/controls/YControl.h"
#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutCorner.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YLayoutSwitch.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YException.h"
#include "framework/io/YValue.h"
#include "framework/io/YValueNumber.h"
#include "framework/io/YValueUnits.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/controls/YDescriptionTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace
{
// Each child of the control as "id:place" in child order: "client" for the
// client control, "L<n>" for the layout of the control (by creation) that
// holds it, "-" for none.
std::string Outline(YControl& control)
{
    std::string out;
    for (int32_t i = 0; i < control.GetItemCount(); ++i) {
        YControl* child = control.GetItem(i);
        std::string place = "-";
        // The order matters: a layout found below overwrites "client", so "client" in an outline
        // also proves that no layout holds the child. The loop has no break, so the last layout
        // that holds a child gives the number.
        if (control.GetClientControl() == child)
            place = "client";
        const auto& layouts = control.GetLayouts();
        for (size_t l = 0; l < layouts.size(); ++l)
            if (layouts[l]->Contains(child))
                place = "L" + std::to_string(l);
        // Only direct children are listed, and a control without children gives "".
        out += (out.empty() ? "" : " ") + Text(child->GetID()) + ":" + place;
    }
    return out;
}

// Loads the description into a window; the message of what it raised, or "".
std::string Load(YControl& window, const std::string& xml)
{
    auto element = ParseDescription(xml);
    try {
        // Only a YException is turned into text; other exceptions go on to the test runner. What
        // was built before the exception stays in the window, so a caller can still inspect it
        // after a failed load.
        window.LoadProperties(*element);
    } catch (const YException& e) {
        return Text(e.Message());
    }
    return "";
}

// An opened layout element stays the current one even after its end tag. In the nested case "b"
// goes to the vertical layout L0, <horizontal> then becomes L1 and takes "s", and "e" lands in L1
// too although it stands outside <horizontal>. A client control does not disturb this: "z" after
// it still joins L0.
TEST(YControlXmlLoader, DescriptionsBuildTheirTreesInDocumentOrder)
{
    struct Case
    {
        const char* name;
        const char* xml;
        const char* outline; // of the window
    } cases[] = {
        {"names ignore case",
         "<w><panel id='a'/><PANEL id='b'/><Container id='c'/><CONTROL id='d'/></w>", "a:- b:- c:- d:-"},
        {"an unknown element is skipped with its subtree",
         "<w><control id='a'/><gadget><control id='hidden'/></gadget><control id='b'/></w>", "a:- b:-"},
        {"sub-elements the controls read themselves build nothing",
         "<w><item/><items><control id='x'/></items><value type='int'/></w>", ""},
        {"a control directly under a control is placed by no layout", "<w><control id='a'/></w>", "a:-"},
        {"nested layouts take the siblings after them",
         "<w><vertical><control id='b'/><horizontal><control id='s'/></horizontal><control id='e'/></vertical></w>",
         "b:L0 s:L1 e:L1"},
        {"each layout element is one more layout of the control",
         "<w><top><control id='t'/></top><bottom><control id='d'/></bottom><vertical><control id='v'/></vertical></w>",
         "t:L0 d:L1 v:L2"},
        {"a client control joins no layout",
         "<w><vertical><control id='a'/><control id='c' clientlayout='1' space='5'/><control id='z'/></vertical></w>",
         "a:L0 c:client z:L0"},
        {"children of a panel stay inside it", "<w><panel id='p'><vertical><control id='x'/></vertical></panel></w>",
         "p:-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps the "L<n>" numbers counting from 0.
        YTestWindow window;
        EXPECT_EQ(Load(window, c.xml), "");
        // Skipped elements show by absence: "hidden" and "x" would appear here if the loader went
        // into their parents.
        EXPECT_EQ(Outline(window), c.outline);
    }
}

// Panel, container and control are told apart by type, the layouts by their position in
// GetLayouts.
TEST(YControlXmlLoader, ElementNamesCreateTheirClasses)
{
    YTestWindow window;
    ASSERT_EQ(Load(window, "<w><panel id='p'/><container id='c'/><control id='k'/>"
                           "<grid/><top/><left/><right/><bottom/><corner/><vertical/><horizontal/><overlay/>"
                           "<occupyborder/></w>"),
              "");
    EXPECT_NE(dynamic_cast<YPanel*>(ChildById(window, "p")), nullptr);
    // A panel must not be a container as well, so the two names cannot be swapped unnoticed.
    EXPECT_EQ(dynamic_cast<YContainer*>(ChildById(window, "p")), nullptr);
    EXPECT_NE(dynamic_cast<YContainer*>(ChildById(window, "c")), nullptr);
    // The exact type is compared, because a dynamic_cast to YControl would accept a derived class
    // too.
    EXPECT_EQ(typeid(*ChildById(window, "k")), typeid(YControl));
    // Same order as the layout elements in the XML above, since GetLayouts lists layouts as they
    // were created. The element "overlay" gives a YLayoutSwitch.
    const std::type_info* kinds[] = {&typeid(YLayoutGrid),       &typeid(YLayoutTop),      &typeid(YLayoutLeft),
                                     &typeid(YLayoutRight),      &typeid(YLayoutBottom),   &typeid(YLayoutCorner),
                                     &typeid(YLayoutVertical),   &typeid(YLayoutHorizontal), &typeid(YLayoutSwitch),
                                     &typeid(YLayoutOccupyBorder)};
    // Must stop the test on a mismatch, as the loop below indexes both lists with the same i.
    ASSERT_EQ(window.GetLayouts().size(), std::size(kinds));
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(typeid(*window.GetLayouts()[i]), *kinds[i]) << i;
    auto& grid = static_cast<YLayoutGrid&>(*window.GetLayouts()[0]);
    // Without attributes a grid has one column and no row; rows appear when children are added.
    EXPECT_EQ(grid.GetColumnCount(), 1);
    EXPECT_EQ(grid.GetRowCount(), 0);
}

// Children go to the next free position from left to right. With two columns and hspan='2', "a" at
// (0,0) also covers (1,0), so "b" goes to (0,1) and the grid has two rows. A vspan does not move
// the position: in the last case "a" spans rows 0 and 1, yet "c" is still put into (0,1).
TEST(YControlXmlLoader, GridsFillRowByRowAndSkipTheSpannedCells)
{
    struct Case
    {
        const char* name;
        const char* xml;
        // (column,row) of the children a, b, c, ... in order
        std::vector<std::pair<int32_t, int32_t>> cells;
        int32_t rows;
    } cases[] = {
        {"three columns, five children",
         "<grid columns='3'><control id='a'/><control id='b'/><control id='c'/><control id='d'/>"
         "<control id='e'/></grid>",
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}},
         2},
        {"a span of two skips a cell",
         "<grid columns='2'><control id='a' hspan='2'/><control id='b'/></grid>", {{0, 0}, {0, 1}}, 2},
        {"spans of one and zero skip nothing",
         "<grid columns='3'><control id='a' hspan='1'/><control id='b' hspan='0'/><control id='c'/></grid>",
         {{0, 0}, {1, 0}, {2, 0}},
         1},
        {"a row span keeps the fill position",
         "<grid columns='2' verticalfill='1'><control id='a' vspan='2'/><control id='b'/><control id='c'/></grid>",
         {{0, 0}, {1, 0}, {0, 1}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YTestWindow window;
        ASSERT_EQ(Load(window, std::string("<w>") + c.xml + "</w>"), "");
        // Both at() and the reference cast throw if the grid is absent or has another type, which
        // fails the test instead of reading a wrong object.
        auto& grid = dynamic_cast<YLayoutGrid&>(*window.GetLayouts().at(0));
        // Checked before the cells, because GetCell throws for a row outside the grid.
        ASSERT_EQ(grid.GetRowCount(), c.rows);
        for (size_t i = 0; i < c.cells.size(); ++i) {
            // The identifier comes from the index, 0 giving "a" and 2 giving "c", so the children
            // in the XML have to be lettered in document order.
            const std::string id(1, static_cast<char>('a' + i));
            EXPECT_EQ(grid.GetCell(c.cells[i].first, c.cells[i].second), ChildById(window, id.c_str())) << id;
        }
    }
    YTestWindow window;
    ASSERT_EQ(Load(window, "<w><grid columns='2' verticalfill='1'><control id='a' hspan='2' vspan='3'/></grid></w>"),
              "");
    auto& grid = dynamic_cast<YLayoutGrid&>(*window.GetLayouts().at(0));
    EXPECT_TRUE(grid.GetVerticalFill());
    // Spans are read from the control itself through static functions, without naming the grid.
    EXPECT_EQ(YLayoutGrid::ColumnSpan(*ChildById(window, "a")), 2);
    EXPECT_EQ(YLayoutGrid::RowSpan(*ChildById(window, "a")), 3);
}

// Each layout kind decides which child attributes it reads. The vertical layout keeps "space" as
// the cell data of the child, while the overlay leaves it at 0 even though the XML says 9.
TEST(YControlXmlLoader, LayoutsReadTheirOwnAndTheirChildrensAttributes)
{
    YTestWindow window;
    ASSERT_EQ(Load(window, "<w><vertical layoutspace='4' deflayoutborderx='2'>"
                           "<control id='a' layoutborderx='7' layoutbordery='5' space='3'/></vertical>"
                           "<overlay><control id='o' space='9'/></overlay>"
                           "<occupyborder x1='8' y1='6' x2='4'/></w>"),
              "");
    const auto& layouts = window.GetLayouts();
    EXPECT_EQ(layouts[0]->GetExtraSpacing(), 4);
    YControl* a = ChildById(window, "a");
    EXPECT_EQ(a->GetLayoutBorderX(), 2); // the layout's default wins
    EXPECT_EQ(a->GetLayoutBorderY(), 5); // no default: the child's own
    EXPECT_EQ(a->GetLayoutCellData(), 3);
    EXPECT_TRUE(layouts[1]->Contains(ChildById(window, "o")));
    EXPECT_EQ(ChildById(window, "o")->GetLayoutCellData(), 0);
    // The unnamed fourth border follows "y1".
    const YRect inner = layouts[2]->Place(&window, YRect{0, 0, 99, 99});
    // Edges are inclusive: the left moves to 8, the top to 6, the right to 99 - 4 = 95 and the
    // bottom to 99 - 6 = 93.
    EXPECT_EQ(inner, (YRect{8, 6, 95, 93}));
}

// Target names ignore case. A corner holds one control, so a second one for the same corner pushes
// the first out of the layout but not out of the window, whereas the edges keep lists.
TEST(YControlXmlLoader, CornerTargetsPlaceOrReplace)
{
    YTestWindow window;
    ASSERT_EQ(Load(window, "<w><corner><control id='a' target='corner1' layoutplacement='left,top'/>"
                           "<control id='b' target='Corner1'/><control id='l' target='LEFT' space='6'/>"
                           "<control id='t' target='top'/></corner></w>"),
              "");
    auto& corner = dynamic_cast<YLayoutCorner&>(*window.GetLayouts().at(0));
    EXPECT_EQ(corner.GetCorner(YLayoutCorner::TopRight), ChildById(window, "b"));
    EXPECT_FALSE(corner.Contains(ChildById(window, "a"))); // replaced, still a child
    EXPECT_FALSE(ChildById(window, "a")->IsInLayout());
    // The placement "left,top" belonged to "a" and is not passed on to the control that took its
    // corner.
    EXPECT_EQ(ChildById(window, "b")->GetLayoutPlacement(), 0);
    EXPECT_EQ(corner.LeftEdge().GetControls(), (std::vector<YControl*>{ChildById(window, "l")}));
    EXPECT_EQ(ChildById(window, "l")->GetLayoutCellData(), 6);
    EXPECT_EQ(corner.TopEdge().GetControls(), (std::vector<YControl*>{ChildById(window, "t")}));
}

// Loading stops at the first failure and nothing is rolled back. The failing child is already a
// child of its parent by then, so it shows as "-" where the layout refused it, and siblings after
// it are missing. In the grid case "b" shows as L0 because it got its cell before its span was
// refused.
TEST(YControlXmlLoader, LoadingFailuresLeaveWhatWasBuilt)
{
    struct Case
    {
        const char* name;
        const char* xml;
        const char* message;
        const char* outline;
    } cases[] = {
        {"corner child without target",
         "<w><corner><control id='a' target='corner0'/><control id='b'/><control id='c'/></corner></w>",
         "Could not find required attribute (target).", "a:L0 b:-"},
        {"corner target not in the list", "<w><corner><control id='a' target='middle'/></corner></w>",
         "Invalid target for corner layout.", "a:-"},
        {"a child of an occupy-border layout",
         "<w><top><control id='t'/></top><occupyborder><control id='a'/></occupyborder><control id='z'/></w>",
         "Service \"add control to occupy-space layout\" is not implemented.", "t:L0 a:-"},
        {"a span that would grow the grid past its rows",
         "<w><grid columns='1'><control id='a'/><control id='b' hspan='65535'/><control id='c'/></grid></w>",
         "A grid layout holds at most 4096 rows.", "a:L0 b:L0"},
        {"a failure deep in a child", "<w><control id='a'/><panel id='p'><control layoutplacement='nowhere'/></panel>"
                                      "<control id='z'/></w>",
         "Invalid YAlignment identifier to parse (nowhere).", "a:- p:-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YTestWindow window;
        EXPECT_EQ(Load(window, c.xml), c.message);
        EXPECT_EQ(Outline(window), c.outline);
    }
    // Too many rows in the attribute are cut to MaxRows without an error, unlike the span above,
    // which throws.
    YTestWindow huge;
    EXPECT_EQ(Load(huge, "<w><grid columns='4' rows='20000000'/></w>"), "");
    EXPECT_EQ(dynamic_cast<YLayoutGrid&>(*huge.GetLayouts().at(0)).GetRowCount(), YLayoutGrid::MaxRows);

    // Load returns only the message, so the exception is caught here to read its code.
    YTestWindow window;
    auto element = ParseDescription("<w><occupyborder><control/></occupyborder></w>");
    try {
        window.LoadProperties(*element);
        // Reached only if loading did not throw; without it a missing exception would pass
        // unnoticed.
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(e.Code(), 1u);
    }
}

// Calls a creator directly with true as the last argument, which asks for the new control to be
// added to a layout of its parent. The window has none, so the call throws.
TEST(YControlXmlLoader, AddingToTheLayoutOfAControlWithoutOneIsRefused)
{
    YTestWindow window;
    auto element = ParseDescription("<control id='a'/>");
    YControl::YXmlLoader::Creator* creator = YControl::YXmlLoader::FindCreator(YString("control"));
    ASSERT_NE(creator, nullptr);
    try {
        creator->Create(&window, *element, true);
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(Text(e.Message()), "The control has no layout to add a child to.");
    }
    // The control was attached to the window before the layout was asked for, so it remains as a
    // child after the refusal.
    EXPECT_EQ(Outline(window), "a:-");
}

// A known type gives a new value, an unknown one gives null, and a missing type attribute throws.
TEST(YControlXmlLoader, ValueElementsCreateTheirTypes)
{
    // The unique_ptr takes over the created value. The parsed element is a temporary that is gone
    // when the lambda returns, so the checks below read only what the value took from it.
    auto make = [](const char* xml) { return std::unique_ptr<YValue>(YControl::YXmlLoader::CreateValue(*ParseDescription(xml))); };
    auto a = make("<value type='int' max='7'/>");
    auto b = make("<value type='INT32'/>");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // "int" and "INT32" are two names for one class, again without regard to case.
    EXPECT_EQ(typeid(*a), typeid(*b));
    EXPECT_EQ(typeid(*a), typeid(YValueInt));
    EXPECT_EQ(static_cast<YValueInt&>(*a).maximum, 7);
    // No max attribute was given, so this is the default of the class.
    EXPECT_EQ(static_cast<YValueInt&>(*b).maximum, 100);
    auto percents = make("<value type='percents'/>");
    EXPECT_NE(dynamic_cast<YValuePercents*>(percents.get()), nullptr);
    EXPECT_EQ(make("<value type='nonsense'/>"), nullptr);
    try {
        make("<value min='1'/>");
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(Text(e.Message()), "Could not find required attribute (type).");
    }
}

// Counts the runs of RegisterProbe, so that a second run shows even if the creator count stayed
// the same.
int32_t probeRuns = 0;
void RegisterProbe()
{
    ++probeRuns;
    YControl::YXmlLoader::Register(new YControl::YXmlLoader::Control(
        YString("probe"), [](YControl* parent) { return new YControl(parent, YString()); }));
}

// Looking up names, known or not, and calling RegisterAll again must leave both tables at their
// size.
TEST(YControlXmlLoader, NamesAreRegisteredOnce)
{
    const int32_t creators = YControl::YXmlLoader::CreatorCount();
    const int32_t values = YControl::YXmlLoader::ValueCreatorCount();
    // The 13 are the three controls and ten layouts of ElementNamesCreateTheirClasses; as a lower
    // bound it allows further names. The value count is exact and has to change with the set of
    // value types.
    EXPECT_GE(creators, 13);
    EXPECT_EQ(values, 30);
    for (const char* name : {"panel", "grid", "nothing"})
        YControl::YXmlLoader::FindCreator(YString(name));
    YControl::YXmlLoader::RegisterAll();
    EXPECT_EQ(YControl::YXmlLoader::CreatorCount(), creators);
    EXPECT_EQ(YControl::YXmlLoader::ValueCreatorCount(), values);
    // A registration added after the first lookup runs at once, and once.
    YControl::YXmlLoader::AddRegistration(&RegisterProbe);
    // The same function a second time is ignored, so probeRuns stays at 1 and the table grows by
    // one entry only.
    YControl::YXmlLoader::AddRegistration(&RegisterProbe);
    EXPECT_EQ(probeRuns, 1);
    EXPECT_EQ(YControl::YXmlLoader::CreatorCount(), creators + 1);
    EXPECT_NE(YControl::YXmlLoader::FindCreator(YString("Probe")), nullptr);
}
} // namespace
