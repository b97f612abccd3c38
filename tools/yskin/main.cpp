// yskin <output folder> <fonts folder> [<embedded.cpp> [<equalizer.cpp>]]
//
// Renders our default style packages from named colours, radii and sizes:
// "Default" (dark ground), "Silver" (light silver-grey ground) and "Silver
// (standard sliders)" (the light ground with plain standard controls: the
// style document offers no choice between knobs and sliders, so its sliders
// take a framed groove and a rectangular thumb and its knobs are flat dials),
// each as "<name>.yrf" in the output folder. With a third argument it also
// writes a C++ file that registers the built-in module package (resource
// "ystyle" holding the "Default" package) at static set-up; with a fourth,
// the same package with the equalizer's own images for its library.
//
// Accent parts are drawn in a neutral hue and tinted at load time towards
// main colour 1, so every deliverable shows its own accent.

#include "framework/core/YColor.h"
#include "framework/core/YException.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YStdFileStream.h"
#include "framework/styles/YStylePackageWriter.h"
#include "framework/styles/YStyleTypes.h"
#include "tools/yskin/QuindleImages.h"
#include "tools/yskin/SkinDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace SkinDrawing;

// Turns a set of colours into a complete style package and, on request, into C++ source. Each
// Palette feeds one SkinWriter, whose Build writes an element tree and bitmaps into a single
// package that its methods share; Write then saves it. Shapes are painted on an enlarged canvas,
// reduced, stored under an id, and named by that id in the tree. Order matters in places: Lists
// and the edit field's focus states look up elements that Panel must have added. WriteEmbedded
// runs last, because it reads the saved "Default" file back from disk.
struct Palette
{
    // Doubles as the root of the output file name, and main reads "/Default.yrf" back by a fixed
    // path, so renaming the default palette breaks the embedding step unless that path changes
    // too.
    const char* name;
    // Colours are ARGB with alpha in the top byte. The palettes fill these eight fields by
    // position and they share one type, so swapping two values or reordering the fields still
    // compiles and silently recolours the skin.
    uint32_t ground, raised, sunken, line, text, dim, warning, good;
    // The style's "red": the emphasis of rich texts (headings, names, links)
    // and marked keys, kept apart from the warning red.
    uint32_t emphasis;
    // Accent parts before tinting: any hue, the accent's saturation and value
    // (on a light ground dark enough that every hue keeps 3:1 against it).
    uint32_t accent;
    // The overlay of a hovered list row or tab: 8 % white on dark, black on light.
    uint32_t hover;
    // How far a hovered button's fill moves towards white: a light ground
    // needs more of the little room left to show it.
    double buttonHover;
    // The package's own main colours (a configuration replaces them).
    const char* mainColors[4];
    // Plain standard controls: sliders with a framed groove and a
    // rectangular thumb, knobs as flat dials with a pointer dot and no
    // value arc.
    bool standardSliders = false;
};

// On this dark ground a small step shows: buttonHover 0.06 takes the red channel of raised from 39
// to 39 + 216 * 0.06, about 52.
constexpr Palette DefaultPalette{"Default",
                                 0xFF1E2126, 0xFF272B31, 0xFF15171A, 0xFF3A3F47, 0xFFE6E8EB, 0xFF9AA1AB,
                                 0xFFE5484D, 0xFF46A758, 0xFFEBB57A, 0xFF5B8CFF, 0x14FFFFFF, 0.06,
                                 {"7A87507C", "3D7DF5FF", "EDA50BDC", "1277E3A6"}};
// With raised already near white, the dark palette's 0.06 would move its red channel only from 232
// to 233. The 0.5 used here gives 232 + 23 * 0.5, rounded to 244.
constexpr Palette SilverPalette{"Silver",
                                0xFFD9DCE0, 0xFFE8EAED, 0xFFC5C9CF, 0xFFA9AEB6, 0xFF1C1F23, 0xFF5A616B,
                                0xFFC9302C, 0xFF2F8A44, 0xFF8A4B0E, 0xFF204B98, 0x14000000, 0.5,
                                {"7A87507C", "3D7DF5FF", "EDA50BDC", "1277E3A6"}};
// Repeats Silver's colours number for number; only the name and the closing flag differ. A colour
// changed in one of the two has to be changed in the other if they are to stay a pair.
constexpr Palette SilverSlidersPalette{"Silver (standard sliders)",
                                       0xFFD9DCE0, 0xFFE8EAED, 0xFFC5C9CF, 0xFFA9AEB6, 0xFF1C1F23, 0xFF5A616B,
                                       0xFFC9302C, 0xFF2F8A44, 0xFF8A4B0E, 0xFF204B98, 0x14000000, 0.5,
                                       {"7A87507C", "3D7DF5FF", "EDA50BDC", "1277E3A6"}, true};

// ---- Document

class SkinWriter
{
public:
    // The palette is held by reference and must outlive the writer, which the namespace-level
    // constants do. The folder name is copied.
    SkinWriter(const Palette& palette, const std::string& fonts) : p(palette), fontsFolder(fonts) {}

    // Expected once per writer and before Write, as main does it. Nothing here empties the
    // package, so another palette needs a fresh writer.
    void Build();
    void Write(const std::string& path);
    YStylePackageWriter& Package() { return package; }

private:
    YXmlItem& Root() { return package.Document(); }
    // An image set element with its "normal" state and the given states.
    YXmlItem& ImageSet(YXmlItem& parent, const char* name);
    // Goes straight to AddSubItem without looking for an existing state. Code that wants to change
    // a state it made earlier uses FindSubItem on the set instead.
    YXmlItem& State(YXmlItem& set, const char* name) { return *set.AddSubItem(name); }
    // A state of a flat rounded box drawn by the style itself.
    void BoxState(YXmlItem& set, const char* name, uint32_t fill, uint32_t outline, int32_t corner);
    // Pass accent as true when the image holds accent-coloured parts that must follow main colour
    // 1. The returned layer element lets the caller add further attributes, as Checks and Sliders
    // do with "minw".
    YXmlItem& Layer(YXmlItem& state, const YString& id, const YBitmap& image, int32_t hcorner, int32_t vcorner,
                    bool accent = false);
    void Panel(const char* name, uint32_t fill, uint32_t outline, uint32_t caption, int32_t border);
    void Caption(YXmlItem& element, const char* name, uint32_t fill, int32_t height, const char* font);
    void Buttons();
    void Checks();
    void Sliders();
    void Rotator();
    void ScrollBars();
    void Tabs();
    void Lists();
    void Fonts();
    void Colors();
    void Cursors();
    void Icons();
    void Bitmaps();
    void Sizes();
    void AddFont(const char* id, const char* file);

    const Palette& p;
    std::string fontsFolder;
    YStylePackageWriter package;
    int32_t imageCount = 0;
};

// Adds the named element under the parent with its gradient switched off. It creates no states, so
// callers follow with State, BoxState or Layer. The reference belongs to the document tree, not to
// the caller.
YXmlItem& SkinWriter::ImageSet(YXmlItem& parent, const char* name)
{
    YXmlItem& set = *parent.AddSubItem(name);
    set.SetAttributeInt("Gradient", 0);
    return set;
}

// Stores attributes only and adds no bitmap to the package. A fill or outline of 0 has zero alpha
// and therefore stands for "not drawn": Tabs passes 0 for both to leave an idle tab bare.
void SkinWriter::BoxState(YXmlItem& set, const char* name, uint32_t fill, uint32_t outline, int32_t corner)
{
    YXmlItem& state = State(set, name);
    state.SetAttribute("color", Text(fill));
    state.SetAttribute("rectanglecolor", Text(outline));
    state.SetAttributeInt("cornersize", corner);
    state.SetAttributeInt("Gradient", 0);
}

// Stores the bitmap in the package under the id and adds an "image" child that refers to it by
// that id. Ids share one package, so callers build them from element, set and state names to keep
// them apart. Calling it twice on one state gives that state two layers, which the check marks and
// the value box rely on.
YXmlItem& SkinWriter::Layer(YXmlItem& state, const YString& id, const YBitmap& image, int32_t hcorner,
                            int32_t vcorner, bool accent)
{
    package.AddImage(id, image);
    YXmlItem& layer = *state.AddSubItem("image");
    layer.SetAttribute("id", id);
    layer.SetAttributeInt("hcorner", hcorner);
    layer.SetAttributeInt("vcorner", vcorner);
    if (accent)
    {
        // This pair of attributes asks for the tint towards main colour 1. States drawn without an
        // image set the same pair by hand in Buttons, Lists and Build, so a change to the tinting
        // has to reach those places as well.
        layer.SetAttributeInt("changecolortomain1", 255);
        layer.SetAttributeInt("colorizewithsaturation", 0);
    }
    ++imageCount;
    return layer;
}

// Adds one caption band to a panel element. The font argument is a name and must match a row
// written by Fonts, as "small", "bold" and "large1" do.
void SkinWriter::Caption(YXmlItem& element, const char* name, uint32_t fill, int32_t height, const char* font)
{
    YXmlItem& caption = ImageSet(element, name);
    caption.SetAttributeInt("captionheight", height);
    // Given, so that the image height is scaled once, as the height is.
    caption.SetAttributeInt("captionimageheight", height);
    caption.SetAttribute("captiontextcolor", Text(p.dim));
    caption.SetAttribute("captionfont", font);
    caption.SetAttributeInt("contentleftborder", 8);
    caption.SetAttributeInt("contentrightborder", 8);
    caption.SetAttributeInt("centertext", 0);
    YXmlItem& normal = State(caption, "normal");
    normal.SetAttribute("color", Text(fill));
    normal.SetAttribute("rectanglecolor", "00000000");
    normal.SetAttributeInt("Gradient", 0);
    // The caption band's bottom line.
    YBitmap line = Canvas(8, height);
    // Box coordinates are inclusive, so equal top and bottom values paint a single row. A caption
    // 18 high gets its line in row 17, across columns 0 to 7, and the rest of the image stays
    // transparent to let the band's fill show.
    FillRoundBox(line, 0, height - 1, 7, height - 1, 0, p.line);
    // The element's name is part of the id because the five panels use the same three caption
    // names; without it their line images would claim the same ids.
    Layer(normal, YString("caption") + element.GetName() + name, line, 0, 0);
}

