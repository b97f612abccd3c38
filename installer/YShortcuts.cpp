/*
 * Turns a tree of shortcut and folder elements into link files on disk and takes them away again.
 * CheckNames, Create and Remove recurse over the same tree and join each folder element's name
 * onto the path handed down, so the path grows with the depth. Create makes a folder before
 * descending into it, while Remove clears a folder before trying to delete it. CheckNames creates
 * nothing and throws at the first name that leaves its folder, so it can run before Create has
 * changed the disk.
 */
#include "installer/YShortcuts.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "installer/YFileLink.h"
#include "installer/YInstallDefinition.h"
#include "installer/YPathContainment.h"
#include "installer/YPathMacros.h"

namespace YShortcuts {

namespace {

YString DesktopFolder(bool allUsers)
{
    return YGetSystemPath(allUsers ? YCommonDesktop : YUserDesktop);
}

YString SetupProgramPath(const YString& mainPath)
{
    return YJoinPath(mainPath, YString(YInstallDefinition::SetupProgramTitle) + YString(YInstallDefinition::ProgramExtension));
}

void CreateShortcut(const YString& folder, YXmlItem& shortcut, const Context& context)
{
    YString target;
    YString arguments;
    if (shortcut.HasAttribute("preset")) {
        const YString preset = shortcut.GetCachedAttribute();
        // Only these two words give a target. Another preset leaves it empty, and the emptiness
        // test further down then drops the link.
        if (YString::SameIgnoringAccentsAndCase(preset, "uninstall") ||
            YString::SameIgnoringAccentsAndCase(preset, "update")) {
            target = SetupProgramPath(context.mainPath);
            arguments = preset;
        }
    } else {
        target = shortcut.GetRequiredAttribute("destination");
        if (context.macros != nullptr)
            target = context.macros->Expand(target);
        arguments = shortcut.GetAttribute("arguments");
    }
    // A web address has no file to look for, so "://" exempts it from the existence test. Other
    // targets must already be on disk, so the files have to be installed before Create runs.
    const bool webAddress = YString::FindNoCase(target, "://") >= 0;
    if (target.IsEmpty() || (!webAddress && !YFileExists(target)))
        return;
    const YString name = shortcut.GetRequiredAttribute("name");
    if (!YIsInsideFolder(name))
        return;
    const YString description = shortcut.GetText();
    try {
        // The name is joined to the desktop folder in the same way, so the containment test above
        // covers both places.
        const YString linkFolder = YInstallDefinition::Flag(shortcut, "desktop", false) ? DesktopFolder(context.allUsers)
                                                                                        : folder;
        YCreateFileLink(YJoinPath(linkFolder, name), target, arguments, description);
    } catch (const YException&) {
        // A link that cannot be made is left out.
    } catch (...) {
        YReportSystemException("Links");
    }
}

} // namespace

void CheckNames(const YString& folder, YXmlItem& element)
{
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i) {
        YXmlItem& child = *element.GetSubItem(i);
        const bool isFolder = child.IsNamed("shortcutdirectory");
        if (!isFolder && !child.IsNamed("shortcut"))
            continue;
        const YString path = YJoinInside(folder, child.GetRequiredAttribute("name"));
        if (isFolder)
            CheckNames(path, child);
    }
}

void Create(const YString& folder, YXmlItem& element, const Context& context)
{
    // Links of this level come first, then the sub-folders, each of which repeats both passes for
    // its own children.
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i)
        if (element.GetSubItem(i)->IsNamed("shortcut"))
            CreateShortcut(folder, *element.GetSubItem(i), context);
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i) {
        YXmlItem& child = *element.GetSubItem(i);
        if (!child.IsNamed("shortcutdirectory"))
            continue;
        const YString subFolder = YJoinInside(folder, child.GetRequiredAttribute("name"));
        YCreatePath(subFolder);
        Create(subFolder, child, context);
    }
}

void Remove(const YString& folder, YXmlItem& element, bool allUsers)
{
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i) {
        YXmlItem& shortcut = *element.GetSubItem(i);
        if (!shortcut.IsNamed("shortcut"))
            continue;
        // The try block encloses a single link, so one that fails does not keep the others from
        // being removed.
        try {
            const YString name = shortcut.GetRequiredAttribute("name");
            if (!YIsInsideFolder(name))
                continue;
            // This choice has to mirror the one in CreateShortcut. With a different allUsers value
            // than at creation, desktop links would be looked for on the wrong desktop.
            const YString linkFolder = YInstallDefinition::Flag(shortcut, "desktop", false) ? DesktopFolder(allUsers)
                                                                                            : folder;
            YDeleteFileLink(YJoinPath(linkFolder, name));
        } catch (const YException&) {
        }
    }
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i) {
        YXmlItem& child = *element.GetSubItem(i);
        if (!child.IsNamed("shortcutdirectory"))
            continue;
        const YString name = child.GetRequiredAttribute("name");
        if (!YIsInsideFolder(name))
            continue;
        const YString subFolder = YJoinPath(folder, name);
        // The contents go first, so that the folder can be empty when its own removal is tried.
        Remove(subFolder, child, allUsers);
        try {
            YRemoveDirectory(subFolder);
        } catch (const YException&) {
        }
    }
}

} // namespace YShortcuts
