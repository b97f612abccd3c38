/*
 * Offers the definition's "configuration" elements as a group of check boxes and stores the choice
 * in the setup window. The constructor pairs each box with its element, leaving out those whose
 * "windows" is 0. LeaveForward looks up the selected box's element and sets the window's
 * configuration and flags, which the component page reads, before the path macros are created.
 */
#include "installer/interface/YConfigurationSetupPage.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/io/YXmlItem.h"
#include "installer/YInstallDefinition.h"
#include "installer/YSystemInfo.h"
#include "installer/interface/YSetupWindow.h"


YConfigurationSetupPage::YConfigurationSetupPage(YSetupWindow& window, const YString& identifier)
    : YSetupPage(window, identifier)
{
    auto* header = new YStaticHeader(this, YString("header"),
                                     HeaderMarkup("Click the type of setup you prefer, then click Next."));
    (new YLayoutTop(this))->AppendControl(header);
    YXmlItem& root = window.GetRoot();
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i) {
        YXmlItem& configuration = *root.GetSubItem(i);
        if (!YXmlItem::SameName(configuration.name, "configuration") ||
            YInstallDefinition::Integer(configuration, "windows", 1) == 0)
            continue;
        const YString id = configuration.GetRequiredAttribute("id");
        const YString caption = YFormat("<b>{0}</b><justify>{1}")
                                    .ArgString(configuration.GetRequiredAttribute("name"))
                                    .ArgString(configuration.GetText())
                                    .GetString();
        // The last argument is true for the first box alone, because mBoxes is empty only then.
        auto* box = new YMarkupCheckBox(this, id, caption, mBoxes.empty());
        box->SetLayoutBorder(0, 4);
        mGroup.Add(box);
        box->OnNotify.Connect(this, &YConfigurationSetupPage::OnBoxChanged);
        (new YLayoutTop(this))->AppendControl(box);
        mBoxes.emplace_back(box, &configuration);
    }
}

bool YConfigurationSetupPage::ShouldSkip(Direction)
{
    return mBoxes.size() < 2;
}

bool YConfigurationSetupPage::CanGoNext()
{
    return mGroup.GetSelected() != nullptr;
}

void YConfigurationSetupPage::OnBoxChanged(const YOnNotifyParams&)
{
    // A box can change while another page is current, and the buttons are then left alone.
    if (GetWindow().GetCurrentPage() == this)
        UpdateButtons();
}

bool YConfigurationSetupPage::LeaveForward()
{
    YXmlItem* chosen = nullptr;
    for (const auto& [box, configuration] : mBoxes)
        if (box == mGroup.GetSelected())
            chosen = configuration;
    // Without a shown configuration the defaults stay.
    if (chosen == nullptr)
        return true;
    YSetupWindow& window = GetWindow();
    window.chosenConfiguration = chosen->GetRequiredAttribute("id");
    // A missing "setup" counts as 1 and a missing "x64" as 0; other values than 0 become 1.
    window.setupFlag = YInstallDefinition::Integer(*chosen, "setup", 1) != 0 ? 1 : 0;
    window.x64Flag = YInstallDefinition::Integer(*chosen, "x64", 0) != 0 ? 1 : 0;
    // A function set in the window's services takes the place of the system query.
    const auto& is64BitSystem = window.GetServices().is64BitSystem;
    if (window.x64Flag != 0 && !(is64BitSystem ? is64BitSystem() : YIs64BitSystem())) {
        YMessageDialogWindow::ShowError(YContent(YTranslate("This configuration does not support 32-bit operating system.")),
                                        &window);
        // The user has already seen the message, so the exception carries no text. It ends the
        // method before the path macros are created for a configuration that cannot run here.
        throw YException(YString(), YString(), YException::General);
    }
    window.CreatePathMacros();
    return true;
}
