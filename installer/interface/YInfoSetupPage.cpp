/*
 * Walks through the children of an event element, running "execute" items and showing "info" items
 * one at a time. NextAction moves a single cursor, which ShouldSkip rewinds and which LeaveForward
 * and OnAbort carry on from. The check boxes write "enabled" into the elements, and NextAction
 * reads it only on reaching an item, so a box changed while an earlier "info" is shown still
 * counts. An event without "info" items has its actions run within ShouldSkip, and the page is
 * then passed over.
 */
#include "installer/interface/YInfoSetupPage.h"

#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YCheckBox.h"
#include "installer/YInstallDefinition.h"
#include "installer/YUninstallEntry.h"
#include "installer/interface/YSetupWindow.h"

namespace {

constexpr int32_t BoxesBottomMargin = 64;
constexpr int32_t TextMinimalWidth = 400, TextMinimalHeight = 100;

struct BuiltInTexts
{
    const char* type;
    const char* title;
    const char* text;
};

constexpr char SuccessWithoutAddress[] = "<p>Thank you for choosing {0}.";

// The "success" entry must stay first, since GetInfoTexts recognises it as element 0. In the texts
// {0} stands for the installation's name and {1} for the web address.
constexpr BuiltInTexts BuiltIn[] = {
    {"success", "Installation successfuly finished.",
     "<p>Thank you for choosing {0}. For more information about Tarnwell products see <cred>{1}</cred>."},
    {"error", "Installation has not been completed.",
     "An error occured during installation. It is usually caused by corrupt installation files or insufficient rights."},
    {"abort", "Installation has been aborted.",
     "You have aborted the installation. Launch the installation wizard again to install the software."},
};

} // namespace

YInfoSetupPage::YInfoSetupPage(YSetupWindow& window, const YString& identifier, YXmlItem* event,
                               bool offerUpdateSearch)
    : YSetupPage(window, identifier), mEvent(event)
{
    mTitle = new YStaticHeader(this, YString("title"), YString());
    (new YLayoutTop(this))->AppendControl(mTitle);

    if (mEvent != nullptr) {
        std::vector<YXmlItem*> executes;
        for (int32_t i = 0; i < mEvent->GetSubItemCount(); ++i) {
            YXmlItem& item = *mEvent->GetSubItem(i);
            // An "execute" item without text gets no box; the user cannot switch it off, but
            // NextAction still runs it unless its own "enabled" is 0.
            if (item.IsNamed("execute") && !item.GetText().IsEmpty())
                executes.push_back(&item);
        }
        // Each box is docked to the bottom above those already there, so adding the last one first
        // shows them in the definition's order from top to bottom. The list of boxes is therefore
        // in reverse order.
        for (auto it = executes.rbegin(); it != executes.rend(); ++it)
            AddBox((*it)->GetText(), **it, true);
    }
    if (offerUpdateSearch) {
        // The element is created when the definition has none, so that the box has something to
        // write to.
        YXmlItem* update = window.GetRoot().GetOrAddSubItem("executeupdate");
        AddBox(YTranslate("<b>Search for updates</b><p>The sofware supports automatic update management. It is "
                          "highly recommended to update it now."),
               *update, false);
        // Matches the unticked box, because OnBoxChanged writes the attribute only when a box
        // changes.
        update->SetAttributeInt("enabled", 0);
    }
    if (!mBoxes.empty())
        new YLayoutOccupyBorder(this, 0, 0, 0, BoxesBottomMargin);

    mText = new YStaticMultiLine(this, YString("info"), YString());
    // The text wraps to the page's width.
    mText->SetFlag(FlagPlastic, true);
    mText->SetMinimalClientSize(TextMinimalWidth, TextMinimalHeight);
    SetClientControl(mText);
}

void YInfoSetupPage::AddBox(const YString& markup, YXmlItem& element, bool ticked)
{
    auto* box = new YMarkupCheckBox(this, YString(), markup, ticked);
    box->SetLayoutBorder(0, 2);
    box->OnNotify.Connect(this, &YInfoSetupPage::OnBoxChanged);
    (new YLayoutBottom(this))->AppendControl(box);
    mBoxes.emplace_back(box, &element);
}

