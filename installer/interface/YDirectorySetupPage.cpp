/*
 * Builds one row for each "directory" element of the definition and lets the user edit or browse
 * for its path. The rows are made once, in the constructor; ShouldSkip then fills the fields from
 * the defaults and shows only the rows whose macro occurs in the destination of an enabled "files"
 * or "copy" element. LeaveForward writes the fields back into the definition as "path" attributes.
 * The rows hold plain pointers into the definition's tree, so those elements must stay in place as
 * long as the page lives.
 */
#include "installer/interface/YDirectorySetupPage.h"

#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YEdit.h"
#include "installer/YInstallDefinition.h"
#include "installer/interface/YSetupWindow.h"

namespace {

// In style units.
constexpr int32_t FieldHeight = 20;
constexpr int32_t BrowseWidth = 72;

bool Enabled(YXmlItem& element)
{
    return YInstallDefinition::Integer(element, "enabled", 0) != 0;
}

} // namespace

YDirectorySetupPage::YDirectorySetupPage(YSetupWindow& window, const YString& identifier)
    : YSetupPage(window, identifier)
{
    auto* header = new YStaticHeader(this, YString("header"),
                                     HeaderMarkup("Specify installation directories, then click Next."));
    (new YLayoutTop(this))->AppendControl(header);
    auto* column = new YLayoutVertical(this);
    YXmlItem& root = window.GetRoot();
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i) {
        YXmlItem& directory = *root.GetSubItem(i);
        // An element with "windows" set to 0 gets no row at all, so this page neither applies its
        // defaults nor stores a "path" for it.
        if (!directory.IsNamed("directory") || YInstallDefinition::Integer(directory, "windows", 1) == 0)
            continue;
        const YString id = directory.GetRequiredAttribute("id");
        Row row;
        row.directory = &directory;
        row.container = new YContainer(this, id);
        row.container->SetLayoutBorder(0, 4);
        row.container->SetLayoutRatio(DefaultLayoutRatio, 0);
        auto* label = new YStatic(row.container, id + YString("label"), YContent(directory.GetRequiredAttribute("name")));
        (new YLayoutTop(row.container))->AppendControl(label);
        auto* info = new YStaticMultiLine(row.container, id + YString("info"), YString());
        YContent infoContent(info->GetContentRef());
        // The description is parsed as STML, so markup in the definition takes effect; the tag put
        // in front sets it in italics.
        infoContent.Private().SetSTMLText(YString("<i>") + directory.GetText());
        info->SetContent(infoContent);
        (new YLayoutBottom(row.container))->AppendControl(info);
        // The path field and "Browse" side by side; the field takes the width.
        auto* line = new YLayoutHorizontal(row.container);
        row.edit = new YEdit(row.container, id);
        row.edit->SetLayoutRatio(DefaultLayoutRatio, 0);
        row.edit->SetMinimalClientSize(0, FieldHeight);
        line->AppendControl(row.edit);
        row.browse = new YButton(row.container, id + YString("browse"), YTranslate("Browse"));
        // The button carries no modal result; a click is meant for OnBrowse alone.
        row.browse->modalValue = YButton::ModalNone;
        row.browse->SetLayoutRatio(0, 0);
        row.browse->SetMinimalClientSize(BrowseWidth, FieldHeight);
        row.browse->SetLayoutBorder(4, 0);
        row.browse->OnButtonClick.Connect(this, &YDirectorySetupPage::OnBrowse);
        line->AppendControl(row.browse);
        // The result is unused: the call demands the attribute while the page is being built,
        // rather than first when ApplyDefaults reads it.
        directory.GetRequiredAttribute("default");
        column->AppendControl(row.container);
        mRows.push_back(row);
    }
}

// With the old path C:\Apps\Tool, choosing D:\Programs gives D:\Programs\Tool, while choosing
// D:\tool gives D:\tool unchanged, as the comparison ignores ASCII case. An old path without a
// last component leaves the chosen folder as it is.
YString YDirectorySetupPage::BrowsedPath(const YString& oldPath, const YString& chosen)
{
    const YString last = YInstallDefinition::LastComponent(oldPath);
    if (!last.IsEmpty() && !YString::SameNonEmptyIgnoringASCIICase(YInstallDefinition::LastComponent(chosen), last))
        return YJoinPath(chosen, last);
    return chosen;
}

