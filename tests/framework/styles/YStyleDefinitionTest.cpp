/*
 * Tests how YTexturedStyle reads a style definition. YStyleDocumentBuilder supplies a small
 * document that loads as it stands; a test changes some of its XML items or adds images, calls
 * Load, and then reads the public fields of the style or the message of the exception. The changes
 * have to come before Load, since that call does the reading. The tests cover defaults and
 * fallbacks, reports of missing or unknown parts, scaling by ResizeX and ResizeY, inheritance of
 * attributes from an element down to its layers, and the limits on extreme numbers.
 */
#include "tests/framework/styles/YStyleDocumentSupport.h"
#include "tests/framework/styles/YStyleGeometryExercise.h"
#include "tests/framework/styles/YStyleTestSupport.h"

#include "framework/core/YException.h"
#include "framework/io/YEnumNames.h"
#include "framework/module/YResourcePackage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
std::string Message(const YException& error)
{
    return YAscii(error.Message());
}

// The message of the YException that loading the document raises.
std::string LoadFailure(YStyleDocumentBuilder& document)
{
    // The style is local because only the outcome matters here; a partly loaded one is discarded
    // together with the exception.
    YTexturedStyle style;
    try
    {
        document.Load(style);
    }
    catch (const YException& error)
    {
        return Message(error);
    }
    // A load that succeeds returns a text unlike any expected message, so a check that no longer
    // raises shows up as a plain mismatch.
    return "loaded";
}

TEST(YStyleDefinitionTest, MinimalDocumentLoads)
{
    YStyleDocumentBuilder document;
    YTexturedStyle style;
    document.Load(style);
    EXPECT_NE(style.GetRenderer(nullptr), nullptr);
    // No "maincolor", no "contentrendering": defaults.
    EXPECT_EQ(style.mainColors[0].value, 0xFFFFFFFFu);
    EXPECT_EQ(style.typeBytes[YControlTypeButton].inversionMode, 0xFF);
    EXPECT_EQ(style.typeBytes[YControlTypeButton].textShadowAlpha, 100);
    // The document has no such element, so finding it afterwards shows that loading adds it to the
    // resource index.
    EXPECT_NE(style.GetResources().index.FindSubItem("contentrendering"), nullptr);
    // A missing icon is a transparent pixel.
    EXPECT_EQ(style.icons[0].Width(), 1);
    EXPECT_EQ(style.icons[0].GetPixel(0, 0), 0u);
    EXPECT_EQ(style.cursors[YStdCursorArrow].bitmap.Width(), 2);
    EXPECT_EQ(style.cursors[YStdCursorArrow].alphaThreshold, 50u);
    // The missing "radiobutton" draws with the check box's sets.
    EXPECT_TRUE(style.radioButton.image.states[0].present);
    // The rotator default angle is the 6-decimal text of pi / 4.
    EXPECT_DOUBLE_EQ(style.rotator.baseAngle, 0.785398);
    EXPECT_EQ(style.treeLineColor.value, 0xA0000000u);
    EXPECT_EQ(style.treeCrossOffset, 3);
}

