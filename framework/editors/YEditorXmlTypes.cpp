/*
 * Makes the graph editors available to window descriptions. Install registers the widgets' names
 * first and then hands the loader a callback that adds a factory for each editor.
 */
#include "framework/editors/YEditorXmlTypes.h"

#include "framework/controls/YControl.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/editors/YSignalGeneratorEditor.h"
#include "framework/widgets/YWidgetXmlTypes.h"

void YEditorXmlTypes::Install()
{
    YWidgetXmlTypes::Install();
    YControl::YXmlLoader::AddRegistration(&YEditorXmlTypes::Register);
}

// The factories capture nothing; each call creates a new editor under the parent it is given.
void YEditorXmlTypes::Register()
{
    YControl::YXmlLoader::Register(new YControl::YXmlLoader::Control(
        YString("grapheditor"), [](YControl* parent) -> YControl* { return new YGraphEditor(parent, YString()); }));
    // A generator of its own, in the narrow arrangement.
    YControl::YXmlLoader::Register(new YControl::YXmlLoader::Control(
        YString("signalgeneratoreditor"),
        [](YControl* parent) -> YControl* { return new YSignalGeneratorEditor(parent, YString(), nullptr); }));
}
