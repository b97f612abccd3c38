// Value texts of trackers and progress bars, painted through every rendered
// package with every product's accent at both size factors: the text never
// lies over the filled bar and reads at 4.5:1 against what is behind it.
#include "tools/stylesheet/StyleSheet.h"
#include "tests/tools/stylesheet/YStyleSheetColours.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/effects/YEffectIdentity.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YValueEnum.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/io/YValueUnits.h"
#include "framework/widgets/YProgressBar.h"
#include "framework/widgets/YRotator.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace StyleSheetColours;

// Hue in degrees, 0 for grey.
double Hue(uint32_t colour)
{
    const double r = ((colour >> 16) & 0xFF) / 255.0, g = ((colour >> 8) & 0xFF) / 255.0, b = (colour & 0xFF) / 255.0;
    const double high = std::max({r, g, b}), low = std::min({r, g, b}), d = high - low;
    if (d <= 0.0)
        return 0.0;
    double h = high == r ? std::fmod((g - b) / d, 6.0) : high == g ? (b - r) / d + 2.0 : (r - g) / d + 4.0;
    h *= 60.0;
    return h < 0.0 ? h + 360.0 : h;
}

double HueDistance(uint32_t a, uint32_t b)
{
    const double d = std::fabs(Hue(a) - Hue(b));
    return std::min(d, 360.0 - d);
}

// The warning red and the ground of each package, as the skin gives them.
struct Package
{
    const char* name;
    uint32_t warning, ground;
};
constexpr Package Packages[] = {{"Default", 0xFFE5484D, 0xFF1E2126},
                                {"Silver", 0xFFC9302C, 0xFFD9DCE0},
                                {"Silver (standard sliders)", 0xFFC9302C, 0xFFD9DCE0}};

const Package& PackageNamed(const std::string& name)
{
    for (const Package& package : Packages)
        if (name == package.name)
            return package;
    return Packages[0];
}

// The products' distinct main colours 1.
std::vector<std::string> Accents()
{
    std::set<std::string> seen;
    std::vector<std::string> accents;
    for (size_t i = 0; i < YEffectIdentityCount; ++i)
        if (seen.insert(YEffectIdentities[i].mainColors[1]).second)
            accents.push_back(YEffectIdentities[i].mainColors[1]);
    return accents;
}

enum class Kind
{
    Tracker,
    Progress,
    Knob
};

struct Slider
{
    const char* what;
    int32_t width; // style units
    Kind kind;
};

// Every case: a wide tracker with the style's box, one whose text is wider
// than the box, trackers too narrow for the box (with a box as wide as the
// text, then with the text above the bar), progress bars and a knob.
constexpr Slider Sliders[] = {{"wide tracker", 420, Kind::Tracker},       {"long text tracker", 300, Kind::Tracker},
                              {"mid tracker", 140, Kind::Tracker},        {"narrow tracker", 76, Kind::Tracker},
                              {"wide progress bar", 300, Kind::Progress}, {"narrow progress bar", 60, Kind::Progress},
                              {"knob", 40, Kind::Knob}};

class ValueTextTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>>
{
};