// Creates one top-level element with its box and three caption sizes. Build calls it before
// anything that extends "edit" or "menu", since those are found again by name.
void SkinWriter::Panel(const char* name, uint32_t fill, uint32_t outline, uint32_t caption, int32_t border)
{
    YXmlItem& element = *Root().AddSubItem(name);
    YXmlItem& image = ImageSet(element, "image");
    image.SetAttributeInt("borderx", border);
    image.SetAttributeInt("bordery", border);
    image.SetAttributeInt("Disabledalpha", 170);
    BoxState(image, "normal", fill, outline, 4);
    Caption(element, "smallcaption", caption, 18, "small");
    Caption(element, "normalcaption", caption, 22, "bold");
    Caption(element, "largecaption", caption, 28, "large1");
}

void SkinWriter::Buttons()
{
    // Builds one button element. The states differ in fill and outline alone, and the corner
    // radius is the one thing that varies between the two kinds of button.
    const auto button = [&](const char* name, int32_t corner) {
        YXmlItem& element = *Root().AddSubItem(name);
        element.SetAttributeInt("contentmovex", 0);
        element.SetAttributeInt("contentmovey", 1);
        YXmlItem& image = ImageSet(element, "image");
        image.SetAttributeInt("borderx", 6);
        image.SetAttributeInt("bordery", 3);
        image.SetAttributeInt("Disabledalpha", 102);
        BoxState(image, "normal", p.raised, p.line, corner);
        BoxState(image, "hl", Shade(p.raised, p.buttonHover), Shade(p.line, 0.06), corner);
        // Switched (pressed alone): the accent at 35 % over raised inside an
        // accent outline. Held (pressed and hot): sunk to the well colour.
        BoxState(image, "clicked", Mix(p.raised, p.accent, 0.35), p.accent, corner);
        // Held down uses the plain well and line colours, so this state is left out of the tinted
        // list below.
        BoxState(image, "clickedhl", p.sunken, p.line, corner);
        // The focus ring in the accent.
        BoxState(image, "focused", p.raised, p.accent, corner);
        BoxState(image, "focusedhl", Shade(p.raised, p.buttonHover), p.accent, corner);
        // These states carry the accent and need the tint attributes, which BoxState does not
        // write. The look-up result is used unchecked, so a name listed here must have been added
        // above. For the default palette the switched fill is 35 % of the way from 0xFF272B31 to
        // 0xFF5B8CFF, which comes to 0xFF394D79.
        for (const char* state : {"focused", "focusedhl", "clicked"})
        {
            YXmlItem* item = image.FindSubItem(state);
            item->SetAttributeInt("changecolortomain1", 255);
            item->SetAttributeInt("colorizewithsaturation", 0);
        }
        // Only the focus ring takes the accent: the fill is neutral grey.
        for (const char* state : {"focused", "focusedhl"})
            image.FindSubItem(state)->SetAttribute("color", Text(p.raised));
    };
    button("button", 4);
    button("captionbutton", 2);
}

void SkinWriter::Checks()
{
    // The mark is "checkboxiconsize" wide (14 px at 100 %, scaled with the
    // size factor): a 15 px image for 100 % and a 29 px one from 200 % on,
    // each drawn 1:1 where it fits.
    struct MarkSize
    {
        // "image" is the side of the bitmap, "box" the side of the mark painted into its top left,
        // and "scale" the factor applied to the 100 % measurements.
        int32_t image, box, scale;
    };
    // The box is 14 times the scale and the image one pixel more, so the last row and column stay
    // transparent. The larger size comes first and is the one that receives a "minw" below.
    constexpr MarkSize Sizes[] = {{29, 28, 2}, {15, 14, 1}};
    // Paints one mark. The kind is 0 for off, 1 for on and 2 for grayed, matching the calls at the
    // end of checkSet. Hover does not alter a mark that is on, because both its colours are then
    // the accent.
    const auto markImage = [&](const MarkSize& size, bool round, int32_t kind, bool hover, bool focused) {
        const uint32_t box = kind == 1 ? p.accent : Shade(p.sunken, hover ? 0.08 : 0.0);
        const uint32_t frame = kind == 1 || focused ? p.accent : (hover ? Shade(p.line, 0.15) : p.line);
        // Positions below are written for a 14 px box and multiplied by f, so both sizes have the
        // same proportions. The centre c is 7 or 14.
        const double f = size.scale, c = size.box / 2.0;
        YBitmap image = Canvas(size.image, size.image);
        if (round)
        {
            // Discs need the enlarged canvas for smooth edges. It is 56 px wide for the small mark
            // and reduces back to exactly 14.
            YBitmap large = Canvas(size.box * Supersample, size.box * Supersample);
            FillDisc(large, c, c, c, frame);
            // Covers all but the rim of the frame disc, leaving a ring 1.2 px wide at 100 % and
            // 2.4 px at 200 %. The larger disc must be painted first, or it would hide this one.
            FillDisc(large, c, c, c - 1.2 * f, box);
            if (kind == 1)
                FillDisc(large, c, c, 3.0 * f, p.text == 0xFF1C1F23 ? 0xFFFFFFFF : p.text);
            const YBitmap small = Reduced(large);
            image.BitBlt<YColorOp::Copy>(0, 0, size.box - 1, size.box - 1, small, 0, 0, 255);
            return image;
        }
        // A 2 px radius (4 px at 200 %), drawn 1:1 for crisp edges.
        const YBitmap framed = FramedBox(size.box, 2 * size.scale, size.scale, box, frame);
        // Copy replaces the transparent canvas together with its alpha. Blend would keep the
        // canvas's alpha of 0 and the box would not appear.
        image.BitBlt<YColorOp::Copy>(0, 0, size.box - 1, size.box - 1, framed, 0, 0, 255);
        if (kind == 1)
        {
            YBitmap markLarge = Canvas(size.box * Supersample, size.box * Supersample);
            // The two strokes share the point (6, 9.8), the low corner of the tick, so moving one
            // end means moving the other too.
            FillLine(markLarge, {3.5 * f, 7.2 * f}, {6.0 * f, 9.8 * f}, 1.8 * f, 0xFFFFFFFF);
            FillLine(markLarge, {6.0 * f, 9.8 * f}, {10.8 * f, 4.2 * f}, 1.8 * f, 0xFFFFFFFF);
            const YBitmap markSmall = Reduced(markLarge);
            // Blend is needed here so that the transparent parts of the tick image leave the box
            // visible. It keeps the target's alpha, which suits the tick because its strokes lie
            // wholly on the opaque box.
            image.BitBlt<Blend>(0, 0, size.box - 1, size.box - 1, markSmall, 0, 0, 255);
        }
        else if (kind == 2)
        {
            // The bar is centred at both sizes. At scale 1 it covers columns 4 to 9 and rows 6 to
            // 7 of 14, leaving 4 px at the sides and 6 px above and below; at scale 2 it covers
            // columns 8 to 19 and rows 12 to 15 of 28.
            FillRoundBox(image, 4 * size.scale, 6 * size.scale, size.box - 1 - 4 * size.scale,
                         6 * size.scale + 2 * size.scale - 1, 0, p.text);
        }
        return image;
    };
    const auto checkSet = [&](const char* name, bool round) {
        YXmlItem& element = *Root().AddSubItem(name);
        YXmlItem& image = ImageSet(element, "image");
        image.SetAttributeInt("Disabledalpha", 102);
        // An empty state: the control itself has no fill or image, and the visible mark comes from
        // the "on", "off" and "grayed" sets.
        State(image, "normal");
        const auto mark = [&](const char* setName, int32_t kind) {
            YXmlItem& set = ImageSet(element, setName);
            set.SetAttributeInt("Disabledalpha", 102);
            for (const char* stateName : {"normal", "hl", "focused"})
            {
                YXmlItem& state = State(set, stateName);
                const bool hover = std::string(stateName) == "hl";
                const bool focused = std::string(stateName) == "focused";
                // Tinting is requested just for pictures that contain the accent: a mark that is
                // on, in whatever state, and a focused frame. The others stay neutral.
                const bool accentFrame = kind == 1 || focused;
                for (const MarkSize& size : Sizes)
                {
                    // The id joins control, set, state and image size, as in "checkboxonnormal29".
                    // Leaving a part out would make two pictures share an id.
                    YXmlItem& layer = Layer(state, YString(name) + setName + stateName + YString::FromInt64(size.image),
                                            markImage(size, round, kind, hover, focused), 0, 0, accentFrame);
                    if (size.scale > 1)
                        layer.SetAttributeInt("minw", size.image);
                }
            }
        };
        mark("on", 1);
        mark("off", 0);
        mark("grayed", 2);
    };
    checkSet("checkbox", false);
    checkSet("radiobutton", true);
}

