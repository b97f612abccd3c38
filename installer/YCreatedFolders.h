#pragma once

#include "framework/core/YString.h"
#include "framework/io/YXmlItem.h"

#include <vector>

// The folders an installation created, recorded in its state document as
// "createdfolder" elements (attribute "path"), so that the uninstaller
// removes them once they are empty.
namespace YCreatedFolders {

// Creates the folder with every missing level and appends the levels it
// created, outermost first.
void Create(const YString& path, std::vector<YString>& created);
// Adds the folders to the state root; one already recorded is not added again.
void Record(YXmlItem& root, const std::vector<YString>& created);
// The recorded folders, in document order.
std::vector<YString> Recorded(YXmlItem& root);
// Adds the folders that the state file (an earlier installation's, when it
// exists and can be read) recorded, so that a repair keeps them.
void KeepEarlier(YXmlItem& root, const YString& stateFile);
// Removes every recorded folder that exists and is empty, innermost first;
// a folder that still holds something stays.
void RemoveEmpty(YXmlItem& root);

} // namespace YCreatedFolders
