// The common part of the style document: what every concrete style reads
// before its own element definitions, and the built-in package.
#include "framework/styles/YBaseStyle.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YRounding.h"
#include "framework/core/YStringUtilities.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/module/YResourcePackage.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YIOSupport.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YStdFileStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/io/YZLibStream.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* BuiltInResourceId = "ystyle";
constexpr const char* BuiltInPackageFile = "ystyle.yrf";
// Each refusal multiplies the height by 0.9, and 0.9 to the power of 64 is about 0.0012, so this
// many attempts bring even a height of 800 below 1.
constexpr int32_t SizeRetryLimit = 64;

// Tells ReadMetrics which size factor a metric is multiplied by; an unscaled one is used as the
// document gives it.
enum MetricScale : uint8_t
{
    Unscaled,
    ByX,
    ByY,
    // Gaps between controls in both directions: the smaller factor.
    ByBoth,
};
// One row of the metric table. The row's position is the metric's number, so a new metric needs
// its row at the same place. A forgotten row still compiles and leaves a null name at the end of
// the table.
struct MetricName
{
    const char* name;
    MetricScale scale;
};
// In YStdMetric order.
// The gaps and content borders scale both ways, so that every size of a
// layout grows with the size factors.
constexpr MetricName MetricNames[YStdMetricCount] = {
    {"deflayoutspace", ByBoth},
    {"scrollerlayoutspace", ByBoth},
    {"xspaceinmcontent", ByX},
    {"yspaceinmcontent", ByY},
    {"xborderinmcontent", ByX},
    {"yborderinmcontent", ByY},
    {"defaultlistboxitemheight", ByY},
    {"listboxitemcheckboxsize", Unscaled},
    {"defaulttreeitemheight", ByY},
    {"treeitemcheckboxsize", Unscaled},
    {"alphaenabled", Unscaled},
    {"alphadisabled", Unscaled},
    {"tabsetleftsize", Unscaled},
    {"tabsetrightsize", Unscaled},
    {"tabsetoverlapsize", Unscaled},
    {"menubarleftsize", Unscaled},
    {"menubarrightsize", Unscaled},
    {"menubaroverlapsize", Unscaled},
    // Scaled, unlike the lists' check icons: the check box's mark is drawn
    // at this width and must grow with the text beside it.
    {"checkboxiconsize", ByX},
    {"maxstdiconsizex", ByX},
    {"maxstdiconsizey", ByY},
    {"maxstdbitmapsizex", ByX},
    {"maxstdbitmapsizey", ByY},
    {"hsplittersize", ByY},
    {"vsplittersize", ByX},
    {"windowbordersizex", ByX},
    {"windowbordersizey", Unscaled},
};

// The fallback text takes the same path as a real value, so it is parsed and limited too. An
// attribute of "40000" comes back as 16384.
int32_t IntAttribute(YXmlItem& item, const YString& name, const char* fallback)
{
    return YBaseStyle::ValidNumber(YString::ToInt64(item.GetAttribute(name, fallback)));
}

// Nothing is limited here: callers pass the result through ValidScale or ValidLength where a range
// matters.
double RealAttribute(YXmlItem& item, const YString& name, const YString& fallback)
{
    return YString::ToDouble(item.GetAttribute(name, fallback));
}


// RealAttribute takes its fallback as text, so a number that has already been computed must be
// turned into text to serve as one.
YString RealText(double value)
{
    return YString::FromDouble(value, 6);
}
} // namespace

double YBaseStyle::ValidScale(double scale)
{
    // NaN needs its own test, since comparisons with it are false and the clamp would let it
    // through. Otherwise 0.5 becomes 0.8 and 3.0 becomes 2.0.
    if (std::isnan(scale))
        return 1.0;
    return std::clamp(scale, MinimalScale, MaximalScale);
}

// The limit is applied in 64 bits before the cast. Narrowing first would turn 4294967296 into 0,
// while this gives 16384.
int32_t YBaseStyle::ValidNumber(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, -NumberLimit, NumberLimit));
}

