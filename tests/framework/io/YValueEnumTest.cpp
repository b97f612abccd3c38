/*
 * Checks values that pick one of a numbered set of items, either from a built-in family or from a
 * list of names. A travel position from 0 to 1 maps onto the items, and their names serve as the
 * stored form. SetIndex accepts an index outside the set until Validate or a move corrects it, and
 * several tests use this to start from an extreme index.
 */
#include "framework/core/YStringList.h"
#include "framework/io/YValueEnum.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>

// Three items lie at 0, 0.5 and 1, the index divided by the count less one.
TEST(YValueEnumTest, PositionsSpreadTheItems)
{
    std::unique_ptr<YValueEnum> state(YValueEnums::CheckBoxState(YValueRef<int32_t>(1)));
    EXPECT_DOUBLE_EQ(state->GetPosition(), 0.5);
    // 0.74 * 2 is 1.48 and rounds to item 1; 0.75 * 2 is 1.5 and rounds up to item 2.
    state->SetPosition(0.74);
    EXPECT_EQ(state->Item(), 1);
    state->SetPosition(0.75);
    EXPECT_EQ(state->Item(), 2);
    // The last item is already chosen, so nothing moves and the result is false.
    EXPECT_FALSE(state->Step(1, 5));
    EXPECT_EQ(state->Item(), 2);
    EXPECT_EQ(state->GetCount(), 3);
    EXPECT_EQ(Utf8(state->GetTextAtIndex(2)), "grayed");
    EXPECT_EQ(Utf8(state->GetTextAtIndex(3)), "");
    EXPECT_EQ(Utf8(state->GetTextAt(0.0)), "off");

    std::unique_ptr<YValueEnum> icon(YValueEnums::StdIcon(YValueRef<int32_t>(60)));
    // 60 is out of range and becomes 52 during construction; the default takes the corrected
    // number too.
    EXPECT_EQ(icon->Item(), 52);
    EXPECT_EQ(icon->defaultItem, 52);
    EXPECT_EQ(Utf8(icon->FormatValue()), "phone");
}

TEST(YValueEnumTest, StoredByNameAndReadBack)
{
    std::unique_ptr<YValueEnum> mode(YValueEnums::RangeMode(YValueRef<int32_t>(1)));
    YXmlItem item(YString("state"));
    mode->attributeName = YString("Mode");
    // The name is written, not the number, under the attribute set just before.
    mode->Store(item);
    EXPECT_EQ(Utf8(item.GetAttribute(YString("Mode"))), "Full range");
    // Names match whatever their letter case.
    item.SetAttribute(YString("Mode"), YString("up ONLY"));
    mode->Load(item);
    EXPECT_EQ(mode->Item(), 2);
    item.SetAttribute(YString("Mode"), YString("Linear"));
    mode->Load(item);
    EXPECT_EQ(mode->Item(), 0);

    std::unique_ptr<YValueEnum> size(YValueEnums::SpectralAnalyzerFFTSize(YValueRef<int32_t>(0)));
    // An unknown size is accepted and replaced, while YValueList refuses an unknown name and keeps
    // its index.
    EXPECT_TRUE(size->ParseText(YString("999")));
    EXPECT_EQ(size->Item(), 2); // the analyser's fallback
    EXPECT_EQ(YParseFFTSize(YString()), 2);
    EXPECT_EQ(YParseChannelMode(YString("left AND right")), 3);
}

TEST(YValueEnumTest, DefinitionsNameTheItems)
{
    std::unique_ptr<YValueEnum> font(YValueEnums::StdFont(YValueRef<int32_t>(0)));
    YXmlItem definition(YString("value"));
    // The id becomes the attribute name, and the default and value attributes name items: bold is
    // 1 and large2 is 5.
    definition.SetAttribute(YString("id"), YString("Font"));
    definition.SetAttribute(YString("default"), YString("bold"));
    definition.SetAttribute(YString("value"), YString("large2"));
    font->LoadDefinition(definition);
    EXPECT_EQ(Utf8(font->attributeName), "Font");
    EXPECT_EQ(font->Item(), 5);
    EXPECT_EQ(font->defaultItem, 1);
    EXPECT_TRUE(font->SetDefault());
    EXPECT_EQ(font->Item(), 1);
    EXPECT_TRUE(font->SetIndex(9)); // no validation here
    EXPECT_EQ(Utf8(font->FormatValue()), "");
    // The stray index 9 has no name until this brings it back to 7.
    font->Validate();
    EXPECT_EQ(font->Item(), 7);
}

