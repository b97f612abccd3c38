#pragma once

#include "framework/core/YException.h"
#include "framework/core/YString.h"
#include "framework/dialogs/YFileBrowserPrompts.h"

class YButton;
class YContent;
class YControl;
class YLayout;

// Pieces shared by the operation buttons of the directory tree and the file
// list.
namespace YFileOperations
{
// A button left out of the tab order, drawn as "button" or, flat, as
// "nobackground"; its caption translated.
YButton* AddButton(YControl& parent, YLayout& row, const char* identifier, const char* caption, bool flat);
// The layout to put a button row into: the given one, or a new bottom row.
YLayout& ButtonRow(YControl& parent, YLayout* layout);
// A row's content as the list and tree rows place it: one line, left and
// centred, no borders of its own (the row's padding stands for them).
YContent RowContent(YContent content);
// The typed name without leading and trailing blanks and control characters.
YString TrimName(const YString& typed);
// Creates a folder inside the given one, with the missing levels of a name
// such as "Keys/Rhodes"; a name that would leave the folder ("../x", "/x",
// "a/./b") is refused with the create error.
void CreateInFolder(const YString& folder, const YString& name);
// Renames an entry within its folder; a name that is not a single path
// element would move it elsewhere and is refused with the rename error, as
// the file system's refusals are.
void RenameInFolder(const YString& oldPath, const YString& name);
// Runs a file system step; its failure is shown over the owner with the
// step's own message and answers false.
template <class Step>
bool Attempt(YControl* owner, Step&& step)
{
    try
    {
        step();
        return true;
    }
    catch (const YException& e)
    {
        YFileBrowserPrompts::Get().ShowError(e.Message(), owner);
        return false;
    }
}
} // namespace YFileOperations