// A computed 7.9 gives 7, and 20000.0 gives 16384.
int32_t YBaseStyle::ValidLength(double value)
{
    return YTruncatedWithin(value, -NumberLimit, NumberLimit);
}

void YBaseStyle::LoadDefaultResources()
{
    // A YException from any step in this block, including the one raised for a missing module,
    // leads on to the package file. As LoadResources installs a package only once it is read, a
    // failed attempt leaves no half-read package behind.
    try
    {
        YModule* module = YGetModule();
        if (module == nullptr)
            YThrow("No style definition has been found.");
        YResourceEntry* entry = module->FindResource(BuiltInResourceId);
        LoadResources(entry->OpenStream());
        return;
    }
    catch (const YException&)
    {
    }
    // A package planted in the host's current folder must not become the
    // style, so only the module's own folder is searched.
    YModule* module = YGetModule();
    // Without a module the path stays empty, which the next test treats like a missing file.
    const YString path =
        module != nullptr ? YJoinPath(YExtractDirectory(module->path), BuiltInPackageFile) : YString();
    if (path.IsEmpty() || !YFileExists(path))
        YThrow("No style definition has been found.");
    // No handler surrounds this second attempt, so an unreadable file raises to the caller of
    // LoadDefinition.
    YStdFileStream file(path, YStdFileStream::ReadFlag);
    LoadResources(file);
}

void YBaseStyle::LoadStyleBitmap(YBitmap& bitmap, const YString& id, bool scale)
{
    // HasResources is asked first because GetResources raises without a package, whereas a missing
    // image is not an error here.
    YResourceEntry* entry = HasResources() ? GetResources().Find(id) : nullptr;
    if (entry == nullptr)
    {
        bitmap.CreateSystemBitmap(1, 1, false);
        bitmap.Fill(0);
        return;
    }
    bitmap.LoadTGA(entry->OpenStream(), false);
    if (!scale || bitmap.Width() <= 0 || bitmap.Height() <= 0)
        return;
    // Scales from 1.0 up to but not including 1.5 keep the stored image. With 1.25 both ways
    // nothing is resized, while 0.9 by 1.0 resizes the width alone and 1.5 by 1.0 does the same in
    // the other direction.
    if (!(std::min(scaleX, scaleY) < 1.0 || std::max(scaleX, scaleY) + 1e-50 >= 1.5))
        return;
    // Truncation could leave nothing of a thin image: one pixel at 0.8 gives 0, which is raised to
    // 1.
    const int32_t width = std::max(1, YBaseStyle::ValidLength(bitmap.Width() * scaleX));
    const int32_t height = std::max(1, YBaseStyle::ValidLength(bitmap.Height() * scaleY));
    // An image the scale would make larger than any image may be keeps its
    // stored size.
    if (int64_t(width) * height <= YMaxImagePixels)
        bitmap.Resize(width, height);
}

// The order matters: the scales must be set before sizes, metrics, bitmaps and fonts, which all
// use them, and ReadControlSizes must precede ReadMetrics, which adjusts the check box sizes. An
// exception on the way leaves the tables read so far with new values and the rest with old ones.
void YBaseStyle::LoadDefinition(YWindows* windows)
{
    YStyle::LoadDefinition(windows);
    if (!HasResources())
        LoadDefaultResources();
    // Taken only now, because loading the built-in package creates the index this refers to.
    YXmlItem& root = GetResources().index;
    for (int32_t i = 0; i < MainColorCount; ++i)
        mainColors[i] = YColor::ParseHex(root.GetAttribute(YString("maincolor") + YString::FromInt64(i), "FFFFFFFF"));
    iconColor = YColor::ParseHex(root.GetRequiredAttribute("iconcolor"));
    scaleX = ValidScale(RealAttribute(root, "ResizeX", "1.000000"));
    scaleY = ValidScale(RealAttribute(root, "ResizeY", "1.000000"));
    ReadControlSizes(root);
    ReadMetrics(root);

    // Inversion comes after loading, on the freshly read image, so running LoadDefinition again
    // does not invert an icon back.
    const bool invertIcons = IntAttribute(root, "inverticons", "0") != 0;
    for (int32_t i = 0; i < YStdIconCount; ++i)
    {
        LoadStyleBitmap(icons[i], YString("icon") + YStdIconTable().NameOf(i), true);
        if (invertIcons)
            icons[i].Invert();
    }
    const bool invertBitmaps = IntAttribute(root, "invertbitmaps", "0") != 0;
    for (int32_t i = 0; i < YStdBitmapCount; ++i)
    {
        LoadStyleBitmap(bitmaps[i], YString("bitmap") + YStdBitmapTable().NameOf(i), true);
        if (invertBitmaps)
            bitmaps[i].Invert();
    }
    ReadFonts(root);
    ReadCursors();
    ReadColors(root);
    ReadContentRendering(root);
}