TEST(YStyleDefinitionTest, RequiredPartsReportWhatIsMissing)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // they work only on the builder passed to them.
        void (*change)(YStyleDocumentBuilder&);
        const char* message;
    };
    // Each case breaks one thing in a document that otherwise loads, so the message can only stem
    // from that change. Absent items, absent attributes, unknown resources and unknown enum names
    // have different wordings, each with the offending name in brackets.
    const Case cases[] = {
        {"fonts", [](YStyleDocumentBuilder& d) { YXmlItem::Delete(d.Root().FindSubItem("fonts")); },
         "Could not find required subitem (fonts)."},
        {"colour", [](YStyleDocumentBuilder& d) { d.Element("colors").RemoveAttribute("text"); },
         "Could not find required attribute (text)."},
        {"icon colour", [](YStyleDocumentBuilder& d) { d.Root().RemoveAttribute("iconcolor"); },
         "Could not find required attribute (iconcolor)."},
        {"font id", [](YStyleDocumentBuilder& d) { d.Element("fonts").FindSubItem("bold")->SetAttribute("id", "nofont"); },
         "Cannot find requested resource (nofont)."},
        {"element", [](YStyleDocumentBuilder& d) { YXmlItem::Delete(d.Root().FindSubItem("splitter")); },
         "Could not find required subitem (splitter)."},
        {"caption height",
         [](YStyleDocumentBuilder& d) {
             d.Element("panel").FindSubItem("normalcaption")->RemoveAttribute("captionheight");
         },
         "Could not find required attribute (captionheight)."},
        {"layer id",
         [](YStyleDocumentBuilder& d) { d.Element("button").FindSubItem("image")->FindSubItem("normal")->AddSubItem("image"); },
         "Could not find required attribute (id)."},
        {"blend mode",
         [](YStyleDocumentBuilder& d) {
             d.Element("panel").FindSubItem("smallcaption")->SetAttribute("captiontextop", "Sparkle");
         },
         "Invalid YColorOp identifier to parse (Sparkle)."},
        {"fill mode", [](YStyleDocumentBuilder& d) { d.Element("button").FindSubItem("image")->SetAttribute("fill", "Tiles"); },
         "Invalid YBitmapFill identifier to parse (Tiles)."},
    };
    for (const Case& c : cases)
    {
        // A fresh builder for each case keeps the changes from adding up; otherwise the first
        // missing part would hide the later ones.
        YStyleDocumentBuilder document;
        c.change(document);
        EXPECT_EQ(LoadFailure(document), c.message) << c.what;
    }
}

TEST(YStyleDefinitionTest, MissingCursorStopsReading)
{
    YStyleDocumentBuilder document;
    YXmlItem& resources = *document.Root().FindSubItem("resources");
    // The entries stay in the list and only their id changes, so the lookup by id fails although
    // the items exist. The message gives the name without the resource prefix.
    for (YXmlItemIterator entries(&resources, "resourcecursorarrow"); YXmlItem* entry = entries.Next();)
        entry->SetAttribute("id", "elsewhere");
    EXPECT_EQ(LoadFailure(document), "Cannot find requested resource (cursorarrow).");
}

TEST(YStyleDefinitionTest, ColoursFontsAndNamesAsWritten)
{
    YStyleDocumentBuilder document;
    // Six digits are opaque; names match in any letter case.
    document.Root().SetAttribute("maincolor2", "00FF00");
    // The digits are read as red, green, blue and alpha, while the stored value has alpha at the
    // top: 11223344 becomes 0x44112233. The number in the name is the index into mainColors.
    document.Root().SetAttribute("MAINCOLOR3", "11223344");
    document.Element("colors").SetAttribute("disabledalpha", "0.5");
    YXmlItem& large3 = *document.Element("fonts").FindSubItem("large3");
    large3.SetAttribute("height", "18");
    YXmlItem& face = *large3.AddSubItem("face");
    face.SetAttribute("name", "No Such Family Anywhere");
    YTexturedStyle style;
    document.Load(style);
    EXPECT_EQ(style.mainColors[2].value, 0xFF00FF00u);
    EXPECT_EQ(style.mainColors[3].value, 0x44112233u);
    EXPECT_FLOAT_EQ(style.stateFactors[YBaseStyle::DisabledFactor], 0.5f);
    // A face that is not installed falls back to the embedded font; the
    // absent "large4" is three times "large3".
    EXPECT_DOUBLE_EQ(style.fonts[YStdFontLarge3].RequestedHeight(), 18.0);
    // The absent size is derived from the one set above, 3 x 18 = 54, and not from a fixed
    // default.
    EXPECT_DOUBLE_EQ(style.fonts[YStdFontLarge4].RequestedHeight(), 54.0);
    EXPECT_GT(style.fonts[YStdFontNormal].LineHeight(), 0);
}

