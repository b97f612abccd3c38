#pragma once

#include "framework/core/YFileSystem.h"
#include "framework/dialogs/YFileBrowserPrompts.h"
#include "framework/dialogs/YNamedStringList.h"
#include "tests/framework/dialogs/YDialogTestSupport.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

inline YString U(const std::u16string& text)
{
    return YString::YStringWide(text.c_str(), static_cast<int32_t>(text.size()));
}

// Answers the browser's prompts from a script and records what was asked,
// each entry "kind: text".
class ScriptedPrompts : public YFileBrowserPrompts
{
public:
    ScriptedPrompts() { YFileBrowserPrompts::Set(this); }
    ~ScriptedPrompts() override { YFileBrowserPrompts::Set(nullptr); }

    bool AskText(const YString& prompt, YString& text, YControl*) override
    {
        asked.push_back(u"text: " + Units(prompt) + u" [" + Units(text) + u"]");
        if (texts.empty())
            return false;
        std::optional<std::u16string> answer = texts.front();
        texts.pop_front();
        if (!answer)
            return false;
        text = U(*answer);
        return true;
    }
    bool AskQuestion(const YString& message, YControl*) override
    {
        asked.push_back(u"question: " + Units(message));
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowError(const YString& message, YControl*) override { asked.push_back(u"error: " + Units(message)); }
    void ShowInformation(const YString& message, YControl*) override
    {
        asked.push_back(u"information: " + Units(message));
    }

    // Texts to type (nullopt: Cancel) and answers to give, in order.
    std::deque<std::optional<std::u16string>> texts;
    std::deque<bool> answers;
    std::vector<std::u16string> asked;
};

// A scratch folder of the test's own on the real file system, with a window
// manager for the controls.
class FileBrowserTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               (std::string("yfb-") + info->test_suite_name() + "-" + info->name());
        Clean();
        std::filesystem::create_directories(root);
    }
    void TearDown() override
    {
        Clean();
        DialogTest::TearDown();
    }
    void Clean()
    {
        std::error_code error;
        // Read-only entries left by a failed test must go too.
        if (std::filesystem::exists(root, error))
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(root, error);
    }

    std::filesystem::path At(const std::u16string& relative) const
    {
        return relative.empty() ? root : root / std::filesystem::path(relative);
    }
    // The framework's form of a path below the scratch folder.
    YString Path(const std::u16string& relative = u"") const { return U(At(relative).generic_u16string()); }
    void Write(const std::u16string& relative, const std::string& content = "x") const
    {
        std::filesystem::create_directories(At(relative).parent_path());
        std::ofstream(At(relative), std::ios::binary) << content;
    }
    void Folder(const std::u16string& relative) const { std::filesystem::create_directories(At(relative)); }
    bool Exists(const std::u16string& relative) const { return std::filesystem::exists(At(relative)); }
    std::string Read(const std::u16string& relative) const
    {
        std::ifstream in(At(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A folder link; false where the system refuses to make one.
    bool Link(const std::u16string& target, const std::u16string& at) const
    {
        std::error_code error;
        std::filesystem::create_directory_symlink(At(target), At(at), error);
        return !error;
    }
    void ReadOnly(const std::u16string& relative) const
    {
        std::filesystem::permissions(At(relative),
                                     std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }

    std::filesystem::path root;
};

// Filters from captions and ";"-separated patterns ("" for none), sorted
// as callers keep them unless told otherwise.
inline void AddFilter(YFileFilters& filters, const char* caption, const char* patterns, bool sorted = true)
{
    auto* filter = new YNamedStringList();
    filter->name = YString(caption);
    if (*patterns != 0)
        YString::Split(YString(patterns), u';', filter->list);
    if (sorted)
        filter->list.Sort();
    filters.Append(filter);
}