// The notification carries the address of its box as an integer, which is compared with each box
// to find the element to update.
void YInfoSetupPage::OnBoxChanged(const YOnNotifyParams& params)
{
    for (const auto& [box, element] : mBoxes)
        if (reinterpret_cast<intptr_t>(box) == params.data)
            element->SetAttributeInt("enabled", box->GetCheck() != YCheckBox::Off ? 1 : 0);
}

// For the children execute, info, execute, info, the first call runs child 0 and returns child 1,
// the second runs child 2 and returns child 3, and the third returns null. Children with other
// names are ignored.
YXmlItem* YInfoSetupPage::NextAction()
{
    const int32_t count = mEvent != nullptr ? mEvent->GetSubItemCount() : 0;
    while (mCursor < count) {
        YXmlItem& item = *mEvent->GetSubItem(mCursor);
        // The cursor moves on before the item is handled, so an item that is skipped or throws is
        // not met again by the next call.
        ++mCursor;
        if (item.IsNamed("info"))
            return &item;
        if (!item.IsNamed("execute"))
            continue;
        try {
            const YString destination = GetWindow().ExpandPathMacros(item.GetRequiredAttribute("destination"));
            const bool wait = YInstallDefinition::Integer(item, "wait", 0) != 0;
            if (YInstallDefinition::Integer(item, "enabled", 1) == 0)
                continue;
            // A destination that is neither an existing file nor contains "://" is passed over
            // silently. The second test lets web addresses through, as no file exists under such a
            // name.
            if (!YFileExists(destination) && YString::FindNoCase(destination, YString("://")) < 0)
                continue;
            // A failure is shown to the user and the loop goes on, so one failing item does not
            // hold back those after it.
            GetWindow().GetServices().execute(destination, nullptr, YInstallDefinition::FolderOf(destination), wait);
        } catch (const YException& error) {
            YMessageDialogWindow::ShowError(YContent(error.Message()), &GetWindow());
        }
    }
    return nullptr;
}

// A "type" that matches a built-in entry takes that entry's texts, whatever the item itself
// contains. An empty or unknown type falls back to the item's own title and text.
std::pair<YString, YString> YInfoSetupPage::GetInfoTexts(YXmlItem& item, const YString& installationName)
{
    const YString type = item.GetAttribute("type");
    if (!type.IsEmpty()) {
        for (const BuiltInTexts& texts : BuiltIn) {
            if (YXmlItem::SameName(type, texts.type)) {
                // Without a web address (a build setting) the thanks end the text.
                const char* pattern = texts.text;
                // This compares addresses, not characters: it is true only when the loop stands on
                // the first table entry.
                if (texts.text == BuiltIn[0].text && YUninstallEntry::MakerWebAddress().IsEmpty())
                    pattern = SuccessWithoutAddress;
                const YString text = YFormat(YTranslate(pattern))
                                         .ArgString(installationName)
                                         .ArgString(YUninstallEntry::MakerWebAddress())
                                         .GetString();
                return {YTranslate(texts.title), text};
            }
        }
    }
    return {item.GetAttribute("title"), item.GetText()};
}

bool YInfoSetupPage::ShouldSkip(Direction)
{
    mCursor = 0;
    return LeaveForward();
}

bool YInfoSetupPage::LeaveForward()
{
    YXmlItem* item = NextAction();
    if (item == nullptr)
        return true;
    const auto [title, text] = GetInfoTexts(*item, GetWindow().GetInstallationName());
    mTitle->SetMarkup(HeaderForm(title));
    YContent content(mText->GetContentRef());
    content.Private().SetSTMLText(text);
    mText->SetContent(content);
    return false;
}

// The loop has no body because NextAction does the work; the "info" items it returns are simply
// not shown.
void YInfoSetupPage::OnAbort()
{
    while (NextAction() != nullptr) {
    }
}
