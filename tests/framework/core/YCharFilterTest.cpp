/*
 * Runs each filter over one fixed probe text and compares the units it admits, in probe order,
 * with the expected text. A second test reads the number that identifies each filter's kind. The
 * filters are shared Instance objects, reached through their common Interface.
 */
#include "framework/core/YCharFilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace YCharFilter;

// Which of a set of probe units the filter admits, as a text of the admitted ones.
std::u16string Admitted(const Interface& filter)
{
    const char16_t probes[] = u"azAZ09fFgG .-+_,e\t\x7f\u00e9\u0141\u0161\uff10";
    std::u16string admitted;
    // The loop ends at the terminating 0, so that unit needs its own check against AllFilter.
    for (const char16_t* p = probes; *p; ++p)
        if (filter.Accept(*p))
            admitted.push_back(*p);
    return admitted;
}

TEST(YCharFilter, AdmittedCharacters)
{
    EXPECT_EQ(Admitted(AllFilter::Instance), u"azAZ09fFgG .-+_,e\t\x7f\u00e9\u0141\u0161\uff10");
    EXPECT_EQ(Admitted(LettersFilter::Instance), u"azAZfFgGe");
    EXPECT_EQ(Admitted(AlphaStrictFilter::Instance), u"azAZ09fFgGe");
    EXPECT_EQ(Admitted(AlphaFilter::Instance), u"azAZ09fFgG .-e");
    EXPECT_EQ(Admitted(IntegerFilter::Instance), u"09-");
    EXPECT_EQ(Admitted(FloatFilter::Instance), u"09.-");
    EXPECT_EQ(Admitted(IntegerHexaFilter::Instance), u"aA09fFe");
    EXPECT_TRUE(AllFilter::Instance.Accept(0));
}

TEST(YCharFilter, KindCodes)
{
    struct Case
    {
        const Interface* filter;
        uint8_t kind;
    };
    const Case cases[] = {{&AllFilter::Instance, 23},    {&LettersFilter::Instance, 1}, {&AlphaStrictFilter::Instance, 3},
                          {&AlphaFilter::Instance, 7},   {&IntegerFilter::Instance, 2}, {&FloatFilter::Instance, 6},
                          {&IntegerHexaFilter::Instance, 10}};
    for (const Case& c : cases) {
        uint8_t place = 0;
        // GetKind writes one byte to the given place and returns that same pointer.
        EXPECT_EQ(c.filter->GetKind(&place), &place);
        EXPECT_EQ(place, c.kind);
    }
}

} // namespace
