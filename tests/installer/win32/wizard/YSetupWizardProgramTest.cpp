// setup.exe installs the bundle through its wizard, driven from outside as a
// user would: clicks and keys posted to its window. The program is the
// shipped one with the shipped definition, texts and plug-in names, packed
// here with small stand-ins for the plug-in libraries so that a run takes
// seconds. Where to click comes from the same wizard built here over the
// same payload with the same built-in skin, which lays out alike.
#include "framework/core/YFileSystem.h"
#include "framework/core/win32/YWin32Text.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YStdFileStream.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YEdit.h"
#include "installer/YFileLink.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YSetupInstallation.h"
#include "installer/YSfx.h"
#include "installer/YUninstallEntry.h"
#include "installer/interface/YComponentSetupPage.h"
#include "installer/interface/YDirectorySetupPage.h"
#include "installer/interface/YInfoSetupPage.h"
#include "installer/interface/YLicenceSetupPage.h"
#include "installer/interface/YSetupInterface.h"
#include "installer/interface/YSetupWindow.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/installer/YInstallerTestSupport.h"
#include "tests/installer/win32/YSetupProgramTestSupport.h"
#include "tools/setuppack/YSetupPack.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr char InstallationName[] = "Tarnwell Quillbox 5";

POINT Centre(const YControl& control)
{
    return POINT{control.GetWindowX() + control.GetCurrentWidth() / 2,
                 control.GetWindowY() + control.GetCurrentHeight() / 2};
}

// The wizard of another process, reached through its window.
class RemoteWizard
{
public:
    explicit RemoteWizard(HWND window) : window(window) {}

    // Returns once the program has handled what was posted, including the
    // events its window manager runs a little later.
    void Settle() const
    {
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
        }
    }
    // The window's client area as the screen shows it, saved as PNG (to
    // see where a run stopped).
    void SavePicture(const std::filesystem::path& file) const
    {
        RECT client{};
        GetClientRect(window, &client);
        const int width = client.right, height = client.bottom;
        if (width <= 0 || height <= 0)
            return;
        HDC screen = GetDC(window);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        YBitmap picture(width, height);
        GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), picture.Pixels(), &info, DIB_RGB_COLORS);
        picture.SetAlpha(255);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, screen);
        picture.SavePNGToFile(FromUtf8(file.generic_string()));
    }
    void Click(POINT at) const
    {
        const LPARAM position = MAKELPARAM(at.x, at.y);
        PostMessageW(window, WM_MOUSEMOVE, 0, position);
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, position);
        PostMessageW(window, WM_LBUTTONUP, 0, position);
        Settle();
    }
    void Key(UINT key) const
    {
        PostMessageW(window, WM_KEYDOWN, key, 1);
        PostMessageW(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    }
    // A path field's text replaced: a click into it, End, Backspace over
    // the old text, the new one typed.
    void ReplaceText(POINT field, int32_t oldLength, const std::wstring& text) const
    {
        Click(field);
        Key(VK_END);
        for (int32_t i = 0; i <= oldLength; ++i)
            Key(VK_BACK);
        for (wchar_t c : text)
            PostMessageW(window, WM_CHAR, c, 1);
        Settle();
    }

private:
    HWND window;
};

// The visible top-level windows of a process.
struct WindowSearch
{
    DWORD process;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM data)
{
    auto& search = *reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.process && IsWindowVisible(window))
        search.windows.push_back(window);
    return TRUE;
}

// Every window the process shows, pictured where the test runs (to see
// where a run stopped); the files' names.
std::string PictureWindows(DWORD process, const char* stem)
{
    WindowSearch search{process, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    std::string shown;
    for (size_t i = 0; i < search.windows.size(); ++i) {
        const std::filesystem::path picture =
            std::filesystem::current_path() / ("wizard-program-" + std::string(stem) + "-" + std::to_string(i) + ".png");
        RemoteWizard(search.windows[i]).SavePicture(picture);
        shown += " " + picture.generic_string();
    }
    return shown;
}

} // namespace

class YSetupWizardProgram : public YScratchFolder
{
protected:
    void TearDown() override
    {
        if (process.hProcess != nullptr) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(process.hProcess, 1);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        YScratchFolder::TearDown();
    }
    PROCESS_INFORMATION process = {};
};

