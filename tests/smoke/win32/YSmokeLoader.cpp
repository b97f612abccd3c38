// Loads the smoke DLL the way a host loads a plug-in (LoadLibrary and
// GetProcAddress by undecorated name), calls its exports and checks the results.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using FormatFunction = int (*)(int, int, char*, int);
using DependenciesFunction = int (*)(char*, int);

// Returns 1 so that main can report a failure and set the exit code in one statement.
int Fail(const char* what)
{
    // The error number belongs to the last failed Windows call, so it tells nothing about a wrong
    // argument count or text.
    std::fprintf(stderr, "YSmokeLoader: %s (error %lu)\n", what, GetLastError());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return Fail("usage: YSmokeLoader DLL");
    HMODULE library = LoadLibraryA(argv[1]);
    if (!library)
        return Fail("LoadLibrary failed");
    // GetProcAddress carries no type, so the alias must match the export's signature by hand.
    auto format = reinterpret_cast<FormatFunction>(reinterpret_cast<void*>(GetProcAddress(library, "YSmokeFormat")));
    auto dependencies = reinterpret_cast<DependenciesFunction>(reinterpret_cast<void*>(GetProcAddress(library, "YSmokeDependencies")));
    if (!format || !dependencies)
        return Fail("an export is missing");

    char text[256] = {};
    int length = format(2, 3, text, sizeof text);
    const char* expected = "2 + 3 = 5 (0x0005)";
    std::printf("YSmokeFormat: \"%s\"\n", text);
    // The returned length leaves out the terminator: 18 here.
    if (length != static_cast<int>(std::strlen(expected)) || std::strcmp(text, expected) != 0)
        return Fail("YSmokeFormat gave the wrong text");
    // A buffer too small must be refused, not overrun.
    char small[4] = {'x', 'x', 'x', 'x'};
    // CopyOut compares 4 with 18 and returns -1 before it writes, so the last byte keeps its 'x'.
    if (format(2, 3, small, sizeof small) != -1 || small[3] != 'x')
        return Fail("YSmokeFormat overran a small buffer");

    char versions[256] = {};
    if (dependencies(versions, sizeof versions) <= 0)
        return Fail("YSmokeDependencies failed");
    std::printf("YSmokeDependencies: \"%s\"\n", versions);
    std::string all(versions);
    // Prefixes let patch releases pass: a libpng number of 10643 prints as 1.6.43 and matches,
    // while 1.7 would fail.
    for (const char* name : {"zlib 1.", "libpng 1.6", "FreeType 2.", "bzip2 1.0"})
        if (all.find(name) == std::string::npos)
            return Fail("a dependency is missing from the version text");

    // Both function pointers dangle from here on.
    FreeLibrary(library);
    std::printf("YSmokeLoader: all checks passed\n");
    return 0;
}
