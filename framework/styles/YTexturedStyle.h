#pragma once

#include "framework/controls/YControl.h"
#include "framework/core/YObject.h"
#include "framework/core/YStringList.h"
#include "framework/graphics/YColorOp.h"
#include "framework/styles/YBaseStyle.h"

#include <cstdint>
#include <memory>
#include <vector>

class YDrawer;
class YXmlItem;

// The style the framework draws with: every control type is painted from
// bitmap skins (image sets with one state per draw-state combination) and
// captions from caption definitions. The records below are filled by the
// style definition loader; this class answers the geometry questions from
// them and chooses the state image and alpha of a draw state.
class YTexturedStyle : public YBaseStyle
{
public:
    static constexpr int32_t StateCount = 7;
    // State order of an image set, with the names of the definition.
    enum StateIndex : int32_t
    {
        StateNormal = 0,    // "normal", "normalalpha"
        StateFocused = 1,   // "focused", "Focusedalpha"
        StateHl = 2,        // "hl", "HLalpha"
        StateFocusedHl = 3, // "focusedhl", "FocusedHLalpha"
        StateClicked = 4,   // "clicked", "Clickedalpha"
        StateClickedHl = 5, // "clickedhl", "ClickedHLalpha"
        StateDisabled = 6,  // "disabled", "Disabledalpha"
    };
    static constexpr uint8_t DefaultStateAlpha = 255;
    static constexpr double DefaultBaseAngle = 0.78539816339744831; // pi / 4
    static constexpr double DefaultSelectorRatio = 0.5;
    // Main colour 1 as the accent parts are tinted with it: the same colour,
    // except that hues that would read as the warning red or glare (lemon
    // yellow) move to a calmer neighbour. The stored colour stays as given.
    static YColor AccentRoleColour(const YColor& main);
    // A style's main colour 1 in its accent role, opaque, at full brightness
    // on a dark ground (as the skin tints its accent parts), then moved in
    // brightness (and on a dark ground in saturation) until it reads there:
    // contrast at least AccentContrast, so that it keeps 3:1 drawn at three
    // quarters. Alpha 0 without a style, or when main colour 1 is
    // transparent (never set).
    static constexpr double AccentContrast = 4.5;
    static YColor AccentOnGround(YStyle* style, uint32_t ground);
    // The palette's signal colours (0xAARRGGBB, whatever the style).
    static constexpr uint32_t GoodColour = 0xFF46A758u;
    static constexpr uint32_t AmberColour = 0xFFE8A33Du;
    // A curve drawn beside the accent's (a second channel): a palette colour
    // of a clearly other hue than the accent (alpha 0: none), moved as
    // ReadableOnGround moves it.
    static YColor SecondCurveOnGround(YColor accent, uint32_t ground);
    // The colour, opaque, moved in brightness (and on a dark ground in
    // saturation) until it has AccentContrast on the ground.
    static YColor ReadableOnGround(YColor colour, uint32_t ground);
    // Style units: the shortest track a slider keeps beside its value box.
    static constexpr int32_t MinimalTrackLength = 48;
    // Style units added to a value text's width for the frame of its box.
    static constexpr int32_t BoxFrameMargin = 4;

    // How a layer's nine-patch is laid out ("minw" .. "colorizewithsaturation").
    struct FillDefinition
    {
        int32_t minWidth = 0;
        int32_t minHeight = 0;
        int32_t cornerWidth = 0;
        int32_t cornerHeight = 0;
        uint8_t edgeFill = static_cast<uint8_t>(YBitmapFill::Stretch);   // top and bottom ("hfill")
        uint8_t sideFill = static_cast<uint8_t>(YBitmapFill::Stretch);   // left and right ("vfill")
        uint8_t centreFill = static_cast<uint8_t>(YBitmapFill::Stretch); // "fill"
        uint8_t tintToMainColor[4] = {};
        uint8_t colorizeWithSaturation = 1;

