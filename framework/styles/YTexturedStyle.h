#pragma once

#include "framework/core/YObject.h"
#include "framework/graphics/YColorOp.h"
#include "framework/styles/YBaseStyle.h"

#include <cstdint>
#include <memory>
#include <vector>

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
    };
    struct PanelDefinition
    {
        ImageSet frame;
        // By caption type 1 to 3.
        CaptionDefinition captions[YCaptionVariantCount];
    };
    struct ButtonDefinition
    {
        ImageSet image;
        // The content's move while the button is clicked.
        int32_t contentMoveX = 0;
        int32_t contentMoveY = 0;
    };
    struct CheckDefinition
    {
        ImageSet image, on, off, grayed;
    };
    struct SliderDefinition
    {
        ImageSet track, selector, valueButton;
        bool selectorOverlay = false;
        int32_t borderSize = 0;
        bool enableValueButton = false;
    };
    struct RotatorDefinition
    {
        ImageSet knob, pointer, valueButton;
        // The dead angle each side of straight down, in radians.
        double baseAngle = DefaultBaseAngle;
        double selectorRatio = DefaultSelectorRatio;
    };
    struct ScrollBarDefinition
    {
        ImageSet track, locator;
        int32_t arrowSize = 0;
    };
    struct TabDefinition
    {
        ImageSet image, item, selectedItem;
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
    // button stands for it on the caption panel; owns one object.
    class SpecialCaptionButtonTag : public YObject
    {
    public:
        explicit SpecialCaptionButtonTag(YObject* owned) : object(owned) {}
        YObject* Object() const { return object.get(); }

    private:
        std::unique_ptr<YObject> object;
    };

    YTexturedStyle();
    ~YTexturedStyle() override;

    YStyleDescription& GetDescription(YStyleDescription& description) override;
    // Rotators: both rectangles the whole control. Then both moved by the
    // type's content offset.
    void GetContentRects(YControl& control, YRect& outer, YRect& inner) override;
    // Width 0; the caption height with the vertical border, or twice the
    // vertical border without a caption definition.
    void GetCollapsedSize(YControl& control, int32_t& width, int32_t& height) override;
    // A clicked button or caption button moves its content.
    void OffsetContent(YControl& control, YRect& rect) override;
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
    // the image.
    void RegisterElementSize(const YBitmap& image, int32_t type);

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
};