void YBaseStyle::ReadControlSizes(YXmlItem& root)
{
    YXmlItem& defaults = *root.GetRequiredSubItem("defaultcontrolsizes");
    YXmlItem& minimals = *root.GetRequiredSubItem("minimalcontrolsizes");
    const int32_t defaultX = IntAttribute(defaults, "x", "12");
    const int32_t defaultY = IntAttribute(defaults, "y", "12");
    const int32_t minimalX = IntAttribute(minimals, "x", "12");
    const int32_t minimalY = IntAttribute(minimals, "y", "12");
    for (int32_t type = 0; type < YControlTypeCount; ++type)
    {
        // These types take no size from the document, so GetDefaultSize gives 0 by 0 for them. The
        // test relies on their numbers coming before those of the other types.
        if (type <= YControlTypeWindow)
        {
            minimalSizes[type] = Size{};
            defaultSizes[type] = Size{};
            continue;
        }
        const YString name = YControlTypeTable().NameOf(type);
        // A type's attributes are its name followed by x or y, the same in both elements.
        const YString x = name + "x", y = name + "y";
        Size& minimal = minimalSizes[type];
        minimal.width = ValidNumber(YString::ToInt64(minimals.GetAttribute(x, YString::FromInt64(defaultX))));
        minimal.height = ValidNumber(YString::ToInt64(minimals.GetAttribute(y, YString::FromInt64(defaultY))));
        Size& preferred = defaultSizes[type];
        // Only the preferred size is scaled, the minimal one is kept as written. The product stays
        // in double until ValidLength, so "100" at 1.25 gives 125 and a huge number ends at 16384.
        preferred.width = YBaseStyle::ValidLength(
            scaleX * YString::ToDouble(defaults.GetAttribute(x, YString::FromInt64(std::max(minimalX, minimal.width)))));
        preferred.height = YBaseStyle::ValidLength(
            scaleY *
            YString::ToDouble(defaults.GetAttribute(y, YString::FromInt64(std::max(minimalY, minimal.height)))));
    }
}

void YBaseStyle::ReadMetrics(YXmlItem& root)
{
    // Every load starts again from the document's unscaled numbers, so the factors do not build up
    // over repeated loads.
    for (int32_t i = 0; i < YStdMetricCount; ++i)
        metrics[i] = IntAttribute(root, MetricNames[i].name, "0");
    for (int32_t i = 0; i < YStdMetricCount; ++i)
    {
        // Scaled values are truncated: 7 at 1.25 is 8.75 and becomes 8. A metric scaled both ways
        // gives the same 8 with factors of 1.25 and 1.5, since the smaller one counts.
        if (MetricNames[i].scale == ByX)
            metrics[i] = YBaseStyle::ValidLength(metrics[i] * scaleX);
        else if (MetricNames[i].scale == ByY)
            metrics[i] = YBaseStyle::ValidLength(metrics[i] * scaleY);
        else if (MetricNames[i].scale == ByBoth)
            metrics[i] = YBaseStyle::ValidLength(metrics[i] * std::min(scaleX, scaleY));
    }
    // The check box holds at least its (scaled) mark.
    Size& minimal = minimalSizes[YControlTypeCheckBox];
    Size& preferred = defaultSizes[YControlTypeCheckBox];
    const int32_t iconSize = metrics[YMetricCheckBoxIconSize];
    // Both widths are raised, after scaling: an icon size of 16 at 1.5 is 24, so a minimal width
    // of 12 becomes 24.
    minimal.width = std::max(minimal.width, iconSize);
    preferred.width = std::max(preferred.width, iconSize);
    minimal.height = std::max(minimal.height, 0);
    preferred.height = std::max(preferred.height, 0);
}