TEST(YValueEnumTest, ListsOfNames)
{
    const char* const names[] = {"Low", "Mid", "High"};
    YValueList list(YValueRef<int32_t>(0), names, 3);
    EXPECT_TRUE(list.ParseText(YString("mid")));
    EXPECT_EQ(list.Index(), 1);
    // A name that isn't listed changes nothing.
    EXPECT_FALSE(list.ParseText(YString("Top")));
    EXPECT_EQ(list.Index(), 1);
    // Starting from 0 makes sure that the next call is what moves to item 1: 0.5 * 2 is 1.
    list.SetPosition(0.0);
    list.SetPosition(0.5);
    EXPECT_EQ(list.Index(), 1);
    YXmlItem item(YString("s"));
    list.Store(item);
    EXPECT_EQ(Utf8(item.GetAttribute(YString("value"))), "Mid");

    YStringList one;
    one.Append(YString("Only"));
    // With one item the count less one is 0, so the position must come out as 0 without a
    // division.
    YValueList single(YValueRef<int32_t>(0), one, 1);
    EXPECT_EQ(single.GetPosition(), 0.0);
    // The count of 0 overrules the three names in the array: there is no text to show and the
    // index stays 0.
    YValueList empty(YValueRef<int32_t>(0), names, 0);
    EXPECT_EQ(Utf8(empty.GetDisplayText()), "");
    EXPECT_EQ(Utf8(empty.GetTextAt(0.5)), "");
    EXPECT_EQ(empty.Index(), 0);
}

// Extreme positions and moves must end at the first or last item without integer overflow.
TEST(YValueEnumTest, PositionsAndMovesBeyondTheItems)
{
    constexpr int32_t Most = std::numeric_limits<int32_t>::max();
    constexpr int32_t Least = std::numeric_limits<int32_t>::min();
    const double infinity = std::numeric_limits<double>::infinity();
    const char* const names[] = {"Low", "Mid", "High"};
    std::unique_ptr<YValueEnum> state(YValueEnums::CheckBoxState(YValueRef<int32_t>(1)));
    YValueList list(YValueRef<int32_t>(1), names, 3);
    // Both families with three items, starting at item 1.
    for (YValue* value : {static_cast<YValue*>(state.get()), static_cast<YValue*>(&list)}) {
        // Item and Index belong to different classes, so the lambda picks the right one for the
        // value under test.
        auto item = [&] { return value == state.get() ? state->Item() : list.Index(); };
        const std::pair<double, int32_t> positions[] = {{1e12, 2}, {-1e12, 0}, {infinity, 2}, {-infinity, 0}};
        for (const auto& [position, expected] : positions) {
            SCOPED_TRACE(position);
            // Starting in the middle makes a move to either end a change, which SetPosition
            // reports as true.
            value->SetIndex(1);
            EXPECT_TRUE(value->SetPosition(position));
            EXPECT_EQ(item(), expected);
            // Outside the travel there is no item to name.
            EXPECT_EQ(Utf8(value->GetTextAt(position)), "");
        }
        value->SetIndex(1);
        // A position that isn't a number can't be clamped, so it is refused and the item stays.
        EXPECT_FALSE(value->SetPosition(std::numeric_limits<double>::quiet_NaN()));
        EXPECT_EQ(item(), 1);
        // From item 1 a plain 32-bit sum would overflow; the result has to stop at the last item.
        EXPECT_TRUE(value->StepBy(Most));
        EXPECT_EQ(item(), 2);
        EXPECT_TRUE(value->StepBy(Least));
        EXPECT_EQ(item(), 0);
        // One more than this index doesn't fit in 32 bits, so the step can't simply add first and
        // clamp later.
        value->SetIndex(Most); // out of range until validated
        EXPECT_TRUE(value->Step(1, 0));
        EXPECT_EQ(item(), 2);
        value->SetIndex(Least);
        EXPECT_TRUE(value->Step(-1, 0));
        EXPECT_EQ(item(), 0);
    }
}