        // Takes the element's fill attributes; absent ones keep their value.
        void Load(YXmlItem& element);
    };
    // How a state draws ("width" .. "Gradient").
    struct ShapeDefinition
    {
        // The state's size (the first layer's bitmap size when it has layers).
        int32_t width = 0;
        int32_t height = 0;
        uint8_t sizeByCorners = 0;
        int32_t cornerSize = 0;
        int32_t operation = static_cast<int32_t>(YColorOp::Alphablend);
        uint8_t opacity = 255;
        YColor fillColor;
        YColor frameColor;
        int32_t insetX = 0;
        int32_t insetY = 0;
        int32_t gradient = 16;

        // Takes the element's shape attributes; absent ones keep their value.
        void Load(YXmlItem& element);
    };
    // The image parameters the definition parser starts each state image
    // from and passes down to states and layers.
    struct ElementDefaults
    {
        FillDefinition fill;
        ShapeDefinition shape;
    };
    struct ImageLayer
    {
        FillDefinition fill;
        YBitmap bitmap;

        // The fill from the element over the state's, the bitmap (with its
        // colour adjustments and tints) from the package.
        void Load(YXmlItem& element, YTexturedStyle& style, const ElementDefaults& defaults);
        bool Fits(int32_t width, int32_t height) const
        {
            return fill.minWidth <= width && fill.minHeight <= height;
        }
    };
    // One draw state of an image set; copies hold private copies of the
    // layers' bitmaps.
    struct ImageState
    {
        ImageState() = default;
        ImageState(const ImageState& other);
        ImageState& operator=(const ImageState& other);

        ShapeDefinition shape;
        // The definition holds this state.
        bool present = false;
        // Alternatives in document order: the first that fits is drawn.
        std::vector<std::unique_ptr<ImageLayer>> layers;

        void Load(YXmlItem& element, YTexturedStyle& style, ElementDefaults defaults);
        // The first fitting layer as a nine-patch, then the rectangle (inset,
        // plain, gradient or rounded); alpha is the state alpha.
        void Draw(YDrawer& drawer, const YRect& rect, uint32_t alpha) const;
        // Draw with the state's own height from the top, clipped to rect.
        void DrawClipped(YDrawer& drawer, const YRect& rect, uint32_t alpha) const;
        // The first fitting layer fitted into rect keeping its proportions.
        void DrawFitted(YDrawer& drawer, const YRect& rect, uint32_t fitFlags, uint32_t alpha) const;
        void GetSize(int32_t& width, int32_t& height) const;
        void GetFirstImageSize(int32_t& width, int32_t& height) const;
        const ImageLayer* FittingLayer(const YRect& rect) const;
    };
    // The seven states of one skin part.
    struct ImageSet
    {
        ImageState states[StateCount];
        uint8_t stateAlphas[StateCount] = {DefaultStateAlpha, DefaultStateAlpha, DefaultStateAlpha,
                                           DefaultStateAlpha, DefaultStateAlpha, DefaultStateAlpha,
                                           DefaultStateAlpha};
        int32_t borderX = 0;
        int32_t borderY = 0;
        int32_t contentOffsetX = 0;
        int32_t contentOffsetY = 0;

        // The state drawn for a draw state: the most specific present one
        // (disabled; clicked with or without hl; focused with or without
        // hl; hl), falling back to the next rule and finally to "normal".
        int32_t SelectStateIndex(uint32_t drawState) const;
        const ImageState& SelectState(uint32_t drawState) const { return states[SelectStateIndex(drawState)]; }
        // The same decision without looking at the present flags.
        static int32_t StateAlphaIndex(uint32_t drawState);
        uint8_t StateAlpha(uint32_t drawState) const { return stateAlphas[StateAlphaIndex(drawState)]; }