void SkinWriter::Sliders()
{
    constexpr int32_t Height = 20, Track = 4;
    // Thumbs are drawn for twice the 100 % height and fitted down.
    constexpr int32_t ThumbHeight = 2 * Height, ThumbWidth = 28;
    // The thumb's radius at 100 %: the fill ends this far inside the track,
    // so the thumb shows whole at both ends.
    constexpr int32_t ThumbMargin = 6;
    // The value box at the right end: wide enough for a range's two values.
    constexpr int32_t ValueBoxWidth = 112;
    // A standard thumb: a framed rectangle with a grip, half as wide as tall.
    constexpr int32_t StandardThumbWidth = 22;
    // Centres the track: (20 - 4) / 2 gives 8, so it fills rows 8 to 11. The groove's frame in the
    // standard look reaches one row further on both sides, from 7 to 12.
    const int32_t top = (Height - Track) / 2;
    const bool standard = p.standardSliders;
    // Paints one full-height bar image with just the track rows filled. Track and fill use the
    // same canvas size and rows, so the two line up when one is laid over the other.
    const auto bar = [&](uint32_t colour) {
        YBitmap image = Canvas(12, Height);
        if (standard && colour == p.sunken)
        {
            // The groove: a 1 px frame around the well.
            FillRoundBox(image, 0, top - 1, 11, top + Track, 1, p.line);
            // The well sits one pixel inside the frame, in columns 1 to 10. The standard fill uses
            // the same columns with square ends, so it stays within the frame.
            FillRoundBox(image, 1, top, 10, top + Track - 1, 0, colour);
        }
        else
            FillRoundBox(image, standard ? 1 : 0, top, standard ? 10 : 11, top + Track - 1, standard ? 0 : 2, colour);
        return image;
    };
    // Both arguments also act as switches in the standard look, where they are compared with
    // palette colours. A caller has to pass p.text for the resting thumb and p.ground for the
    // unfocused ring; other values select the hovered body or are used as the frame colour.
    const auto thumb = [&](uint32_t colour, uint32_t ring) {
        if (standard)
        {
            YBitmap image = Canvas(StandardThumbWidth, ThumbHeight);
            // The resting body moves 40 % towards white and the hovered one 80 %. With the silver
            // raised colour the red channel goes from 232 to 241 or 250.
            const uint32_t body = Shade(p.raised, colour == p.text ? 0.4 : 0.8);
            const uint32_t frame = ring == p.ground ? Shade(p.line, -0.35) : ring;
            // The frame fills rows 2 to 37 of 40 and the body starts 2 px further in, so the
            // outline is 1 px once the thumb is fitted to the 100 % height.
            FillRoundBox(image, 0, 2, StandardThumbWidth - 1, ThumbHeight - 3, 4, frame);
            FillRoundBox(image, 2, 4, StandardThumbWidth - 3, ThumbHeight - 5, 3, body);
            // The grip is two columns wide, 10 and 11 of 22, and spans rows 12 to 27, which leaves
            // 12 rows free above and below.
            FillRoundBox(image, StandardThumbWidth / 2 - 1, 12, StandardThumbWidth / 2, ThumbHeight - 13, 0, p.dim);
            return image;
        }
        YBitmap large = Canvas(ThumbWidth * Supersample, ThumbHeight * Supersample);
        const double cx = ThumbWidth / 2.0, cy = ThumbHeight / 2.0;
        // The outer disc leaves half a pixel to the edge of the 28 px canvas and shows as a 1.5 px
        // ring around the body. The body's radius of 12 is 6 at 100 %, the same as ThumbMargin.
        FillDisc(large, cx, cy, 13.5, ring);
        FillDisc(large, cx, cy, 12.0, colour);
        return Reduced(large);
    };
    // Builds the tracker and the progress bar from the same track and fill. The flag adds what
    // belongs to a control the user moves: end margin, thumb and value box.
    const auto slider = [&](const char* name, bool withThumb) {
        YXmlItem& element = *Root().AddSubItem(name);
        element.SetAttributeInt("selectoroverlay", 1);
        // Without a thumb nothing overhangs the ends of the bar, so the progress bar needs no
        // margin and its fill can run the full width.
        element.SetAttributeInt("bordersize", withThumb ? ThumbMargin : 0);
        YXmlItem& image = ImageSet(element, "image");
        image.SetAttributeInt("Disabledalpha", 102);
        Layer(State(image, "normal"), YString(name) + "track", bar(p.sunken), 3, 0);
        Layer(State(image, "hl"), YString(name) + "trackhl", bar(Shade(p.sunken, 0.08)), 3, 0);
        YXmlItem& selector = ImageSet(element, "selector");
        selector.SetAttributeInt("Disabledalpha", 102);
        Layer(State(selector, "normal"), YString(name) + "fill", bar(p.accent), 3, 0, true);
        Layer(State(selector, "hl"), YString(name) + "fillhl", bar(Shade(p.accent, 0.12)), 3, 0, true);
        // The progress bar ends here, without thumb states or a value box.
        if (!withThumb)
            return;
        YXmlItem& knob = ImageSet(element, "thumb");
        knob.SetAttributeInt("Disabledalpha", 102);
        Layer(State(knob, "normal"), YString(name) + "thumb", thumb(p.text, p.ground), 0, 0);
        Layer(State(knob, "hl"), YString(name) + "thumbhl", thumb(Shade(p.text, 0.5), p.ground), 0, 0);
        // Focus rings the thumb in the accent (the grey body keeps its grey
        // when tinted).
        Layer(State(knob, "focused"), YString(name) + "thumbfocused", thumb(p.text, p.accent), 0, 0, true);
        Layer(State(knob, "focusedhl"), YString(name) + "thumbfocusedhl", thumb(Shade(p.text, 0.5), p.accent), 0, 0,
              true);
        // The value's text sits in a sunken box at the right end, off the bar.
        element.SetAttributeInt("enablevaluebutton", 1);
        YXmlItem& value = ImageSet(element, "valuebutton");
        YXmlItem& box = State(value, "normal");
        box.SetAttributeInt("minimalsizebycorners", 1);
        // The 12 px wide box with corners of 5 leaves a 2 px middle part. The corners cover the 4
        // px radius and one pixel more, so the curve lies entirely inside them.
        YXmlItem& layer = Layer(box, YString(name) + "valuebox", Box(12, Height, 4, p.sunken, p.line), 5, 5);
        // The wide version alone carries the minimum width. The layer added after it has the same
        // picture under its own id and no such limit.
        layer.SetAttributeInt("minw", ValueBoxWidth);
        // The same box for a narrower tracker, as wide as its text.
        Layer(box, YString(name) + "valueboxnarrow", Box(12, Height, 4, p.sunken, p.line), 5, 5);
    };
    slider("tracker", true);
    slider("progressbar", false);
}

void SkinWriter::Rotator()
{
    // Drawn at twice the 100 % size: the style fits the knob into the
    // control, so it is halved (box-exact) at 100 % and 1:1 at 200 %.
    constexpr int32_t Knob = 80;
    constexpr double Pi = 3.14159265358979323846;
    // Angles start straight down and grow clockwise on screen, so this is the lower left. The
    // range runs from here over the top to 2 * Pi - Base at the lower right, three quarters of a
    // turn, with the gap at the bottom.
    constexpr double Base = Pi / 4;
    // The range track between these radii; the value arc runs on its middle.
    constexpr double TrackInner = 31.0, TrackOuter = 37.0;
    // Leaves 5 px between the body and the track's inner edge at 31. The track's outer edge at 37
    // leaves 3 px to the border of the 80 px image.
    constexpr double Body = 26.0;
    const double c = Knob / 2.0;
    YXmlItem& element = *Root().AddSubItem("rotator");
    // Base written out as text. The painted track and the angle given to the style must agree, so
    // change both together, or the pointer would no longer start at the track's end.
    element.SetAttribute("baseangle", "0.785398");
    // A standard dial carries its pointer dot inside the body.
    constexpr double DialRadius = 34.0, DotRadius = 24.0;
    // The pointer's distance from the centre as a fraction of half the knob's width. The normal
    // look gives (31 + 37) / 2 / 40 = 0.85, the middle of the track; the standard dial gives 24 /
    // 40 = 0.6, inside the body.
    element.SetAttribute("selectorratio",
                         YString::FromDouble(p.standardSliders ? DotRadius / c : (TrackInner + TrackOuter) / 2.0 / c, 6));
    element.SetAttributeInt("valuearc", p.standardSliders ? 0 : 1);
    const auto knob = [&](bool hover, bool focused) {
        YBitmap large = Canvas(Knob * Supersample, Knob * Supersample);
        if (p.standardSliders)
        {
            // The dial is two nested discs with a 2 px rim and no range track around it.
            FillDisc(large, c, c, DialRadius, focused ? p.accent : Shade(p.line, -0.25));
            FillDisc(large, c, c, DialRadius - 2.0, Shade(p.raised, hover ? p.buttonHover : 0.0));
            return Reduced(large);
        }
        // Range track with round ends, then the body with its outline.
        FillArc(large, c, c, TrackInner, TrackOuter, Base, 2 * Pi - Base, p.sunken);
        // Puts a disc as wide as the track on each end of the arc, which FillArc would leave
        // square. The centre uses the same sine and cosine convention as FillArc: at Base it lies
        // 34 px out, at about (16, 64).
        for (const double angle : {Base, 2 * Pi - Base})
            FillDisc(large, c - std::sin(angle) * (TrackInner + TrackOuter) / 2, c + std::cos(angle) * (TrackInner + TrackOuter) / 2,
                     (TrackOuter - TrackInner) / 2, p.sunken);
        // Painted after the track, larger disc first, so that the next one leaves a 2 px outline,
        // or 1 px when the knob is shown at 100 %.
        FillDisc(large, c, c, Body, focused ? p.accent : p.line);
        FillDisc(large, c, c, Body - 2.0, Shade(p.raised, hover ? 0.06 : 0.0));
        return Reduced(large);
    };
    YXmlItem& image = ImageSet(element, "image");
    image.SetAttributeInt("Disabledalpha", 102);
    Layer(State(image, "normal"), "rotatorknob", knob(false, false), 0, 0);
    Layer(State(image, "hl"), "rotatorknobhl", knob(true, false), 0, 0);
    Layer(State(image, "focused"), "rotatorknobfocused", knob(false, true), 0, 0, true);
    Layer(State(image, "focusedhl"), "rotatorknobfocusedhl", knob(true, true), 0, 0, true);
    // The pointer: an accent disc as wide as the track (at 200 %), drawn
    // along the track as the value arc and once more at the value's end.
    const auto pointer = [&](uint32_t colour) {
        // The disc's diameter is the track width, 37 - 31 = 6, which leaves a clear pixel on each
        // side of the 8 px image for the smoothed edge.
        constexpr int32_t Size = 8;
        YBitmap large = Canvas(Size * Supersample, Size * Supersample);
        FillDisc(large, Size / 2.0, Size / 2.0, (TrackOuter - TrackInner) / 2, colour);
        return Reduced(large);
    };
    YXmlItem& selector = ImageSet(element, "selector");
    selector.SetAttributeInt("Disabledalpha", 102);
    // The attributes of Layer differ between the branches: the dot uses the text colour and must
    // not be tinted, while the arc's disc is in the accent and has to be.
    if (p.standardSliders)
    {
        // The dial's pointer: a dot in the text colour, untinted.
        Layer(State(selector, "normal"), "rotatorpointer", pointer(p.text), 0, 0);
        Layer(State(selector, "hl"), "rotatorpointerhl", pointer(Shade(p.text, 0.2)), 0, 0);
    }
    else
    {
        Layer(State(selector, "normal"), "rotatorpointer", pointer(p.accent), 0, 0, true);
        Layer(State(selector, "hl"), "rotatorpointerhl", pointer(Shade(p.accent, 0.12)), 0, 0, true);
    }
    // The value's text takes the rows under the knob, off its arc.
    constexpr int32_t ValueRows = 14;
    YXmlItem& value = ImageSet(element, "valuebutton");
    YXmlItem& below = State(value, "normal");
    // Tied to the rotator's row in Sizes. The default size of 40 by 54 less these 14 rows leaves a
    // 40 px square, half of the 80 px knob image, and the minimum of 24 by 38 leaves 24 by 24.
    below.SetAttributeInt("height", ValueRows);
}

