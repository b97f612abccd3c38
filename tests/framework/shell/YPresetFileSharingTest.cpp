// Two processes saving one preset file at the same time, each working on the
// document it read once (as an open preset window does).
#include "framework/core/YException.h"
#include "framework/io/YXmlItem.h"
#include "framework/shell/YPresetManager.h"
#include "tests/framework/shell/YShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Saver and Expected share this count, so the names written and the names looked for cannot drift
// apart. 150 saves hold 15 deletes (i = 9, 19 up to 149), which leaves 135 presets for each tag.
constexpr int Saves = 150;

// One process's saves: adds "<tag>-<i>", and at every tenth one deletes the
// preset it added just before. Returns the process's exit status.
int Saver(const std::string& tag)
{
    try {
        YRecordingPresetOwner owner;
        YPresetManagerBase manager;
        manager.key = YString("Quindle");
        manager.owner = &owner;
        YXmlItem document(YString("Quindlepresetspresets"));
        // The one explicit read of this process. What the other process stores later has to
        // survive through AddPreset and DeletePreset alone.
        manager.ReadPresetFile(document);
        for (int i = 0; i < Saves; ++i) {
            owner.settings = tag + std::to_string(i);
            YXmlItem* added = manager.AddPreset(document, document, FromUtf8(tag + "-" + std::to_string(i)));
            // The return codes tell the failures apart: 2 for a refused add, 3 for a preset
            // missing from the document, 4 for an exception.
            if (added == nullptr)
                return 2;
            if (i % 10 == 9) {
                // Collected afresh for every delete, because the adds in between have changed the
                // tree.
                std::vector<YXmlItem*> presets;
                YPresetManagerBase::CollectPresets(document, presets);
                const std::string previous = tag + "-" + std::to_string(i - 1);
                auto found = std::find_if(presets.begin(), presets.end(), [&](YXmlItem* p) {
                    return Utf8(p->GetAttribute(YString("name"))) == previous;
                });
                if (found == presets.end())
                    return 3;
                manager.DeletePreset(document, *found);
            }
        }
    } catch (const YException&) {
        // An exception that left this function would unwind into the child's copy of the test
        // runner.
        return 4;
    }
    return 0;
}

// Mirrors the deletes in Saver: at i = 9 it removes "a-8", so numbers ending in 8 are left out
// here. Change both together.
std::set<std::string> Expected(const std::string& tag)
{
    std::set<std::string> names;
    for (int i = 0; i < Saves; ++i)
        if (i % 10 != 8)
            names.insert(tag + "-" + std::to_string(i));
    return names;
}

class YPresetFileSharingTest : public YAppDataTest
{
};

TEST_F(YPresetFileSharingTest, TwoProcessesSavingOneFileKeepEveryChangeAndNeverTearIt)
{
    YRecordingPresetOwner owner;
    YPresetManagerBase manager;
    manager.key = YString("Quindle");
    manager.owner = &owner;
    YXmlItem start(YString("Quindlepresetspresets"));
    // Saved before the fork, so both children start from a file that already holds "Init".
    ASSERT_NE(manager.AddPreset(start, start, YString("Init")), nullptr);

    std::vector<pid_t> children;
    for (const char* tag : {"a", "b"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(Saver(tag));
        children.push_back(child);
    }
    // Meanwhile every read finds a whole file.
    int reads = 0, unreadable = 0;
    for (;;) {
        int running = 0;
        for (pid_t child : children)
            running += ::waitpid(child, nullptr, WNOHANG | WNOWAIT) == 0 ? 1 : 0;
        if (running == 0)
            break;
        YXmlItem read;
        try {
            manager.ReadPresetFile(read);
        } catch (const YException&) {
            ++unreadable;
        }
        ++reads;
        ::usleep(2000);
    }
    // Blocks until each child has ended, so the read below sees the result of all their saves.
    for (pid_t child : children) {
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    EXPECT_EQ(unreadable, 0) << "of " << reads << " reads";

    YXmlItem read;
    manager.ReadPresetFile(read);
    const std::vector<std::string> names = PresetNames(read);
    std::set<std::string> expected = Expected("a");
    // The tags differ, so no names collide: 135 + 135 + "Init" makes 271.
    expected.merge(Expected("b"));
    expected.insert("Init");
    // Sizes are compared as well because the set below would hide a preset stored twice.
    EXPECT_EQ(names.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    EXPECT_TRUE(TemporaryFilesOf(dataFolder / "Quindlepresets.xml").empty());
}

} // namespace
#endif
