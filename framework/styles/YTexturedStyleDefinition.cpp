// The textured style's element definitions: each record read from its
// element of the style document, with the inheritance image set -> state
// -> layer.
#include "framework/styles/YTexturedStyle.h"

#include "framework/core/YException.h"
#include "framework/module/YResourcePackage.h"
#include "framework/controls/YRenderer_YBitmap.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <cmath>

namespace
{
// Same order as StateIndex, because ImageSet::Load uses one index for the name, the state and its
// alpha. A change to the enum must be made in both tables.
constexpr const char* StateNames[YTexturedStyle::StateCount] = {"normal",  "focused",   "hl",      "focusedhl",
                                                                 "clicked", "clickedhl", "disabled"};
// Attributes of the image set's own element, not of the state elements below it.
constexpr const char* StateAlphaNames[YTexturedStyle::StateCount] = {
    "normalalpha", "Focusedalpha", "HLalpha", "FocusedHLalpha", "Clickedalpha", "ClickedHLalpha", "Disabledalpha"};
// Index i fills captions[i], which belongs to caption type i + 1: "smallcaption" is type 1.
constexpr const char* CaptionNames[YCaptionVariantCount] = {"smallcaption", "normalcaption", "largecaption"};

// The attribute's integer, or fallback when it is absent.
int32_t ReadInt(YXmlItem& element, const char* name, int32_t fallback)
{
    // GetCachedAttribute takes no name: it hands back what HasAttribute just found, so no other
    // lookup on the element may come between the two calls.
    return element.HasAttribute(name) ? YBaseStyle::ValidNumber(YString::ToInt64(element.GetCachedAttribute()))
                                      : fallback;
}

double ReadReal(YXmlItem& element, const char* name, double fallback)
{
    return element.HasAttribute(name) ? YString::ToDouble(element.GetCachedAttribute()) : fallback;
}

// An attribute whose empty text also keeps the fallback.
bool ReadText(YXmlItem& element, const char* name, YString& text)
{
    if (!element.HasAttribute(name))
        return false;
    // For an empty attribute the caller's text is overwritten although the result is false, so
    // callers go by the result and not by the text.
    text = element.GetCachedAttribute();
    return !text.IsEmpty();
}

uint8_t ReadFillMode(YXmlItem& element, const char* name, uint8_t fallback)
{
    YString text;
    return ReadText(element, name, text) ? static_cast<uint8_t>(YParseBitmapFillName(text)) : fallback;
}

YColor ReadColor(YXmlItem& element, const char* name, YColor fallback)
{
    YString text;
    return ReadText(element, name, text) ? YColor::ParseHex(text) : fallback;
}

// The product is formed as a double and only then turned back into a length by ValidLength, so a
// large length times the scale does not overflow an integer: 10 at scale 1.5 goes in as 15.0.
int32_t ScaledLength(int32_t length, double scale)
{
    return YBaseStyle::ValidLength(length * scale);
}

// The main colour with its alpha scaled by a tint strength; main colour 1
// in its accent role.
YColor TintColour(const YColor& main, uint8_t strength, int32_t index)
{
    // Bitmaps and plain state colours both get their tint here, so main colour 1 moves to its
    // accent role in the same way for both.
    YColor tint = index == 1 ? YTexturedStyle::AccentRoleColour(main) : main;
    // The + 1 lets an opaque colour keep the strength exactly: alpha 255 with strength 128 gives
    // 256 * 128 >> 8 = 128. A transparent main colour gives 0 at any strength, so it does not
    // tint.
    const uint32_t alpha = ((main.Alpha() + 1u) * strength) >> 8;
    tint.value = (tint.value & 0x00FFFFFFu) | (alpha << 24);
    return tint;
}

// A state colour tinted towards the main colour, its alpha kept.
void TintStateColour(YColor& colour, const YColor& tint, bool withSaturation)
{
    uint32_t tintHue = 0, tintSaturation = 0, tintValue = 0;
    tint.GetHSV(tintHue, tintSaturation, tintValue);
    uint32_t hue = 0, saturation = 0, value = 0;
    colour.GetHSV(hue, saturation, value);
    YColor target = colour;
    // Only the hue, and on request the saturation, comes from the tint. The brightness stays the
    // colour's own, so light and dark parts of a skin stay apart after tinting.
    target.SetHSV(tintHue, withSaturation ? tintSaturation : saturation, value);
    const uint32_t a = tint.Alpha();
    // Starts with the colour's own alpha; the loop adds just the three colour bytes. The tint's
    // alpha serves as the mixing weight: at 128, an old channel of 100 and a target of 200 give
    // (200 * 128 + 100 * 127) >> 8 = 149.
    uint32_t mixed = colour.value & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const uint32_t n = (target.value >> shift) & 0xFF;
        const uint32_t old = (colour.value >> shift) & 0xFF;
        mixed |= (((n * a + old * (255 - a)) >> 8) & 0xFF) << shift;
    }
    colour.value = mixed;
}