void SkinWriter::ScrollBars()
{
    // Builds one scroll bar with a flat well and a rounded thumb. The flag merely swaps the two
    // sides of the thumb image.
    const auto bar = [&](const char* name, bool horizontal) {
        YXmlItem& element = *Root().AddSubItem(name);
        // No arrow images are made for the bars, so the arrows are given no room.
        element.SetAttributeInt("arrowsize", 0);
        YXmlItem& image = ImageSet(element, "image");
        BoxState(image, "normal", p.sunken, 0, 0);
        YXmlItem& locator = ImageSet(element, "locator");
        const int32_t w = horizontal ? 24 : 10, h = horizontal ? 10 : 24;
        const auto thumb = [&](uint32_t colour) {
            YBitmap image = Canvas(w, h);
            // Inset by 2 px on all sides, the thumb is 6 px thick in a 10 px bar, and radius 3
            // makes its ends half circles. The corner size of 4 passed below keeps part of that
            // curve out of the middle section, so a change of inset or radius should be matched
            // there.
            FillRoundBox(image, 2, 2, w - 3, h - 3, 3, colour);
            return image;
        };
        Layer(State(locator, "normal"), YString(name) + "thumb", thumb(p.line), 4, 4);
        Layer(State(locator, "hl"), YString(name) + "thumbhl", thumb(Shade(p.line, 0.15)), 4, 4);
        Layer(State(locator, "clicked"), YString(name) + "thumbclicked", thumb(p.accent), 4, 4, true);
    };
    bar("hscrollbar", true);
    bar("vscrollbar", false);
}

void SkinWriter::Tabs()
{
    // The tab set and the menu bar share this look: a flat raised strip, idle items with no
    // drawing, a faint overlay on hover and an underline for the selected item.
    const auto tabs = [&](const char* name) {
        YXmlItem& element = *Root().AddSubItem(name);
        YXmlItem& image = ImageSet(element, "image");
        BoxState(image, "normal", p.raised, 0, 0);
        YXmlItem& item = ImageSet(element, "item");
        item.SetAttributeInt("borderx", 8);
        BoxState(item, "normal", 0, 0, 0);
        BoxState(item, "hl", p.hover, 0, 3);
        YXmlItem& selected = ImageSet(element, "selecteditem");
        selected.SetAttributeInt("borderx", 8);
        YXmlItem& on = State(selected, "normal");
        // Only rows 22 and 23 of the 24 px image are painted, so the selected tab keeps the
        // strip's own background above its underline. The height equals the default height of a
        // tab set in Sizes.
        YBitmap underline = Canvas(8, 24);
        FillRoundBox(underline, 0, 22, 7, 23, 0, p.accent);
        Layer(on, YString(name) + "selected", underline, 0, 0, true);
    };
    tabs("tabset");
    tabs("menubar");
}

void SkinWriter::Lists()
{
    YXmlItem& list = *Root().AddSubItem("listcontrol");
    YXmlItem& selector = ImageSet(list, "selector");
    BoxState(selector, "normal", p.hover, 0, 0);
    YXmlItem& selected = ImageSet(list, "selecteditem");
    YXmlItem& on = State(selected, "normal");
    // An alpha of 77 out of 255 is about 30 %, enough to mark the row while its background shows
    // through. The menu further down uses 90, about 35 %.
    on.SetAttribute("color", Text(YWithAlpha(p.accent, 77)));
    on.SetAttributeInt("Gradient", 0);
    on.SetAttributeInt("changecolortomain1", 255);
    on.SetAttributeInt("colorizewithsaturation", 0);

    // "menu" is already in the tree because Build calls Panel for it first. The pointer is used
    // without a check, so Lists must stay after that call.
    YXmlItem* menu = Root().FindSubItem("menu");
    YXmlItem& menuSelector = ImageSet(*menu, "selector");
    BoxState(menuSelector, "normal", p.hover, 0, 2);
    YXmlItem& menuSelected = ImageSet(*menu, "selecteditem");
    YXmlItem& menuOn = State(menuSelected, "normal");
    menuOn.SetAttribute("color", Text(YWithAlpha(p.accent, 90)));
    menuOn.SetAttributeInt("Gradient", 0);
    menuOn.SetAttributeInt("changecolortomain1", 255);
    menuOn.SetAttributeInt("colorizewithsaturation", 0);

    YXmlItem& tree = *Root().AddSubItem("treecontrol");
    tree.SetAttribute("linecolor", Text(p.dim));
    tree.SetAttribute("fillcolor", Text(p.sunken));
    tree.SetAttributeInt("parentcrossoffset", 3);

    YXmlItem& splitter = *Root().AddSubItem("splitter");
    // Both splitter directions get the same three states. They are flat fills without images,
    // which is why the clicked state sets its tint attributes itself.
    for (const char* name : {"vimage", "himage"})
    {
        YXmlItem& set = ImageSet(splitter, name);
        BoxState(set, "normal", p.line, 0, 0);
        BoxState(set, "hl", Shade(p.line, 0.15), 0, 0);
        YXmlItem& clicked = State(set, "clicked");
        clicked.SetAttribute("color", Text(p.accent));
        clicked.SetAttributeInt("Gradient", 0);
        clicked.SetAttributeInt("changecolortomain1", 255);
        clicked.SetAttributeInt("colorizewithsaturation", 0);
    }

    // The check icons lists and trees draw.
    YXmlItem& icons = *Root().AddSubItem("controlcheckbox");
    // These are the names of images that Icons stores: "icon" followed by "checkboxon",
    // "checkboxoff" or "checkboxgrayed". Text alone is written here, so it does not matter that
    // Icons runs later, but the names have to match.
    icons.SetAttribute("iconon", "iconcheckboxon");
    icons.SetAttribute("iconoff", "iconcheckboxoff");
    icons.SetAttribute("icongrayed", "iconcheckboxgrayed");
}

// Loads a whole font file into the package under the id. A file that cannot be opened raises an
// error that main reports, so the skin in progress is not written.
void SkinWriter::AddFont(const char* id, const char* file)
{
    std::ifstream input(fontsFolder + "/" + file, std::ios::binary);
    if (!input)
        YThrow("Cannot find requested resource ({0}).");
    // The extra parentheses around the first iterator are required: without them the line would
    // declare a function instead of reading the file.
    const std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    // Fonts are read in place, so they are stored uncompressed.
    package.AddFile(id, bytes.data(), static_cast<int32_t>(bytes.size()), false);
}

void SkinWriter::Fonts()
{
    // The ids given here are what the rows below refer to, so an id changed in one place has to be
    // changed in the other.
    AddFont("fontsans", "DejaVuSans.ttf");
    AddFont("fontsansbold", "DejaVuSans-Bold.ttf");
    AddFont("fontsansitalic", "DejaVuSans-Oblique.ttf");
    struct FontRow
    {
        const char* name;
        const char* id;
        int32_t height;
    };
    YXmlItem& fonts = *Root().AddSubItem("fonts");
    // Rows map a style font name to a stored file and a height, and several rows share a file.
    // Captions use "small", "bold" and "large1" by name.
    for (const FontRow& row : {FontRow{"normal", "fontsans", 11}, FontRow{"bold", "fontsansbold", 11},
                               FontRow{"italic", "fontsansitalic", 11}, FontRow{"small", "fontsans", 9},
                               FontRow{"large1", "fontsansbold", 12}, FontRow{"large2", "fontsansbold", 14},
                               FontRow{"large3", "fontsansbold", 18}, FontRow{"large4", "fontsansbold", 24}})
    {
        YXmlItem& font = *fonts.AddSubItem(row.name);
        font.SetAttribute("id", row.id);
        font.SetAttributeDouble("height", row.height);
    }
}

void SkinWriter::Colors()
{
    YXmlItem& colors = *Root().AddSubItem("colors");
    colors.SetAttribute("text", Text(p.text));
    colors.SetAttribute("shape", Text(p.dim));
    colors.SetAttribute("highlight", Text(p.accent));
    colors.SetAttribute("light", Text(p.raised));
    colors.SetAttribute("dark", Text(p.sunken));
    // The entry called "red" receives the emphasis colour, not the warning red, which appears in
    // the message pictures instead.
    colors.SetAttribute("red", Text(p.emphasis));
    colors.SetAttribute("green", Text(p.good));
    colors.SetAttribute("blue", "4C8DFFFF");
    // The same strength as the 102 out of 255 used for "Disabledalpha" on most controls and for
    // "alphadisabled" in Build: 102 / 255 = 0.4.
    colors.SetAttribute("disabledalpha", "0.400000");
    YXmlItem& rendering = *Root().AddSubItem("contentrendering");
    // Walks the whole type table, so a control type added to it gets a row here without further
    // work. Sizes, in contrast, lists its types by hand.
    for (int32_t type = 0; type < YControlTypeCount; ++type)
    {
        YXmlItem& row = *rendering.AddSubItem(YControlTypeTable().NameOf(type));
        row.SetAttributeInt("invert", -1);
        row.SetAttributeInt("textshadowalpha", 0);
    }
}

