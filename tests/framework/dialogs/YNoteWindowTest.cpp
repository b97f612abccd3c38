/*
 * Checks two dialogs built around one large client control: a note form with a mail field and a
 * text field, and a viewer for a document. Captions, control names, the client control and the
 * default button are read from windows that are never shown. A modal run then types into the note
 * form and leaves it by key, to see which result comes back and what stays in the fields.
 */
#include "framework/dialogs/YNoteWindow.h"
#include "framework/dialogs/YViewerWindow.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YMultiLineEdit.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YViewer.h"
#include "tests/framework/dialogs/YDialogTestSupport.h"

namespace
{
class NoteWindowTest : public DialogTest
{
};

TEST_F(NoteWindowTest, BuildsFieldsCaptionAndOptionalInformation)
{
    struct Case
    {
        const char* caption;
        // Decides whether the form gets an extra row on top; empty content means no information
        // control at all, so GetInformation returns null.
        YContent information;
        const char* shownCaption;
        bool hasInformation;
    } cases[] = {
        {"", YContent(), "Enter your note", false},
        {"Report a problem", YContent(YString("We read every note.")), "Report a problem", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shownCaption);
        YNoteWindow window(&owner, "note", k.caption, k.information);
        EXPECT_EQ(Text(window.GetCaption()), k.shownCaption);
        EXPECT_EQ(window.GetInformation() != nullptr, k.hasInformation);
        // Without information: the grid, the buttons' row; with it also the top row.
        EXPECT_EQ(window.GetLayouts().size(), k.hasInformation ? 3u : 2u);
        EXPECT_EQ(Text(window.GetMail().GetID()), "email");
        EXPECT_EQ(Text(window.GetNote().GetID()), "text");
        EXPECT_EQ(window.GetClientControl(), &window.GetNote());
        // The text of a note must not be stored with the window's state and come back the next
        // time.
        EXPECT_FALSE(window.GetNote().GetFlag(YControl::FlagEnableSaveState));
        EXPECT_EQ(window.GetNote().GetMinimalClientWidth(), 300);
        ASSERT_NE(window.GetDefaultButton(), nullptr);
        EXPECT_EQ(Text(window.GetDefaultButton()->GetID()), "okbutton");
        EXPECT_EQ(window.GetDefaultButton()->modalValue, YButton::ModalOk);
    }
}

TEST_F(NoteWindowTest, ViewerWindowSharesTheDocumentAndHasOnlyOk)
{
    YContent document(YString("Help text"));
    YViewerWindow window(&owner, "help", document, "");
    EXPECT_EQ(Text(window.GetCaption()), "Information");
    EXPECT_EQ(Text(window.GetViewer().GetID()), "viewer");
    EXPECT_EQ(window.GetClientControl(), &window.GetViewer());
    ASSERT_NE(window.GetDefaultButton(), nullptr);
    EXPECT_EQ(Text(window.GetDefaultButton()->GetID()), "okbutton");
    // A caption given by the caller replaces the default "Information"; "About" has 5 characters.
    EXPECT_EQ(YViewerWindow(&owner, "help", document, "About").GetCaption().Length(), 5);
}

#ifndef _WIN32
TEST_F(NoteWindowTest, ConfirmedRunKeepsTheTypedFieldsCancelGivesTwo)
{
    struct Case
    {
        uint32_t key;
        int32_t result;
    } cases[] = {{Enter, 1}, {Escape, 2}};
    for (const Case& k : cases) {
        // Built anew for each key, so the mail field starts empty and the comparison below sees
        // just this round's typing.
        YNoteWindow window(&owner, "note", "", YContent());
        // Typed characters go to the focused control, so the mail field needs the focus before the
        // modal run starts.
        window.GetMail().SetFocus();
        WhileModal({[&](YWindowClient* dialog) {
            Type(dialog, u"me@example.org");
            Key(dialog, k.key);
        }});
        EXPECT_EQ(window.ShowModal(), k.result);
        // Holds after Escape as well: cancelling changes the result to 2 but does not clear what
        // was typed. A caller must therefore look at the result before using the fields.
        EXPECT_EQ(Text(window.GetMail().GetText()), "me@example.org");
    }
}
#endif
} // namespace
