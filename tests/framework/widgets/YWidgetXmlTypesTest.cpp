// Windows built from descriptions with the standard widgets.
#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/core/YException.h"
#include "framework/io/YValueNumber.h"
#include "framework/io/YValueUnits.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YColorEditor.h"
#include "framework/widgets/YColorSelectButton.h"
#include "framework/widgets/YComboEdit.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YListBox.h"
#include "framework/widgets/YMenuBar.h"
#include "framework/widgets/YMultiLineEdit.h"
#include "framework/widgets/YProgressBar.h"
#include "framework/widgets/YRotator.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YSplitter.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTabSet.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YTreeControl.h"
#include "framework/widgets/YVector2DEditor.h"
#include "framework/widgets/YWidgetXmlTypes.h"
#include "framework/widgets/YZoomer.h"
#include "tests/framework/controls/YDescriptionTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace
{
// Adds to the widget window a way from description text to live controls: Load builds them into
// the window, then Find and As fetch them by id for checking.
class WidgetDescriptionTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        // The base set-up creates the window manager first; the widget types are installed before
        // any test loads a description.
        WidgetTest::SetUp();
        YWidgetXmlTypes::Install();
    }
    // Loads the description into the window; what it raised, or "".
    std::string Load(const std::string& xml)
    {
        // Parsing stays outside the try, so whatever it raises ends the test instead of coming
        // back as a load message.
        auto element = ParseDescription(xml);
        try {
            window.LoadProperties(*element);
        } catch (const YException& e) {
            return Text(e.Message());
        }
        return "";
    }
    // Gives null for an unknown id, so callers that dereference the result directly rely on the
    // description having loaded.
    YControl* Find(const char* id) { return ChildById(window, id); }
    template <class T>
    T& As(const char* id)
    {
        YControl* control = Find(id);
        EXPECT_NE(control, nullptr) << id;
        T* typed = dynamic_cast<T*>(control);
        // A missing control ends here too, since casting null gives null; the expectation above
        // tells the two failures apart. Throwing is needed because a reference must be returned,
        // and the test framework reports the exception as a failure.
        if (typed == nullptr)
            throw std::runtime_error(std::string(id) + " has another class");
        return *typed;
    }
};

