#include "framework/editors/YEditorXmlTypes.h"

#include "framework/controls/YControl.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/widgets/YWidgetXmlTypes.h"

void YEditorXmlTypes::Install()
{
    YWidgetXmlTypes::Install();
    YControl::YXmlLoader::AddRegistration(&YEditorXmlTypes::Register);
}

void YEditorXmlTypes::Register()
{
    YControl::YXmlLoader::Register(new YControl::YXmlLoader::Control(
        YString("grapheditor"), [](YControl* parent) -> YControl* { return new YGraphEditor(parent, YString()); }));
}
