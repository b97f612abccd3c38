// The progress window's Cancel asks the stock question before it cancels.
#include "framework/core/YException.h"
#include "framework/dialogs/YDialogWindow.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YControlValue.h"
#include "framework/widgets/YProgressWindow.h"
#include "tests/framework/dialogs/YDialogTestSupport.h"

#include <string>

#ifndef _WIN32
namespace
{
using ProgressCancelTest = DialogTest;

TEST_F(ProgressCancelTest, CancelIsConfirmedByTheQuestionWithNoAsDefault)
{
    // ConfirmCancel asks through a process-wide question that this call installs; it is cleared
    // again at the end of the test, with the other two hooks.
    YDialogWindow::InstallStockDialogs();
    struct Case
    {
        const char* name;
        std::vector<uint32_t> keys;
        bool cancelled;
    } cases[] = {
        {"Enter takes the default No", {Enter}, false},
        {"Left moves to Yes", {Left, Enter}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The range is 0 to 10 and the row starts at 2, which is the value a cancelled window must
        // still hold below.
        YProgressWindow progress(YContent(YString("Uploading")), &owner, 0, 10, 2, true, 1);
        std::string caption;
        WhileModal({[&](YWindowClient* dialog) {
            caption = Text(System().GetNativeCaption(dialog));
            for (uint32_t key : c.keys)
                Key(dialog, key);
        }});
        // What the Cancel button's click runs.
        progress.ConfirmCancel();
        EXPECT_EQ(caption, "Question");
        EXPECT_EQ(progress.IsCancelled(), c.cancelled);
        std::string raised = "(nothing raised)";
        try {
            // The request to cancel takes effect here and not in ConfirmCancel: the next progress
            // update throws.
            progress.SetProgress(5, 0);
        } catch (const YException& e) {
            raised = Text(e.Message());
        }
        EXPECT_EQ(raised, c.cancelled ? "Processing has been cancelled." : "(nothing raised)");
        // The exception comes before the value is stored, so a cancelled row stays at 2, while a
        // running one takes the 5.
        EXPECT_EQ(progress.GetStoredValue(0), c.cancelled ? 2 : 5);
    }
    YProgressWindow::SetCancelQuestion(nullptr);
    YWindow::SetCloseQuestion(nullptr);
    YControlValue::SetTextPrompt(nullptr);
}
} // namespace
#endif
