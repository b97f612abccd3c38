/*
 * Checks how macros in braces are replaced by folder paths, and how endless or exploding
 * replacements are stopped. FakeFolder takes the place of the system's folder lookup, so the
 * expected paths are the same on every machine. Expansion repeats in passes because a value may
 * itself hold macros, and it ends with one of two errors: too many passes, or too long a text.
 */
#include "installer/YPathMacros.h"
#include "tests/installer/YInstallerTestSupport.h"

namespace {

// System folders of a 32-bit program on 64-bit Windows; fonts cannot be found.
YString FakeFolder(int32_t id)
{
    // The two spellings of "(x86)" differ on purpose: the 64-bit cases below expect the mark to be
    // dropped whatever its case. The exception for 13 makes CreateBuiltIn leave that macro out of
    // the table.
    switch (id) {
    case 4: return "C:/Program Files (x86)";
    case 5: return "C:/Program Files (X86)/Common Files";
    case 13: YThrow("Could not retrieve system path.");
    default: return FromUtf8("C:/folder" + std::to_string(id));
    }
}

} // namespace

TEST(YPathMacros, BuiltInTableInOrder)
{
    YPathMacros macros;
    macros.CreateBuiltIn(false, FakeFolder);
    // The names come back with braces around them, although Add takes them without.
    ASSERT_EQ(macros.Count(), 15); // 14 folders (fonts missing) and ".exe"
    EXPECT_EQ(Utf8(macros.NameAt(0)), "{data}");
    EXPECT_EQ(Utf8(macros.NameAt(4)), "{programfiles}");
    EXPECT_EQ(Utf8(macros.ValueAt(4)), "C:/Program Files (x86)");
    EXPECT_EQ(Utf8(macros.NameAt(12)), "{system}");
    EXPECT_EQ(Utf8(macros.NameAt(13)), "{temp}");
    EXPECT_EQ(Utf8(macros.NameAt(14)), "{.exe}");
    EXPECT_EQ(Utf8(macros.ValueAt(14)), ".exe");
}

TEST(YPathMacros, Expansion)
{
    // Each text is expanded with a fresh table. Names match in any case, and a macro that is not
    // in the table stays in the text as it is, braces included, which is also what happens to the
    // missing fonts folder.
    struct Case
    {
        bool x64;
        const char* text;
        const char* expanded;
    };
    const Case cases[] = {
        {false, "{Components}/VST3/Tarnwell", "C:/Program Files (X86)/Common Files/VST3/Tarnwell"},
        {true, "{Components}/VST3/Tarnwell", "C:/Program Files/Common Files/VST3/Tarnwell"},
        {false, "{PROGRAMFILES}/Tarnwell", "C:/Program Files (x86)/Tarnwell"},
        {true, "{programfiles}/Tarnwell", "C:/Program Files/Tarnwell"},
        {false, "{destination}/Documentation/", "C:/folder1/Tarnwell/Documentation/"},
        {false, "setup{.exe}", "setup.exe"},
        {false, "{fonts}/x{unknown}", "{fonts}/x{unknown}"},
        {false, "{userdata}{userdata}", "C:/folder1C:/folder1"},
        {false, "", ""},
    };
    for (const Case& c : cases) {
        YPathMacros macros;
        macros.CreateBuiltIn(c.x64, FakeFolder);
        // A directory macro whose value holds another macro.
        macros.Add("destination", "{userdata}/Tarnwell");
        EXPECT_EQ(Utf8(macros.Expand(c.text)), c.expanded) << c.text;
    }
}

TEST(YPathMacros, SelfReferenceFailsWithAMessage)
{
    // The first macro names itself; the second does so through "b", whose value "{A}y" leads back
    // to "a" in another case. "/{a}/" becomes "/x{b}/", then "/x{A}y/", and so on without end.
    const char* loops[][2] = {
        {"destination", "{destination}/more"},
        {"a", "x{b}"},
    };
    YPathMacros macros;
    macros.Add(loops[0][0], loops[0][1]);
    macros.Add(loops[1][0], loops[1][1]);
    macros.Add("b", "{A}y");
    for (const char* text : {"{destination}", "/{a}/"}) {
        ExpectError(CatchYException([&] { macros.Expand(text); }),
                    std::string("The path \"") + text + "\" refers to itself through its macros.", 0);
    }
    // A chain that needs one pass per level (the table is in reverse
    // order) still expands when it ends before the bound.
    YPathMacros chain;
    // Adds m19 first and m0 last. Each pass therefore gets only from one macro to the next, and
    // "{m0}" needs twenty replacements to reach "end".
    for (int i = 19; i >= 0; --i) {
        std::string name = "m";
        name += std::to_string(i);
        std::string value = "{m";
        value += std::to_string(i + 1);
        value += "}";
        chain.Add(FromUtf8(name), FromUtf8(i == 19 ? std::string("end") : value));
    }
    EXPECT_EQ(Utf8(chain.Expand("{m0}")), "end");
}

TEST(YPathMacros, GrowthBeyondTheBoundFailsWithAMessage)
{
    // Values that name macros twice double the text from pass to pass.
    YPathMacros doubling;
    doubling.Add("x", "{x}{x}");
    YPathMacros chain;
    // No macro here refers to itself, yet c0 would end as 2 to the power of 19 copies of "end",
    // which is 1572864 characters.
    for (int i = 0; i < 20; ++i) {
        const std::string next = "{c" + std::to_string(i + 1) + "}";
        chain.Add(FromUtf8("c" + std::to_string(i)), FromUtf8(i == 19 ? std::string("end") : next + next));
    }
    YPathMacros wide;
    wide.Add("w", FromUtf8(std::string(YPathMacros::MaximumExpandedLength / 2, 'w')));
    const struct
    {
        const YPathMacros* macros;
        const char* text;
    } cases[] = {{&doubling, "{x}"}, {&chain, "{c0}"}, {&wide, "{w}{w}//"}};
    for (const auto& c : cases)
        ExpectError(CatchYException([&] { c.macros->Expand(c.text); }),
                    std::string("The path \"") + c.text + "\" is too long once its macros are expanded.", 0);
    // Up to the bound the expansion is whole.
    EXPECT_EQ(wide.Expand("{w}{w}/").Length(), YPathMacros::MaximumExpandedLength);
    YPathMacros shallow;
    shallow.Add("s", "{t}{t}");
    shallow.Add("t", "ab");
    EXPECT_EQ(Utf8(shallow.Expand("{s}/{s}")), "abab/abab");
}
