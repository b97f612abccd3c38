#pragma once

#include "framework/core/YString.h"
#include "framework/io/YXmlItem.h"

class YPathMacros;

// The start-menu tree of an install definition: "shortcutdirectory"
// elements (folders, nested) holding "shortcut" elements (links to a file
// or web address, or to the installed setup program with the preset word
// "update" or "uninstall" as its argument); "desktop" puts a link on the
// desktop instead.
namespace YShortcuts {

struct Context
{
    const YPathMacros* macros = nullptr;
    // The main installation folder: where the installed setup program lies.
    YString mainPath;
    // Desktop links go to all users' desktop when set, else the user's.
    bool allUsers = true;
};

// Throws unless every "shortcut" and "shortcutdirectory" name below the
// element stays inside the folder (YIsInsideFolder).
void CheckNames(const YString& folder, YXmlItem& element);
// Creates the links and sub-folders of one element under the folder. A link
// that cannot be made, or whose name would leave the folder, is left out; a
// folder that cannot be created or whose name would leave it throws.
void Create(const YString& folder, YXmlItem& element, const Context& context);
// The reverse walk; every failure is ignored, emptied folders are removed,
// names that would leave the folder are passed over.
void Remove(const YString& folder, YXmlItem& element, bool allUsers);

} // namespace YShortcuts
