/*
 * Builds windows from XML descriptions and checks which controls come out of them. Each test
 * registers the editor types, fills a YXmlItem tree by hand, passes it to LoadProperties of a test
 * window and then looks at the window's items and layouts. Registration comes first because the
 * element names are looked up while the description loads. The tests cover plain construction,
 * limits on described numbers, and an editor whose type attribute can be rejected.
 */
#include "framework/controls/YLayout.h"
#include "framework/editors/YEditorXmlTypes.h"
#include "framework/core/YException.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/editors/YSignalGeneratorEditor.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YSplitter.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
TEST(YEditorXmlTypes, InstallingTheEditorsBringsTheWidgetsToo)
{
    // Installing twice checks that a repeated registration does no harm. No widget is registered
    // separately here, yet the button below must be found.
    YEditorXmlTypes::Install();
    YEditorXmlTypes::Install();
    YTestWindow window;
    YXmlItem element{YString("w")};
    YXmlItem* vertical = element.AddSubItem("vertical");
    vertical->AddSubItem("GraphEditor")->SetAttribute("id", "graph");
    vertical->AddSubItem("button")->SetAttribute("id", "ok");
    window.LoadProperties(element);
    // The vertical element becomes a layout rather than an item, so the window has two items and
    // its first layout holds the same two.
    ASSERT_EQ(window.GetItemCount(), 2);
    EXPECT_EQ(typeid(*window.GetItem(0)), typeid(YGraphEditor));
    EXPECT_EQ(Text(window.GetItem(0)->GetID()), "graph");
    EXPECT_EQ(typeid(*window.GetItem(1)), typeid(YButton));
    EXPECT_EQ(window.GetLayouts().at(0)->GetControlCount(), 2);
}

// A hostile description cannot make one control's picture gigabytes large
// nor its grid billions of cells.
TEST(YEditorXmlTypes, DescribedSizesAndGridsAreBounded)
{
    YEditorXmlTypes::Install();
    YTestWindow window;
    window.SetSizeX(320);
    window.SetSizeY(240);
    YXmlItem element{YString("w")};
    YXmlItem* graph = element.AddSubItem("GraphEditor");
    graph->SetAttribute("sizex", "40000");
    graph->SetAttribute("sizey", "40000");
    // This is below the smallest 32-bit value, -2147483648, so a plain conversion could wrap. The
    // expected result is the negative bound.
    graph->SetAttribute("posx", "-3000000000");
    graph->SetAttribute("minclientsizex", "99999999");
    YXmlItem* splitter = element.AddSubItem("splitter");
    splitter->SetAttribute("columns", "2000000000");
    splitter->SetAttribute("rows", "2000000000");
    window.LoadProperties(element);
    ASSERT_EQ(window.GetItemCount(), 2);
    YControl& editor = *window.GetItem(0);
    EXPECT_EQ(editor.GetSizeX(), YControl::MaximalDescribedExtent);
    EXPECT_EQ(editor.GetSizeY(), YControl::MaximalDescribedExtent);
    EXPECT_EQ(editor.GetPosX(), -YControl::MaximalDescribedExtent);
    // Placing works out the current sizes, where the huge minimal client width could push the
    // editor past the bound that its own size already keeps.
    window.PlaceTree();
    EXPECT_LE(editor.GetCurrentWidth(), YControl::MaximalDescribedExtent);
    EXPECT_LE(editor.GetCurrentHeight(), YControl::MaximalDescribedExtent);
    auto* grid = dynamic_cast<YSplitter*>(window.GetItem(1));
    ASSERT_NE(grid, nullptr);
    // The product is formed in 64 bits: 2000000000 times 2000000000 is 4e18, which fits there but
    // would overflow a 32-bit int.
    EXPECT_LE(int64_t(grid->GetColumns()) * grid->GetRows(), YSplitter::MaximalGridCells);
}

TEST(YEditorXmlTypes, ASignalGeneratorEditorIsBuiltByNameOverAGeneratorOfItsOwn)
{
    YEditorXmlTypes::Install();
    // A null type leaves the attribute out and expects the default shape. Otherwise the expected
    // shape is the index of the name in the table, tried at both ends.
    struct Case
    {
        const char* type;
        double shape;
    } cases[] = {
        {nullptr, YSignalGeneratorDefaultShape},
        {YSignalGeneratorShapeNames[0], 0},
        {YSignalGeneratorShapeNames[YSignalGeneratorShapeCount - 1], YSignalGeneratorShapeCount - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type != nullptr ? c.type : "no type");
        YTestWindow window;
        YXmlItem element{YString("w")};
        YXmlItem* editor = element.AddSubItem("vertical")->AddSubItem("SignalGeneratorEditor");
        editor->SetAttribute("id", "lfo");
        if (c.type != nullptr)
            editor->SetAttribute("type", c.type);
        window.LoadProperties(element);
        ASSERT_EQ(window.GetItemCount(), 1);
        auto* built = dynamic_cast<YSignalGeneratorEditor*>(window.GetItem(0));
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(Text(built->GetID()), "lfo");
        EXPECT_DOUBLE_EQ(built->Generator().shape, c.shape);
        EXPECT_EQ(window.GetLayouts().at(0)->GetControlCount(), 1);
    }
    // An unknown waveform name is the editor's error.
    YTestWindow window;
    YXmlItem element{YString("w")};
    element.AddSubItem("vertical")->AddSubItem("signalgeneratoreditor")->SetAttribute("type", "nosuchwave");
    EXPECT_THROW(window.LoadProperties(element), YException);
}
} // namespace