// Without the child element the set stays as it was, which for a fresh record means no present
// state and no layers. A child that does exist must still hold a "normal" state, since
// ImageSet::Load requires it.
void LoadOptionalSet(YXmlItem& element, const char* name, YTexturedStyle::ImageSet& set, YTexturedStyle& style)
{
    if (YXmlItem* child = element.FindSubItem(name))
        set.Load(*child, style);
}

// Brightness (then, lighter, saturation) in steps until the colour reads on
// the ground; lighter: the ground wants lighter colours.
YColor MovedUntilItReads(YColor colour, uint32_t hue, uint32_t saturation, uint32_t value, uint32_t ground,
                         bool lighter)
{
    // Each pass moves brightness or saturation towards its end, so the loop ends. A colour that
    // already reads is returned unchanged, and one that runs out of both is returned as it then
    // is, so the contrast is a goal and not a guarantee.
    while (YContrastRatio(colour.value, ground) < YTexturedStyle::AccentContrast) {
        // Brightness is used up first. From 200 on a dark ground it goes 208, 216 and so on to
        // 248, then 255, and after that saturation falls until the colour is white. On a light
        // ground the end is black, where less saturation would change nothing.
        if (lighter ? value >= 255 : value == 0) {
            // Out of brightness: lighter still by losing saturation.
            if (!lighter || saturation == 0)
                break;
            // Hue, saturation and brightness are carried as numbers and not read back from the
            // colour, so the hue is not lost or shifted by rounding while the colour pales.
            saturation = saturation > 16 ? saturation - 16 : 0;
        } else {
            // The values are unsigned, so a plain subtraction below 8 would wrap round to a huge
            // brightness; the last step goes straight to 0.
            value = lighter ? std::min<uint32_t>(255, value + 8) : (value > 8 ? value - 8 : 0);
        }
        colour.SetHSV(hue, saturation, value);
        // Made opaque again after each change, so that the next contrast is measured on a solid
        // colour whatever SetHSV does to the alpha.
        colour.value |= 0xFF000000u;
    }
    return colour;
}

} // namespace

YColor YTexturedStyle::AccentRoleColour(const YColor& main)
{
    // Hues on a 0..255 circle. Reds next to the warning red (about 358
    // degrees) would read as a fault: they move to a warm coral. Lemon
    // yellows glare at the accent's brightness: they move to gold.
    constexpr uint32_t WarningReach = 16, Coral = 17;
    // Neither target lies in a range that is moved: hue 17 is 19 steps from the warning hue, and
    // 31 is below 35. Both therefore map to themselves, and a change to these numbers should keep
    // it so.
    constexpr uint32_t YellowFrom = 35, YellowTo = 50, Gold = 31;
    // With the reach of 16 the moved reds are the hues 238 to 255 and 0 to 14.
    constexpr uint32_t WarningHue = 254;
    uint32_t hue = 0, saturation = 0, value = 0;
    main.GetHSV(hue, saturation, value);
    // A grey has no hue, so whatever number GetHSV reports for it must not be taken for a red and
    // moved.
    if (saturation == 0)
        return main;
    // Distance round the circle, the shorter way: for hue 5, (5 - 254) & 0xFF is 7 while the other
    // way is 249. The mask makes the unsigned wrap come out right.
    const uint32_t distance = std::min((hue - WarningHue) & 0xFFu, (WarningHue - hue) & 0xFFu);
    uint32_t role = hue;
    if (distance <= WarningReach)
        role = Coral;
    else if (hue >= YellowFrom && hue <= YellowTo)
        role = Gold;
    // Returns the given colour itself and not one rebuilt from HSV, so colours outside the two
    // ranges keep their exact channels.
    if (role == hue)
        return main;
    YColor moved = main;
    moved.SetHSV(role, saturation, value);
    moved.value = (moved.value & 0x00FFFFFFu) | (main.value & 0xFF000000u);
    return moved;
}