namespace
{
// A cursor shape in white with a black outline about one pixel wide: the
// shape drawn in black moved around a circle, then in white in place.
void OutlinedShape(YBitmap& large, const std::function<void(double dx, double dy, uint32_t colour)>& draw)
{
    constexpr double Pi = 3.14159265358979323846;
    // Eight copies 45 degrees apart, each one pixel from the place of the shape, merge into an
    // even black rim. The callback must add dx and dy to every point and use the colour it is
    // given, or the rim would be missing in that part.
    for (int32_t k = 0; k < 8; ++k)
        draw(std::cos(k * Pi / 4), std::sin(k * Pi / 4), 0xFF000000);
    // Has to come last: a black copy painted after it would cover the white.
    draw(0, 0, 0xFFFFFFFF);
}

// Takes the points by value, so a list used for several copies, such as the arrow, stays unmoved
// between calls.
std::vector<YPointF> Moved(std::vector<YPointF> points, double dx, double dy)
{
    for (YPointF& p : points)
        p = YPointF{p.x + dx, p.y + dy};
    return points;
}

// A double arrow through the centre (10, 10) of a 20 px cursor along the
// unit direction (ux, uy): a shaft and a head at both ends.
void DoubleArrow(YBitmap& large, double ux, double uy, double dx, double dy, uint32_t colour)
{
    // The shaft stops 2 px short of the tips so that its square end stays hidden inside the heads.
    // Pointing right, the tip is at 18, the head begins at 13.5 and the shaft ends at 16.
    const double c = 10, reach = 8, head = 4.5, side = 3.5;
    // The direction turned by a quarter, used to spread the base of each head. It has length 1
    // only if (ux, uy) has, which the callers ensure.
    const double vx = -uy, vy = ux;
    FillLine(large, {c - ux * (reach - 2) + dx, c - uy * (reach - 2) + dy},
             {c + ux * (reach - 2) + dx, c + uy * (reach - 2) + dy}, 1.6, colour);
    for (const double s : {-1.0, 1.0})
    {
        const YPointF tip{c + s * ux * reach, c + s * uy * reach};
        const YPointF back{tip.x - s * ux * head, tip.y - s * uy * head};
        FillShape(large, Moved({tip, {back.x + vx * side, back.y + vy * side}, {back.x - vx * side, back.y - vy * side}},
                               dx, dy),
                  colour);
    }
}
} // namespace

void SkinWriter::Cursors()
{
    // Each standard cursor drawn as a white shape outlined in black, the
    // hollow one (the pointer hidden while a control holds it) empty.
    constexpr double Pi = 3.14159265358979323846;
    // The tip at (1, 1) is also the hot spot set in the default case, so the two have to move
    // together.
    const std::vector<YPointF> arrow{{1, 1}, {1, 15}, {4.6, 11.6}, {7.4, 17.6}, {9.6, 16.6}, {6.9, 10.8}, {11.6, 10.8}};
    for (int32_t i = 0; i < YStdCursorCount; ++i)
    {
        constexpr int32_t Size = 20;
        YBitmap large = Canvas(Size * Supersample, Size * Supersample);
        // The centre of the 20 px image, right for the symmetrical cursors. Cursors that point
        // with a tip or edge replace it in their case.
        int32_t hotX = 10, hotY = 10;
        switch (i)
        {
        case YStdCursorIBeam:
            OutlinedShape(large, [&](double dx, double dy, uint32_t colour) {
                FillLine(large, {10 + dx, 3 + dy}, {10 + dx, 17 + dy}, 1.4, colour);
                FillLine(large, {7 + dx, 3 + dy}, {13 + dx, 3 + dy}, 1.4, colour);
                FillLine(large, {7 + dx, 17 + dy}, {13 + dx, 17 + dy}, 1.4, colour);
            });
            break;
        case YStdCursorCross:
        case YStdCursorSelection:
            OutlinedShape(large, [&](double dx, double dy, uint32_t colour) {
                FillLine(large, {10 + dx, 2 + dy}, {10 + dx, 18 + dy}, 1.4, colour);
                FillLine(large, {2 + dx, 10 + dy}, {18 + dx, 10 + dy}, 1.4, colour);
            });
            break;
        case YStdCursorLink:
            // A pointing hand: the index finger up, the fist below it.
            OutlinedShape(large, [&](double dx, double dy, uint32_t colour) {
                FillLine(large, {7.5 + dx, 2.5 + dy}, {7.5 + dx, 11 + dy}, 3.0, colour);
                FillDisc(large, 7.5 + dx, 2.5 + dy, 1.5, colour);
                FillShape(large,
                          Moved({{6, 9}, {16, 9}, {16.5, 14}, {14, 18.5}, {8, 18.5}, {3.5, 13.5}, {4.5, 12}, {6, 12.5}},
                                dx, dy),
                          colour);
            });
            // The other fingers' folds.
            for (const double x : {10.5, 13.2})
                FillLine(large, {x, 9.6}, {x, 12.5}, 0.8, 0xFF000000);
            // The fingertip is a disc of radius 1.5 around (7.5, 2.5), so its top is at y = 1,
            // where the hot spot goes.
            hotX = 7;
            hotY = 1;
            break;
        case YStdCursorNo:
            OutlinedShape(large, [&](double dx, double dy, uint32_t colour) {
                FillArc(large, 10 + dx, 10 + dy, 5.2, 7.4, 0, 2 * Pi, colour);
                // The bar's ends lie about 6.6 px from the centre, inside the ring's band from 5.2
                // to 7.4, so bar and ring join without a gap or an overhang.
                FillLine(large, {5.3 + dx, 5.3 + dy}, {14.7 + dx, 14.7 + dy}, 2.2, colour);
            });
            break;
        case YStdCursorWait:
            // An hourglass.
            OutlinedShape(large, [&](double dx, double dy, uint32_t colour) {
                FillShape(large,
                          Moved({{5, 2}, {15, 2}, {15, 4}, {11.2, 10}, {15, 16}, {15, 18}, {5, 18}, {5, 16}, {8.8, 10},
                                 {5, 4}},
                                dx, dy),
                          colour);
            });
            // Drawn after the outlined shape and in place, because a detail passed through
            // OutlinedShape would turn white. The pencil's point and the eraser's stripe are done
            // the same way.
            FillShape(large, {{7, 16.8}, {13, 16.8}, {10, 12.5}}, 0xFF000000);
            break;
        case YStdCursorPen:
            // A pencil leaning right, its point at the bottom left.
            OutlinedShape(large, [&](double dx, double dy, uint32_t colour) {
                FillLine(large, {6 + dx, 14 + dy}, {16 + dx, 4 + dy}, 4.0, colour);
                FillShape(large, Moved({{1.5, 18.5}, {3, 12.6}, {7.4, 17}}, dx, dy), colour);
            });
            FillShape(large, {{1.5, 18.5}, {2.2, 15.8}, {4.2, 17.8}}, 0xFF000000);
            // The whole pixel next to the pencil's point at (1.5, 18.5).
            hotX = 2;
            hotY = 18;
            break;
        case YStdCursorEraser:
            // A block leaning right, its working edge at the bottom left.
            OutlinedShape(large, [&](double dx, double dy, uint32_t colour) {
                FillLine(large, {5 + dx, 15 + dy}, {14 + dx, 6 + dy}, 7.0, colour);
            });
            FillLine(large, {6.5, 8.5}, {11.5, 13.5}, 0.8, 0xFF000000);
            hotX = 3;
            hotY = 17;
            break;
        case YStdCursorMove:
            OutlinedShape(large, [&](double dx, double dy, uint32_t colour) {
                DoubleArrow(large, 1, 0, dx, dy, colour);
                DoubleArrow(large, 0, 1, dx, dy, colour);
            });
            break;
        case YStdCursorSize:
            OutlinedShape(large, [&](double dx, double dy, uint32_t colour) {
                // The square root of one half in both directions is a unit vector, so the diagonal
                // arrow is as long as the straight ones.
                DoubleArrow(large, std::sqrt(0.5), std::sqrt(0.5), dx, dy, colour);
            });
            break;
        case YStdCursorArrowUpDown:
            OutlinedShape(large, [&](double dx, double dy, uint32_t colour) { DoubleArrow(large, 0, 1, dx, dy, colour); });
            break;
        case YStdCursorArrowLeftRight:
            OutlinedShape(large, [&](double dx, double dy, uint32_t colour) { DoubleArrow(large, 1, 0, dx, dy, colour); });
            break;
        // Nothing is painted, but the entry is still stored below as a fully transparent image.
        case YStdCursorHollow:
            break;
        // Catches the cursor types without a case of their own, so a type added to the table gets
        // the plain arrow until it has a drawing.
        default:
            OutlinedShape(large, [&](double dx, double dy, uint32_t colour) {
                FillShape(large, Moved(arrow, dx, dy), colour);
            });
            hotX = hotY = 1;
            break;
        }
        // The image name is "cursor" followed by the table's name for the type. The entry returned
        // by AddImage takes the hot spot, given in pixels of the reduced 20 px image.
        YXmlItem& entry = package.AddImage(YString("cursor") + YStdCursorTable().NameOf(i), Reduced(large));
        entry.SetAttributeInt("hotx", hotX);
        entry.SetAttributeInt("hoty", hotY);
        entry.SetAttributeInt("minalpha", 50);
    }
}

