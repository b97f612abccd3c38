/*
 * Supplies the shared steps behind folder and file buttons: building the button row, cleaning a
 * typed name, and creating or renaming on disk. ButtonRow yields the layout that AddButton then
 * fills. TrimName does not judge the name it returns, so CreateInFolder and RenameInFolder each
 * test it themselves and throw a YException before touching the disk. Run inside the header's
 * Attempt, such a refusal becomes a message over the owner and a false result.
 */
#include "framework/dialogs/YFileOperations.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YWidgetSupport.h"

namespace
{
// A button's content height; a framed button's whole height (20 and the
// 3 px frames of the default skin at 100 %), both style units, so that the
// row is twice as tall at 200 % although the skin's frames stay.
constexpr int32_t ButtonHeight = 20;
constexpr int32_t FramedButtonHeight = 26;
} // namespace

YButton* YFileOperations::AddButton(YControl& parent, YLayout& row, const char* identifier, const char* caption,
                                    bool flat)
{
    auto* button = new YButton(&parent, identifier, YTranslate(YString(caption)));
    button->SetFlag(YControl::FlagTabStop, false);
    button->SetControlType(flat ? YControlTypeNoBackground : YControlTypeButton);
    // The flat button keeps its own minimal width and fixes only the client height; the framed one
    // is fixed by its outer height, since 26 already counts 3 above and 3 below the 20 of content.
    if (flat)
        button->SetMinimalClientSize(button->GetMinimalClientWidth(), ButtonHeight);
    else
        button->SetMinimalOuterSize(0, FramedButtonHeight);
    row.AddControl(button);
    return button;
}

YLayout& YFileOperations::ButtonRow(YControl& parent, YLayout* layout)
{
    if (layout != nullptr)
        return *layout;
    return *new YLayoutBottom(&parent);
}

YString YFileOperations::TrimName(const YString& typed)
{
    YString name = typed;
    YString::Trim(name);
    return name;
}

// Tests for containment rather than for a single element as RenameInFolder does, because a name
// with several levels is allowed here.
void YFileOperations::CreateInFolder(const YString& folder, const YString& name)
{
    // The refusal names the path as typed, not as joining would fold it.
    if (!YIsContainedRelativePath(name))
        throw YException(YString(),
                         YFormat(YTranslate(YString("Could not create path \"{0}\".")))
                             .ArgString(folder + YString("/") + name)
                             .GetString(),
                         YException::General);
    YCreatePath(YJoinPath(folder, name));
}

void YFileOperations::RenameInFolder(const YString& oldPath, const YString& name)
{
    // Joined before the check because the refusal message quotes it too; nothing is renamed until
    // the name has passed.
    const YString newPath = YJoinPath(YExtractDirectory(oldPath), name);
    if (!YIsSinglePathElement(name))
        throw YException(YString(),
                         YFormat(YTranslate(YString("Could not rename file \"{0}\" to \"{1}\".")))
                             .ArgString(oldPath)
                             .ArgString(newPath)
                             .GetString(),
                         YException::General);
    YRenameFile(oldPath, newPath);
}

YContent YFileOperations::RowContent(YContent content)
{
    YContentData& data = content.Private();
    data.textFormat = 16 | 8;
    data.alignment = static_cast<uint8_t>(YControl::AlignLeftCenter);
    data.SetBorders(0, 0);
    return content;
}