YColor YTexturedStyle::AccentOnGround(YStyle* style, uint32_t ground)
{
    // A null style and a style that is not a YBaseStyle both give null here and so the empty
    // colour.
    auto* base = dynamic_cast<YBaseStyle*>(style);
    // Transparency marks a main colour that was never set, so it has to be tested before the alpha
    // is forced to opaque below.
    if (base == nullptr || base->mainColors[1].Alpha() == 0)
        return YColor();
    YColor accent = YTexturedStyle::AccentRoleColour(base->mainColors[1]);
    accent.value |= 0xFF000000u;
    ground |= 0xFF000000u;
    uint32_t hue = 0, saturation = 0, value = 0;
    accent.GetHSV(hue, saturation, value);
    // The ground counts as dark when white stands out from it at least as well as black; a tie
    // goes to the lighter side.
    const bool lighter = YContrastRatio(0xFFFFFFFFu, ground) >= YContrastRatio(0xFF000000u, ground);
    // The skin tints its accent parts at full brightness on a dark ground:
    // the accent starts there too, then move until they read.
    if (lighter) {
        // The variable is raised along with the colour because MovedUntilItReads continues from
        // the number. As it starts at 255 on a dark ground, only the saturation is left to move
        // there.
        value = 255;
        accent.SetHSV(hue, saturation, value);
        accent.value |= 0xFF000000u;
    }
    return MovedUntilItReads(accent, hue, saturation, value, ground, lighter);
}

YColor YTexturedStyle::SecondCurveOnGround(YColor accent, uint32_t ground)
{
    // The palette's amber, or its green where the accent's hue is near
    // amber's (a sixth of the circle).
    constexpr uint32_t NearHue = 43;
    uint32_t hue = 0, saturation = 0, value = 0, accentHue = 0;
    // Only amber's hue is kept; saturation and value are overwritten by the accent's below. A
    // transparent or grey accent has no hue to clash with, so it leaves amber in place.
    YColor(AmberColour).GetHSV(hue, saturation, value);
    if (accent.Alpha() != 0) {
        accent.GetHSV(accentHue, saturation, value);
        // The hues lie on a circle, so the test takes the shorter way: 250 and 25 are 225 apart
        // directly but 256 - 225 = 31 round the end, which is near enough to choose green.
        const uint32_t apart = hue > accentHue ? hue - accentHue : accentHue - hue;
        if (saturation > 0 && std::min(apart, 256 - apart) < NearHue)
            return ReadableOnGround(YColor(GoodColour), ground);
    }
    return ReadableOnGround(YColor(AmberColour), ground);
}

YColor YTexturedStyle::ReadableOnGround(YColor colour, uint32_t ground)
{
    colour.value |= 0xFF000000u;
    ground |= 0xFF000000u;
    uint32_t hue = 0, saturation = 0, value = 0;
    colour.GetHSV(hue, saturation, value);
    // The same choice of direction as in AccentOnGround, but the colour starts from its own
    // brightness, so one that already reads keeps its shade.
    const bool lighter = YContrastRatio(0xFFFFFFFFu, ground) >= YContrastRatio(0xFF000000u, ground);
    return MovedUntilItReads(colour, hue, saturation, value, ground, lighter);
}

// Runs up to three times on the way down: for the set, the state and the layer, each on a copy of
// the level above. That is why the current member is the fallback throughout.
void YTexturedStyle::FillDefinition::Load(YXmlItem& element)
{
    minWidth = ReadInt(element, "minw", minWidth);
    minHeight = ReadInt(element, "minh", minHeight);
    cornerWidth = ReadInt(element, "hcorner", cornerWidth);
    cornerHeight = ReadInt(element, "vcorner", cornerHeight);
    edgeFill = ReadFillMode(element, "hfill", edgeFill);
    sideFill = ReadFillMode(element, "vfill", sideFill);
    centreFill = ReadFillMode(element, "fill", centreFill);
    for (int32_t i = 0; i < 4; ++i)
    {
        const YString name = YString("changecolortomain") + YString::FromInt64(i);
        // Held to the byte range before it is narrowed: "300" becomes 255 and "-5" becomes 0. An
        // explicit 0 switches off a tint inherited from the set or state.
        if (element.HasAttribute(name))
            tintToMainColor[i] =
                static_cast<uint8_t>(std::clamp<int64_t>(YString::ToInt64(element.GetCachedAttribute()), 0, 255));
    }
    colorizeWithSaturation = static_cast<uint8_t>(ReadInt(element, "colorizewithsaturation", colorizeWithSaturation) != 0);
}

