/*
 * Makes the standard widgets available to window descriptions by name. A table pairs an element
 * name with a function that builds the widget under a given parent. Install hands Register to the
 * control loader, and Register, when called, turns the table rows into loader entries. No widget
 * is built in either step; that happens when a construct function is called with a parent.
 */
#include "framework/widgets/YWidgetXmlTypes.h"

#include "framework/controls/YControl.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YColorEditor.h"
#include "framework/widgets/YColorSelectButton.h"
#include "framework/widgets/YComboEdit.h"
#include "framework/widgets/YContent.h"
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
#include "framework/widgets/YZoomer.h"

namespace
{
using Construct = YControl::YXmlLoader::Control::Construct;

// The widgets start with an empty identifier and neutral arguments, since a construct function
// receives nothing but the parent. The real settings have to come from the element afterwards: the
// zoomer made here, for instance, has no scroll bar until its LoadProperties runs. The names are
// what descriptions refer to, so renaming one breaks the descriptions that use it.
const struct
{
    const char* name;
    Construct construct;
} Widgets[] = {
    {"static", [](YControl* p) -> YControl* { return new YStatic(p, YString(), YContent()); }},
    {"multilinestatic", [](YControl* p) -> YControl* { return new YStaticMultiLine(p, YString(), YString()); }},
    {"button", [](YControl* p) -> YControl* { return new YButton(p, YString(), YString()); }},
    {"repeaterbutton", [](YControl* p) -> YControl* { return new YRepeaterButton(p, YString(), YString()); }},
    {"checkbox", [](YControl* p) -> YControl* { return new YCheckBox(p, YString(), YString()); }},
    {"comboedit", [](YControl* p) -> YControl* { return new YComboEdit(p, YString()); }},
    {"edit", [](YControl* p) -> YControl* { return new YEdit(p, YString()); }},
    {"multilineedit", [](YControl* p) -> YControl* { return new YMultiLineEdit(p, YString()); }},
    {"tabset", [](YControl* p) -> YControl* { return new YTabSet(p, YString(), false); }},
    {"listbox", [](YControl* p) -> YControl* { return new YListBox(p, YString()); }},
    {"treecontrol", [](YControl* p) -> YControl* { return new YTreeControl(p, YString()); }},
    {"menubar", [](YControl* p) -> YControl* { return new YMenuBar(p, YString()); }},
    {"progressbar", [](YControl* p) -> YControl* { return new YProgressBar(p, YString(), 0, 100); }},
    {"scrollbar",
     [](YControl* p) -> YControl* { return new YScrollBar(p, YString(), YScrollBar::Vertical, 0, 100, 0, 10, 1); }},
    {"tracker", [](YControl* p) -> YControl* { return new YTracker(p, YString(), nullptr, false); }},
    {"rotator", [](YControl* p) -> YControl* { return new YRotator(p, YString(), nullptr, false); }},
    {"zoomer", [](YControl* p) -> YControl* { return new YZoomer(p, YString()); }},
    {"splitter", [](YControl* p) -> YControl* { return new YSplitter(p, YString(), false); }},
    {"switcher", [](YControl* p) -> YControl* { return new YSwitcher(p, YString(), nullptr, false); }},
    {"coloreditor", [](YControl* p) -> YControl* { return new YColorEditor(p, YString()); }},
    {"colorselectbutton", [](YControl* p) -> YControl* { return new YColorSelectButton(p, YString()); }},
    {"vector2deditor", [](YControl* p) -> YControl* { return new YVector2DEditor(p, YString()); }},
};
} // namespace

// Passes on the address of Register and creates no entries itself. Register is private, so this is
// the way in for other code.
void YWidgetXmlTypes::Install()
{
    YControl::YXmlLoader::AddRegistration(&YWidgetXmlTypes::Register);
}

// Makes one loader entry per table row, so a new widget needs a row and its header but no change
// here. The entries are allocated with new and no pointer to them is kept, so this class cannot
// remove or free them later.
void YWidgetXmlTypes::Register()
{
    for (const auto& widget : Widgets)
        YControl::YXmlLoader::Register(new YControl::YXmlLoader::Control(YString(widget.name), widget.construct));
}