// Each font takes the first installed face that loads from its element's list, and otherwise the
// font file embedded in the package. Only then is the size set, since it may come from the chosen
// face.
void YBaseStyle::ReadFonts(YXmlItem& root)
{
    YXmlItem& list = *root.GetRequiredSubItem("fonts");
    for (int32_t i = 0; i < YStdFontCount; ++i)
    {
        double factor = 1.0;
        YXmlItem* element = list.FindSubItem(YStdFontTable().NameOf(i));
        // This one font may be missing from the document: it then borrows the next smaller element
        // at three times the size, so a height of 24 becomes 72 before scaling.
        if (i == YStdFontLarge4 && element == nullptr)
        {
            factor = 3.0;
            element = list.GetRequiredSubItem(YStdFontTable().NameOf(YStdFontLarge3));
        }
        else if (element == nullptr)
        {
            // The search above has already failed, so this required lookup is there to raise the
            // error for the missing font.
            element = list.GetRequiredSubItem(YStdFontTable().NameOf(i));
        }
        YFont& font = fonts[i];
        const double height = factor * RealAttribute(*element, "height", "12.000000");
        const double width = factor * RealAttribute(*element, "width", "0.000000");
        // Starting values from the element itself, which stay in force when the embedded font is
        // used.
        float scaledHeight = static_cast<float>(height * scaleY);
        float scaledWidth = static_cast<float>(width * scaleX);

        bool faceApplied = false;
        for (YXmlItemIterator faces(element, "face"); YXmlItem* face = faces.Next();)
        {
            const YString family = face->GetAttribute("name");
            if (family.IsEmpty())
                continue;
            // A face that cannot be loaded is no error: the handler drops the exception and the
            // loop goes on to the next face in document order.
            try
            {
                font.Load(family, IntAttribute(*face, "bold", "0") != 0, IntAttribute(*face, "italic", "0") != 0,
                          true);
                // Unlike the element's own size, a face's default size is
                // the unscaled one: the scale is applied once, below.
                scaledHeight = static_cast<float>(RealAttribute(*face, "height", RealText(height)) * scaleY);
                scaledWidth = static_cast<float>(RealAttribute(*face, "width", RealText(width)) * scaleX);
                faceApplied = true;
                break;
            }
            catch (const YException&)
            {
            }
        }
        // At this point the element must name a package resource; without one the whole definition
        // fails to load.
        if (!faceApplied)
        {
            const YString id = element->GetRequiredAttribute("id");
            YResourceEntry* entry = GetResources().Find(id);
            if (entry == nullptr)
                YIOSupport::ThrowFormatted("Cannot find requested resource ({0}).", id, YException::General);
            YMemoryStream& bytes = entry->GetMemoryStream();
            // The copy belongs to the style and must stay unchanged as long as the font made from
            // it is in use, as LoadFromMemory gets a pointer into it.
            fontFiles[i].assign(bytes.Data(), bytes.Data() + bytes.Size());
            font.LoadFromMemory(fontFiles[i].data(), static_cast<int32_t>(fontFiles[i].size()));
            // An embedded font takes bold and italic from the font element, an installed one from
            // its own face element.
            font.SetStyle(IntAttribute(*element, "bold", "0") != 0, IntAttribute(*element, "italic", "0") != 0);
        }
        // A size the face refuses is retried 10 % smaller, a bounded number
        // of times; the font then keeps its previous size.
        for (int32_t attempt = 0; attempt < SizeRetryLimit && (scaledHeight >= 1.0f || scaledWidth >= 1.0f);
             ++attempt)
        {
            try
            {
                font.SetSize(scaledHeight, scaledWidth);
                break;
            }
            catch (const YException&)
            {
                // With no width set, a refused height of 20 is tried again at 18 and then 16.2. A
                // height of 12 drops below 1 after 24 refusals, which ends the loop.
                scaledHeight *= 0.9f;
            }
        }
        // Read from the font element whichever source was used, and not multiplied by the scales.
        font.SetCharSpacing(IntAttribute(*element, "spacebetweenchars", "0"));
    }
}

