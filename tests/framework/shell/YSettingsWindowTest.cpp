// The settings window, the channel-mode texts and the settings menu: every
// option applies at once, a radio group re-applies its checked member, and
// the menu's entries come in their order with the default-size entry only
// for a resizable editor.
#include "framework/module/YConfiguration.h"
#include "framework/shell/YPresetExchange.h"
#include "framework/shell/YSettingsMenu.h"
#include "framework/shell/YSettingsWindow.h"
#include "framework/widgets/YMenu.h"
#include "framework/io/YSocketPlatform.h"
#include "framework/widgets/YProgressWindow.h"
#include "tests/framework/io/YLocalHTTPServer.h"
#include "tests/framework/shell/YEditorFrameTestSupport.h"

#include <chrono>
#include <thread>

namespace {

// Adds to the editor frame fixture a window builder and a driver for modal loops. A call that
// opens a modal window returns only when that window ends, so a test queues its steps first, then
// makes the call, then checks what the steps left in modalCaptions. After each use of Steps,
// JoinPosters has to run before the fixture goes away: the threads use its members, and destroying
// a thread that was not joined terminates the program.
class YSettingsWindowTest : public YEditorFrameTest
{
protected:
    // The window laid out at a size that shows every row.
    std::unique_ptr<YSettingsWindow> Make()
    {
        // Each call builds a new window from the options as they are at that moment, so a test
        // calls Make() again to see what a freshly opened window shows.
        auto window = std::make_unique<YSettingsWindow>(*plugin);
        window->SetSizeX(520);
        window->SetSizeY(900);
        window->InvalidateSizes();
        window->PlaceTree();
        return window;
    }
    // Steps run one after another inside the modal loops to come, each with
    // the newest window; a step that returns false is tried again shortly.
    void Steps(std::vector<std::function<bool(YWindowClient*)>> list)
    {
        // Starts a new list from its first step. The threads of an earlier list have to be joined
        // before, since their posts would otherwise drive this one.
        steps = std::move(list);
        next = 0;
        stepTarget.run = [this] {
            // A post that arrives after the last step finds nothing left to run; without this
            // check it would index past the end of the list.
            if (next >= steps.size())
                return;
            // Only a step that returns true moves on. EndWhen("Error"), for example, returns false
            // while the progress window is still the newest, and is tried again in each round
            // until the error window is there.
            if (!windows->Windows().empty() && steps[next](windows->Windows().back()))
                ++next;
            // Once the last step has succeeded no further thread is started, which ends the chain
            // and leaves JoinPosters a finished list.
            if (next >= steps.size())
                return;
            // Posted a little later, so that the loop's timers run meanwhile.
            posters.emplace_back([this] {
                // The wait happens on a thread of its own, because sleeping here inside the modal
                // loop would hold up the loop itself. Each round adds one thread to the list.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                step.Post(windows, intptr_t{0});
                windows->WindowSystem()->WakeUp();
            });
        };
        // The first post is made before any modal loop runs and waits in the queue for it. Steps
        // therefore has to be called before the call that opens the window.
        step.Post(windows, intptr_t{0});
        windows->WindowSystem()->WakeUp();
    }
    // A step that ends the newest window once it has the caption.
    std::function<bool(YWindowClient*)> EndWhen(const std::string& caption)
    {
        // The caption is copied into the closure, since the step runs long after the argument of
        // this call is gone.
        return [this, caption](YWindowClient* window) {
            if (Text(window->GetCaption()) != caption)
                return false;
            // Recorded before the window ends, so modalCaptions lists the windows in the order in
            // which they were closed.
            modalCaptions.push_back(caption);
            window->SetModalResult(1);
            return true;
        };
    }
    // After the steps ran.
    void JoinPosters()
    {
        // Called after the modal call has returned. The list is emptied afterwards because a
        // thread can be joined only once and a test may run several lists.
        for (std::thread& poster : posters)
            poster.join();
        posters.clear();
    }
    std::vector<std::function<bool(YWindowClient*)>> steps;
    // Index of the step to run next; equal to steps.size() when all have succeeded.
    size_t next = 0;
    std::vector<std::thread> posters;

