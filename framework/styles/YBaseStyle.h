#pragma once

#include "framework/controls/YControl.h"
#include "framework/core/YColor.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YCursor.h"
#include "framework/graphics/YFont.h"
#include "framework/styles/YStyle.h"

#include <cstdint>
#include <memory>
#include <vector>

class YResourcePackage;

// The part of every concrete style that does not depend on how controls are
// painted: the resource package, the standard resources and metrics, the
// state alpha factors, the scales and the per-type tables. It answers the
// resource and geometry queries of YStyle from these tables and from the
// two operations the painting style adds (slots 49 and 50).
//
// Borders of a control: a frameless control has the metrics
// "windowbordersizex" and "windowbordersizey"; any other the borders of
// its type (GetBorders).
class YBaseStyle : public YStyle
{
public:
    // Indexes of the state alpha factors.
    enum StateFactor : int32_t
    {
        DisabledFactor = 0,
        FocusedFactor = 1,
        HighlightedFactor = 2,
        ClickedFactor = 3,
    };
    static constexpr int32_t StateFactorCount = 4;
    // "maincolor0" .. "maincolor3".
    static constexpr int32_t MainColorCount = 4;

    // Inversion modes of the per-type bytes.
    static constexpr uint8_t InversionOff = 0;
    static constexpr uint8_t InversionOn = 1;
    // The range scales are held to, wherever they are read.
    static constexpr double MinimalScale = 0.8;
    static constexpr double MaximalScale = 2.0;
    // A scale as the style uses it: held to the range, 1 for NaN.
    static double ValidScale(double scale);
    // The range every number of a style document is held to when read, so
    // that the geometry's sums of a few of them stay well inside 32 bits.
    static constexpr int32_t NumberLimit = 1 << 14;
    static int32_t ValidNumber(int64_t value);
    // A length computed from style numbers: truncated, held to the range,
    // 0 for NaN.
    static int32_t ValidLength(double value);

    struct Size
    {
        int32_t width = 0;
        int32_t height = 0;
    };
    struct TypeBytes
    {
        // 0 clears the inversion flag, 1 sets it, other values take the
        // parent's decision.
        uint8_t inversionMode = 0;
        uint8_t textShadowAlpha = 0;
    };

    YBaseStyle();
    ~YBaseStyle() override;

    // The package; "Style resources have not been loaded." without one.
    YResourcePackage& GetResources();
    bool HasResources() const { return resources != nullptr; }