void SkinWriter::Icons()
{
    // All coordinates below are in this 12 px grid. The fill helpers multiply them by the
    // supersampling factor, so the drawing code must not scale them itself.
    constexpr int32_t Size = 12;
    constexpr double Pi = 3.14159265358979323846;
    const uint32_t ink = p.text;
    // Makes a blank enlarged canvas, lets the callback paint it and stores the reduced result
    // under "icon" plus the name. Elsewhere the icons are referred to by that full name.
    const auto icon = [&](const char* name, auto draw) {
        YBitmap large = Canvas(Size * Supersample, Size * Supersample);
        draw(large);
        package.AddImage(YString("icon") + name, Reduced(large));
    };
    icon("close", [&](YBitmap& b) {
        FillLine(b, {2.5, 2.5}, {9.5, 9.5}, 1.4, ink);
        FillLine(b, {9.5, 2.5}, {2.5, 9.5}, 1.4, ink);
    });
    icon("minimize", [&](YBitmap& b) { FillLine(b, {2, 8.5}, {10, 8.5}, 1.4, ink); });
    icon("maximize", [&](YBitmap& b) {
        FillShape(b, {{2, 2}, {10, 2}, {10, 4}, {2, 4}}, ink);
        FillLine(b, {2.6, 2}, {2.6, 10}, 1.2, ink);
        FillLine(b, {9.4, 2}, {9.4, 10}, 1.2, ink);
        FillLine(b, {2, 9.4}, {10, 9.4}, 1.2, ink);
    });
    icon("help", [&](YBitmap& b) {
        // From 2.0 to 5.8 radians the hook begins at the upper left, passes over the top and ends
        // at the lower right, leaving it open at the lower left.
        FillArc(b, 6, 4.5, 1.6, 3.0, 2.0, 5.8, ink);
        FillLine(b, {6, 6.4}, {6, 8}, 1.4, ink);
        FillDisc(b, 6, 10, 0.9, ink);
    });
    icon("collapse", [&](YBitmap& b) { FillShape(b, {{2.5, 4}, {9.5, 4}, {6, 8.5}}, ink); });
    icon("plus", [&](YBitmap& b) {
        FillLine(b, {6, 2}, {6, 10}, 1.4, ink);
        FillLine(b, {2, 6}, {10, 6}, 1.4, ink);
    });
    icon("minus", [&](YBitmap& b) { FillLine(b, {2, 6}, {10, 6}, 1.4, ink); });
    icon("left", [&](YBitmap& b) { FillShape(b, {{8, 2}, {8, 10}, {3.5, 6}}, ink); });
    icon("right", [&](YBitmap& b) { FillShape(b, {{4, 2}, {4, 10}, {8.5, 6}}, ink); });
    icon("up", [&](YBitmap& b) { FillShape(b, {{2, 8}, {10, 8}, {6, 3.5}}, ink); });
    icon("down", [&](YBitmap& b) { FillShape(b, {{2, 4}, {10, 4}, {6, 8.5}}, ink); });
    icon("ok", [&](YBitmap& b) {
        FillLine(b, {2, 6.5}, {5, 9.5}, 1.5, ink);
        FillLine(b, {5, 9.5}, {10.5, 3}, 1.5, ink);
    });
    icon("cancel", [&](YBitmap& b) {
        FillLine(b, {3, 3}, {9, 9}, 1.5, ink);
        FillLine(b, {9, 3}, {3, 9}, 1.5, ink);
    });
    // The preset window's buttons: add, delete (a bin), save (down into a
    // tray), load (up out of it) and process (a cog).
    icon("add", [&](YBitmap& b) {
        FillLine(b, {6, 1.5}, {6, 10.5}, 1.8, ink);
        FillLine(b, {1.5, 6}, {10.5, 6}, 1.8, ink);
    });
    icon("delete", [&](YBitmap& b) {
        FillLine(b, {2, 3}, {10, 3}, 1.3, ink);
        FillLine(b, {4.8, 1.6}, {7.2, 1.6}, 1.2, ink);
        FillShape(b, {{3, 4.2}, {9, 4.2}, {8.3, 11}, {3.7, 11}}, ink);
    });
    icon("save", [&](YBitmap& b) {
        FillLine(b, {6, 1}, {6, 6}, 1.5, ink);
        FillShape(b, {{3, 5}, {9, 5}, {6, 8.5}}, ink);
        FillLine(b, {1.5, 10.5}, {10.5, 10.5}, 1.4, ink);
    });
    icon("load", [&](YBitmap& b) {
        FillLine(b, {6, 4.5}, {6, 9}, 1.5, ink);
        FillShape(b, {{3, 5}, {9, 5}, {6, 1.5}}, ink);
        FillLine(b, {1.5, 10.5}, {10.5, 10.5}, 1.4, ink);
    });
    icon("process", [&](YBitmap& b) {
        FillArc(b, 6, 6, 1.6, 3.8, 0.0, 6.2832, ink);
        // Eight teeth 45 degrees apart. They start at radius 3.2, inside the ring's outer edge of
        // 3.8, so no gap opens, and end at 5.3, just within the 12 px image.
        for (int32_t tooth = 0; tooth < 8; ++tooth) {
            const double a = tooth * 0.7854;
            FillLine(b, {6 + 3.2 * std::cos(a), 6 + 3.2 * std::sin(a)}, {6 + 5.3 * std::cos(a), 6 + 5.3 * std::sin(a)},
                     1.7, ink);
        }
    });
    // The radius is that of the stroke's middle: 3.4 with width 1.3 covers 2.75 to 4.05.
    const auto ring = [&](YBitmap& b, double cx, double cy, double radius, double width) {
        FillArc(b, cx, cy, radius - width / 2, radius + width / 2, 0.0, 2 * Pi, ink);
    };
    const auto frame = [&](YBitmap& b, double x0, double y0, double x1, double y1, double width) {
        FillLine(b, {x0, y0}, {x1, y0}, width, ink);
        FillLine(b, {x0, y1}, {x1, y1}, width, ink);
        // FillLine ends square at its end points, so the uprights are lengthened by half the
        // stroke width to fill the corners, which would otherwise be notched.
        FillLine(b, {x0, y0 - width / 2}, {x0, y1 + width / 2}, width, ink);
        FillLine(b, {x1, y0 - width / 2}, {x1, y1 + width / 2}, width, ink);
    };
    // A magnifier: the lens and its handle.
    const auto lens = [&](YBitmap& b) {
        ring(b, 5, 5, 3.4, 1.3);
        // The handle starts about 3.5 px from the lens centre, within the ring's band, so it joins
        // the rim without showing inside the glass.
        FillLine(b, {7.5, 7.5}, {10.8, 10.8}, 1.8, ink);
    };
    icon("zoomin", [&](YBitmap& b) {
        lens(b);
        FillLine(b, {3.3, 5}, {6.7, 5}, 1.1, ink);
        FillLine(b, {5, 3.3}, {5, 6.7}, 1.1, ink);
    });
    icon("zoomout", [&](YBitmap& b) {
        lens(b);
        FillLine(b, {3.3, 5}, {6.7, 5}, 1.1, ink);
    });
    // The whole range: four corner brackets around the view.
    icon("zoomdefault", [&](YBitmap& b) {
        for (const double x : {1.5, 10.5})
            for (const double y : {1.5, 10.5})
            {
                // Makes the arms of each bracket point inwards: from 1.5 they run to 4.5, and from
                // 10.5 back to 7.5.
                const double dx = x < 6 ? 3.0 : -3.0, dy = y < 6 ? 3.0 : -3.0;
                FillLine(b, {x, y}, {x + dx, y}, 1.3, ink);
                FillLine(b, {x, y}, {x, y + dy}, 1.3, ink);
            }
        FillShape(b, {{4.5, 4.5}, {7.5, 4.5}, {7.5, 7.5}, {4.5, 7.5}}, ink);
    });
    icon("mul", [&](YBitmap& b) {
        FillLine(b, {3.5, 3.5}, {8.5, 8.5}, 1.3, ink);
        FillLine(b, {8.5, 3.5}, {3.5, 8.5}, 1.3, ink);
    });
    icon("div", [&](YBitmap& b) {
        FillLine(b, {2.5, 6}, {9.5, 6}, 1.3, ink);
        FillDisc(b, 6, 3, 1.0, ink);
        FillDisc(b, 6, 9, 1.0, ink);
    });
    icon("moveup", [&](YBitmap& b) {
        FillShape(b, {{2, 6.5}, {10, 6.5}, {6, 2}}, ink);
        FillLine(b, {6, 6}, {6, 10.5}, 1.6, ink);
    });
    icon("movedown", [&](YBitmap& b) {
        FillShape(b, {{2, 5.5}, {10, 5.5}, {6, 10}}, ink);
        FillLine(b, {6, 1.5}, {6, 6}, 1.6, ink);
    });
    icon("duplicate", [&](YBitmap& b) {
        frame(b, 1.5, 1.5, 7.5, 7.5, 1.1);
        frame(b, 4.5, 4.5, 10.5, 10.5, 1.1);
    });
    icon("unmaximize", [&](YBitmap& b) {
        frame(b, 4, 1.5, 10.5, 8, 1.1);
        frame(b, 1.5, 4, 8, 10.5, 1.1);
    });
    const auto page = [&](YBitmap& b) {
        // The outline comes from two fills, the full sheet in ink and a smaller one over it in the
        // ground colour. The helpers can only add paint, never clear it, so the inside is opaque
        // ground rather than a hole. Marks on the page must be drawn after this call.
        FillShape(b, {{2.5, 1}, {7.5, 1}, {10, 3.5}, {10, 11}, {2.5, 11}}, ink);
        FillShape(b, {{3.6, 2.1}, {7.0, 2.1}, {8.9, 4.0}, {8.9, 9.9}, {3.6, 9.9}}, p.ground);
    };
    icon("report", [&](YBitmap& b) {
        page(b);
        for (const double y : {5.0, 7.0, 8.8})
            FillLine(b, {4.6, y}, {7.9, y}, 0.9, ink);
    });
    icon("list", [&](YBitmap& b) {
        for (const double y : {3.0, 6.0, 9.0})
        {
            FillDisc(b, 2.2, y, 0.9, ink);
            FillLine(b, {4.2, y}, {10.5, y}, 1.1, ink);
        }
    });
    icon("eye", [&](YBitmap& b) {
        FillShape(b, {{0.8, 6}, {3, 3.6}, {6, 2.6}, {9, 3.6}, {11.2, 6}, {9, 8.4}, {6, 9.4}, {3, 8.4}}, ink);
        // Painted over the larger shape to leave just its rim as the eyelids; the pupil then goes
        // on top.
        FillShape(b, {{2.3, 6}, {3.8, 4.6}, {6, 3.9}, {8.2, 4.6}, {9.7, 6}, {8.2, 7.4}, {6, 8.1}, {3.8, 7.4}}, p.ground);
        FillDisc(b, 6, 6, 1.7, ink);
    });
    const auto folder = [&](YBitmap& b) {
        FillShape(b, {{1, 2.5}, {4.5, 2.5}, {5.5, 3.8}, {11, 3.8}, {11, 10}, {1, 10}}, ink);
        FillShape(b, {{2, 5}, {10, 5}, {10, 9}, {2, 9}}, p.ground);
    };
    icon("directory", folder);
    icon("directoryup", [&](YBitmap& b) {
        folder(b);
        FillShape(b, {{4, 7.6}, {8, 7.6}, {6, 5.4}}, ink);
    });
    // Save as: the save arrow beside a pencil stroke.
    icon("saveas", [&](YBitmap& b) {
        FillLine(b, {4.5, 1}, {4.5, 6}, 1.5, ink);
        FillShape(b, {{1.5, 5}, {7.5, 5}, {4.5, 8.5}}, ink);
        FillLine(b, {1.5, 10.5}, {10.5, 10.5}, 1.4, ink);
        FillLine(b, {8, 7.5}, {11, 2.5}, 1.3, ink);
    });
    icon("deletefile", [&](YBitmap& b) {
        page(b);
        FillLine(b, {4.4, 5}, {8.2, 8.8}, 1.1, ink);
        FillLine(b, {8.2, 5}, {4.4, 8.8}, 1.1, ink);
    });
    // The default: a circular arrow back to the start.
    icon("default", [&](YBitmap& b) {
        FillArc(b, 6, 6.5, 3.0, 4.3, 0.9, 5.6, ink);
        FillShape(b, {{1.2, 2.2}, {5.2, 2.2}, {2.4, 5.6}}, ink);
    });
    icon("enable", [&](YBitmap& b) {
        // The arc runs clockwise from the upper right round the bottom to the upper left, leaving
        // a gap of about 1.2 radians at the top for the stem. The end angle goes past a full turn,
        // 2 * Pi, because it has to be larger than the start.
        FillArc(b, 6, 6.5, 3.3, 4.6, 3.75, 8.83, ink);
        FillLine(b, {6, 1}, {6, 6}, 1.4, ink);
    });
    icon("pencil", [&](YBitmap& b) {
        FillLine(b, {3.3, 8.7}, {9.6, 2.4}, 2.4, ink);
        FillShape(b, {{1.2, 10.8}, {1.9, 7.9}, {4.1, 10.1}}, ink);
    });
    icon("eraser", [&](YBitmap& b) {
        FillShape(b, {{1, 7.5}, {6.5, 2}, {11, 6.5}, {6.5, 11}, {4.5, 11}}, ink);
        FillShape(b, {{2.8, 7.5}, {4.6, 5.7}, {7.4, 8.5}, {5.6, 10.2}, {4.9, 10.2}}, p.ground);
    });
    const auto arrow = [&](YBitmap& b) {
        FillShape(b, {{2.5, 1}, {2.5, 10}, {4.6, 8}, {6.2, 11.2}, {7.7, 10.5}, {6.2, 7.4}, {9, 7.4}}, ink);
    };
    icon("arrow", arrow);
    icon("selector", [&](YBitmap& b) {
        arrow(b);
        FillLine(b, {8.5, 1.5}, {11, 1.5}, 0.9, ink);
        FillLine(b, {8.5, 3.5}, {11, 3.5}, 0.9, ink);
    });
    const auto board = [&](YBitmap& b) {
        frame(b, 2, 2.5, 10, 11, 1.1);
        // The clip is painted over the middle of the frame's top edge, so the frame has to come
        // first.
        FillShape(b, {{4.3, 1}, {7.7, 1}, {7.7, 3.6}, {4.3, 3.6}}, ink);
    };
    icon("clipboardcopy", [&](YBitmap& b) {
        board(b);
        FillLine(b, {4, 6}, {8, 6}, 0.9, ink);
        FillLine(b, {4, 8.3}, {8, 8.3}, 0.9, ink);
    });
    icon("clipboardpaste", [&](YBitmap& b) {
        board(b);
        FillShape(b, {{4, 6.5}, {8, 6.5}, {6, 9.3}}, ink);
    });
    icon("play", [&](YBitmap& b) { FillShape(b, {{3, 1.8}, {10, 6}, {3, 10.2}}, ink); });
    icon("pause", [&](YBitmap& b) {
        FillShape(b, {{2.8, 2}, {5, 2}, {5, 10}, {2.8, 10}}, ink);
        FillShape(b, {{7, 2}, {9.2, 2}, {9.2, 10}, {7, 10}}, ink);
    });
    icon("www", [&](YBitmap& b) {
        ring(b, 6, 6, 4.6, 1.1);
        FillLine(b, {1.4, 6}, {10.6, 6}, 0.9, ink);
        FillArc(b, 6, 6, 1.7, 2.6, 0.0, 2 * Pi, ink);
    });
    icon("mail", [&](YBitmap& b) {
        frame(b, 1.5, 2.8, 10.5, 9.2, 1.1);
        FillLine(b, {1.8, 3.1}, {6, 6.6}, 1.1, ink);
        FillLine(b, {6, 6.6}, {10.2, 3.1}, 1.1, ink);
    });
    icon("phone", [&](YBitmap& b) {
        FillArc(b, 6, 6, 3.2, 4.8, 0.7, 5.58, ink);
        FillDisc(b, 2.6, 3.0, 1.6, ink);
        FillDisc(b, 9.4, 3.0, 1.6, ink);
    });
    // List bullets: a dot, a ring and a dash, in the dim text colour.
    icon("bullet1", [&](YBitmap& b) { FillDisc(b, 6, 6, 2.2, p.dim); });
    icon("bullet2", [&](YBitmap& b) { FillArc(b, 6, 6, 1.4, 2.6, 0.0, 6.2832, p.dim); });
    icon("bullet3", [&](YBitmap& b) { FillLine(b, {3.5, 6}, {8.5, 6}, 1.4, p.dim); });
    icon("checkboxon", [&](YBitmap& b) {
        FillShape(b, {{0.5, 0.5}, {11.5, 0.5}, {11.5, 11.5}, {0.5, 11.5}}, p.accent);
        FillLine(b, {3, 6.2}, {5.2, 8.6}, 1.6, 0xFFFFFFFF);
        FillLine(b, {5.2, 8.6}, {9.2, 3.6}, 1.6, 0xFFFFFFFF);
    });
    icon("checkboxoff", [&](YBitmap& b) {
        FillShape(b, {{0.5, 0.5}, {11.5, 0.5}, {11.5, 11.5}, {0.5, 11.5}}, p.line);
        // One pixel smaller on each side than the square before it, which therefore shows as a 1
        // px frame.
        FillShape(b, {{1.5, 1.5}, {10.5, 1.5}, {10.5, 10.5}, {1.5, 10.5}}, p.sunken);
    });
    icon("checkboxgrayed", [&](YBitmap& b) {
        FillShape(b, {{0.5, 0.5}, {11.5, 0.5}, {11.5, 11.5}, {0.5, 11.5}}, p.line);
        FillShape(b, {{1.5, 1.5}, {10.5, 1.5}, {10.5, 10.5}, {1.5, 10.5}}, p.sunken);
        FillLine(b, {3.5, 6}, {8.5, 6}, 1.6, p.text);
    });
}