TEST_P(ValueTextTest, ValueTextsStayOffTheFilledBarAndRead)
{
    const auto [package, scale] = GetParam();
    const char* const longTexts[] = {"100.00% wet, 100.00% dry", "0.00% wet, 0.00% dry"};
    const char* const shortTexts[] = {"10 ms", "7455 Hz"};
    for (const std::string& accent : Accents())
    {
        auto* style = new YTexturedStyle();
        StyleSheet::LoadPackage(*style, (std::string(Y_STYLE_DIR "/") + package + ".yrf").c_str(), scale,
                                accent.c_str());
        YWindows* windows = YWindows::Create(nullptr, style, nullptr);
        ASSERT_NE(windows, nullptr);
        for (const Slider& slider : Sliders)
        {
            SCOPED_TRACE(std::string(package) + " at " + scale + ", accent " + accent + ", " + slider.what);
            YWindow window("window");
            YSetWidgetStyle(window, style);
            auto* top = new YLayoutTop(&window);
            int32_t index = 1;
            YControl* control = nullptr;
            double knobValue = 1.0;
            if (slider.kind == Kind::Progress)
            {
                auto* bar = new YProgressBar(&window, "bar", 0.0, 1.0);
                bar->SetValue(1.0);
                control = bar;
            }
            else if (slider.kind == Kind::Knob)
                control = new YRotator(&window, "knob", new YValuePercents(YValueRef<double>::At(&knobValue), 0.0, 1.0),
                                       true);
            else
            {
                const bool longText = std::string(slider.what) == "long text tracker";
                control = new YTracker(
                    &window, "tracker",
                    new YValueList(YValueRef<int32_t>::At(&index), longText ? longTexts : shortTexts, 2), true);
            }
            if (slider.kind != Kind::Knob)
                control->SetMinimalClientSize(slider.width, 20);
            top->AddControl(control);
            window.SetSizeX(style->ScaleX(slider.width + 40));
            window.PlaceTree();
            ASSERT_GE(control->GetCurrentWidth(), style->ScaleX(slider.width) - 2);
            // The window's ground behind, the control's pixels cut out.
            YBitmap whole(window.GetCurrentWidth(), window.GetCurrentHeight());
            whole.Fill(0xFF000000u);
            StyleSheet::PaintControlTree(*style, window, whole);
            const int32_t w = control->GetCurrentWidth(), h = control->GetCurrentHeight();
            const int32_t x0 = control->GetWindowX(), y0 = control->GetWindowY();
            const auto at = [&](int32_t x, int32_t y) {
                return whole.Pixels()[(y0 + y) * whole.Width() + x0 + x] | 0xFF000000u;
            };
            const YRect text = style->GetValueTextRect(*control);
            ASSERT_FALSE(text.IsEmpty());
            // The fill: the accent-coloured pixels (the value stands at the top end).
            YRect fill{w, h, -1, -1};
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    if (Chroma(at(x, y)) >= 48)
                        fill = YRect{std::min(fill.left, x), std::min(fill.top, y), std::max(fill.right, x),
                                     std::max(fill.bottom, y)};
            // A plain dial shows no accent arc: its text is checked for contrast only.
            const bool arc = slider.kind != Kind::Knob || std::string(package) != "Silver (standard sliders)";
            if (!arc)
                fill = YRect{w, h, -1, -1};
            else
                ASSERT_GE(fill.right - fill.left, style->ScaleX(20)) << "no filled bar";
            // The accent keeps clear of the warning red and does not glare
            // (sampled in the middle of a bar's fill).
            if (slider.kind != Kind::Knob && arc)
            {
                const uint32_t accentFill = at((fill.left + fill.right) / 2, (fill.top + fill.bottom) / 2);
                const Package& colours = PackageNamed(package);
                EXPECT_GE(HueDistance(accentFill, colours.warning), 20.0) << std::hex << accentFill;
                EXPECT_LE(Luminance(accentFill), 0.72) << std::hex << accentFill;
                // And it shows on the ground.
                EXPECT_GE(Contrast(accentFill, colours.ground), 3.0) << std::hex << accentFill;
            }
            const bool apart = fill.right < text.left || fill.left > text.right || fill.bottom < text.top ||
                               fill.top > text.bottom;
            EXPECT_TRUE(apart || !arc) << "text " << text.left << "," << text.top << " " << text.right << "," << text.bottom
                               << " fill " << fill.left << "," << fill.top << " " << fill.right << ","
                               << fill.bottom;
            // What lies behind the text is the commonest colour in its
            // rectangle; the text's strongest pixel reads against it.
            std::map<uint32_t, int32_t> counts;
            for (int32_t y = std::max(0, text.top); y <= std::min(h - 1, text.bottom); ++y)
                for (int32_t x = std::max(0, text.left); x <= std::min(w - 1, text.right); ++x)
                    ++counts[at(x, y)];
            const uint32_t behind =
                std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })
                    ->first;
            double strongest = 1.0;
            for (const auto& [colour, count] : counts)
                strongest = std::max(strongest, Contrast(colour, behind));
            EXPECT_GE(strongest, 4.5);
        }
        YSetGlobalWindows(nullptr);
        delete windows;
    }
}

// The style's "red" marks rich-text headings, names and links: it is an
// emphasis, not the warning red, and reads on the ground.
TEST_P(ValueTextTest, EmphasisIsNotTheWarningRed)
{
    const auto [package, scale] = GetParam();
    YTexturedStyle style;
    StyleSheet::LoadPackage(style, (std::string(Y_STYLE_DIR "/") + package + ".yrf").c_str(), scale);
    YColor emphasis;
    style.GetColor(emphasis, YStdColorRed, nullptr, 0);
    const Package& colours = PackageNamed(package);
    const uint32_t shown = 0xFF000000u | (emphasis.value & 0x00FFFFFFu);
    EXPECT_GE(HueDistance(shown, colours.warning), 20.0) << std::hex << shown;
    EXPECT_GE(Contrast(shown, colours.ground), 4.5) << std::hex << shown;
}

// Without a configuration a product's editor style is its identity's
// default style, read from the installed packages: the utility and the
// tuner open in "Silver", the corrector in the standard sliders.
TEST(ProductStyles, IdentitiesOpenInTheirDefaultStyle)
{
    for (size_t i = 0; i < YEffectIdentityCount; ++i)
    {
        const YEffectIdentity& identity = YEffectIdentities[i];
        SCOPED_TRACE(identity.product);
        std::unique_ptr<YTexturedStyle> style = YTexturedStyle::CreateEditorStyle(
            YString(Y_STYLE_DIR "/no such folder/Style.cfg"), identity.mainColors, identity.defaultStyle, nullptr,
            YString(Y_STYLE_DIR));
        ASSERT_NE(style, nullptr);
        const std::string expected = identity.defaultStyle != nullptr ? identity.defaultStyle : "Default";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(YString::ToUTF8Buffer(style->styleName, true).Bytes())),
                  expected);
        YColor ground;
        style->GetColor(ground, YStdColorLight, nullptr, 0);
        EXPECT_EQ(Luminance(0xFF000000u | (ground.value & 0x00FFFFFFu)) > 0.5, expected != "Default");
    }
    EXPECT_STREQ(YFindEffectIdentity("Nustrel")->defaultStyle, "Silver");
    EXPECT_STREQ(YFindEffectIdentity("Istrevo")->defaultStyle, "Silver");
}

INSTANTIATE_TEST_SUITE_P(PackagesAndSizes, ValueTextTest,
                         ::testing::Combine(::testing::Values("Default", "Silver", "Silver (standard sliders)"),
                                            ::testing::Values("1.0", "2.0")));
} // namespace