void YTexturedStyle::ShapeDefinition::Load(YXmlItem& element)
{
    width = ReadInt(element, "width", width);
    height = ReadInt(element, "height", height);
    sizeByCorners = static_cast<uint8_t>(ReadInt(element, "minimalsizebycorners", sizeByCorners) != 0);
    cornerSize = ReadInt(element, "cornersize", cornerSize);
    YString text;
    if (ReadText(element, "op", text))
        operation = static_cast<int32_t>(YParseColorOpName(text));
    // Clamped before the cast, since a plain cast would turn 300 into 44.
    opacity = static_cast<uint8_t>(std::clamp(ReadInt(element, "alpha", opacity), 0, 255));
    fillColor = ReadColor(element, "color", fillColor);
    frameColor = ReadColor(element, "rectanglecolor", frameColor);
    insetX = ReadInt(element, "rectangleborderx", insetX);
    insetY = ReadInt(element, "rectanglebordery", insetY);
    gradient = ReadInt(element, "Gradient", gradient);
}

void YTexturedStyle::ImageLayer::Load(YXmlItem& element, YTexturedStyle& style, const ElementDefaults& defaults)
{
    // Starts from the state's fill, so the image element needs to name only what differs.
    fill = defaults.fill;
    fill.Load(element);
    // The bitmap has to be loaded before the corners are checked, because its size sets their
    // limit.
    style.LoadStyleBitmap(bitmap, element.GetRequiredAttribute("id"), false);
    // Corners wider than half the bitmap would make the nine-patch read
    // columns and rows the bitmap does not have.
    fill.cornerWidth = std::clamp(fill.cornerWidth, 0, bitmap.Width() / 2);
    // Rounding down keeps both corners inside the bitmap: at 21 rows the limit is 10, which leaves
    // one row between them.
    fill.cornerHeight = std::clamp(fill.cornerHeight, 0, bitmap.Height() / 2);
    // At least one column must remain between the corners: a corner width of 8 with a minimum of
    // 10 raises the minimum to 17. Fits then turns away narrower rectangles, and the next layer
    // gets its chance.
    if (fill.minWidth <= 2 * fill.cornerWidth)
        fill.minWidth = 2 * fill.cornerWidth + 1;
    if (fill.minHeight <= 2 * fill.cornerHeight)
        fill.minHeight = 2 * fill.cornerHeight + 1;

    bool changed = false;
    const float contrast = static_cast<float>(ReadReal(element, "changecontrast", 1.0));
    const float brightness = static_cast<float>(ReadReal(element, "changebrightness", 0.0));
    // At the neutral values 1 and 0 the bitmap is left alone, which also spares the renderer
    // update at the end.
    if (std::fabs(contrast - 1.0f) >= 1e-20f || std::fabs(brightness) >= 1e-20f)
    {
        // The factors are passed in 255ths: contrast 1.5 becomes 382 and brightness 0.1 becomes
        // 25. The clamp comes before the cast because converting a float outside the integer's
        // range is undefined.
        bitmap.AdjustContrast(static_cast<int32_t>(std::clamp(contrast * 255.0f, -65536.0f, 65536.0f)),
                              static_cast<int32_t>(std::clamp(brightness * 255.0f, -65536.0f, 65536.0f)));
        changed = true;
    }
    // Unlike brightness this is not a fraction: it is passed on in steps from -255 to 255.
    const float saturation = static_cast<float>(ReadReal(element, "changesaturation", 0.0));
    const float factor = static_cast<float>(ReadReal(element, "multiplysaturation", 1.0));
    if (std::fabs(saturation) >= 1e-20f || std::fabs(factor - 1.0f) >= 1e-20f)
    {
        bitmap.AdjustSaturation(static_cast<int32_t>(std::clamp(saturation, -255.0f, 255.0f)), factor);
        changed = true;
    }
    // Tints come after contrast and saturation, and each works on the result of the one before, so
    // the order of these steps shows in the picture.
    for (int32_t i = 0; i < MainColorCount; ++i)
    {
        if (fill.tintToMainColor[i] == 0)
            continue;
        const YColor tint = TintColour(style.mainColors[i], fill.tintToMainColor[i], i);
        if (fill.colorizeWithSaturation != 0)
            bitmap.ColorizeWithSaturation(tint.value);
        else
            bitmap.Colorize(tint.value);
        changed = true;
    }
    // The renderer is told once, after the last pixel change. The null check covers loading
    // without a renderer; LoadDefinition makes one before it loads any element.
    if (changed && style.GetRenderer(nullptr) != nullptr)
        style.GetRenderer(nullptr)->UpdateBitmap(bitmap);
}

