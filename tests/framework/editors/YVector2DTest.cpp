/*
 * Checks a value that holds a two-dimensional vector at length 1, whether it is parsed from text,
 * set, bound to outside storage or loaded from a saved state. Once bound, it works on the caller's
 * vector in place. The changed flag is raised only when the vector really becomes another one, and
 * it stays up until the caller clears it.
 */
#include "framework/editors/YVector2D.h"

#include "tests/framework/editors/YEditorsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(YVector2DValue, ParsesBothSeparatorsAndNormalises)
{
    // 3,4 has length 5 and becomes 0.6, 0.8. Text with a missing, unreadable or infinite part
    // leaves the fresh vector alone.
    struct Case
    {
        const char* text;
        bool read;
        double x, y;
    } cases[] = {
        {"3,4", true, 0.6, 0.8}, {"3;4", true, 0.6, 0.8}, {" -5 , 0 ", true, -1, 0},
        {"0,0", false, 0, 0},    // the same as the fresh vector: accepted, nothing changes
        {"3", false, 0, 0},      {"a,b", false, 0, 0}, {"1e999,1", false, 0, 0},
    };
    for (const Case& c : cases) {
        YVector2DValue v;
        const bool parsed = v.ParseValue(c.text);
        EXPECT_EQ(v.changed, c.read) << c.text;
        if (c.read) {
            EXPECT_TRUE(parsed) << c.text;
        }
        EXPECT_NEAR(v.Get().x, c.x, 1e-15) << c.text;
        EXPECT_NEAR(v.Get().y, c.y, 1e-15) << c.text;
    }
}

TEST(YVector2DValue, BindsNormalisesInPlaceAndRestoresState)
{
    YVector2D outside{0, -2};
    YVector2DValue v;
    EXPECT_TRUE(v.Bind(&outside));
    EXPECT_FALSE(v.Bind(&outside));
    EXPECT_DOUBLE_EQ(outside.y, -1);  // normalised where it lives
    EXPECT_TRUE(v.Set(1, 1));
    EXPECT_NEAR(outside.x, std::sqrt(0.5), 1e-15);
    EXPECT_FALSE(v.Set(outside.x, outside.y));  // the same vector again

    YXmlItem state("state");
    v.SaveState(state);
    YVector2DValue w;
    w.LoadState(state);
    EXPECT_NEAR(w.Get().x, std::sqrt(0.5), 1e-11);
    EXPECT_NEAR(w.Get().y, std::sqrt(0.5), 1e-11);
    // Cleared by hand, so that the next load alone decides the flag.
    w.changed = false;
    YXmlItem empty("state");
    w.LoadState(empty);  // no "x" and "y": the vector stays
    EXPECT_FALSE(w.changed);
    EXPECT_TRUE(v.Unbind());
    EXPECT_FALSE(v.IsBound());
}

} // namespace
