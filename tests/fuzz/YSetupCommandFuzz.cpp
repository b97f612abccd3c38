// libFuzzer target for the setup program's command line: the input is the
// module path and the arguments as 16-bit units (as the system splits the
// wide command line), separated by a zero unit. Beyond no crash: the parse
// touches no file (an empty working folder stays empty) nor the folder; the
// checksum mode reads exactly the file the second argument names ("setup.dat"
// without one) and writes exactly that name followed by ".md5"; the other
// modes name no file; a mode comes only from a word of its length (or the
// program's name).
// links: YInstaller
// corpus: setupcommand
#include "installer/YInstallDefinition.h"
#include "installer/YSetupCommand.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

// The first argument could be the word: of its length (letter case and
// accents are not told apart).
bool MayBeWord(const YStringList& arguments, const char* word)
{
    return arguments.Count() > 0 && arguments[0].Length() == YString(word).Length();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
        return 0;
    // The parse runs in an empty folder of its own (where relative names
    // would land); the run's folder is back before libFuzzer reads again.
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = std::filesystem::path(YFuzzScratchFolder()) / "cwd";
        std::filesystem::create_directories(made);
        return made;
    }();
    const std::filesystem::path outside = std::filesystem::current_path();

    // Pieces of 16-bit units; the first is the module path.
    std::vector<std::vector<char16_t>> pieces(1);
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0)
            pieces.emplace_back();
        else
            pieces.back().push_back(unit);
    }
    auto text = [](const std::vector<char16_t>& units) {
        return YString::YStringWide(units.data(), static_cast<int32_t>(units.size()));
    };
    const YString modulePath = text(pieces[0]);
    YStringList arguments;
    for (size_t i = 1; i < pieces.size(); ++i)
        arguments.Append(text(pieces[i]));
    // The system gives the program as the only word of an empty command line.
    if (arguments.Count() == 0)
        arguments.Append(modulePath);

    std::filesystem::current_path(folder);
    const YSetupCommand command = YParseSetupCommand(modulePath, arguments);
    const bool stayed = std::filesystem::current_path() == folder;
    const bool empty = std::filesystem::is_empty(folder);
    std::filesystem::current_path(outside);
    YFuzzExpect(stayed, "the parse of a command line changed the folder");
    YFuzzExpect(empty, "the parse of a command line made a file");
    if (command.mode == YSetupCommand::Mode::Checksum) {
        YFuzzExpect(MayBeWord(arguments, "md5"), "the checksum mode without its word");
        const YString expected = arguments.Count() >= 2 ? arguments[1] : YString("setup.dat");
        YFuzzExpect(YString::SameUnits(command.checksumSource, expected),
                    "the checksum mode reads another file than the argument names");
        YFuzzExpect(YString::SameUnits(command.checksumTarget, expected + YString(".md5")),
                    "the checksum mode writes another file than the argument's name with \".md5\"");
        return 0;
    }
    YFuzzExpect(command.checksumSource.IsEmpty() && command.checksumTarget.IsEmpty(),
                "a mode other than the checksum names a file");
    YFuzzExpect(command.mode != YSetupCommand::Mode::Update || MayBeWord(arguments, "update"),
                "the update mode without its word");
    if (command.mode == YSetupCommand::Mode::ReplaceSetupProgram) {
        YString name = YInstallDefinition::LastComponent(modulePath);
        const int32_t dot = name.FindReverse(u'.');
        if (dot >= 0)
            name = name.Mid(0, dot);
        YFuzzExpect(MayBeWord(arguments, "updatesetup") || name.Length() == YString("updatesetup").Length(),
                    "the replacing mode without its word or the program's name");
    }
    return 0;
}
