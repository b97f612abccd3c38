// Special files named like the per-folder files, made by the test: a FIFO
// would block the reader in open() until a writer came.
#ifndef _WIN32
#include "framework/dialogs/YFolderDecoration.h"
#include "framework/graphics/YBitmap.h"
#include "tests/framework/dialogs/YFileBrowserTestSupport.h"

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr auto Patience = std::chrono::seconds(5);

class FolderDecorationSpecialFileTest : public FileBrowserTest
{
protected:
    void Fifo(const std::u16string& relative) const
    {
        std::filesystem::create_directories(At(relative).parent_path());
        ASSERT_EQ(mkfifo(At(relative).c_str(), 0600), 0);
    }
    // Runs the read on its own thread; when it still waits after a while, a
    // writer opens and closes each FIFO so that the thread ends, and the
    // read counts as blocked.
    template <class Read>
    bool FinishesAlone(Read&& read, const std::vector<std::u16string>& fifos) const
    {
        std::future<void> done = std::async(std::launch::async, std::forward<Read>(read));
        if (done.wait_for(Patience) == std::future_status::ready)
            return true;
        while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            for (const std::u16string& fifo : fifos)
            {
                const int writer = open(At(fifo).c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    close(writer);
            }
        return false;
    }
};

TEST_F(FolderDecorationSpecialFileTest, FifosAreNeitherOpenedNorWaitedOn)
{
    Fifo(u"Shared/.directoryicon");
    Fifo(u"Shared/Below/.dirsettings");
    Folder(u"Shared/Below/Deeper");
    const std::vector<std::u16string> fifos = {u"Shared/.directoryicon", u"Shared/Below/.dirsettings"};

    int32_t font = 0;
    EXPECT_TRUE(FinishesAlone([&] { font = YFolderDecoration::LoadFolderFont(Path(u"Shared/Below")); }, fifos));
    EXPECT_EQ(font, -1);

    // The FIFO is an ancestor's icon: every folder below looks at it.
    YBitmap icon;
    EXPECT_TRUE(FinishesAlone([&] { YLoadPathIcon(Path(u"Shared/Below/Deeper"), icon, 16); }, fifos));
    EXPECT_TRUE(FinishesAlone(
        [&] { EXPECT_FALSE(YFolderDecoration::LoadIconFile(Path(u"Shared/.directoryicon"), icon)); }, fifos));
}

TEST_F(FolderDecorationSpecialFileTest, OnlyRegularFilesWithinTheBoundAreRead)
{
    Write(u"small.txt", "abc");
    Write(u"empty.txt", "");
    Write(u"large.txt", std::string(17, 'x'));
    Folder(u"folder");
    Fifo(u"fifo");
    std::filesystem::create_symlink(At(u"small.txt"), At(u"file-link.txt"));
    struct Case
    {
        std::u16string name;
        bool read;
    } cases[] = {{u"small.txt", true}, {u"file-link.txt", true}, {u"empty.txt", false}, {u"large.txt", false},
                 {u"folder", false},   {u"fifo", false},         {u"missing", false}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(std::filesystem::path(k.name).string());
        YByteData data;
        bool read = false;
        EXPECT_TRUE(FinishesAlone([&] { read = YReadRegularFile(Path(k.name), 16, data); }, {u"fifo"}));
        EXPECT_EQ(read, k.read);
        if (k.read)
        {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.Bytes()), data.Length()), "abc");
        }
    }
}
} // namespace
#endif