TEST(YStyleDefinitionTest, SizesMetricsAndScales)
{
    YStyleDocumentBuilder document;
    YXmlItem& root = document.Root();
    // The two factors differ, so a value scaled along the wrong axis gives a different result.
    root.SetAttribute("ResizeX", "1.5");
    root.SetAttribute("ResizeY", "1.8");
    root.SetAttributeInt("checkboxiconsize", 20);
    root.SetAttributeInt("defaultlistboxitemheight", 10);
    root.SetAttributeInt("yspaceinmcontent", 10);
    root.SetAttributeInt("deflayoutspace", 4);
    root.SetAttributeInt("windowbordersizex", 3);
    document.Element("defaultcontrolsizes").SetAttributeInt("x", 30);
    // With both of its own widths at 0, the check box can get its width only from the mark it has
    // to hold.
    document.Element("defaultcontrolsizes").SetAttributeInt("checkboxx", 0);
    document.Element("minimalcontrolsizes").SetAttributeInt("checkboxx", 0);
    document.Element("panel").FindSubItem("normalcaption")->SetAttributeInt("captionheight", 19);
    document.Element("panel").FindSubItem("largecaption")->SetAttributeInt("captionimageheight", 19);
    document.writer.AddImage("iconleft", YStyleDocumentBuilder::Image(10, 10, 0xFF336699u));
    YTexturedStyle style;
    document.Load(style);

    // Minimal sizes fall back to the generic default, default sizes scale.
    EXPECT_EQ(style.minimalSizes[YControlTypePanel].width, 30);
    EXPECT_EQ(style.defaultSizes[YControlTypePanel].width, 45);
    // The window does not take the generic value; its minimal width stays 0.
    EXPECT_EQ(style.minimalSizes[YControlTypeWindow].width, 0);
    // The check box mark grows with the size factor (20 x 1.5), and the
    // check box holds it.
    EXPECT_EQ(style.metrics[YMetricCheckBoxIconSize], 30);
    EXPECT_EQ(style.minimalSizes[YControlTypeCheckBox].width, 30);
    EXPECT_EQ(style.defaultSizes[YControlTypeCheckBox].width, 30);
    EXPECT_EQ(style.metrics[YMetricDefaultListBoxItemHeight], 18);
    // The gaps and content borders grow with the size factors (10 x 1.8).
    EXPECT_EQ(style.metrics[YMetricYSpaceInMContent], 18);
    // A gap between controls runs both ways: the smaller factor (4 x 1.5).
    EXPECT_EQ(style.metrics[YMetricDefLayoutSpace], 6);
    // 3 x 1.5 is 4.5, and the fraction is cut off, not rounded up.
    EXPECT_EQ(style.metrics[YMetricWindowBorderSizeX], 4);
    // Caption height 19 x 1.8 = 34; the absent image height scales that again.
    const YTexturedStyle::CaptionDefinition& normal = style.panel.captions[YCaptionNormal - 1];
    // 19 x 1.8 is 34.2, cut to 34. The image height missing here starts from that scaled value, so
    // 34 x 1.8 = 61.2 gives 61. The large caption names its own 19, which is scaled once to 34.
    EXPECT_EQ(normal.height, 34);
    EXPECT_EQ(normal.imageHeight, 61);
    EXPECT_EQ(style.panel.captions[YCaptionLarge - 1].imageHeight, 34);
    // Icons are resized at factors from 1.5 on.
    EXPECT_EQ(style.icons[0].Width(), 15);
    EXPECT_EQ(style.icons[0].Height(), 18);
}

TEST(YStyleDefinitionTest, ScalesAreHeldToTheirRange)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    // Text that is no number reads as 0.
    const Case cases[] = {{"1.2", 1.2}, {"0", 0.8}, {"-3", 0.8}, {"1000000", 2.0}, {"big", 0.8}};
    for (const Case& c : cases)
    {
        YStyleDocumentBuilder document;
        document.Root().SetAttribute("ResizeX", c.text);
        document.Root().SetAttribute("ResizeY", c.text);
        document.writer.AddImage("iconleft", YStyleDocumentBuilder::Image(10, 10, 0xFF336699u));
        YTexturedStyle style;
        document.Load(style);
        EXPECT_DOUBLE_EQ(style.scaleX, c.expected) << c.text;
        EXPECT_DOUBLE_EQ(style.scaleY, c.expected) << c.text;
        // A 10-pixel icon can only come out between 8 and 20 pixels wide, so a huge factor in the
        // document cannot lead to a huge bitmap.
        EXPECT_LE(style.icons[0].Width(), 20) << c.text;
        EXPECT_GE(style.icons[0].Width(), 8) << c.text;
    }
    // NaN is neither below nor above the range, so clamping alone would not catch it; it reads as
    // the neutral factor 1.
    EXPECT_DOUBLE_EQ(YBaseStyle::ValidScale(std::nan("")), 1.0);
}