    void LoadResources(YStream& input) override;
    void SaveResources(YStream& output) override;
    // Keeps the window manager and reads the common part of the style
    // document: main colours, scales, control sizes, metrics, icons,
    // standard bitmaps, fonts, cursors, colours and content rendering. A
    // style without a package loads the built-in one first.
    void LoadDefinition(YWindows* windows) override;
    // The module's built-in package (resource "ystyle", plain or zlib),
    // else "ystyle.yrf" beside the module; raises "No style definition has
    // been found." without either. The current folder is never searched.
    void LoadDefaultResources();
    // A package image as TGA into the bitmap (1 x 1 transparent when the
    // package has no such id); with scale, resized by the scales when they
    // are below 1 or reach 1.5.
    void LoadStyleBitmap(YBitmap& bitmap, const YString& id, bool scale);
    // Copies the "maincolor0" .. "maincolor3" the configuration has into the
    // package's index root, and "ResizeX", "ResizeY" (1.0 when absent) as
    // reals; they take effect at the next LoadDefinition.
    void ApplyConfiguration(YXmlItem& configuration) override;
    // Writes the package's main colours (each required) and the scales.
    void GetConfiguration(YXmlItem& configuration) override;
    // Runs the installed configuration window (the windows library installs
    // it); false without one.
    bool ShowConfigurationWindow(YControl* owner) override;
    using ConfigurationWindow = bool (*)(YBaseStyle& style, YControl* owner);
    // Null removes it.
    static void SetConfigurationWindow(ConfigurationWindow window);
    YBitmap* GetIcon(int32_t icon, YControl* control, uint32_t drawState) override;
    YBitmap* GetBitmap(int32_t bitmap, YControl* control, uint32_t drawState) override;
    YFont* GetFont(int32_t font, YControl* control, uint32_t drawState) override;
    YCursor* GetCursor(int32_t cursor) override;
    // Alpha times the state factors; the first five colours of a control
    // with exactly one inversion bit get their HSV value mirrored.
    YColor& GetColor(YColor& colour, int32_t index, YControl* control, uint32_t drawState) override;
    // 0 for a number outside the table.
    int32_t GetMetric(int32_t metric) override;
    uint8_t GetTextShadowAlpha(YControl& control) override;
    void SetCaptionTop(YControl& control, YRect& rect) override;
    int32_t AddBorders(YControl& control, bool vertical, int32_t size) override;
    int32_t RemoveBorders(YControl& control, bool vertical, int32_t size) override;
    void GetContentRects(YControl& control, YRect& outer, YRect& inner) override;
    // Caption band: above the caption height (with the band's top border);
    // without a caption, above the type's vertical border.
    bool IsInCaption(YControl& control, int32_t x, int32_t y) override;
    // The minimal size less the borders.
    void GetMinimalContentSize(YControl& control, int32_t& width, int32_t& height) override;
    // The larger of the default and the minimal size, per direction.
    void GetDefaultSize(YControl& control, int32_t& width, int32_t& height) override;
    void GetCollapsedSize(YControl& control, int32_t& width, int32_t& height) override;
    // Multiplied by the scale and truncated (held to the 32-bit range).
    int32_t ScaleX(int32_t length) override;
    int32_t ScaleY(int32_t length) override;
    void GetFrameSize(YControl& control, int32_t contentWidth, int32_t contentHeight, int32_t& width,
                      int32_t& height, int32_t borderSet) override;
    // Sets the control's inversion flag by the per-type inversion modes of
    // the control and its parents.
    void PrepareControl(YControl& control) override;
    bool PreviewEvent(YControl& control, YEventBase& event) override;
    void ReleaseControl(YControl& control) override;

    // Slot 49: the caption band's height; without frameless it includes the
    // band's top border. 0 for types and caption types without a caption.
    virtual int32_t GetCaptionHeight(int32_t type, int32_t captionType, bool frameless) = 0;
    // Slot 50: horizontal and vertical border of a type (0 outside the table).
    virtual void GetBorders(int32_t type, int32_t borderSet, int32_t& x, int32_t& y) = 0;

    // The product of the state alpha factors for a draw state: the disabled
    // factor without the enabled bit, times the focused, highlighted and
    // clicked factors for their bits.
    float StateAlphaFactor(uint32_t drawState) const;
    // The control's borders (frameless: the window border metrics).
    void GetControlBorders(YControl& control, int32_t borderSet, int32_t& x, int32_t& y);

    // The inversion flag PrepareControl sets, and the control's own toggle.
    static constexpr YControl::Flag StyleInversionFlag = YControl::FlagInvertColorsSecond;
    static constexpr YControl::Flag OwnInversionFlag = YControl::FlagInvertColors;

    // Tables filled by the style definition.
    YCursor cursors[YStdCursorCount];
    YFont fonts[YStdFontCount];
    YBitmap icons[YStdIconCount];
    YBitmap bitmaps[YStdBitmapCount];
    YColor colors[YStdColorCount];
    int32_t metrics[YStdMetricCount] = {};
    float stateFactors[StateFactorCount] = {1.0f, 1.0f, 1.0f, 1.0f};
    YColor mainColors[MainColorCount];
    YColor iconColor;
    double scaleX = 1.0;
    double scaleY = 1.0;
    // By YControlType.
    Size defaultSizes[YControlTypeCount];
    Size minimalSizes[YControlTypeCount];
    TypeBytes typeBytes[YControlTypeCount];

private:
    void ReadControlSizes(YXmlItem& root);
    void ReadMetrics(YXmlItem& root);
    void ReadFonts(YXmlItem& root);
    void ReadCursors();
    void ReadColors(YXmlItem& root);
    void ReadContentRendering(YXmlItem& root);

    std::unique_ptr<YResourcePackage> resources;
    // Each embedded font's file bytes: the face reads them for its lifetime,
    // which may outlast the package it came from.
    std::vector<uint8_t> fontFiles[YStdFontCount];
};