TEST_F(YSetupWizardProgram, InstallsTheBundleThroughItsPages)
{
    // The stage folder as packed, each plug-in library replaced by a few bytes.
    const YString shipped = Environment("Y_SETUP_BUNDLE_STAGE");
    for (const char* file : {"install.xml", "licence.txt", "Information.txt"})
        Write(std::string("bundle/") + file, FileBytes(YJoinPath(shipped, YString(file))));
    int32_t plugins = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(Utf8(shipped) + "/Plug-ins"))) {
        const std::string name = entry.path().filename().string();
        Write("bundle/Plug-ins/" + name, "MZ " + name);
        ++plugins;
    }
    ASSERT_GE(plugins, 1);
    const YString stage = Path("bundle");
    YSetupPackOptions options;
    options.definition = Path("bundle/install.xml");
    options.sourceFolder = stage;
    options.output = Path("setup.exe");
    options.stub = Environment("Y_SETUP_STUB");
    YSetupPack(options);
    const YString program = options.output;
    YSfx sfx(program);
    YLargeResourceLibrary payload;
    payload.Load(sfx);

    // Where the controls lie, page by page, in a wizard of our own.
    std::map<std::string, POINT> at;
    std::map<std::string, int32_t> oldLength;
    int32_t width = 0, height = 0;
    {
        YSetupInterface userInterface;
        YSetupWindow layout(payload, YSetupWindowServices{});
        layout.InvalidateSizes();
        layout.PlaceTree();
        at["next"] = Centre(layout.GetNextButton());
        auto& licence = *static_cast<YLicenceSetupPage*>(FindControl(layout, "licence"));
        layout.ShowPage(&licence);
        layout.PlaceTree();
        at["agree"] = Centre(licence.GetAgreement());
        auto& components = *static_cast<YComponentSetupPage*>(FindControl(layout, "components"));
        components.ShouldSkip(YSetupPage::Forward);
        components.LeaveForward();
        auto& directories = *static_cast<YDirectorySetupPage*>(FindControl(layout, "directories"));
        ASSERT_FALSE(directories.ShouldSkip(YSetupPage::Forward));
        layout.ShowPage(&directories);
        layout.PlaceTree();
        for (const auto& row : directories.GetRows()) {
            const std::string id = Utf8(row.directory->GetAttribute("id"));
            at[id] = Centre(*row.edit);
            oldLength[id] = row.edit->GetText().Length();
        }
        auto& success = *static_cast<YInfoSetupPage*>(FindControl(layout, "onsuccess"));
        layout.ShowPage(&success);
        success.UpdateButtons();
        layout.PlaceTree();
        at["exit"] = Centre(layout.GetExitButton());
        width = layout.GetCurrentWidth();
        height = layout.GetCurrentHeight();
    }
    ASSERT_EQ(oldLength.size(), 3u);

    std::wstring commandLine = L"\"" + YWin32Wide(program) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    ASSERT_TRUE(CreateProcessW(YWin32Wide(program).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
    HWND found = nullptr;
    const std::wstring caption = YWin32Wide(YString(InstallationName) + YString(" installer"));
    for (int i = 0; i < 200 && found == nullptr; ++i) {
        found = FindWindowW(nullptr, caption.c_str());
        if (found == nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(found, nullptr) << "setup.exe showed no wizard";
    RECT client{};
    GetClientRect(found, &client);
    ASSERT_EQ(client.right - client.left, width);
    ASSERT_EQ(client.bottom - client.top, height);

    RemoteWizard wizard(found);
    wizard.Settle();
    wizard.Click(at["next"]);  // the welcome page
    wizard.Click(at["agree"]); // the licence
    wizard.Click(at["next"]);
    wizard.Click(at["next"]); // the components: all of them
    for (const char* id : {"destination", "vstplugins", "vst3plugins"})
        wizard.ReplaceText(at[id], oldLength[id], YWin32Wide(Path(id)));
    wizard.Click(at["next"]);
    for (int i = 0; i < 300 && !Exists("destination/setup.state"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!Exists("destination/setup.state")) {
        FAIL() << "the installation did not finish; its windows:" << PictureWindows(process.dwProcessId, "unfinished");
    }
    // The success page follows once the run has ended; its "Exit" closes
    // the wizard ("Exit" is hidden on the processing page).
    bool ended = false;
    for (int i = 0; i < 50 && !ended; ++i) {
        wizard.Click(at["exit"]);
        ended = WaitForSingleObject(process.hProcess, 200) == WAIT_OBJECT_0;
    }
    ASSERT_TRUE(ended) << "the wizard did not close; its windows:" << PictureWindows(process.dwProcessId, "open");
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 0u);

    // Files, the uninstall entry and the links of the real system.
    EXPECT_EQ(Read("destination/licence.txt"), FileBytes(stage + YString("/licence.txt")));
    EXPECT_EQ(Read("destination/setup.exe"), FileBytes(Environment("Y_SETUP_STUB")));
    const std::string quindle = FileBytes(stage + YString("/Plug-ins/Quindle.dll"));
    EXPECT_EQ(Read("vstplugins/Effects/Quindle.dll"), quindle);
    EXPECT_EQ(Read("vst3plugins/Quindle.vst3"), quindle);
    EXPECT_EQ(Tree(Native("vst3plugins")).size(), static_cast<size_t>(plugins));
    EXPECT_EQ(Utf8(YUninstallEntry::FindInstalledFolder(InstallationName)), Utf8(Path("destination")));
    const YString menu = YJoinPath(YGetSystemPath(YCommonPrograms), InstallationName);
    YFileLinkInfo link;
    EXPECT_TRUE(YReadFileLink(YJoinPath(menu, "Uninstall Tarnwell Quillbox 5.lnk"), link));

    // The prefix is left as it was.
    YXmlItem state;
    state.LoadFromFile(Path("destination/setup.state"));
    YInstallationProgress progress;
    int32_t failures = -1;
    YSetupInstallation::Uninstall(state, progress, failures);
    EXPECT_FALSE(YFileExists(menu));
}
