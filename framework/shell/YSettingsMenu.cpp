/*
 * Builds a plugin's settings menu and carries out the chosen entry. Show fills the menu from one
 * table and passes the chosen value to Perform, which opens windows, stores defaults or opens
 * pages at once. The update check and the contact note run as a network job instead; one job can
 * be held at a time, with work saying what it is for. Tick has to be called repeatedly: it notices
 * the finished job, releases it and shows the outcome, so a result stays unseen until then.
 */
#include "framework/shell/YSettingsMenu.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/dialogs/YNoteWindow.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/shell/YControllerEditor.h"
#include "framework/shell/YEditorFrame.h"
#include "framework/shell/YNetworkJob.h"
#include "framework/shell/YSettingsWindow.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YMultiLineEdit.h"

namespace {

// One menu row. The texts are kept untranslated and go through YTranslate when Fill runs; value is
// the number the menu gives back for Perform to switch on.
struct Entry
{
    const char* title;
    const char* description;
    int32_t icon;
    int32_t value;
};

// A value below 0 is a separator.
const Entry kEntries[] = {
    {"Settings", "Displays plugin processing settings defining mostly audio quality and performance.", YStdIconProcess,
     YSettingsMenuEntry::Settings},
    {"MIDI settings", "Displays a setup for external MIDI controllers.", YStdIconProcess, YSettingsMenuEntry::MIDISettings},
    {"Style", "Shows a style configuration, which defines appearance and size of the plugin.", YStdIconEye,
     YSettingsMenuEntry::Style},
    {nullptr, nullptr, -1, -1},
    {"Set default editor size", "Sets current size of the GUI as default for all new instances of this plugin.",
     YStdIconProcess, YSettingsMenuEntry::DefaultSize},
    {"Set default settings", "Sets current settings as defaults which will be used everytime the plugin is open.",
     YStdIconProcess, YSettingsMenuEntry::DefaultSettings},
    {nullptr, nullptr, -1, -1},
    {"Check for updates", "Checks Tarnwell server for potential updates.", YStdIconProcess, YSettingsMenuEntry::Updates},
    {"Home", "Opens Tarnwell web site.", YStdIconWww, YSettingsMenuEntry::Home},
    {"Audio tutorials", "Opens Tarnwell audio processing tutorials page.", YStdIconWww, YSettingsMenuEntry::Tutorials},
    {"Contact support", "Lets you write a message to Tarnwell.", YStdIconPencil, YSettingsMenuEntry::Contact},
    {"Mail support", "Opens Tarnwell support mail address in your mail client.", YStdIconMail, YSettingsMenuEntry::Mail},
};

const char* const kContactIntro =
    "You can use this form to contact Tarnwell directly. You can present your notes, opinions, ideas, bugs or just "
    "anything you want our people to know. This way we would like to improve our software as much as possible!";

} // namespace

YSettingsMenu::YSettingsMenu(YTarnwellAudioEffectPlugin& plugin) : plugin(plugin) {}

YSettingsMenu::~YSettingsMenu()
{
    // A job still running goes on its own; it owns what it writes.
    YNetworkJob::Release(std::move(job));
}

void YSettingsMenu::Fill(YMenu& menu, bool resizable)
{
    for (const Entry& entry : kEntries) {
        if (entry.value < 0) {
            menu.AddSeparator();
            continue;
        }
        // Left out when the editor has a fixed size. Its group still holds the default settings
        // entry, so the two separators around it do not end up side by side.
        if (entry.value == YSettingsMenuEntry::DefaultSize && !resizable)
            continue;
        menu.AddItem(new YMenuItem(YTranslate(entry.title), YTranslate(entry.description), entry.icon, entry.value));
    }
}

void YSettingsMenu::Show(YControl& editor)
{
    YMenu menu(&editor, "MixerModeMenu");
    Fill(menu, editor.GetFlag(YControl::FlagResizableX) || editor.GetFlag(YControl::FlagResizableY));
    // A value that matches no entry reaches Perform's default case, so nothing happens.
    Perform(menu.ShowAndGetValue(&editor), editor);
}

