/*
 * Cuts short texts into tokens and checks what each way of reading consumes. SetClasses comes
 * before the first read and its second argument lists the characters that are tokens by
 * themselves. The readers take their text from a string or, where line breaks matter, from a
 * stream reader over a memory stream.
 */
#include "framework/io/YStreamReader.h"
#include "framework/io/YTextTokenReader.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

TEST(YTextTokenReaderTest, TokensOfWordsAndPunctuation)
{
    YTextTokenReader reader(YString("a=b c"));
    reader.SetClasses("", "<>/=");
    std::vector<std::string> tokens;
    // One read more than there are tokens: at the end of the text the result is an empty token.
    for (int i = 0; i < 5; ++i)
        tokens.push_back(Utf8(reader.ReadToken()));
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "=", "b", "c", ""}));
    EXPECT_TRUE(reader.IsAtEnd());
}

TEST(YTextTokenReaderTest, ReadUntilModes)
{
    YTextTokenReader words(YString("x  y>rest"));
    words.SetClasses("", "");
    // With true, the two blanks between x and y become one. The delimiter is consumed, so the next
    // token is "rest".
    EXPECT_EQ(Utf8(words.ReadUntilRequired(u'>', true)), "x y");
    EXPECT_EQ(Utf8(words.ReadToken()), "rest");

    YMemoryStream lines;
    Fill(lines, "ab\ncd\"tail");
    YStreamReader source(lines, YString("utf-8"), 16);
    YTextTokenReader raw(source);
    raw.SetClasses("", "");
    // With false, the line break leaves nothing behind, not even a blank.
    EXPECT_EQ(Utf8(raw.ReadUntilRequired(u'"', false)), "abcd");

    YMemoryStream wrapped;
    Fill(wrapped, "one\n  two\nthree<");
    YStreamReader wrappedSource(wrapped, YString("utf-8"), 16);
    YTextTokenReader joined(wrappedSource);
    joined.SetClasses("", "");
    // A line start counts as a blank, the first one too, and merges with the indentation that
    // follows it.
    EXPECT_EQ(Utf8(joined.ReadUntil(u'<')), " one two three");
}

TEST(YTextTokenReaderTest, ReadUntilTextStopsInsideAWord)
{
    YTextTokenReader reader(YString("a b--> rest"));
    reader.SetClasses("", "");
    // The delimiter is glued to the b, so it has to be found within a word. It is consumed, and
    // the next character that isn't blank is the r.
    EXPECT_EQ(Utf8(reader.ReadUntilText(YString("-->"))), "a b");
    EXPECT_EQ(reader.NextNonBlank(), u'r');
}

TEST(YTextTokenReaderTest, MissingDelimiter)
{
    YTextTokenReader reader(YString("no end here"));
    reader.SetClasses("", "");
    // The required form throws when the text runs out, while ReadUntil returns what it gathered
    // and stays at the end.
    ExpectError(CatchYException([&] { reader.ReadUntilRequired(u'>', true); }),
                "Invalid file contents. No ending delimiter found.", YException::DataError);
    YTextTokenReader lenient(YString("some words"));
    lenient.SetClasses("", "");
    EXPECT_EQ(Utf8(lenient.ReadUntil(u'>')), "some words");
    EXPECT_TRUE(lenient.IsAtEnd());
}

TEST(YTextTokenReaderTest, PeekTokenCharConsumesOnlyPunctuation)
{
    YTextTokenReader reader(YString("  = word"));
    reader.SetClasses("", "=");
    EXPECT_EQ(reader.PeekTokenChar(), u'=');
    // The next character starts a word, so 0 is returned and nothing is taken; the token read
    // after it is still complete.
    EXPECT_EQ(reader.PeekTokenChar(), 0);
    EXPECT_EQ(Utf8(reader.ReadToken()), "word");
    EXPECT_EQ(reader.PeekTokenChar(), 0);
    EXPECT_TRUE(reader.IsAtEnd());
}