        void Load(YXmlItem& element, YTexturedStyle& style);
        void Draw(YDrawer& drawer, const YRect& rect, uint32_t drawState) const
        {
            SelectState(drawState).Draw(drawer, rect, StateAlpha(drawState));
        }
        void DrawClipped(YDrawer& drawer, const YRect& rect, uint32_t drawState) const
        {
            SelectState(drawState).DrawClipped(drawer, rect, StateAlpha(drawState));
        }
        void DrawFitted(YDrawer& drawer, const YRect& rect, uint32_t fitFlags, uint32_t drawState) const
        {
            SelectState(drawState).DrawFitted(drawer, rect, fitFlags, StateAlpha(drawState));
        }
        // The element's minimal size: the "normal" state's size.
        void GetMinimalSize(int32_t& width, int32_t& height) const { states[StateNormal].GetSize(width, height); }
    };
    struct CaptionDefinition
    {
        ImageSet image;
        YColor textColor;
        int32_t textOperation = static_cast<int32_t>(YColorOp::Alphablend);
        int32_t font = YStdFontNormal;
        // "captionheight": the band without its top border.
        int32_t height = 0;
        // "topborder": added unless the control is frameless.
        int32_t topBorder = 0;
        int32_t imageHeight = 0;
        int32_t contentTop = 0;
        int32_t contentBottom = 0;
        int32_t contentLeft = 0;
        int32_t contentRight = 0;
        int32_t textOffset = 0;
        bool backgroundUnderCaption = false;
        bool centreText = false;

        void Load(YXmlItem& element, YTexturedStyle& style);
    };
    struct PanelDefinition
    {
        ImageSet frame;
        // By caption type 1 to 3.
        CaptionDefinition captions[YCaptionVariantCount];

        void Load(YXmlItem& element, YTexturedStyle& style);
    };
    struct ButtonDefinition
    {
        ImageSet image;
        // The content's move while the button is clicked.
        int32_t contentMoveX = 0;
        int32_t contentMoveY = 0;

        void Load(YXmlItem& element, YTexturedStyle& style);
    };
    struct CheckDefinition
    {
        ImageSet image, on, off, grayed;

        void Load(YXmlItem& element, YTexturedStyle& style);
    };
    // Where a slider's parts go: its value text never lies over the bar.
    // The text sits in the value box at the right end (the style's box,
    // or one as wide as the text where that one does not fit or is too
    // narrow), plainly beside the track where the slider has no box image,
    // or, where no box leaves a usable track, above the bar, which is then
    // drawn along the bottom edge.
    struct ValueLayout
    {
        YRect bar{0, 0, -1, -1};
        YRect box{0, 0, -1, -1};
        YRect text{0, 0, -1, -1};
        // The rectangle the bar's images are drawn over, clipped to bar:
        // the control's height, lower by as many rows as the text needs.
        YRect image{0, 0, -1, -1};
        bool drawsBox = false;
        bool stacked = false;
    };
    struct SliderDefinition
    {
        ImageSet track, selector, valueButton;
        // Optional "thumb": drawn beside a shown value button at the value's
        // end (and at the lower end of a range), fitted to the control's
        // height, kept inside the track.
        ImageSet thumb;
        bool hasThumb = false;
        bool selectorOverlay = false;
        int32_t borderSize = 0;
        bool enableValueButton = false;
        // The rows of the value part's image that show (fractions of its
        // height), read at load: a bar moved below its text lands there.
        double barTop = 0.0, barBottom = 1.0;

        void Load(YXmlItem& element, YTexturedStyle& style);
        // Track and value part between the fractions low and high over
        // the layout's bar, the value button over its box when drawn.
        void Draw(YDrawer& drawer, const ValueLayout& layout, double low, double high, uint32_t drawState) const;
    };
    ValueLayout LayOutValue(const SliderDefinition& slider, YControl& control);
    struct RotatorDefinition
    {
        ImageSet knob, pointer, valueButton;
        // The dead angle each side of straight down, in radians.
        double baseAngle = DefaultBaseAngle;
        double selectorRatio = DefaultSelectorRatio;
        // Optional "valuearc": the pointer is also drawn along the selector
        // circle from the minimum to the value, as a value arc.
        bool valueArc = false;

