#include "installer/YUpdateRoles.h"

#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"
#include "installer/YSetupText.h"
#include "installer/YUpdateIndex.h"
#include "installer/YUpdateSession.h"
#include "installer/YWebDownloader.h"

#include <vector>

namespace {

// The worker's progress as the roles' progress window.
class RolesProgress : public YInstallationProgress
{
public:
    explicit RolesProgress(YSetupRoles& roles) : mRoles(roles) {}
    void SetFileProgress(int64_t value, int64_t) override { mRoles.SetProgress(value); }

private:
    YSetupRoles& mRoles;
};

class RolesNotices : public YUpdateNotices
{
public:
    explicit RolesNotices(YSetupRoles& roles) : mRoles(roles) {}
    void ShowInformation(const YString& text) override { mRoles.ShowInformation(text); }
    void ShowRestartNotice() override
    {
        mRoles.ShowInformation(
            YTranslate("The update requires the installer to exit. Please run the update installer again later."));
    }

private:
    YSetupRoles& mRoles;
};

class RolesDownloaderUI : public YWebDownloaderUI
{
public:
    explicit RolesDownloaderUI(YSetupRoles& roles) : mRoles(roles) {}
    void ShowProgress(const YString&, const YString& text) override { mRoles.ShowProgress(text, 0); }
    void SetValue(int64_t value) override { mRoles.SetProgress(value); }
    void HideProgress() override { mRoles.HideProgress(); }
    void ShowInformation(const YString& text) override { mRoles.ShowInformation(text); }
    void ShowError(const YString& text) override { mRoles.ShowError(text); }
    bool AskYesNo(const YString& question) override { return mRoles.AskYesNo(question); }

private:
    YSetupRoles& mRoles;
};

YString EntryLine(const YUpdateEntry& entry)
{
    YFormat format(YString("{0} ({1}, {2})"));
    format.ArgString(entry.name);
    format.ArgString(entry.timeText);
    format.ArgString(YUpdateSizeText(entry.size));
    return format.GetString();
}

} // namespace

namespace YUpdateRoles {

void RunUpdateManager(YSetupRoles& roles, const YString& folder)
{
    try {
        YUpdateSession session(folder);
        YUpdateClient client(YUpdateServerAddress::FromState(session.GetState()));
        YXmlItem index;
        client.LoadIndex(index);
        YUpdateOffer offer;
        offer.Build(index, session.GetState());
        if (offer.IsEmpty()) {
            roles.ShowInformation(YTranslate("No updates or packages are available at the moment."));
            return;
        }
        // Every update is installed; each package only when the user asks for it.
        std::vector<YUpdateEntry> chosen = offer.updates;
        for (const YUpdateEntry& package : offer.packages)
            if (roles.AskYesNo(YSetupFormatted(YTranslate("Do you want to install the package {0}?"), EntryLine(package))))
                chosen.push_back(package);
        if (chosen.empty())
            return;
        YString list;
        for (const YUpdateEntry& entry : chosen)
            list.Append(EntryLine(entry)).AppendLiteral("\n");
        if (!roles.AskYesNo(YSetupFormatted(YTranslate("Do you want to download and install:\n\n{0}"), list)))
            return;
        roles.ShowProgress(YTranslate("Processing files..."), 0);
        RolesProgress progress(roles);
        RolesNotices notices(roles);
        const YUpdateSession::Report report = session.Process(chosen, client, {}, progress, notices);
        roles.HideProgress();
        if (!report.error.IsEmpty())
            roles.ShowError(report.error + YString("\n\n") + report.Text());
        else
            roles.ShowInformation(report.Text());
    } catch (const YException& failure) {
        roles.HideProgress();
        roles.ShowError(failure.Message());
    }
}

bool RunUpdatePackage(YSetupRoles& roles, const YString& folder, YXmlItem& information, YStream& payload)
{
    try {
        YUpdateSession session(folder);
        const bool package = YString::ToInt64(information.GetAttribute("package", YString("0"))) != 0;
        YString question = package ? YTranslate("You are going to install a package with following information:")
                                   : YTranslate("You are going to install an update with following information:");
        question.AppendLiteral("\n\n").Append(information.GetAttribute("name")).AppendLiteral("\n\n");
        question.Append(information.GetText());
        if (!roles.AskYesNo(question))
            return false;
        roles.ShowProgress(YTranslate("Processing files..."), 0);
        RolesProgress progress(roles);
        RolesNotices notices(roles);
        session.InstallEntry(nullptr, payload, false, progress, notices);
        roles.HideProgress();
        YUpdateSession::Report report;
        report.installed.push_back(information.GetAttribute("name"));
        roles.ShowInformation(report.Text());
        return true;
    } catch (const YException& failure) {
        roles.HideProgress();
        roles.ShowError(failure.Message());
    }
    return false;
}

void RunWebDownloader(YSetupRoles& roles, const YString& programPath, YStream& payload)
{
    const YDownloaderDefinition definition = YDownloaderDefinition::Load(payload);
    RolesDownloaderUI ui(roles);
    YWebDownloader downloader(definition, YWebDownloader::DownloadFolderOf(programPath), ui);
    downloader.Run();
}

} // namespace YUpdateRoles
