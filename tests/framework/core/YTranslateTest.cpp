/*
 * Checks that texts are looked up in one globally installed dictionary by text and context
 * together, and come back unchanged when there is no dictionary or no matching entry. The
 * exception tests show that YThrow sends its message through the same lookup, while
 * YThrowUntranslated bypasses it.
 */
#include "framework/core/YException.h"
#include "framework/core/YTextDictionary.h"
#include "framework/core/YTranslate.h"

#include <gtest/gtest.h>

namespace {

std::u16string Units(const YString& text)
{
    std::u16string units;
    for (int32_t i = 0; i < text.Length(); ++i)
        units += text.UnitAt(i);
    return units;
}

// Installs a dictionary for one test and removes it again.
class YTranslateTest : public testing::Test
{
protected:
    // The installed pointer refers to a member of this fixture, so it has to be cleared before the
    // fixture is destroyed. TearDown also runs after a failed ASSERT.
    void TearDown() override { YInstallTextDictionary(nullptr); }
    YTextDictionary dictionary;
};

TEST_F(YTranslateTest, ReturnsTheTextWhileNoDictionaryIsInstalled)
{
    YString text = YString::YStringCopy8Bit("Out of memory.");
    YString result = YTranslate(text);
    EXPECT_EQ(Units(result), u"Out of memory.");
    // Compares the addresses of the units, not their contents.
    EXPECT_EQ(result.Units(), text.Units()) << "the copy shares the text";
}

TEST_F(YTranslateTest, UsesTheInstalledDictionaryByTextAndContext)
{
    dictionary.Add("Out of memory.", "", "Speicher voll.");
    dictionary.Add("Open", "menu", "Oeffnen");
    YInstallTextDictionary(&dictionary);
    EXPECT_EQ(Units(YTranslate("Out of memory.")), u"Speicher voll.");
    EXPECT_EQ(Units(YTranslate("Open", "menu")), u"Oeffnen");
    // The entry added for "menu" must not serve a lookup without a context.
    EXPECT_EQ(Units(YTranslate("Open")), u"Open") << "another context has no entry";
    EXPECT_EQ(Units(YTranslate("Unknown text.")), u"Unknown text.");
}

TEST_F(YTranslateTest, RaisedMessagesPassThroughTheDictionary)
{
    dictionary.Add("Out of memory.", "", "Speicher voll.");
    YInstallTextDictionary(&dictionary);
    try {
        YThrow("Out of memory.");
        FAIL() << "YThrow returned";
    } catch (const YException& e) {
        EXPECT_EQ(Units(e.Message()), u"Speicher voll.");
        EXPECT_TRUE(e.Context().IsEmpty());
    }
    try {
        YThrowUntranslated("Out of memory.");
        FAIL() << "YThrowUntranslated returned";
    } catch (const YException& e) {
        EXPECT_EQ(Units(e.Message()), u"Out of memory.");
    }
}

} // namespace