TEST_F(WidgetDescriptionTest, EveryWidgetNameCreatesItsClass)
{
    // The three spellings of button show that element names are matched without regard to case.
    struct Case
    {
        const char* element;
        const std::type_info& type;
    } cases[] = {
        {"static", typeid(YStatic)},
        {"multilinestatic", typeid(YStaticMultiLine)},
        {"button", typeid(YButton)},
        {"Button", typeid(YButton)},
        {"BUTTON", typeid(YButton)},
        {"repeaterbutton", typeid(YRepeaterButton)},
        {"checkbox", typeid(YCheckBox)},
        {"comboedit", typeid(YComboEdit)},
        {"edit", typeid(YEdit)},
        {"multilineedit", typeid(YMultiLineEdit)},
        {"tabset", typeid(YTabSet)},
        {"listbox", typeid(YListBox)},
        {"treecontrol", typeid(YTreeControl)},
        {"menubar", typeid(YMenuBar)},
        {"progressbar", typeid(YProgressBar)},
        {"scrollbar", typeid(YScrollBar)},
        {"tracker", typeid(YTracker)},
        {"rotator", typeid(YRotator)},
        {"zoomer", typeid(YZoomer)},
        {"splitter", typeid(YSplitter)},
        {"switcher", typeid(YSwitcher)},
        {"vector2deditor", typeid(YVector2DEditor)},
        {"coloreditor", typeid(YColorEditor)},
        {"colorselectbutton", typeid(YColorSelectButton)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // A new host for each case keeps the created widget at index 0 and the count at 1.
        YTestWindow host;
        YXmlItem element{YString("w")};
        element.AddSubItem(c.element)->SetAttribute("id", "x");
        host.LoadProperties(element);
        // Has to stop the test on failure, because the item is dereferenced right after.
        ASSERT_EQ(host.GetItemCount(), 1);
        EXPECT_EQ(Text(host.GetItem(0)->GetID()), "x");
        // Compares the dynamic type exactly: a class derived from the expected one would fail
        // here, though a dynamic_cast would accept it.
        EXPECT_EQ(typeid(*host.GetItem(0)), c.type);
    }
}

TEST_F(WidgetDescriptionTest, WidgetsReadTheBaseKeysAndTheirOwn)
{
    ASSERT_EQ(Load("<w><vertical>"
                   "<button id='ok' text='Go' modalvalue='ok' enabled='0' layoutratiox='0'/>"
                   "<checkbox id='box' text='Loud' check='1' visible='0'/>"
                   "<progressbar id='bar' mmin='10' mmax='20' value='15' minclientsizex='77'/>"
                   "<scrollbar id='sb' vertical='0' mmax='50' pagesize='5' position='7' tabstop='0'/>"
                   "<edit id='name' text='Preset' maxlength='12'/>"
                   "<comboedit id='combo' text='b'><items><item text='a'/><item text='b'/></items></comboedit>"
                   "<listbox id='list' selected='1'><item text='one'/><item text='two'/></listbox>"
                   "<colorselectbutton id='colour' color='FF336699'/>"
                   "</vertical></w>"),
              "");
    auto& ok = As<YButton>("ok");
    EXPECT_EQ(Text(ok.GetText()), "Go");
    // The attribute's word is translated to the button's modal constant.
    EXPECT_EQ(ok.modalValue, YButton::ModalOk);
    EXPECT_FALSE(ok.GetFlag(YControl::FlagEnabled));
    EXPECT_EQ(ok.GetLayoutRatioX(), 0);
    auto& box = As<YCheckBox>("box");
    EXPECT_EQ(box.GetCheck(), YCheckBox::On);
    EXPECT_FALSE(box.GetFlag(YControl::FlagVisible));
    auto& bar = As<YProgressBar>("bar");
    // The bar answers the position within its range, not the raw number: (15 - 10) / (20 - 10) =
    // 0.5.
    EXPECT_DOUBLE_EQ(bar.GetValue(), 0.5);
    EXPECT_EQ(bar.GetMinimalClientWidth(), 77);
    auto& sb = As<YScrollBar>("sb");
    // There is no key for horizontal here; vertical='0' is what turns the bar.
    EXPECT_TRUE(sb.IsHorizontal());
    EXPECT_EQ(sb.GetPosition(), 7);
    EXPECT_EQ(sb.GetPageSize(), 5);
    EXPECT_FALSE(sb.GetFlag(YControl::FlagTabStop));
    EXPECT_EQ(Text(As<YEdit>("name").GetText()), "Preset");
    auto& combo = As<YComboEdit>("combo");
    ASSERT_EQ(combo.GetItems().Count(), 2);
    EXPECT_EQ(Text(combo.GetItems()[0]), "a");
    auto& list = As<YListBox>("list");
    EXPECT_EQ(list.GetItemCount(), 2);
    // The index counts from zero, so 1 selects "two".
    EXPECT_EQ(list.GetSelectedIndex(), 1);
    // Both colours go through the same text form, so the check does not depend on how that form
    // looks.
    EXPECT_EQ(Text(As<YColorSelectButton>("colour").GetColor().ToText()), Text(YColor::ParseHex(YString("FF336699")).ToText()));
    // Every one in the vertical layout, in document order.
    EXPECT_EQ(window.GetLayouts().back()->GetControlCount(), 8);
    // The button comes first in the description, so it must lead the layout's list.
    EXPECT_EQ(window.GetLayouts().back()->GetControls().front(), &ok);
}

TEST_F(WidgetDescriptionTest, ValueControlsTakeTheirValuesFromSubElements)
{
    // A null type covers two outcomes: an unregistered type loads quietly and leaves the control
    // without a value, while a missing type attribute raises the message.
    struct Case
    {
        const char* name;
        const char* xml;
        const std::type_info* value; // null: no value object
        const char* message;
    } cases[] = {
        {"percents", "<tracker id='t'><value type='percents'/></tracker>", &typeid(YValuePercents), ""},
        {"int and int32 alike", "<rotator id='t'><value type='INT32' max='9'/></rotator>", &typeid(YValueInt), ""},
        {"a type not registered", "<switcher id='t'><value type='colour'/></switcher>", nullptr, ""},
        {"no type", "<tracker id='t'><value min='1'/></tracker>", nullptr,
         "Could not find required attribute (type)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the id "t", so the control of the previous case must go or the lookup
        // could find it. Running from the last index down keeps the indexes still to visit valid
        // as items are deleted.
        for (int32_t i = window.GetItemCount() - 1; i >= 0; --i)
            delete window.GetItem(i);
        // In the last case the load raises, yet the tracker made before the failure stays in the
        // window, which is why the lookup below still succeeds.
        EXPECT_EQ(Load(std::string("<w>") + c.xml + "</w>"), c.message);
        auto& control = As<YControlValue>("t");
        if (c.value == nullptr)
            EXPECT_EQ(control.GetValue(), nullptr);
        else {
            // Guards the next line, where typeid on a dereferenced null pointer would throw.
            ASSERT_NE(control.GetValue(), nullptr);
            EXPECT_EQ(typeid(*control.GetValue()), *c.value);
        }
    }
    // A second value object, given by maxvalue, turns the tracker into one with a lower and an
    // upper value, here 2 and 6.
    ASSERT_EQ(Load("<w><tracker id='range'><value type='double' max='10' value='2'/>"
                   "<maxvalue type='double' max='10' value='6'/></tracker></w>"),
              "");
    auto& range = As<YTracker>("range");
    ASSERT_NE(range.GetMaxValue(), nullptr);
    // Asks just for some text; its wording is left open.
    EXPECT_EQ(Text(range.GetText()).empty(), false);
}

TEST_F(WidgetDescriptionTest, ADescribedDialogPlacesItsControls)
{
    ASSERT_EQ(Load("<w>"
                   "<bottom><button id='ok' text='OK' sizex='60' sizey='20' space='8'/>"
                   "<button id='cancel' text='Cancel' sizex='60' sizey='20'/></bottom>"
                   "<grid columns='2' layoutspace='2'>"
                   "<static id='l1' text='Name' sizex='50' sizey='16'/><edit id='e1' sizex='150' sizey='18'/>"
                   "<static id='l2' text='Notes' sizex='50' sizey='16'/><edit id='e2' sizex='150' sizey='18'/>"
                   "<checkbox id='wide' text='Remember' hspan='2' sizex='120' sizey='16'/>"
                   "</grid>"
                   "<listbox id='list' clientlayout='1'><item text='a'/></listbox>"
                   "</w>"),
              "");
    // Loading sets up the controls and layouts; the rectangles are read after this placing pass.
    window.PlaceTree();
    // Layouts keep document order, so index 0 is the bottom row and 1 the grid. The reference cast
    // throws if another class sits there.
    auto& grid = dynamic_cast<YLayoutGrid&>(*window.GetLayouts().at(1));
    // Two label and edit pairs fill two rows, and the checkbox spanning both columns takes a
    // third. GetCell takes the column before the row, so (0, 2) is the start of that third row.
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetCell(0, 2), Find("wide"));
    EXPECT_EQ(window.GetClientControl(), Find("list"));
    const YRect ok = RectOf(*Find("ok")), cancel = RectOf(*Find("cancel"));
    const YRect l1 = RectOf(*Find("l1")), e1 = RectOf(*Find("e1")), l2 = RectOf(*Find("l2"));
    const YRect list = RectOf(*Find("list"));
    // Buttons on one row at the bottom, the extra space between them.
    EXPECT_EQ(ok.top, cancel.top);
    // Right edges are inclusive, hence the - 1: a right of 67 and a left of 76 leave 8 free
    // pixels, the space asked for on the first button.
    EXPECT_GE(cancel.left - ok.right - 1, 8);
    EXPECT_GT(ok.top, list.bottom);
    // Labels in the first column, edits in the second, rows downwards.
    EXPECT_EQ(l1.left, l2.left);
    // With inclusive edges, strictly greater means that the two columns share no pixel.
    EXPECT_GT(e1.left, l1.right);
    EXPECT_GT(l2.top, l1.top);
    // The client control fills what the grid and the buttons leave.
    EXPECT_GT(list.top, RectOf(*Find("wide")).bottom);
    // A loose lower bound: of the window's height of 200, the described rows and buttons ask for
    // 18 + 18 + 16 + 20 = 72 before spacing.
    EXPECT_GT(list.bottom - list.top, 20);
}
} // namespace