// Every cursor must be in the package: a missing one raises, where a missing icon merely becomes
// an empty bitmap.
void YBaseStyle::ReadCursors()
{
    for (int32_t i = 0; i < YStdCursorCount; ++i)
    {
        const YString id = YString("cursor") + YStdCursorTable().NameOf(i);
        YResourceEntry* entry = GetResources().Find(id);
        if (entry == nullptr)
            YIOSupport::ThrowFormatted("Cannot find requested resource ({0}).", id, YException::General);
        YBitmap image;
        image.LoadTGA(entry->OpenStream(), false);
        YCursor& cursor = cursors[i];
        // Comes before the new values are set, so that a reload starts from a cleared cursor and
        // does not wipe what follows.
        cursor.ClearProperties();
        cursor.bitmap.TakeOver(image);
        // The hot spot and threshold stand on the resource's own index element, not on the
        // document root.
        YXmlItem& index = *entry->element;
        // The cursor image is not resized, so the hot spot is used unscaled. Limited to 16384
        // either way, it fits into 16 bits.
        cursor.hotX = static_cast<int16_t>(IntAttribute(index, "hotx", "0"));
        cursor.hotY = static_cast<int16_t>(IntAttribute(index, "hoty", "0"));
        // The cast keeps the low eight bits, so only values from 0 to 255 arrive unchanged.
        cursor.alphaThreshold = static_cast<uint8_t>(IntAttribute(index, "minalpha", "50"));
    }
}

void YBaseStyle::ReadColors(YXmlItem& root)
{
    YXmlItem& list = *root.GetOrAddSubItem("colors");
    // Each standard colour is required and its absence raises, while the state factors below are
    // optional.
    for (int32_t i = 0; i < YStdColorCount; ++i)
        colors[i] = YColor::ParseHex(list.GetRequiredAttribute(YStdColorTable().NameOf(i)));
    // A factor of 1 leaves the alpha alone. The values are stored without a limit and multiplied
    // in StateAlphaFactor.
    stateFactors[DisabledFactor] = static_cast<float>(RealAttribute(list, "disabledalpha", "1.000000"));
    stateFactors[FocusedFactor] = static_cast<float>(RealAttribute(list, "focusedalpha", "1.000000"));
    stateFactors[HighlightedFactor] = static_cast<float>(RealAttribute(list, "highlightedalpha", "1.000000"));
    stateFactors[ClickedFactor] = static_cast<float>(RealAttribute(list, "clickedalpha", "1.000000"));
}

void YBaseStyle::ReadContentRendering(YXmlItem& root)
{
    YXmlItem& list = *root.GetOrAddSubItem("contentrendering");
    for (int32_t type = 0; type < YControlTypeCount; ++type)
    {
        YXmlItem& row = *list.GetOrAddSubItem(YControlTypeTable().NameOf(type));
        // The default of -1 is stored as 255, which is neither off nor on, so PrepareControl
        // passes the question to the parent. A type without an "invert" attribute therefore
        // follows its surroundings.
        typeBytes[type].inversionMode = static_cast<uint8_t>(static_cast<int8_t>(IntAttribute(row, "invert", "-1")));
        typeBytes[type].textShadowAlpha = static_cast<uint8_t>(IntAttribute(row, "textshadowalpha", "100"));
    }
}