namespace
{
// Every number a style document holds, on every element and at the root.
void SetEveryNumber(YXmlItem& element, const char* text)
{
    static const char* const names[] = {
        "Gradient", "alpha", "arrowsize", "bordersize", "borderx", "bordery", "captionheight", "captionimageheight",
        "captiontextoffset", "contentbottomborder", "contentleftborder", "contentmovex", "contentmovey",
        "contentoffsetx", "contentoffsety", "contentrightborder", "contenttopborder", "cornersize", "hcorner",
        "height", "minh", "minw", "parentcrossoffset", "rectangleborderx", "rectanglebordery", "topborder",
        "vcorner", "width", "x", "y", "windowbordersizex", "windowbordersizey", "hsplittersize", "vsplittersize",
        "deflayoutspace", "defaultlistboxitemheight", "checkboxiconsize", "tabsetoverlapsize", "baseangle",
        "selectorratio"};
    // The names are set on each element whether or not it uses them, so the test need not know
    // which element reads which number.
    for (const char* name : names)
        element.SetAttribute(name, text);
    for (int32_t type = 0; type < YControlTypeCount; ++type)
    {
        // Control sizes are stored under the control type's name followed by x or y, so these
        // names are built from the type table.
        element.SetAttribute(YString(YControlTypeTable().NameOf(type)) + "x", text);
        element.SetAttribute(YString(YControlTypeTable().NameOf(type)) + "y", text);
    }
    // Goes down through all levels. Only attributes are added, so the number of sub-items does not
    // change during the loop.
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i)
        SetEveryNumber(*element.GetSubItem(i), text);
}
} // namespace

TEST(YStyleDefinitionTest, HostileNumbersAreHeldToARangeTheGeometryCanAdd)
{
    // The texts cover both ends of a 32-bit integer, a number beyond it, floating-point values far
    // outside any integer, and infinity, because converting such values without a check is where
    // the result would become undefined.
    for (const char* text : {"2147483647", "-2147483648", "99999999999999", "1e308", "-1e308", "inf"})
    {
        SCOPED_TRACE(text);
        YStyleDocumentBuilder document;
        SetEveryNumber(document.Root(), text);
        YTexturedStyle style;
        document.Load(style);
        for (const auto& caption : style.panel.captions)
        {
            EXPECT_LE(std::abs(caption.topBorder), YBaseStyle::NumberLimit);
            EXPECT_LE(std::abs(caption.height), YBaseStyle::NumberLimit);
        }
        EXPECT_LE(std::abs(style.metrics[YMetricWindowBorderSizeX]), YBaseStyle::NumberLimit);
        EXPECT_LE(std::abs(style.minimalSizes[YControlTypeButton].width), YBaseStyle::NumberLimit);
        EXPECT_LE(std::abs(style.defaultSizes[YControlTypeButton].width), YBaseStyle::NumberLimit);
        // Holding single values is not enough: the geometry adds several of them, so the limit has
        // to leave room for those sums too.
        YExerciseStyleGeometry(style);
    }
    // 2 to the power of 40 does not fit 32 bits, so it has to be limited before it is narrowed.
    EXPECT_EQ(YBaseStyle::ValidNumber(int64_t{1} << 40), YBaseStyle::NumberLimit);
    EXPECT_EQ(YBaseStyle::ValidLength(-1e300), -YBaseStyle::NumberLimit);
    // NaN has no nearer end to be moved to and becomes 0 as a length, whereas a scale turns it
    // into 1.
    EXPECT_EQ(YBaseStyle::ValidLength(std::nan("")), 0);
    EXPECT_EQ(YBaseStyle::ValidLength(12.9), 12);
}

