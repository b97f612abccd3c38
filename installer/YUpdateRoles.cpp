#include "installer/YUpdateRoles.h"

#include "installer/YWebDownloader.h"

namespace {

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

} // namespace

namespace YUpdateRoles {

void RunWebDownloader(YSetupRoles& roles, const YString& programPath, YStream& payload)
{
    const YDownloaderDefinition definition = YDownloaderDefinition::Load(payload);
    RolesDownloaderUI ui(roles);
    YWebDownloader downloader(definition, YWebDownloader::DownloadFolderOf(programPath), ui);
    downloader.Run();
}

} // namespace YUpdateRoles