// The defaults come by value: what this state's attributes change reaches its own layers but not
// the next state of the set.
void YTexturedStyle::ImageState::Load(YXmlItem& element, YTexturedStyle& style, ElementDefaults defaults)
{
    shape = defaults.shape;
    // The gradient is not inherited. A "Gradient" on the set's element is dropped here, and a
    // state that names none gets 16.
    shape.gradient = 16;
    shape.Load(element);
    defaults.fill.Load(element);
    // Loading again replaces the layers; without this the old ones would stay in front and be
    // drawn first.
    layers.clear();
    for (YXmlItemIterator images(&element, "image"); YXmlItem* image = images.Next();)
    {
        auto layer = std::make_unique<ImageLayer>();
        layer->Load(*image, style, defaults);
        layers.push_back(std::move(layer));
    }
    if (!layers.empty())
    {
        // The first layer gives the size even when a later one is drawn, and it overrides "width"
        // and "height" of the element.
        shape.width = layers.front()->bitmap.Width();
        shape.height = layers.front()->bitmap.Height();
    }
    present = true;
    for (int32_t i = 0; i < MainColorCount; ++i)
    {
        // The plain colours follow the fill of the state, not of its images: a tint named on an
        // image element changes that bitmap only.
        if (defaults.fill.tintToMainColor[i] == 0)
            continue;
        const YColor tint = TintColour(style.mainColors[i], defaults.fill.tintToMainColor[i], i);
        TintStateColour(shape.fillColor, tint, defaults.fill.colorizeWithSaturation != 0);
        TintStateColour(shape.frameColor, tint, defaults.fill.colorizeWithSaturation != 0);
    }
}

void YTexturedStyle::ImageSet::Load(YXmlItem& element, YTexturedStyle& style)
{
    ElementDefaults defaults;
    defaults.fill.Load(element);
    defaults.shape.Load(element);
    // The one required state, since SelectStateIndex ends at "normal" when nothing more specific
    // is present.
    states[StateNormal].Load(*element.GetRequiredSubItem(StateNames[StateNormal]), style, defaults);
    stateAlphas[StateNormal] = static_cast<uint8_t>(ReadInt(element, StateAlphaNames[StateNormal], 255));
    for (int32_t i = StateFocused; i < StateCount; ++i)
    {
        if (YXmlItem* state = element.FindSubItem(StateNames[i]))
        {
            states[i].Load(*state, style, defaults);
        }
        else
        {
            // Clears what an earlier load may have left, so that the selection does not pick a
            // state this definition lacks.
            states[i].present = false;
            states[i].layers.clear();
        }
        // Read even when the state has no element, because the alpha is chosen without the present
        // flags: with "Disabledalpha" 128 and no "disabled" element, a disabled control shows a
        // fallback image at alpha 128.
        stateAlphas[i] = static_cast<uint8_t>(ReadInt(element, StateAlphaNames[i], 255));
    }
    // The frame around the content grows with the style, as what it holds does.
    borderX = ScaledLength(ReadInt(element, "borderx", 0), style.scaleX);
    // Stored already scaled, so code that uses the borders and offsets must not apply the style's
    // scale again.
    borderY = ScaledLength(ReadInt(element, "bordery", 0), style.scaleY);
    contentOffsetX = ScaledLength(ReadInt(element, "contentoffsetx", 0), style.scaleX);
    contentOffsetY = ScaledLength(ReadInt(element, "contentoffsety", 0), style.scaleY);
}