TEST(YStyleDefinitionTest, ElementAttributesInheritDownToLayers)
{
    YStyleDocumentBuilder document;
    document.Root().SetAttribute("maincolor1", "FF0000FF");
    YXmlItem& image = *document.Element("button").FindSubItem("image");
    // The operation, the corner and the focused alpha are set on the image element, above its
    // states, so where they turn up below shows how far they are inherited.
    image.SetAttribute("op", "Copy");
    // A corner of 6 on both sides and one pixel between them make the minimal width of 13 that is
    // expected for the first layer.
    image.SetAttributeInt("hcorner", 6);
    image.SetAttribute("Focusedalpha", "128");
    YXmlItem& normal = *image.FindSubItem("normal");
    normal.SetAttribute("color", "00FF00FF");
    // At 255 the tint is complete, so the green set in the line above should be replaced by the
    // main colour and not mixed with it.
    normal.SetAttributeInt("changecolortomain1", 255);
    YXmlItem& first = *normal.AddSubItem("image");
    first.SetAttribute("id", "wide");
    YXmlItem& second = *normal.AddSubItem("image");
    second.SetAttribute("id", "tall");
    second.SetAttributeInt("minw", 20);
    YXmlItem& hl = *image.AddSubItem("hl");
    hl.SetAttribute("op", "");
    document.writer.AddImage("wide", YStyleDocumentBuilder::Image(30, 5, 0xFF808080u));
    document.writer.AddImage("tall", YStyleDocumentBuilder::Image(10, 20, 0xFF808080u));
    YTexturedStyle style;
    document.Load(style);

    const YTexturedStyle::ImageSet& set = style.button.image;
    // Both states take the operation from the image element above them.
    EXPECT_EQ(set.states[YTexturedStyle::StateNormal].shape.operation, static_cast<int32_t>(YColorOp::Copy));
    EXPECT_EQ(set.states[YTexturedStyle::StateHl].shape.operation, static_cast<int32_t>(YColorOp::Copy));
    EXPECT_TRUE(set.states[YTexturedStyle::StateHl].present);
    // The alpha given for the focused state is kept even though the document has no such state, so
    // the two fields are independent of each other.
    EXPECT_FALSE(set.states[YTexturedStyle::StateFocused].present);
    EXPECT_EQ(set.stateAlphas[YTexturedStyle::StateFocused], 128);
    const auto& layers = set.states[YTexturedStyle::StateNormal].layers;
    ASSERT_EQ(layers.size(), 2u);
    // The corner raises the minimal width to 13; a larger one stays.
    EXPECT_EQ(layers[0]->fill.minWidth, 13);
    EXPECT_EQ(layers[1]->fill.minWidth, 20);
    // Corners are held to half the bitmap: 5 for the 10-pixel-wide one.
    EXPECT_EQ(layers[1]->fill.cornerWidth, 5);
    // The state's size is its first layer's; the element's is its last one's.
    EXPECT_EQ(set.states[YTexturedStyle::StateNormal].shape.width, 30);
    EXPECT_EQ(set.states[YTexturedStyle::StateNormal].shape.height, 5);
    int32_t width = 0, height = 0;
    // The result is the size of the second bitmap, 10 by 20, and not the largest extent of both,
    // which would be 30 by 20.
    set.GetMinimalSize(width, height);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 20);
    EXPECT_GE(style.minimalSizes[YControlTypeButton].height, 20);
    // The tint towards main colour 1 (in its accent role: the pure red moves
    // off the warning red to a coral) reaches the layers and the state colour.
    const uint32_t pixel = layers[0]->bitmap.GetPixel(0, 0);
    // The source bitmap is grey with equal channels, so red above blue can only come from the
    // tint.
    EXPECT_GT((pixel >> 16) & 0xFF, pixel & 0xFF);
    const YColor tinted = set.states[YTexturedStyle::StateNormal].shape.fillColor;
    // The expected colour is computed by the same role function and not written out, so only the
    // tinting is under test here; the tolerance of 2 below allows for rounding.
    const YColor role = YTexturedStyle::AccentRoleColour(YColor::ParseHex("FF0000FF"));
    EXPECT_GE(tinted.Red(), 0xF0u);
    EXPECT_GT(role.Green(), 0x40u);
    EXPECT_NEAR(static_cast<int32_t>(tinted.Green()), static_cast<int32_t>(role.Green()), 2);
    EXPECT_LE(tinted.Blue(), 0x10u);
    EXPECT_EQ(tinted.Alpha(), 0xFFu);
}