        void Load(YXmlItem& element, YTexturedStyle& style);
    };
    struct ScrollBarDefinition
    {
        ImageSet track, locator;
        int32_t arrowSize = 0;
        int32_t minimalLocatorLength = 0;

        void Load(YXmlItem& element, YTexturedStyle& style);
    };
    struct TabDefinition
    {
        ImageSet image, item, selectedItem;

        void Load(YXmlItem& element, YTexturedStyle& style);
    };
    struct CheckIcons
    {
        YBitmap on, off, grayed;
        uint8_t alpha = 255;
    };
    struct ItemSelector
    {
        ImageSet selector, selectedItem;
    };
    struct SplitterDefinition
    {
        ImageSet vertical, horizontal;
    };
    // Border and content offset of a type's main image set.
    struct ContentBorder
    {
        int32_t borderX = 0;
        int32_t borderY = 0;
        int32_t offsetX = 0;
        int32_t offsetY = 0;
    };

    // The property that a program-added caption button carries while a real
    // button stands for it on the caption panel (the panel owns the button,
    // not the tag); may own one object of its own.
    class SpecialCaptionButtonTag : public YObject
    {
    public:
        SpecialCaptionButtonTag() = default;
        explicit SpecialCaptionButtonTag(YObject* owned) : object(owned) {}
        YObject* Object() const { return object.get(); }

        YControl* button = nullptr;

    private:
        std::unique_ptr<YObject> object;
    };

    // What the style attaches to a captioned control (property "EDCC"): the
    // caption panel "CaptionPanel", a child of the control that lies over
    // the caption band and holds its caption buttons. The panel belongs to
    // the control's children; ReleaseControl deletes it.
    class ControlCaptionInstance : public YObject
    {
    public:
        static constexpr int32_t ButtonSlots = 5;
        explicit ControlCaptionInstance(YControl& control);

        YControl* panel = nullptr;
        // Close, minimize, maximize, help, collapse.
        YControl* buttons[ButtonSlots] = {};
        int32_t placedButtons = 0;
    };
    static constexpr uint32_t CaptionInstanceTag = YPropertyTag("EDCC");
    static constexpr uint32_t SpecialCaptionButtonProperty = YPropertyTag("CBSC");

    YTexturedStyle();
    ~YTexturedStyle() override;