void YTexturedStyle::CaptionDefinition::Load(YXmlItem& element, YTexturedStyle& style)
{
    image.Load(element, style);
    // Opaque white when the attribute is absent.
    textColor = element.HasAttribute("captiontextcolor") ? YColor::ParseHex(element.GetCachedAttribute())
                                                          : YColor(0xFFFFFFFFu);
    YString text;
    textOperation = ReadText(element, "captiontextop", text) ? static_cast<int32_t>(YParseColorOpName(text))
                                                              : static_cast<int32_t>(YColorOp::Alphablend);
    font = YStdFontNormal;
    // A negative result of Find becomes font 0, so an unknown name does not end up as a negative
    // index.
    if (ReadText(element, "captionfont", text))
        font = std::max(YStdFontTable().Find(text), 0);
    // The only required number of a caption; the other distances have a default.
    height = ScaledLength(YBaseStyle::ValidNumber(YString::ToInt64(element.GetRequiredAttribute("captionheight"))),
                          style.scaleY);
    // The caption's borders and text offset grow with the style, as its height does.
    topBorder = ScaledLength(ReadInt(element, "topborder", 0), style.scaleY);
    imageHeight = ScaledLength(ReadInt(element, "captionimageheight", height), style.scaleY);
    contentTop = ScaledLength(ReadInt(element, "contenttopborder", 0), style.scaleY);
    contentBottom = ScaledLength(ReadInt(element, "contentbottomborder", 0), style.scaleY);
    contentLeft = ScaledLength(ReadInt(element, "contentleftborder", 0), style.scaleX);
    contentRight = ScaledLength(ReadInt(element, "contentrightborder", 0), style.scaleX);
    textOffset = ScaledLength(ReadInt(element, "captiontextoffset", 0), style.scaleY);
    backgroundUnderCaption = ReadInt(element, "backgroundundercaption", 0) != 0;
    // Centred unless the definition says 0, whereas the background under the caption has to be
    // asked for.
    centreText = ReadInt(element, "centertext", 1) != 0;
}

void YTexturedStyle::PanelDefinition::Load(YXmlItem& element, YTexturedStyle& style)
{
    // The frame and all three caption sizes are required, so each panel kind has a definition for
    // every caption type.
    frame.Load(*element.GetRequiredSubItem("image"), style);
    for (int32_t i = 0; i < YCaptionVariantCount; ++i)
        captions[i].Load(*element.GetRequiredSubItem(CaptionNames[i]), style);
}

void YTexturedStyle::ButtonDefinition::Load(YXmlItem& element, YTexturedStyle& style)
{
    // Kept as given: unlike the content offsets of an image set, the move is not multiplied by the
    // style's scale here.
    contentMoveX = ReadInt(element, "contentmovex", 0);
    contentMoveY = ReadInt(element, "contentmovey", 0);
    image.Load(*element.GetRequiredSubItem("image"), style);
}

void YTexturedStyle::CheckDefinition::Load(YXmlItem& element, YTexturedStyle& style)
{
    image.Load(*element.GetRequiredSubItem("image"), style);
    on.Load(*element.GetRequiredSubItem("on"), style);
    off.Load(*element.GetRequiredSubItem("off"), style);
    grayed.Load(*element.GetRequiredSubItem("grayed"), style);
}