void YSettingsMenu::Perform(int32_t entry, YControl& editor)
{
    try {
        switch (entry) {
        case YSettingsMenuEntry::Settings: {
            YSettingsWindow window(plugin);
            window.SetOwner(&editor);
            window.ShowModal();
            if (YEditorFrame* frame = plugin.GetEditorFrame())
                frame->UpdateChannelModeButton();
            break;
        }
        case YSettingsMenuEntry::MIDISettings:
            YShowControllerEditor(plugin, &editor);
            break;
        case YSettingsMenuEntry::Style: EditStyle(editor); break;
        case YSettingsMenuEntry::DefaultSize:
            plugin.SetDefaultSizeToCurrent();
            YMessageDialogWindow::ShowInformation(YContent(YTranslate("Default editor size has successfuly been set.")),
                                                  &editor);
            break;
        case YSettingsMenuEntry::DefaultSettings:
            plugin.SetDefaultSettingsToCurrent();
            YMessageDialogWindow::ShowInformation(YContent(YTranslate("Default settings have successfuly been set.")),
                                                  &editor);
            break;
        case YSettingsMenuEntry::Updates: StartUpdateCheck(); break;
        case YSettingsMenuEntry::Home: YOpenProductPage(plugin.GetProductName()); break;
        case YSettingsMenuEntry::Tutorials: YOpenTutorials(); break;
        case YSettingsMenuEntry::Contact: ShowContactForm(editor); break;
        case YSettingsMenuEntry::Mail:
            // Handled here rather than by the outer catch, so that a mail client that cannot be
            // opened leads to a plain hint instead of the error's own text.
            try {
                YOpenSupportMail(plugin.GetProductName());
            } catch (const YException&) {
                YMessageDialogWindow::ShowInformation(
                    YContent(YTranslate("Could not open your mail client. There is probably none configured in your "
                               "system.")),
                    &editor);
            }
            break;
        default: break;
        }
    } catch (const YException& error) {
        YEntryGuard("YTarnwellAudioEffectPlugin::ShowSettingsMenu",
                    [&] { YMessageDialogWindow::ShowError(YContent(error.Message()), &editor); });
    }
}

void YSettingsMenu::EditStyle(YControl& editor)
{
    YWindows* windows = YWindows::Get();
    // The cast yields null for a style of another type, and a null windows object gives null too;
    // either way the entry does nothing.
    auto* style = windows != nullptr ? dynamic_cast<YStyle*>(windows->Style()) : nullptr;
    if (style == nullptr)
        return;
    style->ShowConfigurationWindow(&editor);
    YXmlItem configuration(YString("StyleConfiguration"));
    style->GetConfiguration(configuration);
    // Without a module the bare file name is used, which is relative to the process's current
    // directory.
    YString path("Style.cfg");
    if (YModule* module = YGetModule())
        path = YJoinPath(module->DataPath(), path);
    // A failed save leaves the old file.
    configuration.SaveToFile(path, false, YString("utf-8"));
    // The size is read after the configuration window has closed, so the plugin is given the size
    // the editor has by then.
    plugin.ChangeEditorSize(YEditorSize{editor.GetCurrentWidth(), editor.GetCurrentHeight()});
}

void YSettingsMenu::StartUpdateCheck()
{
    // A job counts as held until Tick has picked it up, even when it has finished, so a second
    // request before that is ignored.
    if (job)
        return;
    const YString product = plugin.GetProductName();
    work = Work::UpdateCheck;
    update = std::make_shared<YUpdateCheckResult>();
    // The job shares ownership of the result and has its own copy of the product name. It can
    // therefore finish and write its answer after this object is gone, as the destructor allows.
    job = std::make_unique<YNetworkJob>([result = update, product] { *result = YCheckForUpdate(product); });
    job->Start();
}

void YSettingsMenu::ShowContactForm(YControl& editor)
{
    // A pending update check blocks the form as well, since job and work serve both.
    if (job)
        return;
    YNoteWindow window(&editor, YString("note"), YString(), YContent(YTranslate(kContactIntro)));
    if (window.ShowModal() != 1)
        return;
    // The texts are taken as values while the window still exists; the job copies them and touches
    // neither the window nor the plugin.
    const YString product = plugin.GetProductName();
    const YString note = window.GetNote().GetText();
    const YString mail = window.GetMail().GetText();
    work = Work::Note;
    job = std::make_unique<YNetworkJob>([product, note, mail] { YSubmitNote(product, note, mail); });
    job->Start();
}

void YSettingsMenu::Tick(YControl& editor)
{
    if (!job || !job->IsFinished())
        return;
    // Job and work are emptied before a dialog opens. Should Tick be called again while the dialog
    // is up, it finds no job and returns, so the outcome is shown once, and a new job can be
    // started meanwhile.
    std::unique_ptr<YNetworkJob> finished = std::move(job);
    const Work done = work;
    work = Work::None;
    const bool failed = finished->Failed();
    // Copied because the job that holds it is released on the next line.
    const YString error = finished->GetError();
    finished.reset();
    YEntryGuard("YTarnwellAudioEffectPlugin::ShowSettingsMenu", [&] {
        if (done == Work::UpdateCheck) {
            // Tested first: update exists from the moment the check starts, but the job's answer
            // is in it only if the job succeeded.
            if (failed) {
                YMessageDialogWindow::ShowError(YContent(YUpdateCheckFailedMessage()), &editor);
            } else if (!update->newer) {
                YMessageDialogWindow::ShowInformation(YContent(YUpdateCheckMessage(*update)), &editor);
            } else if (YMessageDialogWindow::AskQuestion(YContent(YUpdateCheckMessage(*update)), &editor, true)) {
                YOpenDownloadPage(plugin.GetProductName());
            }
        } else if (done == Work::Note) {
            if (failed)
                YMessageDialogWindow::ShowError(YContent(error), &editor);
            else
                YMessageDialogWindow::ShowInformation(YContent(YTranslate("Your note has successfully been posted.")),
                                                      &editor);
        }
    });
}
