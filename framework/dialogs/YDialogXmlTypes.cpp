/*
 * Lets window descriptions create the folder tree, the file list and the file selector. Install
 * hands Register to the control loader as a callback, and Register pairs each element name with a
 * function that builds the control under the given parent.
 */
#include "framework/dialogs/YDialogXmlTypes.h"

#include "framework/controls/YControl.h"
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/dialogs/YFileListBox.h"
#include "framework/dialogs/YFileSelector.h"
#include "framework/widgets/YWidgetXmlTypes.h"

void YDialogXmlTypes::Install()
{
    // The standard widgets' names are added as well, so one call covers both sets.
    YWidgetXmlTypes::Install();
    YControl::YXmlLoader::AddRegistration(&YDialogXmlTypes::Register);
}

void YDialogXmlTypes::Register()
{
    using Loader = YControl::YXmlLoader;
    // The drives, folders only, with the folders' icons and settings.
    Loader::Register(new Loader::Control(YString("directorytree"), [](YControl* parent) -> YControl* {
        return new YDirectoryTreeControl(parent, YString(), YString(), false, true);
    }));
    Loader::Register(new Loader::Control(YString("filelistbox"), [](YControl* parent) -> YControl* {
        return new YFileListBox(parent, YString(), false, true);
    }));
    Loader::Register(new Loader::Control(YString("fileselector"), [](YControl* parent) -> YControl* {
        return new YFileSelector(parent, YString(), YString(), nullptr, YFileSelector::DefaultFlags);
    }));
}
