/*
 * Connects a preset manager to the user interface: caption buttons on a host control lead to a
 * modal preset window, a popup menu or a step to the neighbouring preset. The menu reads the
 * preset file into a local document, and its entries point into that document until one is chosen.
 * A preset the owner has taken reaches OnPresetApplied, which notifies listeners and refreshes the
 * layout. Dialogs and the automatic exchange are replaceable function members, filled with
 * defaults by the constructor.
 */
#include "framework/shell/YPresetManagerT.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/core/YException.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YEditTextDialog.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YXmlParser.h"
#include "framework/shell/YNetworkJob.h"
#include "framework/shell/YPresetExchange.h"
#include "framework/shell/YPresetWindow.h"
#include "framework/styles/YSTML.h"
#include "framework/widgets/YContent.h"
#include "framework/dialogs/YFileChoice.h"
#include "framework/widgets/YMenu.h"

#include <memory>
#include <vector>

namespace {

// The event's data must hold the address of the host control; the cast cannot check this. The
// result may be null, which each handler deals with itself.
YControl* HostOf(const YOnItemParams<YCaptionButton*>& params) { return reinterpret_cast<YControl*>(params.data); }

// The automatic exchange of an opening preset window, when one is due.
bool RunDueExchange(YPresetManagerBase& manager, YXmlItem& document, YControl* over)
{
    // An empty address ends the test first, so the due date is not looked at when no exchange is
    // set up.
    if (manager.exchangeAddress.IsEmpty() ||
        !YPresetExchange::IsDue(document, YDateTime::Now(), manager.exchangeInterval))
        return false;
    YString error;
    // Only the saved flag goes back to the caller; the text in error is dropped, so a failed
    // exchange does not stop the window from opening.
    return YPresetExchange::RunForUser(manager.key, manager.exchangeAddress, over,
                                       &YPresetExchange::AskUploadConsent, error)
        .saved;
}

// The "Edit" entry: the icon beside the bold title and the description.
std::shared_ptr<YSTML> EditEntryContent(const YString& description)
{
    auto content = std::make_shared<YSTML>();
    // The description is encoded because it is joined into markup: a "<" in it would otherwise be
    // read as the start of a tag.
    content->SetText(YString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                             "fillalpha=50 padding=3><img icon=process align=center valign=center></td>"
                             "<td valign=center padding=3><p><b>Edit</b></p><p>") +
                     YXmlEntities::Encode(description) + YString("</p></td></tr>"));
    return content;
}

// A menu entry showing a preset's content: its picture, when it has one,
// before its text. The picture stays the content's: the content must live
// as long as the menu.
YMenuItem* PresetMenuEntry(YContent& content, int32_t identifier)
{
    YContentData& data = content.Private();
    // Without a bitmap image the entry falls back to the plain text; an image of another kind must
    // not reach the bitmap cast below.
    if ((data.flags & YContentData::HasImage) == 0 || data.imageKind != YContentData::ImageBitmap || data.image == 0)
        return new YMenuItem(content.GetText(), -1, identifier);
    auto rich = std::make_shared<YSTML>();
    rich->SetText(YString("<tr padding=0 cellspaces=0 height=100%><td valign=center padding=3><img number=1 "
                          "valign=center></td><td valign=center>") +
                  YXmlEntities::Encode(content.GetText()) + YString("</td></tr>"));
    // The number 1 matches "img number=1" in the markup above. The stored value is taken as a
    // YBaseBitmap address first, so that static_cast can make any pointer adjustment down to
    // YBitmap.
    rich->AddImage(1, YSTMLImage::Table, static_cast<YBitmap*>(reinterpret_cast<YBaseBitmap*>(data.image)));
    return new YMenuItem(rich, identifier);
}

} // namespace

YPresetPrompts YPresetPrompts::Stock()
{
    // The lambdas capture nothing, so the returned prompts depend on no other object; each
    // receives the control to show over when it is called.
    YPresetPrompts prompts;
    prompts.askText = [](YControl& over, const YString& prompt, YString& text) {
        return YEditTextDialog::AskText(YContent(prompt), text, true, &over);
    };
    prompts.askQuestion = [](YControl& over, const YString& question) {
        return YMessageDialogWindow::AskQuestion(YContent(question), &over, true);
    };
    prompts.showError = [](YControl& over, const YString& message) {
        YMessageDialogWindow::ShowError(YContent(message), &over);
    };
    prompts.choosePath = [](YControl& over, bool save, YString& path) {
        YFileRequest request;
        request.identifier = YString("ExportPresets");
        // The save flag changes the caption and the request's mode; identifier, filter and
        // extension are the same for import and export.
        request.caption = save ? YTranslate("Export preset directory") : YTranslate("Import preset directory");
        request.save = save;
        request.filterName = YTranslate("Preset directories");
        request.extension = YString("ypresets");
        return YChooseFile(&over, request, path);
    };
    return prompts;
}

YPresetManager::YPresetManager() : prompts(YPresetPrompts::Stock()), automaticExchange(RunDueExchange) {}

