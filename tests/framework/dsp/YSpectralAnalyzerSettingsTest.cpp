/*
 * Covers the analyzer's settings on their way to and from XML, the comparison spectrum as
 * hexadecimal text and over the clipboard, and the effect of settings on the running analysis.
 * Serialize works in both directions: true writes the analyzer into an XML item, false reads it
 * back. Tests that look at the transform size, the window or a computed spectrum call
 * ApplySettings first and, for a spectrum, feed samples with Input before GetSpectrum.
 */
#include "framework/core/YClipboard.h"
#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/dsp/YSpectralAnalyzerAdvanced.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

using Analyzer = YSpectralAnalyzerAdvancedT<float, 1024>;

// Narrows each character unit to one byte, which is enough for the ASCII names and numbers
// compared here.
std::string Text(const YString& s)
{
    std::string out;
    for (int32_t i = 0; i < s.Length(); ++i)
        out += static_cast<char>(s.UnitAt(i));
    return out;
}

std::set<std::string> AttributeNames(const YXmlItem& item)
{
    std::set<std::string> names;
    for (int32_t i = 0; i < item.GetAttributeCount(); ++i)
        names.insert(Text(item.GetAttributeAt(i)->name));
    return names;
}

std::unique_ptr<YXmlItem> Parse(const char* xml)
{
    YMemoryStream stream;
    stream.Write(xml, static_cast<int32_t>(std::strlen(xml)));
    // Writing leaves the stream at its end, so it has to go back to the start before Load can read
    // the text.
    stream.Seek(0, YStream::FromStart);
    auto item = std::make_unique<YXmlItem>();
    item->Load(stream);
    return item;
}

} // namespace

TEST(YSpectralAnalyzerSettings, FreshAnalyzerStoresItsDefaults)
{
    Analyzer a;
    YXmlItem item("Analyzer");
    a.Serialize(item, true);
    // Comparing the whole set also pins down what is left out: attributes such as Slope, which the
    // loader knows, do not appear while at their defaults.
    EXPECT_EQ(AttributeNames(item), (std::set<std::string>{"Enabled", "UseSideChain", "Pre", "AnalyzerChannelMode",
                                                          "FFTSize", "Overlap", "WindowType"}));
    EXPECT_EQ(Text(item.GetAttribute("Enabled")), "0");
    EXPECT_EQ(Text(item.GetAttribute("AnalyzerChannelMode")), "Mix");
    EXPECT_EQ(Text(item.GetAttribute("FFTSize")), "4096");
    EXPECT_EQ(Text(item.GetAttribute("Overlap")), "4");
    EXPECT_EQ(Text(item.GetAttribute("WindowType")), "Hann");

    YXmlItem* prefiltering = item.FindSubItem("Prefiltering");
    ASSERT_NE(prefiltering, nullptr);
    EXPECT_FALSE(prefiltering->HasAttribute("Depth"));
    for (int32_t kind = 0; kind < 4; ++kind) {
        YXmlItem* processor = item.FindSubItem(YString("Processor") + YString(std::to_string(kind).c_str()));
        ASSERT_NE(processor, nullptr) << kind;
        EXPECT_EQ(AttributeNames(*processor).size(), 6u);
    }
    EXPECT_EQ(Text(item.FindSubItem("Processor0")->GetAttribute("Color")), "0000ACFF");
    EXPECT_EQ(Text(item.FindSubItem("Processor0")->GetAttribute("Enabled")), "1");
    EXPECT_EQ(Text(item.FindSubItem("Processor3")->GetAttribute("Enabled")), "0");
    YXmlItem* sonogram = item.FindSubItem("Sonogram");
    ASSERT_NE(sonogram, nullptr);
    EXPECT_EQ(Text(sonogram->GetAttribute("Enabled")), "0");
    EXPECT_DOUBLE_EQ(YString::ToDouble(sonogram->GetAttribute("Alpha")), 1.0);
    ASSERT_NE(item.FindSubItem("Colors"), nullptr);
    EXPECT_EQ(AttributeNames(*item.FindSubItem("Colors")).size(), 5u);
    // With the comparison off, neither its flag nor its 1024 values are written.
    EXPECT_FALSE(item.HasAttribute("ComparisonEnable"));
    EXPECT_EQ(item.FindSubItem("Comparison"), nullptr);
}