    YStyleDescription& GetDescription(YStyleDescription& description) override;
    // "YTexturedStyles" in the user's application-data folder when that
    // exists, else in the common one (a set styles folder wins).
    YString GetStylesFolder() override;
    // Loads the package the configuration names (a bare file name only),
    // else "Default", else the first package of the styles folder; then the
    // configuration's colours and scales.
    void ApplyConfiguration(YXmlItem& configuration) override;
    void GetConfiguration(YXmlItem& configuration) override;
    // The common part, a renderer when there is none, every element
    // definition, then the content borders.
    void LoadDefinition(YWindows* windows) override;
    bool IsInContent(YControl& control, int32_t x, int32_t y) override;
    void PaintControl(YControl& control, YDrawer& drawer) override;
    // (x - border) / (usable width - 2 border), held to 0..1; 0 when the
    // style leaves no usable width.
    double TrackerPositionToValue(YControl& tracker, int32_t x) override;
    YRect& GetTrackerSelectorRect(YRect& rect, YControl& tracker) override;
    YRect GetValueTextRect(YControl& control) override;
    int32_t GetCaptionTextShortfall(YControl& control) override;
    int32_t ScrollBarMouseEvent(YControl& scrollBar, const YSystemEvent& event) override;
    int32_t GetScrollBarCursor(YControl& scrollBar, int32_t x, int32_t y, int32_t& data) override;
    void DrawItemBackground(YControl& control, YDrawer& drawer, const YRect& rect, uint32_t itemFlags,
                            bool current) override;
    void DrawTreeExpander(YControl& tree, YDrawer& drawer, const YRect& rect, bool expanded) override;
    void DrawTreeLine(YControl& tree, YDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void DrawTab(YControl& tabSet, YDrawer& drawer, const YRect& rect, bool selected) override;
    void DrawMenuBarItem(YControl& menuBar, YDrawer& drawer, const YRect& rect, bool selected, bool enabled) override;
    void DrawSplitter(YControl& splitter, YDrawer& drawer, const YRect& rect, int32_t mode, bool pressed) override;
    // Rotators: both rectangles the whole control. Then both moved by the
    // type's content offset.
    void GetContentRects(YControl& control, YRect& outer, YRect& inner) override;
    // Width 0; the caption height with the vertical border, or twice the
    // vertical border without a caption definition.
    void GetCollapsedSize(YControl& control, int32_t& width, int32_t& height) override;
    // A clicked button or caption button moves its content.
    void OffsetContent(YControl& control, YRect& rect) override;
    // The inversion flag, then the caption panel of a captioned control
    // (made once, placed every time).
    void PrepareControl(YControl& control) override;
    // Deletes the caption panel and the caption instance.
    void ReleaseControl(YControl& control) override;
    // Places the caption panel over the caption band (hidden without a
    // caption) and shows its buttons right to left: Close, Maximize,
    // Minimize, Collapse and Help where the control asks for them, then the
    // program-added caption buttons from the last to the first. Buttons are
    // made once (by the installed caption button maker) and then reused.
    void PlaceCaptionButtons(YControl& control);
    static ControlCaptionInstance* GetCaptionInstance(YControl& control);
    // A double click on a caption panel (its buttons take their own): a
    // collapsable control toggles its collapsed state; else a root window
    // whose caption options ask for it toggles between maximised and
    // normal.
    void OnCaptionPanelActivate(const YOnClickParams& params);
    // Horizontally centred; vertically centred in the height above the
    // value button.
    void GetRotatorCenter(YControl& rotator, int32_t& x, int32_t& y) override;
    // The angle of the point round the centre, 0 straight below and growing
    // clockwise on screen, kept out of the dead zone of the base angle,
    // as a fraction 0..1 of the live range.
    double RotatorPositionToValue(YControl& rotator, int32_t x, int32_t y) override;
    // The unit vector of the pointer for a value fraction (inverse of the
    // above).
    void RotatorValueToDirection(YControl& rotator, double value, double& dx, double& dy) override;
    // The check icon of the check state (0 off, 1 and 3 on, 2 grayed),
    // stretched over the rectangle with the icons' alpha times the state
    // factors of the drawer's draw state.
    void DrawCheckIcon(YControl* control, YDrawer& drawer, int32_t checkState, const YRect& rect) override;
    int32_t GetCaptionHeight(int32_t type, int32_t captionType, bool frameless) override;
    // The type's content border; the border set is not looked at.
    void GetBorders(int32_t type, int32_t borderSet, int32_t& x, int32_t& y) override;

    // The caption definition of a type (2 window, 3 panel, 4/16/17 control,
    // 13/14 edit, 19 menu) and caption type 1 to 3; null for the others.
    const CaptionDefinition* CaptionElement(int32_t type, int32_t captionType) const;
    // While element images load: both size tables of the type grow to hold
    // an element image of the size.
    void RegisterElementSize(int32_t width, int32_t height, int32_t type);
    // Registers the image set's minimal size for the type.
    void RaiseKindSizes(const ImageSet& image, int32_t type);
    // The caption band, caption image, frame and caption text of a panel
    // kind over rect.
    void DrawCaptionElement(const PanelDefinition& element, YControl& control, YDrawer& drawer, const YRect& rect,
                            uint32_t drawState);
    void DrawCaptionText(YControl& control, YDrawer& drawer);
    // The caption's text (empty with a rich caption) and the rectangle it
    // is drawn in, ending before the caption buttons; false when the control
    // shows no caption text.
    bool CaptionTextPlace(YControl& control, const CaptionDefinition& caption, YString& text, YRect& rect);
    // Creates, updates, shows or hides the button of one slot; a shown one
    // gets a right-side layout on the panel (after an 8-pixel gap layout
    // when asked).
    void UpdateCaptionButton(ControlCaptionInstance& instance, YControl*& slot, bool shown, const YString& identifier,
                             const YString& text, int32_t icon, int32_t action, bool gap, int32_t width,
                             int32_t height);
    // A style name is a bare file name: no separators, no "..", no drive.
    static bool IsValidStyleName(const YString& name);
    // The style packages of a folder as file names within it, in the
    // listing's order; none when the folder does not exist.
    static YStringList ListPackageFiles(const YString& folder);
    // The editor's style: the configuration file (root "StyleConfiguration")
    // when it reads, else a configuration of the four default main colours
    // (RRGGBBAA texts) and the product's default style (null: the
    // framework's); its package chosen as ApplyConfiguration does, the
    // built-in package when that or its definition fails; then defined for
    // the window manager. Raises only when the built-in package fails too.
    static std::unique_ptr<YTexturedStyle> CreateEditorStyle(const YString& configurationPath,
                                                             const char* const (&mainColors)[MainColorCount],
                                                             const char* defaultStyle, YWindows* windows,
                                                             const YString& stylesFolder = YString());

    PanelDefinition window, panel, control, menu, edit;
    ButtonDefinition button, captionButton;
    CheckDefinition checkBox, radioButton;
    SliderDefinition tracker, progressBar;
    RotatorDefinition rotator;
    ScrollBarDefinition hScrollBar, vScrollBar;
    TabDefinition tabSet, menuBar;
    CheckIcons checkIcons;
    ItemSelector listSelector, menuSelector;
    YColor treeLineColor, treeFillColor;
    int32_t treeCrossOffset = 0;
    SplitterDefinition splitter;
    ContentBorder contentBorders[YControlTypeCount];
    YString styleName;
    YString defaultStyleName;

private:
    // The rows under a knob that its value text takes (the value button's
    // height in style units); the knob is fitted above them.
    int32_t RotatorTextBand(YControl& control);
    void PaintRotator(YControl& control, YDrawer& drawer, int32_t width, int32_t height, uint32_t drawState);
    void PaintRotatorArc(YControl& control, YDrawer& drawer, double value, double reach, double scale,
                         uint32_t drawState);
    void PaintCheckBox(YControl& control, YDrawer& drawer, int32_t width, int32_t height, uint32_t drawState);
    void FillContentBorders();
};

// The nine-patch of a bitmap's source rectangle into a target: unscaled
// corners, edges and centre filled by their YBitmapFill modes ("None"
// raises "Invalid bitmap layout flags specified for processing."); one
// copy when the sizes agree; nothing for an empty bitmap.
void YDrawImageFrame(YDrawer& drawer, const YRect& target, YBitmap& bitmap, const YRect& source, int32_t cornerWidth,
                     int32_t cornerHeight, uint8_t centreFill, uint8_t edgeFill, uint8_t sideFill, uint32_t alpha,
                     YColorOp mode);
// Direction 2: the top half from first to second, the bottom half back;
// any other direction the same by columns.
void YFillRectangleDoubleGradient(YDrawer& drawer, const YRect& rect, uint32_t first, uint32_t second,
                                  int32_t direction, YColorOp mode);
// The second colour of a state's gradient: the first one's largest channel
// m moved by the gradient towards the middle (down above 127, else up),
// every channel scaled to it.
uint32_t YStateGradientColour(uint32_t first, int32_t gradient);
