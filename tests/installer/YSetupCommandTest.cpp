/*
 * Runs a table of command lines through YParseSetupCommand and compares the mode and the two
 * checksum file names that come back. Each row pairs a program path with its arguments, because
 * the outcome can depend on the program's own file name as well as on the words given. A failure
 * prints the path and the first argument, which identifies the row.
 */
#include "installer/YSetupCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

YSetupCommand Parse(const char* modulePath, std::vector<const char*> arguments)
{
    // The list holds the arguments in their given order. The program path travels separately, so a
    // row that repeats it as an argument does so on purpose.
    YStringList list;
    for (const char* argument : arguments)
        list.Append(YString::YStringCopy8Bit(argument));
    return YParseSetupCommand(YString::YStringCopy8Bit(modulePath), list);
}

std::string Ascii(const YString& text)
{
    // The string is built from pointer and length, so it does not rely on a terminating zero.
    const YByteData bytes = YString::ToUTF8Buffer(text, false);
    return std::string(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
}

} // namespace

TEST(YSetupCommand, ModesAndTheFilesTheyName)
{
    using Mode = YSetupCommand::Mode;
    struct Case
    {
        const char* module;
        std::vector<const char*> arguments;
        Mode mode;
        const char* source;
        const char* target;
    };
    // Mode words match in either case but must match whole: "md5x" falls back to Default. A
    // missing file name gives "setup.dat", while an empty one stays empty and yields ".md5".
    // "updatesetup" counts in the program's file name, not in a folder name, and an explicit
    // "update" takes precedence over it.
    const Case cases[] = {
        {"C:/a/setup.exe", {"md5"}, Mode::Checksum, "setup.dat", "setup.dat.md5"},
        {"C:/a/setup.exe", {"MD5", "../other file.bin", "ignored"}, Mode::Checksum, "../other file.bin",
         "../other file.bin.md5"},
        {"C:/a/updatesetup.exe", {"md5", ""}, Mode::Checksum, "", ".md5"},
        {"C:/a/setup.exe", {"Update"}, Mode::Update, "", ""},
        {"C:/a/updatesetup.exe", {"update"}, Mode::Update, "", ""},
        {"C:/a/newer.exe", {"updatesetup"}, Mode::ReplaceSetupProgram, "", ""},
        {"C:/a/UpdateSetup.exe", {"C:/a/UpdateSetup.exe"}, Mode::ReplaceSetupProgram, "", ""},
        {"C:/updatesetup.dir/setup.exe", {"C:/updatesetup.dir/setup.exe"}, Mode::Default, "", ""},
        {"C:/a/setup.exe", {"C:/a/setup.exe"}, Mode::Default, "", ""},
        {"C:/a/setup.exe", {"md5x"}, Mode::Default, "", ""},
    };
    for (const Case& c : cases) {
        const YSetupCommand command = Parse(c.module, c.arguments);
        // The message reads arguments[0], so every row needs at least one argument.
        EXPECT_EQ(command.mode, c.mode) << c.module << " " << c.arguments[0];
        EXPECT_EQ(Ascii(command.checksumSource), c.source) << c.module << " " << c.arguments[0];
        EXPECT_EQ(Ascii(command.checksumTarget), c.target) << c.module << " " << c.arguments[0];
    }
}
