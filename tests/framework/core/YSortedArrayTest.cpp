/*
 * Covers the keyed containers: a sorted array searched by bisection, a hashed name table and a
 * translation dictionary keyed by text and context. Keys match regardless of case, and in the
 * sorted array regardless of accents too. Failed searches give -1 or null, while a failed
 * dictionary lookup hands back the text that was asked for.
 */
#include "framework/core/YAccentFolding.h"
#include "framework/core/YSortedArray.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTextDictionary.h"

#include <gtest/gtest.h>

namespace {

TEST(YSortedArray, InsertSortedReturnsPositions)
{
    YSortedArray<intptr_t> array;
    EXPECT_EQ(array.InsertSorted("b", 2), 0);
    // Inserting in front shifts the earlier entry, so "b" moves from 0 to 1 and "c" then lands at
    // 2.
    EXPECT_EQ(array.InsertSorted("a", 1), 0);
    EXPECT_EQ(array.InsertSorted("c", 3), 2);
    EXPECT_EQ(array[0].value, 1);
    EXPECT_EQ(array[1].value, 2);
    EXPECT_EQ(array[2].value, 3);
    EXPECT_EQ(array.BinarySearch("B"), 1);
    EXPECT_EQ(array.BinarySearch("d"), -1);
    // The lower bound lies above the upper one, so the range is empty and "a" is not found
    // although it is stored.
    EXPECT_EQ(array.BinarySearch(2, 0, "a"), -1);
}

TEST(YSortedArray, EqualKeysAreKeptNewestFirst)
{
    YSortedArray<YString> array;
    array.InsertSorted("cafe", "first");
    EXPECT_EQ(array.InsertSorted(YString::YStringWide(u"Caf\u00e9"), "second"), 0);
    EXPECT_EQ(array.Count(), 2);
    EXPECT_EQ(YStringUtil::Compare(array[0].value, "second"), 0);
    // Bisection may stop at either of the two equal keys, so callers cannot count on getting the
    // newest.
    int32_t found = array.BinarySearch("CAFE");
    EXPECT_TRUE(found == 0 || found == 1);
}

TEST(YSortedArray, EmptyAndSingleEntrySearches)
{
    YSortedArray<intptr_t> array;
    EXPECT_EQ(array.BinarySearch("x"), -1);
    array.InsertSorted("X", 5);
    EXPECT_EQ(array.BinarySearch("x"), 0);
    EXPECT_EQ(array.BinarySearch("y"), -1);
}

TEST(YHashedNameTable, FindsEveryKeyAndClears)
{
    YHashedNameTable<int32_t> table;
    const char* names[] = {"alpha", "Beta", "gamma", "delta", "EPSILON", "zeta", "eta", "theta", "iota", "kappa"};
    for (int32_t i = 0; i < 10; ++i)
        table.Insert(names[i], i);
    EXPECT_EQ(table.Count(), 10);
    for (int32_t i = 0; i < 10; ++i) {
        YString upper = YStringUtil::Compare(names[i], "alpha") == 0 ? YString("ALPHA") : YString(names[i]);
        const int32_t* value = table.Find(upper);
        ASSERT_NE(value, nullptr) << names[i];
        EXPECT_EQ(*value, i);
    }
    EXPECT_EQ(table.Find("omega"), nullptr);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.Find("alpha"), nullptr);
}

TEST(YTextDictionary, LookupByTextAndContext)
{
    YTextDictionary dictionary;
    dictionary.Add("Open", "", "Offnen");
    // The same text under another context is a separate entry and does not replace the first.
    dictionary.Add("Open", "menu", "Oeffnen...");
    dictionary.Add("Close", "", "Schliessen");
    EXPECT_EQ(dictionary.Count(), 3);
    EXPECT_EQ(YString::CompareRegionCase(dictionary.Lookup("open", ""), 0, "Offnen", 0), 0);
    EXPECT_EQ(YString::CompareRegionCase(dictionary.Lookup("Open", "MENU"), 0, "Oeffnen...", 0), 0);
    EXPECT_EQ(YString::CompareRegionCase(dictionary.Lookup("Close", ""), 0, "Schliessen", 0), 0);

    YString missing = YString::YStringCopy8Bit("Save");
    YString result = dictionary.Lookup(missing, "");
    EXPECT_EQ(result.Units(), missing.Units()); // the same text, shared
    // Two holders, missing and result: the untranslated text is passed back without a copy.
    EXPECT_EQ(missing.ShareCount(), 2);
    // There is no fallback to the entry with the empty context; "Close" comes back untranslated.
    EXPECT_EQ(YString::CompareRegionCase(dictionary.Lookup("Close", "menu"), 0, "Close", 0), 0);
    dictionary.Clear();
    EXPECT_EQ(dictionary.Count(), 0);
    EXPECT_EQ(YString::CompareRegionCase(dictionary.Lookup("Open", ""), 0, "Open", 0), 0);
}

TEST(YTextDictionary, ManyEntriesInOneBucketBisect)
{
    YTextDictionary dictionary;
    // Texts of 20 characters agreeing at indices 0 and 4 hash alike, so
    // they share one bucket.
    char text[] = "k000k0000000000000aa";
    int32_t bucket = YTextDictionary::BucketOf(YString::YStringCopy8Bit(text), "");
    for (int i = 0; i < 26; ++i) {
        // 7 and 26 share no factor, so each letter turns up once but out of order (a, h, o, v, c
        // and so on). The bucket therefore has to sort its entries for bisection to work.
        text[18] = static_cast<char>('a' + (i * 7) % 26);
        YString key = YString::YStringCopy8Bit(text);
        EXPECT_EQ(YTextDictionary::BucketOf(key, ""), bucket);
        dictionary.Add(key, "", YString::ToUpper(key));
    }
    for (int i = 0; i < 26; ++i) {
        text[18] = static_cast<char>('a' + i);
        YString key = YString::YStringCopy8Bit(text);
        EXPECT_EQ(YString::CompareRegionCase(dictionary.Lookup(key, ""), 0, YString::ToUpper(key), 0), 0)
            << text;
    }
}

TEST(YTextDictionary, InstallAndRemove)
{
    YTextDictionary dictionary;
    dictionary.Add("Yes", "", "Ja");
    const YTextDictionary* previous = YInstallTextDictionary(&dictionary);
    EXPECT_EQ(YInstalledTextDictionary(), &dictionary);
    // Installing returns the dictionary that was active before. Putting it back matters because
    // this one is local and about to be destroyed.
    EXPECT_EQ(YInstallTextDictionary(previous), &dictionary);
    EXPECT_EQ(YInstalledTextDictionary(), previous);
}

} // namespace
