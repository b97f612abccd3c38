#include "framework/controls/YLayout.h"
#include "framework/editors/YEditorXmlTypes.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YButton.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
TEST(YEditorXmlTypes, InstallingTheEditorsBringsTheWidgetsToo)
{
    YEditorXmlTypes::Install();
    YEditorXmlTypes::Install();
    YTestWindow window;
    YXmlItem element{YString("w")};
    YXmlItem* vertical = element.AddSubItem("vertical");
    vertical->AddSubItem("GraphEditor")->SetAttribute("id", "graph");
    vertical->AddSubItem("button")->SetAttribute("id", "ok");
    window.LoadProperties(element);
    ASSERT_EQ(window.GetItemCount(), 2);
    EXPECT_EQ(typeid(*window.GetItem(0)), typeid(YGraphEditor));
    EXPECT_EQ(Text(window.GetItem(0)->GetID()), "graph");
    EXPECT_EQ(typeid(*window.GetItem(1)), typeid(YButton));
    EXPECT_EQ(window.GetLayouts().at(0)->GetControlCount(), 2);
}
} // namespace
