// frameshot's pictures come from the host path: every deliverable made
// through its VST 2.4 entry, started and its editor opened through the
// editor opcodes; the picture is the size the host's window is given and
// holds what the window system shows the host, in the product's colours.
#include "framework/core/YGlobalWindows.h"
#include "framework/effects/YEffectIdentity.h"
#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "framework/io/YXmlItem.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YTexturedStyle.h"
#include "tests/tools/frameshot/YFrameshotTestSupport.h"
#include "tools/frameshot/FrameshotHost.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class FrameshotHostTest : public YFrameshotTest::HostTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        product = FindFrameshotProduct(GetParam());
        ASSERT_NE(product, nullptr);
    }
    void Check(double scale)
    {
        FrameshotInstallStyle(*product, Y_STYLE_DIR "/Default.yrf", scale);
        FrameshotHost host(*product);
        host.OpenEditor();
        const YBitmap picture = host.Capture();
        // The host's window has the editor's rectangle; the picture is that window.
        EXPECT_EQ(picture.Width(), host.EditorWidth());
        EXPECT_EQ(picture.Height(), host.EditorHeight());
        auto* system = dynamic_cast<YWindowSystemHeadless*>(YWindows::Get()->WindowSystem());
        ASSERT_NE(system, nullptr);
        const YBitmap* screen = system->GetWindowSurface(host.EditorWindow());
        ASSERT_NE(screen, nullptr) << "the editor never painted for the host";
        ASSERT_EQ(screen->Width(), picture.Width());
        ASSERT_EQ(screen->Height(), picture.Height());
        int32_t differing = 0;
        for (int32_t y = 0; y < picture.Height(); ++y)
            for (int32_t x = 0; x < picture.Width(); ++x)
                if ((picture.GetPixel(x, y) & 0xFFFFFFu) != (screen->GetPixel(x, y) & 0xFFFFFFu))
                    ++differing;
        EXPECT_EQ(differing, 0) << "pixels that differ from what the host's window shows";
        // The style is the one the plug-in made for itself, in the product's colours and size.
        auto* style = dynamic_cast<YTexturedStyle*>(YWindows::Get()->Style());
        ASSERT_NE(style, nullptr);
        YXmlItem configuration(YString("StyleConfiguration"));
        style->GetConfiguration(configuration);
        for (int32_t i = 0; i < 4; ++i) {
            const YString name = YString("maincolor") + YString::FromInt64(i);
            EXPECT_EQ(Upper(Utf8(configuration.GetAttribute(name))), Upper(product->identity().mainColors[i])) << i;
        }
        EXPECT_DOUBLE_EQ(style->ScaleX(1000) / 1000.0, scale);
    }

    const FrameshotProduct* product = nullptr;
};

TEST_P(FrameshotHostTest, PictureIsTheHostWindowInTheProductsColours) { Check(1.0); }
TEST_P(FrameshotHostTest, PictureAtTwiceTheSizeIsTheHostWindow) { Check(2.0); }

INSTANTIATE_TEST_SUITE_P(Deliverables, FrameshotHostTest, ::testing::ValuesIn(YFrameshotTest::Products()),
                         [](const auto& info) { return std::string(info.param); });

// The effect has started as a host starts it: the analyser meters the
// host's two channels (the editor is as wide as in a host), and the
// equalizer's band points come from the module's own images.
class FrameshotStartTest : public FrameshotHostTest
{
};

TEST_P(FrameshotStartTest, EditorOfTheStartedEffect)
{
    FrameshotInstallStyle(*product, Y_STYLE_DIR "/Default.yrf", 1.0);
    FrameshotHost host(*product);
    host.OpenEditor();
    if (std::string(GetParam()) == "Brovask") {
        EXPECT_EQ(host.EditorWidth(), 1000);
    } else {
        YResourceEntry* point = YGetModule()->FindResource("eqeqpoint");
        EXPECT_NE(point, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Products, FrameshotStartTest, ::testing::Values("Brovask", "Quindle"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