YPresetManager::~YPresetManager() = default;

void YPresetManager::OnPresetApplied()
{
    // The base runs onPresetLoaded first, so that callback has finished before listeners are
    // notified and the refresh control is laid out. The owner's address travels as an integer in
    // the event data.
    YPresetManagerBase::OnPresetApplied();
    OnPresetChanged.Post(YWindows::Get(), YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(owner)});
    if (refreshControl != nullptr)
        refreshControl->UpdateLayout();
}

bool YPresetManager::ShowPresetWindow(YControl* parent)
{
    YPresetWindow window(*this, parent);
    // A read error that can be shown takes the place of the automatic exchange. Without a parent
    // the message is shown over the window itself, as showError needs a control.
    if (!window.GetReadError().IsEmpty() && prompts.showError)
        prompts.showError(parent != nullptr ? *parent : static_cast<YControl&>(window), window.GetReadError());
    else
        window.RunAutomaticExchange();
    window.ShowModal();
    return window.IsPresetLoaded();
}

bool YPresetManager::ShowPresetMenu(YControl& host, const YString& description)
{
    YXmlItem document(key + YString("presets"));
    try {
        ReadPresetFile(document);
    } catch (const YException&) {
        // True sends the caller on to the preset window, where ShowPresetWindow reports a read
        // error.
        return true;
    }
    std::vector<YXmlItem*> entries;
    // The entries' pictures, kept while the menu shows them.
    std::vector<YContent> contents;
    // Declared after contents and entries, so it is destroyed before them.
    YMenu menu(&host, YString("presetmenu"));
    for (int32_t i = 0; i < document.GetSubItemCount(); ++i) {
        YXmlItem* element = document.GetSubItem(i);
        if (!IsPresetElement(*element))
            continue;
        contents.emplace_back();
        if (owner != nullptr)
            owner->MakePresetContent(*element, contents.back(), &host);
        // The identifier is the entry's index in entries, taken before the push below. For a
        // folder followed by two presets, i is 1 and 2 for the presets but their identifiers are 0
        // and 1.
        menu.AddItem(PresetMenuEntry(contents.back(), static_cast<int32_t>(entries.size())));
        entries.push_back(element);
    }
    menu.AddItem(new YMenuItem(EditEntryContent(description), EditEntry));
    const int32_t chosen = menu.ShowAndGetValue(nullptr);
    if (chosen == EditEntry)
        return true;
    // Any value that is no index into entries applies nothing. Errors thrown while decoding the
    // preset leave this method, since the try block covers only the reading.
    if (chosen >= 0 && chosen < static_cast<int32_t>(entries.size()))
        ApplyPreset(*entries[static_cast<size_t>(chosen)]);
    return false;
}

void YPresetManager::CreatePresetBar(YControl& host, bool menu)
{
    auto* presets = new YCaptionButton(YString("presetbutton"), YTranslate("Presets"), YParseStdIcon(YString("process")), false);
    // Both handlers have the same signature, so the choice is made once here and not on each
    // click.
    presets->OnClick.Connect(this, menu ? &YPresetManager::OnPresetMenuButton : &YPresetManager::OnPresetButton);
    presets->help = YTranslate("<name>Presets button</name> displays a window where you can load and manage available presets.");
    host.AddCaptionButton(presets);

    auto* previous = new YCaptionButton(YString("presetprevious"), YString(), YParseStdIcon(YString("left")), false);
    previous->OnClick.Connect(this, &YPresetManager::OnPreviousPreset);
    previous->help = YTranslate("<name><img icon=left> button</name> loads previous preset.");
    host.AddCaptionButton(previous);

    auto* next = new YCaptionButton(YString("presetnext"), YString(), YParseStdIcon(YString("right")), false);
    next->OnClick.Connect(this, &YPresetManager::OnNextPreset);
    next->help = YTranslate("<name><img icon=right> button</name> loads next preset.");
    next->Set(YCaptionButton::GapBefore, true);
    host.AddCaptionButton(next);
}

void YPresetManager::OnPresetButton(const YOnItemParams<YCaptionButton*>& params)
{
    // A null host is passed on, since ShowPresetWindow accepts a missing parent.
    ShowPresetWindow(HostOf(params));
}

void YPresetManager::OnPresetMenuButton(const YOnItemParams<YCaptionButton*>& params)
{
    YControl* host = HostOf(params);
    // ShowPresetMenu takes a reference, so a null host has to stop here.
    if (host == nullptr)
        return;
    if (ShowPresetMenu(*host, YTranslate("Shows a preset editor providing additional features.")))
        ShowPresetWindow(host);
}

void YPresetManager::OnPreviousPreset(const YOnItemParams<YCaptionButton*>&)
{
    // The result is ignored: without a file or presets the click does nothing. With three presets
    // and the first one current, this step wraps to the third.
    SelectAdjacentPreset(-1);
}

void YPresetManager::OnNextPreset(const YOnItemParams<YCaptionButton*>&)
{
    SelectAdjacentPreset(+1);
}