TEST(YStyleDefinitionTest, CaptionAndElementSettings)
{
    YStyleDocumentBuilder document;
    YXmlItem& caption = *document.Element("edit").FindSubItem("smallcaption");
    // An unknown font name in a caption falls back to the normal font, whereas an unknown font id
    // in the fonts element stops the load.
    caption.SetAttribute("captionfont", "nosuchfont");
    caption.SetAttribute("captiontextcolor", "10203040");
    caption.SetAttributeInt("centertext", 0);
    // At a horizontal factor of 1.5, the left border becomes 12, and the right one 4.5, cut to 4.
    caption.SetAttributeInt("contentleftborder", 8);
    caption.SetAttributeInt("contentrightborder", 3);
    document.Element("edit").FindSubItem("largecaption")->SetAttribute("captionfont", "large2");
    YXmlItem& check = document.Element("checkbox");
    check.FindSubItem("image")->SetAttributeInt("borderx", 3);
    // With a radiobutton element of its own, the style no longer borrows the check box's sets, so
    // the two borders can differ.
    YXmlItem& radio = *document.Root().AddSubItem("radiobutton");
    for (const char* name : {"image", "on", "off", "grayed"})
        YStyleDocumentBuilder::Set(radio, name).SetAttributeInt("borderx", 9);
    YXmlItem& tracker = document.Element("tracker");
    tracker.SetAttributeInt("enablevaluebutton", 1);
    YXmlItem& value = YStyleDocumentBuilder::Set(tracker, "valuebutton");
    YXmlItem& layer = *value.FindSubItem("normal")->AddSubItem("image");
    layer.SetAttribute("id", "button");
    // The value button's layer asks for 10 pixels, which the horizontal factor turns into 15.
    layer.SetAttributeInt("minw", 10);
    document.Root().SetAttribute("ResizeX", "1.5");
    document.writer.AddImage("button", YStyleDocumentBuilder::Image(12, 12, 0xFFFFFFFFu));
    YTexturedStyle style;
    document.Load(style);

    EXPECT_EQ(style.edit.captions[0].font, YStdFontNormal);
    EXPECT_EQ(style.edit.captions[2].font, YStdFontLarge2);
    EXPECT_EQ(style.edit.captions[0].textColor.value, 0x40102030u);
    EXPECT_FALSE(style.edit.captions[0].centreText);
    EXPECT_TRUE(style.edit.captions[1].centreText);
    // The caption's content borders follow the horizontal scale too.
    EXPECT_EQ(style.edit.captions[0].contentLeft, 12);
    EXPECT_EQ(style.edit.captions[0].contentRight, 4);
    // The check box kind's border is the check box's even with other radio
    // values; frame borders follow the horizontal scale (3 and 9 at 1.5,
    // truncated), as the content they surround does.
    EXPECT_EQ(style.contentBorders[YControlTypeCheckBox].borderX, 4);
    EXPECT_EQ(style.radioButton.image.borderX, 13);
    // The value button's first layer width follows the horizontal scale.
    EXPECT_EQ(style.tracker.valueButton.states[0].layers.front()->fill.minWidth, 15);
}

TEST(YStyleDefinitionTest, FontSizeRetryEnds)
{
    // A size FreeType refuses at every height: loading ends, the font keeps
    // its previous size.
    YStyleDocumentBuilder document;
    document.Element("fonts").FindSubItem("normal")->SetAttribute("height", "1e30");
    document.Element("fonts").FindSubItem("normal")->SetAttribute("width", "1e30");
    YTexturedStyle style;
    document.Load(style);
    // Reaching this line is the main result: the search for a usable size has ended. The bold font
    // must still have a line height after the normal one was refused.
    EXPECT_GT(style.fonts[YStdFontBold].LineHeight(), 0);
}
} // namespace