void SkinWriter::Bitmaps()
{
    // The message pictures: a disc with a sign, drawn at the largest
    // standard bitmap size.
    constexpr int32_t Size = 32;
    constexpr double Pi = 3.14159265358979323846;
    const double c = Size / 2.0;
    // Works like the helper in Icons but on a 32 px grid and with the prefix "bitmap". The size
    // equals the "maxstdbitmapsizex" and "maxstdbitmapsizey" metrics written by Build.
    const auto bitmap = [&](const char* name, auto draw) {
        YBitmap large = Canvas(Size * Supersample, Size * Supersample);
        draw(large);
        package.AddImage(YString("bitmap") + name, Reduced(large));
    };
    const uint32_t mark = 0xFFFFFFFF;
    bitmap("notice", [&](YBitmap& b) {
        FillDisc(b, c, c, 14.5, p.accent);
        FillDisc(b, c, 9.5, 2.0, mark);
        FillShape(b, {{14.2, 13.5}, {17.8, 13.5}, {17.8, 24}, {14.2, 24}}, mark);
    });
    bitmap("question", [&](YBitmap& b) {
        FillDisc(b, c, c, 14.5, p.accent);
        // The hook of the question mark, its stem and its dot.
        FillArc(b, c, 12.5, 3.0, 6.2, 2.2, 2 * Pi + 0.4, mark);
        // Starts at y = 15.6, within the hook's lowest part, which spans 15.5 to 18.7, so hook and
        // stem read as one stroke.
        FillLine(b, {c, 15.6}, {c, 19.5}, 3.2, mark);
        FillDisc(b, c, 24.0, 2.0, mark);
    });
    bitmap("exclamation", [&](YBitmap& b) {
        FillShape(b, {{c, 2.0}, {30.5, 28.5}, {1.5, 28.5}}, p.warning);
        FillShape(b, {{14.4, 10.5}, {17.6, 10.5}, {17.1, 20.5}, {14.9, 20.5}}, mark);
        FillDisc(b, c, 24.3, 1.9, mark);
    });
    bitmap("yes", [&](YBitmap& b) {
        FillDisc(b, c, c, 14.5, p.good);
        // Both strokes meet at (14, 21.5), so that point has to be the same in the two calls.
        FillLine(b, {9.0, 16.5}, {14.0, 21.5}, 3.2, mark);
        FillLine(b, {14.0, 21.5}, {23.5, 10.5}, 3.2, mark);
    });
    bitmap("no", [&](YBitmap& b) {
        FillDisc(b, c, c, 14.5, p.warning);
        FillLine(b, {10.5, 10.5}, {21.5, 21.5}, 3.2, mark);
        FillLine(b, {21.5, 10.5}, {10.5, 21.5}, 3.2, mark);
    });
}