    // Index of the first checked box, or -1 when none is checked. The boxes of the channel modes
    // stand in the order of the mode values, so the tests compare this index with a YChannelMode
    // directly.
    static int32_t Checked(const YRadioGroup& group)
    {
        for (size_t i = 0; i < group.Boxes().size(); ++i)
            if (group.Boxes()[i]->GetCheck() == YCheckBox::On)
                return static_cast<int32_t>(i);
        return -1;
    }
};

TEST_F(YSettingsWindowTest, OpensWithTheStoredOptions)
{
    plugin->highQualityOversampling = false;
    plugin->SetChannelMode(YChannelMode::MidSide);
    YSetConfirmationEnabled(0);
    auto window = Make();
    EXPECT_EQ(Text(window->GetCaption()), "Settings");
    EXPECT_EQ(window->GetExchangeBox()->GetCheck(), YCheckBox::Off);
    EXPECT_EQ(window->GetConfirmationsBox()->GetCheck(), YCheckBox::Off);
    EXPECT_EQ(window->GetHighQualityBox()->GetCheck(), YCheckBox::Off);
    EXPECT_EQ(window->GetSurroundBox()->GetCheck(), YCheckBox::Off);
    ASSERT_EQ(window->ChannelModes().Boxes().size(), 8u);
    EXPECT_EQ(Checked(window->ChannelModes()), YChannelMode::MidSide);
    ASSERT_EQ(window->ProtectionLevels().Boxes().size(), 5u);
    // The adapter starts with 32 samples: "High protection".
    EXPECT_EQ(Checked(window->ProtectionLevels()), 2);
    for (YCheckBox* box : window->ChannelModes().Boxes())
        EXPECT_GT(box->GetCurrentHeight(), 0);

    // A stored value no level stands for leaves the group unchecked.
    plugin->maxLFOBlockSize = 100;
    // 100 lies between the values of two levels, 32 and 256, and is not rounded to either. The
    // temporary window lives until the end of the whole expression, so the group it hands out is
    // still valid inside Checked.
    EXPECT_EQ(Checked(Make()->ProtectionLevels()), -1);
}

TEST_F(YSettingsWindowTest, AHostLoadWhileOpenShowsTheLoadedOptions)
{
    plugin->highQualityOversampling = false;
    plugin->SetChannelMode(YChannelMode::MidSide);
    plugin->maxLFOBlockSize = 8;
    YXmlItem state;
    // The first member gives the direction: with true the options are written into the item, with
    // false they are read back from it.
    YStoreRecord store{true, &state};
    plugin->Store(store);
    // The options are changed after they were stored, so the window opens with values that differ
    // from the stored ones in all three places and only the load below can bring those back.
    plugin->highQualityOversampling = true;
    plugin->SetChannelMode(YChannelMode::LeftRight);
    plugin->maxLFOBlockSize = 32;
    auto window = Make();
    ASSERT_EQ(Checked(window->ChannelModes()), YChannelMode::LeftRight);
    YStoreRecord load{false, &state};
    plugin->Store(load);
    EXPECT_EQ(window->GetHighQualityBox()->GetCheck(), YCheckBox::Off);
    EXPECT_EQ(Checked(window->ChannelModes()), YChannelMode::MidSide);
    EXPECT_EQ(Checked(window->ProtectionLevels()), 3);
    // Operated afterwards, each box applies its own option.
    Click(*window->ProtectionLevels().Boxes()[1]);
    // Level 1 stands for 256. The mode stays MidSide, so a click in one group leaves the loaded
    // option of the other alone.
    EXPECT_EQ(plugin->maxLFOBlockSize, 256);
    EXPECT_EQ(plugin->GetChannelMode(), YChannelMode::MidSide);
}

// Without surround pins the "Surround" box gives the stereo mode, and the
// boxes say so.
TEST_F(YSettingsWindowTest, WithoutSurroundPinsTheSurroundBoxChecksTheStereoMode)
{
    Open();
    auto window = Make();
    Click(*window->ChannelModes().Boxes()[YChannelMode::Surround]);
    EXPECT_EQ(plugin->GetChannelMode(), YChannelMode::LeftRight);
    // The check does not stay on the clicked box: the group shows the mode the plug-in really
    // took, not the one that was asked for.
    EXPECT_EQ(Checked(window->ChannelModes()), YChannelMode::LeftRight);
    EXPECT_EQ(Text(Frame().GetChannelModeButton()->text), "L+R");
}

TEST_F(YSettingsWindowTest, EachOptionTakesEffectWhenItsBoxChanges)
{
    Remake(true);
    Open();
    auto window = Make();
    Click(*window->ChannelModes().Boxes()[YChannelMode::Surround]);
    EXPECT_EQ(plugin->GetChannelMode(), YChannelMode::Surround);
    EXPECT_EQ(Text(Frame().GetChannelModeButton()->text), "7.1");
    // The checked box clicked again stays checked and applies its mode.
    plugin->channelMode = YChannelMode::Left;
    Click(*window->ChannelModes().Boxes()[YChannelMode::Surround]);
    EXPECT_EQ(Checked(window->ChannelModes()), YChannelMode::Surround);
    EXPECT_EQ(plugin->GetChannelMode(), YChannelMode::Surround);

    const struct {
        int32_t level;
        int32_t value;
    } levels[] = {{4, 1}, {0, 2048}, {1, 256}, {3, 8}, {2, 32}};
    // A higher level means a smaller block: 2048, 256, 32, 8 and 1 for levels 0 to 4. The plug-in
    // starts with 32, so level 2 comes last; that way every click has to change the value, the
    // final one from 8 to 32.
    for (const auto& row : levels) {
        Click(*window->ProtectionLevels().Boxes()[static_cast<size_t>(row.level)]);
        EXPECT_EQ(plugin->maxLFOBlockSize, row.value) << row.level;
        EXPECT_EQ(Checked(window->ProtectionLevels()), row.level);
    }

    // The option is on at this point, so the first click clears it and the second sets it again.
    // The same holds for the confirmations below.
    Click(*window->GetHighQualityBox());
    EXPECT_FALSE(plugin->highQualityOversampling);
    Click(*window->GetHighQualityBox());
    EXPECT_TRUE(plugin->highQualityOversampling);

    Click(*window->GetConfirmationsBox());
    EXPECT_EQ(YGetConfirmationEnabled(), 0);
    Click(*window->GetConfirmationsBox());
    EXPECT_EQ(YGetConfirmationEnabled(), 1);
}

// The option boxes follow what the plug-in object offers: no up-sampling
// box without up-sampling, no surround switch where the deliverable has
// none, and the flanger's and vibrato's sinc box writes the high-quality
// flag.
TEST_F(YSettingsWindowTest, OptionBoxesOnlyWhereThePluginOffersThem)
{
    {
        auto window = Make();
        EXPECT_NE(window->GetHighQualityBox(), nullptr);
        EXPECT_NE(window->GetSurroundBox(), nullptr);
        EXPECT_EQ(window->GetSincBox(), nullptr);
    }
    // Changed only after the first window is gone; the next window is built from the new flags.
    plugin->offersUpsampling = false;
    plugin->offersSurroundSetting = false;
    plugin->offersSinc = true;
    plugin->highQualitySinc = 0;
    auto window = Make();
    EXPECT_EQ(window->GetHighQualityBox(), nullptr);
    EXPECT_EQ(window->GetSurroundBox(), nullptr);
    ASSERT_NE(window->GetSincBox(), nullptr);
    EXPECT_EQ(window->GetSincBox()->GetCheck(), YCheckBox::Off);
    EXPECT_GT(window->GetSincBox()->GetCurrentHeight(), 0);
    Click(*window->GetSincBox());
    EXPECT_EQ(plugin->highQualitySinc, 1);
    Click(*window->GetSincBox());
    EXPECT_EQ(plugin->highQualitySinc, 0);
    plugin->highQualitySinc = 1;
    // The box also reads the flag when a window is built, not only writes it when clicked.
    EXPECT_EQ(Make()->GetSincBox()->GetCheck(), YCheckBox::On);
}

TEST_F(YSettingsWindowTest, TheExchangeSwitchSetsAndEmptiesTheAddress)
{
    auto window = Make();
    Click(*window->GetExchangeBox());
    EXPECT_TRUE(YPresetExchange::IsEnabled());
    // Switching on fills in the default address, switching off leaves an empty one. Each state is
    // also checked in a second window, which can know it only from what is kept outside the first.
    EXPECT_EQ(Text(plugin->GetPresetManager().exchangeAddress), Text(YPresetExchange::DefaultAddress()));
    EXPECT_EQ(Make()->GetExchangeBox()->GetCheck(), YCheckBox::On);
    Click(*window->GetExchangeBox());
    EXPECT_FALSE(YPresetExchange::IsEnabled());
    EXPECT_TRUE(plugin->GetPresetManager().exchangeAddress.IsEmpty());
    EXPECT_EQ(Make()->GetExchangeBox()->GetCheck(), YCheckBox::Off);
}

// A configuration save that fails is reported, never answered with the
// success message or nothing at all.
TEST_F(YSettingsWindowTest, AFailedConfigurationSaveIsReported)
{
    Open();
    const std::filesystem::path files[] = {std::filesystem::path(Utf8(YGlobalConfigurationPath())),
                                           std::filesystem::path(Utf8(YPluginConfigurationPath()))};
    using std::filesystem::perms;
    for (const auto& file : files) {
        // The file needs its content before it becomes read-only, as this write would fail
        // afterwards.
        WriteBytes(file, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration/>\n");
        // A read-only file is never replaced: every save fails.
        std::filesystem::permissions(file, perms::owner_read | perms::group_read | perms::others_read);
    }
    // Has to be arranged before Perform, which returns only when its message window has ended.
    EndNextModal(1);
    Frame().GetSettingsMenu().Perform(YSettingsMenuEntry::DefaultSettings, Root());
    EXPECT_EQ(modalCaptions, std::vector<std::string>{"Error"});
    // The failed save left no default settings behind, so there is nothing to load.
    EXPECT_FALSE(plugin->LoadDefaultSettings());

    auto window = Make();
    using Handler = void (YSettingsWindow::*)(const YOnNotifyParams&);
    // The handlers are called directly after the box is set, so each one is tried by itself. The
    // captions are cleared in each round, which makes exactly one "Error" the expected result per
    // switch.
    const std::pair<YCheckBox*, Handler> switches[] = {
        {window->GetConfirmationsBox(), &YSettingsWindow::OnConfirmationsSwitch},
        {window->GetSurroundBox(), &YSettingsWindow::OnSurroundSwitch},
        {window->GetExchangeBox(), &YSettingsWindow::OnOnlineExchangeSwitch},
    };
    for (const auto& [box, handler] : switches) {
        SCOPED_TRACE(Text(box->GetCaption()));
        modalCaptions.clear();
        box->SetCheck(YCheckBox::On);
        EndNextModal(1);
        ((*window).*handler)(YOnNotifyParams{});
        EXPECT_EQ(modalCaptions, std::vector<std::string>{"Error"});
    }
    // Adds the owner's write permission to the read permissions already there, so that the files
    // can be written again after this test.
    for (const auto& file : files)
        std::filesystem::permissions(file, perms::owner_write, std::filesystem::perm_options::add);
}

// "Exchange now!" runs off the user-interface thread with a progress window
// whose Cancel ends it at once, however slowly the server answers.
TEST_F(YSettingsWindowTest, ExchangeNowShowsItsProgressAndCancelEndsIt)
{
    ASSERT_TRUE(YSocketPlatform::Startup());
    YLocalHTTPServer server([](const std::string&, int) {
        YLocalHTTPServer::Reply reply{"HTTP/1.0 200 OK\n\n" + std::string(10000, 'A')};
        reply.trickleMs = 100;
        return reply;
    });
    plugin->GetPresetManager().exchangeAddress =
        YString::YStringCopy8Bit(("http://127.0.0.1:" + std::to_string(server.Port()) + "/x.php").c_str());
    auto window = Make();
    std::chrono::steady_clock::time_point cancelled;
    Steps({[&](YWindowClient* native) {
               // The cast gives null while the newest window is not the progress window, and the
               // step is then tried again.
               auto* progress = dynamic_cast<YProgressWindow*>(YWindow::FromNativeWindow(native));
               if (progress == nullptr)
                   return false;
               // Leaves the exchange time to get under way on its own thread, so that Cancel meets
               // a running request.
               std::this_thread::sleep_for(std::chrono::milliseconds(300));
               cancelled = std::chrono::steady_clock::now();
               progress->Cancel();
               return true;
           },
           EndWhen("Error")});
    // Returns only after both steps have run: the first cancels the progress window, the second
    // ends the error window that follows.
    window->OnExchangeNow(YOnClickParams{});
    JoinPosters();
    // Measured from the moment of Cancel, so the time the exchange took before does not count.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - cancelled).count(), 3.0);
    EXPECT_EQ(modalCaptions, std::vector<std::string>{"Error"});
    EXPECT_FALSE(window->IsExchanging());
}

// Nothing is uploaded unless the user agrees; once they do, the upload runs.
TEST_F(YSettingsWindowTest, ExchangeNowAsksBeforeUploadingAndThenUploads)
{
    ASSERT_TRUE(YSocketPlatform::Startup());
    // Atomic, so that the server's handler can count while the test thread is busy in the modal
    // loop.
    std::atomic<int> sends{0};
    YLocalHTTPServer server([&](const std::string& request, int) {
        // The request text tells an upload from the other requests, which all get the list with
        // the one published preset.
        if (request.find("cmd=send") != std::string::npos) {
            ++sends;
            return YLocalHTTPServer::Reply{"HTTP/1.0 200 OK\n\nOK\n"};
        }
        // One published preset, plain XML as hexadecimal: <r><preset name="T" ExchangeIndex="1"/></r>
        std::string xml = "<r><preset name=\"T\" ExchangeIndex=\"1\"/></r>";
        std::string hex;
        // Unsigned, so that the shift cannot bring in sign bits. The character '<' is 0x3C and
        // becomes "3C".
        for (unsigned char c : xml) {
            const char* digits = "0123456789ABCDEF";
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        return YLocalHTTPServer::Reply{"HTTP/1.0 200 OK\n\n" + hex + "\n"};
    });
    YPresetManagerBase& manager = plugin->GetPresetManager();
    manager.exchangeAddress =
        YString::YStringCopy8Bit(("http://127.0.0.1:" + std::to_string(server.Port()) + "/x.php").c_str());
    auto window = Make();
    const std::thread::id userInterface = std::this_thread::get_id();
    for (bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "agreed" : "refused");
        // The local file is written anew for each round, so that neither a stamp nor a downloaded
        // preset of the first round reaches the second.
        YXmlItem local(YString("Framedpresetspresets"));
        local.AddSubItem(YString("preset"))->SetAttribute(YString("name"), YString("Mine"));
        local.SaveToFile(manager.GetPresetFilePath(), false, YString("utf-8"));
        std::vector<std::string> asked;
        // Stands in for the question to the user. It has to be asked on the user-interface thread
        // although the exchange runs on another, and the item it gets holds the presets that would
        // be sent.
        window->uploadQuestion = [&](YControl&, YXmlItem& send) {
            EXPECT_EQ(std::this_thread::get_id(), userInterface);
            asked = PresetNames(send);
            return agree;
        };
        modalCaptions.clear();
        sends = 0;
        Steps({EndWhen("Information")});
        window->OnExchangeNow(YOnClickParams{});
        JoinPosters();
        EXPECT_EQ(asked, std::vector<std::string>{"Mine"});
        EXPECT_EQ(sends.load(), agree ? 1 : 0);
        // A refusal is no failure: the exchange still finishes with the same message, only without
        // a send request.
        EXPECT_EQ(modalCaptions, std::vector<std::string>{"Information"});
        YXmlItem saved;
        manager.ReadPresetFile(saved);
        std::vector<YXmlItem*> presets;
        YPresetManagerBase::CollectPresets(saved, presets);
        // The local "Mine" comes first and the downloaded "T" second. The count is asserted
        // because the next check indexes the list.
        ASSERT_EQ(presets.size(), 2u);
        // Sent presets are stamped and never offered again; refused ones stay
        // unstamped.
        EXPECT_EQ(presets[0]->HasAttribute(YString("ExchangeIndex")), agree);
    }
}

TEST(YChannelModeMenuText, NamesAndDescriptionsOfTheEightModes)
{
    EXPECT_EQ(Text(YChannelModeMenuText(0)), "<p><b>Left + Right</b><p>Default setting for stereo (or mono) processing.");
    EXPECT_EQ(Text(YChannelModeMenuText(7)), "<p><b>Surround</b><p>Surround processing of up to 8 channels.");
    EXPECT_EQ(Text(YChannelModeMenuText(6)),
              "<p><b>Left + Right (neg)</b><p>Processes both channels, but inverts the right one.");
    // Values on either side of the range 0 to 7 give an empty text instead of a neighbour's.
    EXPECT_TRUE(YChannelModeMenuText(8).IsEmpty());
    EXPECT_TRUE(YChannelModeMenuText(-1).IsEmpty());
}

TEST_F(YSettingsWindowTest, TheMenuListsItsEntriesInOrder)
{
    const struct {
        bool resizable;
        std::vector<int32_t> values;
    } rows[] = {
        {true, {20, 0, 1, -1, 21, 22, -1, 15, 10, 13, 11, 12}},
        {false, {20, 0, 1, -1, 22, -1, 15, 10, 13, 11, 12}},
    };
    for (const auto& row : rows) {
        YMenu menu(nullptr, "MixerModeMenu");
        YSettingsMenu::Fill(menu, row.resizable);
        std::vector<int32_t> values;
        // An entry that is not enabled is noted as -1, whatever its identifier, so the rows also
        // fix where those entries stand. Only identifier 21 differs between the two rows.
        for (int32_t i = 0; i < menu.GetMenuItemCount(); ++i)
            values.push_back(menu.MenuItemAt(i).IsEnabled() ? menu.MenuItemAt(i).identifier : -1);
        EXPECT_EQ(values, row.values) << row.resizable;
    }
    YMenu menu(nullptr, "MixerModeMenu");
    YSettingsMenu::Fill(menu, true);
    EXPECT_EQ(Text(menu.MenuItemAt(0).GetText()), "Settings");
    // Position 4 of the resizable row holds identifier 21, the entry that is left out for an
    // editor of fixed size.
    EXPECT_EQ(Text(menu.MenuItemAt(4).GetText()), "Set default editor size");
}

TEST_F(YSettingsWindowTest, DefaultSizeAndSettingsEntriesStoreAndSaySo)
{
    Open();
    Root().ResizeTo(500, 600);
    EndNextModal(1);
    Frame().GetSettingsMenu().Perform(YSettingsMenuEntry::DefaultSize, Root());
    const YEditorSize size = plugin->ReadDefaultSize();
    EXPECT_EQ(size.width, 500);
    EXPECT_EQ(size.height, 600);

    plugin->SetParameter(0, 0.6, false);
    // Parameter 0 of the plug-in is found at index 1 of the effect. The value is read back rather
    // than taken as 0.6, so the test does not depend on how the effect scales it.
    const double stored = Effect().parameters[1].real.value;
    EndNextModal(1);
    Frame().GetSettingsMenu().Perform(YSettingsMenuEntry::DefaultSettings, Root());
    // Moves the parameter away from the stored value, so that only the load can bring it back.
    plugin->SetParameter(0, 0.1, false);
    ASSERT_TRUE(plugin->LoadDefaultSettings());
    EXPECT_DOUBLE_EQ(Effect().parameters[1].real.value, stored);
    EXPECT_EQ(modalCaptions.size(), 2u);

    // Values of no entry do nothing (no window opens).
    for (int32_t value : {-1, 2, 16, 23})
        Frame().GetSettingsMenu().Perform(value, Root());
    // The count is still the two messages from above, one for each entry that stored something. No
    // step was arranged to end a further window.
    EXPECT_EQ(modalCaptions.size(), 2u);
}

} // namespace
