/*
 * Turns the first argument, or failing that the program's own name, into a YSetupCommand without
 * opening a file.
 */
#include "installer/YSetupCommand.h"

#include "installer/YInstallDefinition.h"

namespace {

bool IsWord(const YStringList& arguments, int32_t index, const char* word)
{
    return index < arguments.Count() && YString::SameIgnoringAccentsAndCase(arguments[index], word);
}

// The file name without its extension.
YString FileTitle(const YString& path)
{
    // "C:/a/updatesetup.exe" gives "updatesetup"; a name without a dot is returned whole.
    const YString name = YInstallDefinition::LastComponent(path);
    const int32_t dot = name.FindReverse(u'.');
    return dot < 0 ? name : name.Mid(0, dot);
}

} // namespace

YSetupCommand YParseSetupCommand(const YString& modulePath, const YStringList& arguments)
{
    YSetupCommand command;
    if (IsWord(arguments, 0, "md5")) {
        command.mode = YSetupCommand::Mode::Checksum;
        command.checksumSource = arguments.Count() >= 2 ? arguments[1] : YString("setup.dat");
        // "md5 data.bin" writes to "data.bin.md5"; without a file name the target is
        // "setup.dat.md5".
        command.checksumTarget = command.checksumSource + YString(".md5");
    } else if (IsWord(arguments, 0, "update")) {
        command.mode = YSetupCommand::Mode::Update;
    } else if (IsWord(arguments, 0, "updatesetup") || YString::SameIgnoringAccentsAndCase(FileTitle(modulePath), "updatesetup")) {
        command.mode = YSetupCommand::Mode::ReplaceSetupProgram;
    }
    return command;
}