// Picks each path in four passes: the "default" attribute if that folder exists, the first
// existing "default" sub-item, the attribute again if its parent exists, then the first sub-item
// whose parent exists. If all fail, the attribute's path stays. For example, with D:\Tool on a
// system without drive D and the sub-item C:\Apps\Tool, where only C:\Apps exists, the last pass
// takes the sub-item.
void YDirectorySetupPage::ApplyDefaults()
{
    YSetupWindow& window = GetWindow();
    window.CreatePathMacros();
    // Macros are expanded first, because a default may begin with one and has no root of its own
    // until it is replaced.
    auto absolute = [&window](const YString& text) { return YMakeAbsolutePath(window.ExpandPathMacros(text)); };
    for (Row& row : mRows) {
        YXmlItem& directory = *row.directory;
        const YString candidate = absolute(directory.GetRequiredAttribute("default"));
        std::vector<YString> alternatives;
        for (int32_t i = 0; i < directory.GetSubItemCount(); ++i)
            if (directory.GetSubItem(i)->IsNamed("default"))
                alternatives.push_back(absolute(directory.GetSubItem(i)->GetText()));
        auto exists = [](const YString& path) { return YDirectoryExists(path); };
        auto parentExists = [](const YString& path) {
            const YString parent = YInstallDefinition::FolderOf(path);
            return !parent.IsEmpty() && YDirectoryExists(parent);
        };
        YString path = candidate;
        bool found = exists(candidate);
        for (size_t i = 0; !found && i < alternatives.size(); ++i)
            if (exists(alternatives[i])) {
                path = alternatives[i];
                found = true;
            }
        // The path already holds the candidate; setting the flag only keeps the last pass from
        // replacing it.
        if (!found && parentExists(candidate))
            found = true;
        for (size_t i = 0; !found && i < alternatives.size(); ++i)
            if (parentExists(alternatives[i])) {
                path = alternatives[i];
                found = true;
            }
        row.edit->SetText(path);
    }
}

// Looks for the id in braces, ignoring case: "app" is found in "{app}\bin" but not in "{apps}". An
// enabled "copy" counts whatever the state of its "files" parent. The destination is read only
// after the enabled test, so a disabled element may lack it.
bool YDirectorySetupPage::IsUsed(const YString& id)
{
    const YString macro = YString("{") + id + YString("}");
    YXmlItem& root = GetWindow().GetRoot();
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i) {
        YXmlItem& files = *root.GetSubItem(i);
        if (!files.IsNamed("files"))
            continue;
        if (Enabled(files) && YString::FindNoCase(files.GetRequiredAttribute("destination"), macro) >= 0)
            return true;
        for (int32_t k = 0; k < files.GetSubItemCount(); ++k) {
            YXmlItem& copy = *files.GetSubItem(k);
            if (copy.IsNamed("copy") && Enabled(copy) &&
                YString::FindNoCase(copy.GetRequiredAttribute("destination"), macro) >= 0)
                return true;
        }
    }
    return false;
}

void YDirectorySetupPage::UpdateRows()
{
    for (Row& row : mRows)
        row.container->SetVisible(IsUsed(row.directory->GetRequiredAttribute("id")));
}

// The visibility is worked out anew at each call, since it depends on "enabled" flags that may
// have changed in between. The fields hold their defaults even when the page is passed over.
bool YDirectorySetupPage::ShouldSkip(Direction)
{
    ApplyDefaults();
    UpdateRows();
    for (const Row& row : mRows)
        if (row.container->IsVisible())
            return false;
    return true;
}

// Hidden rows are stored as well, with the defaults they were given. Whether a folder exists is
// not checked here, and the page can always be left.
bool YDirectorySetupPage::LeaveForward()
{
    for (Row& row : mRows)
        row.directory->SetAttribute("path", YMakeAbsolutePath(row.edit->GetText()));
    return true;
}

// One handler serves the buttons of all rows, so the sender tells which row is meant. The old path
// is made absolute before it serves as the chooser's start and as the source of the kept last
// component. Without a choice the field stays as it was.
void YDirectorySetupPage::OnBrowse(const YOnClickParams& params)
{
    for (Row& row : mRows) {
        if (params.sender != row.browse)
            continue;
        const YString old = YMakeAbsolutePath(row.edit->GetText());
        YString chosen;
        if (GetWindow().GetServices().chooseFolder(GetWindow(), old, chosen))
            row.edit->SetText(BrowsedPath(old, chosen));
    }
}