TEST(YSpectralAnalyzerSettings, StoredSettingsLoadBack)
{
    Analyzer a;
    YSpectralAnalyzerSettings& s = a.settings;
    s.enabled = true;
    s.slope = -4.5;
    s.gain = 12.25;
    s.channelMode = YSpectralAnalyzerChannelLeftAndRight;
    s.normalize = false;
    s.superResolution = true;
    s.averageLength = 0.5;
    s.smoothness = 0.05;
    s.resolutionDb = -90;
    s.fftSize = 4;
    s.overlap = 8;
    s.windowType = YSignalWindowKaiser;
    s.depth = 0.25;
    // The initial points are removed first, so the pair added next leaves exactly the two points
    // checked after loading.
    s.prefiltering.points.clear();
    s.prefiltering.AddPointPair(-6.0, 3.0);
    s.processors[2].enabled = true;
    s.processors[2].color = YColor(0x80123456u);
    s.comparisonEnable = true;
    for (int32_t i = 0; i < 1024; ++i)
        s.comparisonSpectrum[i] = 0.001f * static_cast<float>(i) - 0.3f;
    s.sonogramEnabled = true;
    s.sonogramAlpha = 0.75;
    a.sonogramColourMap.colors[3] = YColor(0x11223344u);

    YXmlItem item("Analyzer");
    a.Serialize(item, true);
    Analyzer b;
    b.Serialize(item, false);
    const YSpectralAnalyzerSettings& t = b.settings;
    EXPECT_TRUE(t.enabled);
    EXPECT_DOUBLE_EQ(t.slope, -4.5);
    EXPECT_DOUBLE_EQ(t.gain, 12.25);
    EXPECT_EQ(t.channelMode, 3);
    EXPECT_FALSE(t.normalize);
    EXPECT_TRUE(t.superResolution);
    EXPECT_DOUBLE_EQ(t.averageLength, 0.5);
    EXPECT_DOUBLE_EQ(t.smoothness, 0.05);
    // This is a derived value that loading brings up to date: 0.05 * 1024 is 51.2, cut to 51.
    EXPECT_EQ(b.smoothingWidth, 51);
    EXPECT_EQ(t.resolutionDb, -90);
    EXPECT_EQ(t.fftSize, 4);
    EXPECT_EQ(t.overlap, 8);
    EXPECT_EQ(t.windowType, YSignalWindowKaiser);
    EXPECT_DOUBLE_EQ(t.depth, 0.25);
    ASSERT_EQ(t.prefiltering.PointCount(), 2);
    EXPECT_DOUBLE_EQ(t.prefiltering.points[0].y, -6.0);
    EXPECT_DOUBLE_EQ(t.prefiltering.points[1].y, 3.0);
    EXPECT_TRUE(t.processors[2].enabled);
    EXPECT_EQ(t.processors[2].color, YColor(0x80123456u));
    EXPECT_TRUE(t.comparisonEnable);
    // The spectrum travels as the bytes of its floats, so exact equality holds even for values
    // with no short decimal form.
    for (int32_t i = 0; i < 1024; ++i)
        ASSERT_EQ(t.comparisonSpectrum[i], s.comparisonSpectrum[i]) << i;
    EXPECT_TRUE(t.sonogramEnabled);
    EXPECT_DOUBLE_EQ(t.sonogramAlpha, 0.75);
    EXPECT_EQ(b.sonogramColourMap.colors[3], YColor(0x11223344u));
}

TEST(YSpectralAnalyzerSettings, AbsentAndUnknownValuesLoadTheirDefaults)
{
    Analyzer a;
    // Both values differ from what an absent attribute loads, 2 and 0.5, so a field left alone
    // would show. Those are not a new analyzer's values either: it stores an overlap of 4 and an
    // alpha of 1.
    a.settings.overlap = 9;
    a.settings.sonogramAlpha = 1.0;
    auto item = Parse("<Analyzer AnalyzerChannelMode=\"Stereo\" FFTSize=\"\" WindowType=\"nonsense\">"
                      "<Sonogram Enabled=\"1\"/></Analyzer>");
    a.Serialize(*item, false);
    EXPECT_EQ(a.settings.overlap, 2);
    EXPECT_DOUBLE_EQ(a.settings.AppliedOverlap(), 0.5);
    EXPECT_DOUBLE_EQ(a.settings.sonogramAlpha, 0.5);
    EXPECT_TRUE(a.settings.sonogramEnabled);
    // An unknown channel mode falls back to 2, and an unknown window name to type 0, the
    // rectangular window, although a new analyzer uses Hann.
    EXPECT_EQ(a.settings.channelMode, 2);
    EXPECT_EQ(a.settings.fftSize, 2);
    EXPECT_EQ(a.settings.windowType, 0);
}