void YTexturedStyle::SliderDefinition::Load(YXmlItem& element, YTexturedStyle& style)
{
    selectorOverlay = ReadInt(element, "selectoroverlay", 0) != 0;
    borderSize = ReadInt(element, "bordersize", 0);
    enableValueButton = ReadInt(element, "enablevaluebutton", 0) != 0;
    track.Load(*element.GetRequiredSubItem("image"), style);
    selector.Load(*element.GetRequiredSubItem("selector"), style);
    // Recorded apart from the set, because LoadOptionalSet leaves the set untouched when the
    // element is missing and gives no sign of it.
    hasThumb = element.FindSubItem("thumb") != nullptr;
    LoadOptionalSet(element, "thumb", thumb, style);
    // The full height stands when the part has no layers or its image is wholly transparent.
    barTop = 0.0;
    barBottom = 1.0;
    // Only the first layer of the normal state is measured; the fractions found there serve the
    // slider in every state.
    const ImageState& part = selector.states[StateNormal];
    if (!part.layers.empty())
    {
        const YBitmap& image = part.layers.front()->bitmap;
        // -1 means that no visible row has been found yet.
        int32_t first = -1, last = -1;
        for (int32_t y = 0; y < image.Height(); ++y)
            for (int32_t x = 0; x < image.Width(); ++x)
                if ((image.Pixels()[int64_t(y) * image.Width() + x] >> 24) != 0)
                {
                    // The first hit is kept and the last one is overwritten with each visible row.
                    // One pixel with any alpha is enough, so the scan leaves the row at once.
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
        if (first >= 0)
        {
            // In an image of 20 rows with rows 5 to 14 visible this gives 5 / 20 = 0.25 and 15 /
            // 20 = 0.75: the bottom is the edge below the last visible row. A row was found, so
            // the height is not 0.
            barTop = static_cast<double>(first) / image.Height();
            barBottom = static_cast<double>(last + 1) / image.Height();
        }
    }
    // With the value button switched off its element is not read and may be missing; switched on,
    // it is required.
    if (!enableValueButton)
        return;
    valueButton.Load(*element.GetRequiredSubItem("valuebutton"), style);
    ImageState& normal = valueButton.states[StateNormal];
    if (!normal.layers.empty())
        normal.layers.front()->fill.minWidth = ScaledLength(normal.layers.front()->fill.minWidth, style.scaleX);
}

void YTexturedStyle::RotatorDefinition::Load(YXmlItem& element, YTexturedStyle& style)
{
    // The dead angle counts on both sides of straight down, so the default of pi / 4 leaves a live
    // range of 270 degrees. Text that does not give a finite number falls back to the default, as
    // it would otherwise spread through the angle arithmetic.
    baseAngle = YString::ToDouble(element.GetAttribute("baseangle", YString::FromDouble(DefaultBaseAngle, 6)));
    selectorRatio = ReadReal(element, "selectorratio", DefaultSelectorRatio);
    if (!std::isfinite(baseAngle))
        baseAngle = DefaultBaseAngle;
    if (!std::isfinite(selectorRatio))
        selectorRatio = DefaultSelectorRatio;
    valueArc = ReadInt(element, "valuearc", 0) != 0;
    // All three parts are optional, so a rotator without any images is a valid definition.
    LoadOptionalSet(element, "image", knob, style);
    LoadOptionalSet(element, "selector", pointer, style);
    LoadOptionalSet(element, "valuebutton", valueButton, style);
}

void YTexturedStyle::ScrollBarDefinition::Load(YXmlItem& element, YTexturedStyle& style)
{
    arrowSize = YBaseStyle::ValidNumber(YString::ToInt64(element.GetRequiredAttribute("arrowsize")));
    track.Load(*element.GetRequiredSubItem("image"), style);
    locator.Load(*element.GetRequiredSubItem("locator"), style);
    const ImageState& normal = locator.states[StateNormal];
    // A locator without images takes its length from the "height" attribute, which the state may
    // inherit from the set's element.
    minimalLocatorLength = normal.layers.empty() ? normal.shape.height : normal.layers.front()->bitmap.Height();
}

void YTexturedStyle::TabDefinition::Load(YXmlItem& element, YTexturedStyle& style)
{
    image.Load(*element.GetRequiredSubItem("image"), style);
    item.Load(*element.GetRequiredSubItem("item"), style);
    selectedItem.Load(*element.GetRequiredSubItem("selecteditem"), style);
}

void YTexturedStyle::RaiseKindSizes(const ImageSet& image, int32_t type)
{
    // The size is that of the normal state, so the set must be loaded before it is registered.
    int32_t width = 0, height = 0;
    image.GetMinimalSize(width, height);
    RegisterElementSize(width, height, type);
}

void YTexturedStyle::LoadDefinition(YWindows* windows)
{
    YBaseStyle::LoadDefinition(windows);
    // The renderer must be there before the first element loads, because ImageLayer::Load skips
    // its update when there is none.
    if (GetRenderer(nullptr) == nullptr)
    {
        auto* created = new YRenderer_YBitmap();
        SetRenderer(created);
        created->SetWindows(windows);
    }
    YXmlItem& root = GetResources().index;
    const auto element = [&root](const char* name) -> YXmlItem& { return *root.GetRequiredSubItem(name); };

    // The window's frame is loaded without registering a size for its type, unlike the panel kinds
    // that follow.
    window.Load(element("window"), *this);
    panel.Load(element("panel"), *this);
    RaiseKindSizes(panel.frame, YControlTypePanel);
    control.Load(element("control"), *this);
    RaiseKindSizes(control.frame, YControlTypeControl);
    edit.Load(element("edit"), *this);
    RaiseKindSizes(edit.frame, YControlTypeEdit);
    menu.Load(element("menu"), *this);
    RaiseKindSizes(menu.frame, YControlTypeMenu);
    button.Load(element("button"), *this);
    RaiseKindSizes(button.image, YControlTypeButton);
    captionButton.Load(element("captionbutton"), *this);
    RaiseKindSizes(captionButton.image, YControlTypeCaptionButton);
    checkBox.Load(element("checkbox"), *this);
    // A separate radio button is optional. Without one the check box's four sets are copied,
    // bitmaps included, so a later change to one kind does not show in the other.
    if (YXmlItem* radio = root.FindSubItem("radiobutton"))
    {
        radioButton.Load(*radio, *this);
    }
    else
    {
        radioButton.image = checkBox.image;
        radioButton.on = checkBox.on;
        radioButton.off = checkBox.off;
        radioButton.grayed = checkBox.grayed;
    }
    tracker.Load(element("tracker"), *this);
    RaiseKindSizes(tracker.track, YControlTypeTracker);
    progressBar.Load(element("progressbar"), *this);
    RaiseKindSizes(progressBar.track, YControlTypeProgressBar);
    rotator.Load(element("rotator"), *this);
    hScrollBar.Load(element("hscrollbar"), *this);
    RaiseKindSizes(hScrollBar.track, YControlTypeHScrollBar);
    vScrollBar.Load(element("vscrollbar"), *this);
    RaiseKindSizes(vScrollBar.track, YControlTypeVScrollBar);
    tabSet.Load(element("tabset"), *this);
    RaiseKindSizes(tabSet.image, YControlTypeTabSet);
    // Registered under the same type as the bar itself, so the type's size has to hold both
    // images; the menu bar below does likewise.
    RaiseKindSizes(tabSet.item, YControlTypeTabSet);
    menuBar.Load(element("menubar"), *this);
    RaiseKindSizes(menuBar.image, YControlTypeMenuBar);
    RaiseKindSizes(menuBar.item, YControlTypeMenuBar);

    YXmlItem& icons = element("controlcheckbox");
    // These icons bypass ImageLayer::Load, so the tint and contrast attributes do not apply to
    // them.
    LoadStyleBitmap(checkIcons.on, icons.GetRequiredAttribute("iconon"), false);
    LoadStyleBitmap(checkIcons.off, icons.GetRequiredAttribute("iconoff"), false);
    LoadStyleBitmap(checkIcons.grayed, icons.GetRequiredAttribute("icongrayed"), false);
    checkIcons.alpha = static_cast<uint8_t>(ReadInt(icons, "alpha", 255));

    YXmlItem& list = element("listcontrol");
    listSelector.selector.Load(*list.GetRequiredSubItem("selector"), *this);
    listSelector.selectedItem.Load(*list.GetRequiredSubItem("selecteditem"), *this);
    // The "menu" element is read a second time: PanelDefinition took its frame and captions, and
    // here come the parts that mark its items.
    YXmlItem& menuItems = element("menu");
    menuSelector.selector.Load(*menuItems.GetRequiredSubItem("selector"), *this);
    menuSelector.selectedItem.Load(*menuItems.GetRequiredSubItem("selecteditem"), *this);

    YXmlItem& tree = element("treecontrol");
    treeLineColor = YColor::ParseHex(tree.GetAttribute("linecolor", "000000A0"));
    treeFillColor = YColor::ParseHex(tree.GetAttribute("fillcolor", "C0C0C0C0"));
    treeCrossOffset = ReadInt(tree, "parentcrossoffset", 3);

    YXmlItem& splitterElement = element("splitter");
    splitter.vertical.Load(*splitterElement.GetRequiredSubItem("vimage"), *this);
    splitter.horizontal.Load(*splitterElement.GetRequiredSubItem("himage"), *this);
    // Has to come last, as it copies borders out of the sets loaded above.
    FillContentBorders();
}

void YTexturedStyle::FillContentBorders()
{
    const auto take = [this](int32_t type, const ImageSet& set) {
        contentBorders[type] = ContentBorder{set.borderX, set.borderY, set.contentOffsetX, set.contentOffsetY};
    };
    // Types not named below keep a zero border, and values from an earlier definition do not
    // linger.
    for (ContentBorder& border : contentBorders)
        border = ContentBorder{};
    take(YControlTypeWindow, window.frame);
    take(YControlTypePanel, panel.frame);
    take(YControlTypeControl, control.frame);
    // List boxes and tree controls have no frame of their own and share the control's; the
    // switcher shares the edit's in the same way.
    take(YControlTypeListBox, control.frame);
    take(YControlTypeTreeControl, control.frame);
    take(YControlTypeEdit, edit.frame);
    take(YControlTypeSwitcher, edit.frame);
    take(YControlTypeMenu, menu.frame);
    take(YControlTypeButton, button.image);
    take(YControlTypeCaptionButton, captionButton.image);
    take(YControlTypeCheckBox, checkBox.image);
    take(YControlTypeTracker, tracker.track);
    take(YControlTypeProgressBar, progressBar.track);
    // The knob is optional; a style that never had one gives a zero border here.
    take(YControlTypeRotator, rotator.knob);
    take(YControlTypeHScrollBar, hScrollBar.track);
    take(YControlTypeVScrollBar, vScrollBar.track);
    take(YControlTypeTabSet, tabSet.image);
    take(YControlTypeMenuBar, menuBar.image);
}
