/*
 * Checks the contents built from a value: one carries its current text, the other the text it
 * would have at a given position or list index. One integer value over 0..200 feeds the table,
 * then gets a text callback that shows which of the two consults it.
 */
#include "framework/io/YValueEnum.h"
#include "framework/io/YValueNumber.h"
#include "framework/widgets/YValueContent.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

namespace
{
YString Callback(YString& result, YValue&, const YString& input)
{
    // The fixed text appears when the input arrives empty, as it does for the display content
    // below.
    result = input.IsEmpty() ? YString("from the callback") : input;
    return result;
}
} // namespace

TEST(YValueContent, ContentsHoldTheValuesTextsInTextFormat8)
{
    YValueInt number(YValueRef<int32_t>(40), 0, 200);
    number.format = "{0} Hz";
    // The 0.0026 case pins the rounding: 0.0026 x 200 + 0.5 = 1.02, truncated to 1.
    struct Case
    {
        const char* name;
        YContent content;
        const char* text;
    } cases[] = {
        {"display", YValueDisplayContent(number), "40 Hz"},
        // min + trunc((max - min) x position + 0.5)
        {"position 0.25", YValueContentAt(number, 0.25), "50 Hz"},
        {"position 0.0026", YValueContentAt(number, 0.0026), "1 Hz"},
        {"position 1", YValueContentAt(number, 1.0), "200 Hz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.content.GetText()), c.text) << c.name;
        EXPECT_EQ(c.content->textFormat, 8) << c.name;
        EXPECT_EQ(c.content->flags, YContentData::HasText) << c.name;
    }
    // The position's text leaves the value alone and skips the callback.
    number.textCallback = Callback;
    EXPECT_EQ(Text(YValueDisplayContent(number).GetText()), "from the callback");
    EXPECT_EQ(Text(YValueContentAt(number, 0.5).GetText()), "100 Hz");
    // Still 40 / 200, so asking for other positions moved nothing.
    EXPECT_EQ(number.GetPosition(), 0.2);

    static const char* const names[] = {"Off", "Low", "High"};
    YValueList choice(YValueRef<int32_t>(1), names, 3);
    EXPECT_EQ(Text(YValueContentAtIndex(choice, 2).GetText()), "High");
    EXPECT_EQ(Text(YValueDisplayContent(choice).GetText()), "Low");
}