TEST(YSpectralAnalyzerSettings, OutOfRangeValuesAreClampedAndAnalysisStaysSafe)
{
    struct Case
    {
        const char* xml;
        int32_t overlap;
        double averageLength;
        int32_t resolution;
        double slope;
    };
    // Limits seen here are 1 to 16 for overlap, 0 to 1 for averaging, -180 to -30 for resolution
    // and -9 to 9 for slope. A slope of 1e999 does not fit a double and gives 3, the same as an
    // absent one, while NaN averaging gives 0, not the 0.1 of an absent one. The last overlap
    // exceeds 32 bits and still ends at 16.
    const Case cases[] = {
        {"<A Enabled=\"1\" Overlap=\"0\" AverageLength=\"-1\" ResolutiondB=\"5\" Slope=\"1e999\"/>", 1, 0.0, -30, 3.0},
        {"<A Enabled=\"1\" Overlap=\"-7\" AverageLength=\"50\" ResolutiondB=\"-999\" Slope=\"-40\"/>", 1, 1.0, -180,
         -9.0},
        {"<A Enabled=\"1\" Overlap=\"100000\" AverageLength=\"nan\" Slope=\"9.5\"/>", 16, 0.0, -60, 9.0},
        {"<A Enabled=\"1\" Overlap=\"99999999999999\" FFTSize=\"16384\"/>", 16, 0.1, -60, 3.0},
    };
    for (const Case& c : cases) {
        Analyzer a;
        YObject editor;
        a.SetGraphEditor(&editor);
        auto item = Parse(c.xml);
        a.Serialize(*item, false);
        EXPECT_EQ(a.settings.overlap, c.overlap) << c.xml;
        EXPECT_DOUBLE_EQ(a.settings.averageLength, c.averageLength) << c.xml;
        EXPECT_EQ(a.settings.resolutionDb, c.resolution) << c.xml;
        EXPECT_DOUBLE_EQ(a.settings.slope, c.slope) << c.xml;
        a.ApplySettings(48000.0, true);
        const int32_t n = a.FFTSize();
        // These bounds must hold for the largest overlap too; a kept part as long as the transform
        // would leave no room for new samples.
        EXPECT_GE(a.channel1.keep, 0);
        EXPECT_LT(a.channel1.keep, n);
        std::vector<float> x(static_cast<size_t>(3 * n), 0.5f);
        const float* channels[] = {x.data(), x.data()};
        a.Input(channels, 3 * n, 2);
        EXPECT_LT(a.channel1.levels[0].filled, n);
        std::vector<float> display(1024);
        a.GetSpectrum(a.channel1, display.data(), 0, 0.0);
        for (float v : display)
            ASSERT_TRUE(std::isfinite(v)) << c.xml;
    }
}

TEST(YSpectralAnalyzerSettings, ComparisonTextOfTheWrongLengthGivesZeros)
{
    float values[1024];
    for (float& v : values)
        v = 1.5f;
    YXmlItem item("Comparison");
    YStoreSpectrum(values, item, true);
    // 1024 floats of four bytes, two digits a byte, make 8192 characters.
    EXPECT_EQ(item.text.Length(), 8192);
    // 1.5f is 0x3FC00000, written little-endian.
    EXPECT_EQ(Text(item.text).substr(0, 8), "0000C03F");

    YXmlItem shorter("Comparison");
    // Two digits short is one byte less than needed; the whole spectrum becomes 0 instead of being
    // filled as far as the text reaches.
    shorter.text = YString(Text(item.text).substr(0, 8190).c_str());
    YStoreSpectrum(values, shorter, false);
    for (float v : values)
        ASSERT_EQ(v, 0.0f);

    // A character that is not a hexadecimal digit throws and changes nothing.
    for (float& v : values)
        v = 2.0f;
    std::string bad = Text(item.text);
    // Character 100 lies in the thirteenth value, since 100 / 8 is 12, so twelve good values come
    // before it. They must not be stored either, so decoding has to succeed as a whole before the
    // array changes.
    bad[100] = 'G';
    YXmlItem broken("Comparison");
    broken.text = YString(bad.c_str());
    EXPECT_THROW(YStoreSpectrum(values, broken, false), YException);
    for (float v : values)
        ASSERT_EQ(v, 2.0f);
}

