/*
 * Checks contrast ratios against known values: black and white give (1 + 0.05) / (0 + 0.05) = 21
 * in either order, and equal colours give 1.
 */
#include "framework/core/YColor.h"

#include <gtest/gtest.h>

TEST(YColor, ContrastRatioFollowsTheRelativeLuminance)
{
    EXPECT_NEAR(YContrastRatio(0xFF000000u, 0xFFFFFFFFu), 21.0, 1e-9);
    EXPECT_NEAR(YContrastRatio(0xFFFFFFFFu, 0xFF000000u), 21.0, 1e-9);
    EXPECT_NEAR(YContrastRatio(0xFF777777u, 0xFF777777u), 1.0, 1e-12);
    // Alpha is ignored; #777777 on white is just under 4.5:1.
    EXPECT_NEAR(YContrastRatio(0x00777777u, 0xFFFFFFFFu), 4.48, 0.01);
    EXPECT_NEAR(YRelativeLuminance(0xFFFF0000u), 0.2126, 1e-9);
}
