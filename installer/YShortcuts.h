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

// Creates the links and sub-folders of one element under the folder. A link
// that cannot be made is left out; a folder that cannot be created throws.
void Create(const YString& folder, YXmlItem& element, const Context& context);
// The reverse walk; every failure is ignored, emptied folders are removed.
void Remove(const YString& folder, YXmlItem& element, bool allUsers);

} // namespace YShortcuts