TEST(YSpectralAnalyzerSettings, ComparisonTravelsOverTheClipboard)
{
    YLock lock;
    YObject editor;
    Analyzer source;
    source.lock = &lock;
    source.settings.enabled = true;
    source.SetGraphEditor(&editor);
    source.ApplySettings(44100.0, true);
    std::vector<float> x(4096 * 3);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 44100.0));
    const float* channels[] = {x.data()};
    source.Input(channels, static_cast<int32_t>(x.size()), 1);
    std::vector<float> expected(1024);
    // Reading the spectrum directly gives the values that the copy must carry; no input arrives in
    // between, so they can be compared exactly.
    source.GetSpectrum(source.channel1, expected.data(), 0, 0.0);
    source.CopyComparison();

    Analyzer target;
    // The target has had no settings applied and no input: pasting fills the comparison without a
    // running analysis.
    target.PasteComparison();
    EXPECT_TRUE(target.settings.comparisonEnable);
    for (int32_t i = 0; i < 1024; ++i)
        ASSERT_EQ(target.settings.comparisonSpectrum[i], expected[i]) << i;

    // The element's name plays no part; a short spectrum pastes as zeros.
    YXmlItem other("Whatever");
    // Eight digits are one float where 1024 are needed. The values of the first paste are still in
    // place, so they must be overwritten with zeros.
    other.text = "00112233";
    YMemoryStream stream;
    other.Save(stream, false, "utf-8");
    YClipboardSetData(YRegisterClipboardFormat("BrovaskResults"), stream.ShareData(), stream.Size());
    target.PasteComparison();
    for (float v : target.settings.comparisonSpectrum)
        ASSERT_EQ(v, 0.0f);
}

TEST(YSpectralAnalyzerSettings, TheChosenWindowTypeShapesTheAnalysis)
{
    Analyzer a;
    a.settings.enabled = true;
    a.ApplySettings(44100, true);
    ASSERT_EQ(a.window.type, YSignalWindowHann);
    EXPECT_NEAR(a.window.sum, 2048.0f, 1.0f);  // a Hann window sums to about N/2
    struct Case
    {
        int32_t type;
        // A negative sum marks a type whose sum is not compared with a fixed number.
        float sum;
    } cases[] = {{YSignalWindowRectangular, 4096}, {YSignalWindowHann, 2048}, {YSignalWindowKaiser, -1}};
    for (const Case& c : cases) {
        a.settings.windowType = c.type;
        a.ApplySettings(44100, false);
        EXPECT_EQ(a.window.type, c.type);
        EXPECT_EQ(a.window.size, 4096);
        if (c.sum > 0)
            EXPECT_NEAR(a.window.sum, c.sum, 1.0f) << c.type;
        // The scale is the reciprocal of the window's sum, about 1/2048 for Hann and 1/4096 for
        // rectangular, so a scale left from the previous type would show here.
        EXPECT_NEAR(a.normalisation, 1.0f / a.window.sum, 1e-9f) << c.type;
    }
    // A change of size regenerates the chosen shape at the new size.
    a.settings.windowType = YSignalWindowRectangular;
    a.settings.fftSize = 1;  // 2048
    a.ApplySettings(44100, true);
    EXPECT_EQ(a.window.size, 2048);
    EXPECT_NEAR(a.window.sum, 2048.0f, 1.0f);
    // Out of range: the nearest type.
    a.settings.windowType = 40;
    a.ApplySettings(44100, false);
    // The analyzer holds the type to the last one, 8, whereas the window itself throws when given
    // 9.
    EXPECT_EQ(a.window.type, YSignalWindowKaiser);
}