void SkinWriter::Sizes()
{
    struct SizeRow
    {
        // Rows are filled by position: the type, the minimum width and height, then the default
        // width and height. A default should not fall below its minimum, which holds for the rows
        // below.
        int32_t type;
        int32_t minimalX, minimalY, defaultX, defaultY;
    };
    YXmlItem& defaults = *Root().AddSubItem("defaultcontrolsizes");
    YXmlItem& minimals = *Root().AddSubItem("minimalcontrolsizes");
    // Some numbers follow the drawings: the tracker is 20 high like its track image, scroll bars
    // are 10 thick like their thumbs, and a check box is at least the 14 px of its mark. Types not
    // listed get no entry in either element.
    for (const SizeRow& row : {SizeRow{YControlTypePanel, 16, 16, 120, 80}, SizeRow{YControlTypeControl, 16, 16, 120, 80},
                               SizeRow{YControlTypeStatic, 8, 14, 60, 16}, SizeRow{YControlTypeButton, 24, 20, 72, 22},
                               SizeRow{YControlTypeCaptionButton, 14, 14, 16, 16},
                               SizeRow{YControlTypeCheckBox, 14, 14, 90, 18}, SizeRow{YControlTypeTracker, 24, 20, 120, 20},
                               SizeRow{YControlTypeRotator, 24, 38, 40, 54},
                               SizeRow{YControlTypeHScrollBar, 24, 10, 100, 10},
                               SizeRow{YControlTypeVScrollBar, 10, 24, 10, 100}, SizeRow{YControlTypeEdit, 24, 20, 80, 22},
                               SizeRow{YControlTypeSwitcher, 24, 20, 80, 22},
                               SizeRow{YControlTypeProgressBar, 24, 8, 120, 20},
                               SizeRow{YControlTypeListBox, 40, 40, 140, 120},
                               SizeRow{YControlTypeTreeControl, 40, 40, 140, 120},
                               SizeRow{YControlTypeTabSet, 40, 24, 200, 24}, SizeRow{YControlTypeMenu, 40, 20, 140, 100},
                               SizeRow{YControlTypeMenuBar, 40, 22, 200, 22}})
    {
        // The type's table name plus "x" or "y" forms the attribute name, and the same name is
        // used in both elements.
        const YString name = YControlTypeTable().NameOf(row.type);
        minimals.SetAttributeInt(name + "x", row.minimalX);
        minimals.SetAttributeInt(name + "y", row.minimalY);
        defaults.SetAttributeInt(name + "x", row.defaultX);
        defaults.SetAttributeInt(name + "y", row.defaultY);
    }
}

// Assembles the whole document: root attributes and metrics, then sizes and panels, then the
// controls and the images. The panels have to precede the edit field's extra states and Lists,
// because both look up elements that Panel creates.
void SkinWriter::Build()
{
    YXmlItem& root = Root();
    for (int32_t i = 0; i < 4; ++i)
        root.SetAttribute(YString("maincolor") + YString::FromInt64(i), p.mainColors[i]);
    root.SetAttribute("iconcolor", Text(p.text));
    root.SetAttribute("ResizeX", "1.000000");
    root.SetAttribute("ResizeY", "1.000000");
    struct Metric
    {
        const char* name;
        int32_t value;
    };
    // Values shared with the drawings must move together with them: "checkboxiconsize" 14 is the
    // box of the small check mark, and the 32 px bitmap limit is the size used in Bitmaps.
    for (const Metric& metric :
         {Metric{"deflayoutspace", 4}, Metric{"scrollerlayoutspace", 4}, Metric{"xspaceinmcontent", 4},
          Metric{"yspaceinmcontent", 4}, Metric{"xborderinmcontent", 8}, Metric{"yborderinmcontent", 8},
          Metric{"defaultlistboxitemheight", 20}, Metric{"listboxitemcheckboxsize", 12},
          Metric{"defaulttreeitemheight", 20}, Metric{"treeitemcheckboxsize", 12}, Metric{"alphaenabled", 255},
          Metric{"alphadisabled", 102}, Metric{"tabsetleftsize", 8}, Metric{"tabsetrightsize", 8},
          Metric{"tabsetoverlapsize", 0}, Metric{"menubarleftsize", 8}, Metric{"menubarrightsize", 8},
          Metric{"menubaroverlapsize", 0}, Metric{"checkboxiconsize", 14}, Metric{"maxstdiconsizex", 16},
          Metric{"maxstdiconsizey", 16}, Metric{"maxstdbitmapsizex", 32}, Metric{"maxstdbitmapsizey", 32},
          Metric{"hsplittersize", 4}, Metric{"vsplittersize", 4}, Metric{"windowbordersizex", 1},
          Metric{"windowbordersizey", 1}})
        root.SetAttributeInt(metric.name, metric.value);

    Sizes();
    // The arguments after the name are fill, outline, caption fill and inner border. The edit
    // field alone takes the sunken colour as its fill.
    Panel("window", p.ground, p.line, p.raised, 1);
    Panel("panel", p.raised, p.line, p.raised, 8);
    Panel("control", p.raised, p.line, p.raised, 1);
    Panel("edit", p.sunken, p.line, p.raised, 4);
    Panel("menu", p.raised, p.line, p.raised, 2);
    // Edit fields show focus with the accent ring.
    YXmlItem& editImage = *Root().FindSubItem("edit")->FindSubItem("image");
    // Adds further states to the image set that Panel made for the edit field. Its normal state
    // and captions are left as they are.
    BoxState(editImage, "focused", p.sunken, p.accent, 4);
    BoxState(editImage, "focusedhl", p.sunken, p.accent, 4);
    for (const char* state : {"focused", "focusedhl"})
    {
        // Tints the accent outline like the buttons' focus ring. The look-up needs the two
        // BoxState calls above to have run.
        YXmlItem* item = editImage.FindSubItem(state);
        item->SetAttributeInt("changecolortomain1", 255);
        item->SetAttributeInt("colorizewithsaturation", 0);
        item->SetAttribute("color", Text(p.sunken));
    }
    BoxState(editImage, "hl", Shade(p.sunken, 0.04), Shade(p.line, 0.1), 4);
    Buttons();
    Checks();
    Sliders();
    Rotator();
    ScrollBars();
    Tabs();
    Lists();
    Fonts();
    Colors();
    Cursors();
    Icons();
    Bitmaps();
}

void SkinWriter::Write(const std::string& path)
{
    // The stream is local, so it is gone by the time Write returns. That matters for the default
    // package, which main reads from disk again later in the same run.
    YStdFileStream file(path.c_str(), YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
    package.Write(file);
}

// The module package holding the "Default" package as resource "ystyle"
// (with the equalizer's own images for its library), as a C++ file that
// registers it.
void WriteEmbedded(const std::string& stylePath, const std::string& cppPath, bool equalizer)
{
    // Takes the finished package as plain bytes from disk, so the default skin has to be written
    // before this is called.
    std::ifstream input(stylePath, std::ios::binary);
    const std::string style((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    YStylePackageWriter module;
    module.Document().name = "resources";
    // The whole style package becomes one entry of an outer package, stored uncompressed like the
    // fonts inside it.
    module.AddFile("ystyle", style.data(), static_cast<int32_t>(style.size()), false);
    if (equalizer)
        AddQuindleImages(module);
    // The outer package is written to memory first, because its bytes have to be printed as
    // numbers.
    YMemoryStream bytes;
    module.Write(bytes);
    std::ofstream output(cppPath, std::ios::binary);
    output << "// Generated by yskin: the built-in style package of the module.\n"
              "#include \"framework/module/YResourcePackage.h\"\n\n"
              "namespace\n{\nalignas(16) const unsigned char BuiltInPackage[] = {";
    // Starts a new line before every 24th value, including the first. The cast to int is needed
    // because a byte sent to a stream would come out as a character, not a number. The comma after
    // the last value is legal in a C++ initialiser.
    for (int32_t i = 0; i < bytes.Size(); ++i)
        output << (i % 24 == 0 ? "\n    " : "") << static_cast<int>(bytes.Data()[i]) << ",";
    // The constant exists for its initialiser: the lambda runs during static set-up of the program
    // that links the file, and registers the array without being called from elsewhere.
    output << "\n};\n\nconst bool Registered = [] {\n"
              "    YRegisterBuiltInResources(BuiltInPackage, static_cast<int32_t>(sizeof(BuiltInPackage)));\n"
              "    return true;\n}();\n} // namespace\n";
}
} // namespace

// Returns 0 on success, 1 when the framework reports an error and 2 when arguments are missing.
int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: yskin <output folder> <fonts folder> [<embedded.cpp> [<equalizer.cpp>]]\n");
        return 2;
    }
    try
    {
        const std::string folder = argv[1];
        // All three packages are written on every run, whatever the optional arguments. A new
        // writer for each gives every palette its own empty package.
        for (const Palette* palette : {&DefaultPalette, &SilverPalette, &SilverSlidersPalette})
        {
            SkinWriter writer(*palette, argv[2]);
            writer.Build();
            writer.Write(folder + "/" + palette->name + ".yrf");
        }
        // After the loop on purpose, since both calls read the default package that the loop has
        // just written. The second needs a fourth argument, so it cannot be had without the first.
        if (argc > 3)
            WriteEmbedded(folder + "/Default.yrf", argv[3], false);
        if (argc > 4)
            WriteEmbedded(folder + "/Default.yrf", argv[4], true);
    }
    catch (const YException& error)
    {
        // The converted text is a temporary that lasts until the end of this statement, so its
        // bytes are used directly in the call and not kept.
        std::fprintf(stderr, "yskin: %s\n", reinterpret_cast<const char*>(YString::ToUTF8Buffer(error.Message(), true).Bytes()));
        return 1;
    }
    return 0;
}
