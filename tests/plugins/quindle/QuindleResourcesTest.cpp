// The equalizer's built-in package: every image its editor and its later
// multiband views look up is there and decodes, found case-insensitively;
// the band points are the package's point tinted with each band's colour.
#include "framework/core/YColor.h"
#include "framework/graphics/YBitmap.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "plugins/quindle/QuindleShapeGraph.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Looks images up in a real module and checks both the decoded files and the caches built from
// them. SetUp creates a module only when none exists, loads the global resources and then empties
// the two process-wide image caches, so that each test fills them from the package. The first test
// decodes files by id and compares two images of the type cache; the second compares the tinted
// points with the source image and the band colours. TearDown empties the caches again and
// destroys the module only if SetUp made it.
class QuindleResources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hadModule = YGetModule() != nullptr;
        if (!hadModule)
            YCreateModuleInstance();
        ASSERT_NE(YGetModule(), nullptr);
        YLoadGlobalResources();
        QuindlePointImages::Get().Reset();
        QuindleTypeImages::Get().Reset();
    }
    void TearDown() override
    {
        // Other tests run without the module's images.
        QuindlePointImages::Get().Reset();
        QuindleTypeImages::Get().Reset();
        if (!hadModule)
            YDestroyModuleInstance();
    }
    // The image of a resource, decoded.
    static void Decode(const char* id, YBitmap& image)
    {
        // A failed assertion returns from Decode alone; the calling test goes on with an image
        // that was not loaded.
        YResourceEntry* entry = YGetModule()->FindResource(YString(id));
        ASSERT_NE(entry, nullptr) << id;
        image.LoadTGA(entry->OpenStream(), true);
    }
    // Pixels with some opacity.
    static int32_t Opaque(const YBitmap& image)
    {
        // The shift leaves the top byte of the pixel, 0 to 255, so a pixel counts from 65 upwards
        // and faint edges do not.
        int32_t n = 0;
        for (int32_t y = 0; y < image.Height(); ++y)
            for (int32_t x = 0; x < image.Width(); ++x)
                n += (image.GetPixel(x, y) >> 24) > 64 ? 1 : 0;
        return n;
    }
    bool hadModule = false;
};

TEST_F(QuindleResources, EveryImageIsInTheBuiltInPackage)
{
    const char* const ids[] = {"logo",           "Eqbandpass",     "Eqhighpass",       "Eqhighshelf",
                               "Eqlowpass",      "Eqlowshelf",     "Eqhighslope",      "Eqlowslope",
                               "Eqnotch",        "Eqpeak",         "Eqeqpoint",        "MultiBandMute0",
                               "MultiBandMute1", "MultiBandSolo0", "MultiBandSolo1",   "MultiBandBypass0",
                               "MultiBandBypass1"};
    for (const char* id : ids) {
        YBitmap image;
        Decode(id, image);
        EXPECT_GT(image.Width(), 0) << id;
        // More than one row's worth of pixels must show, but not all of them: a 20 by 20 image
        // passes with 21 to 399.
        EXPECT_GT(Opaque(image), image.Width()) << id << " shows something";
        EXPECT_LT(Opaque(image), image.Width() * image.Height()) << id << " is not a filled block";
    }
    // Case and the prefix: "eqpeak" finds "Eqpeak"; the skin travels along.
    YResourceEntry* peak = YGetModule()->FindResource(YString("eqpeak"));
    ASSERT_NE(peak, nullptr);
    // The entry keeps the spelling it was stored with, whatever spelling the lookup used.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(YString::ToUTF8Buffer(peak->id, true).Bytes())), "Eqpeak");
    EXPECT_NE(YGetModule()->resources.Find(YString("ystyle")), nullptr);
    // Each filter type has an image, and the shapes differ.
    QuindleTypeImages::Get().Prepare();
    for (int32_t type = 0; type < QuindleBand::TypeCount; ++type)
        ASSERT_NE(QuindleTypeImages::Get().Image(type), nullptr) << type;
    const YBitmap& lowShelf = *QuindleTypeImages::Get().Image(1);
    const YBitmap& highShelf = *QuindleTypeImages::Get().Image(2);
    int32_t differing = 0;
    for (int32_t y = 0; y < lowShelf.Height(); ++y)
        for (int32_t x = 0; x < lowShelf.Width(); ++x)
            differing += lowShelf.GetPixel(x, y) != highShelf.GetPixel(x, y) ? 1 : 0;
    EXPECT_GT(differing, lowShelf.Width());
}

TEST_F(QuindleResources, BandPointsAreTintedWithTheBandColours)
{
    QuindlePointImages& points = QuindlePointImages::Get();
    points.Prepare(nullptr);
    ASSERT_TRUE(points.HasImages());
    YBitmap source;
    Decode("eqeqpoint", source);
    // The radius is half the width in whole pixels: a source 16 wide gives 8 here, and after the
    // 200 % call below an image 32 wide and a radius of 16.
    EXPECT_EQ(points.Radius(), source.Width() / 2);
    for (int32_t band = 0; band < QuindleModel::Bands; ++band) {
        const YBitmap& image = points.Image(band);
        const uint32_t centre = image.GetPixel(image.Width() / 2, image.Height() / 2);
        uint32_t hue = 0, saturation = 0, value = 0, bandHue = 0, bandSaturation = 0, bandValue = 0;
        YColor(centre).GetHSV(hue, saturation, value);
        QuindleBand::BandColour(band).GetHSV(bandHue, bandSaturation, bandValue);
        EXPECT_NEAR(static_cast<int>(hue), static_cast<int>(bandHue), 4) << band;
        // A grey centre would have no meaningful hue, so the saturation bound shows that the hue
        // match comes from a real tint.
        EXPECT_GT(saturation, 60u) << band;
    }
    // At 200 % the images (and the hit radius) double.
    points.Prepare(nullptr, 200);
    EXPECT_EQ(points.Image(0).Width(), source.Width() * 2);
    EXPECT_EQ(points.Radius(), source.Width());
}

}  // namespace
