#pragma once

#include "framework/core/YColor.h"
#include "framework/core/YEventTarget.h"
#include "framework/core/YString.h"
#include "framework/graphics/YBaseBitmap.h"
#include "framework/styles/YStyleTypes.h"

#include <cstdint>
#include <memory>

class YAlphaMask;
class YBitmap;
class YControl;
class YControlGeometry;
class YStyleGeometry;
class YCursor;
class YDrawer;
class YEventBase;
struct YSystemEvent;
class YFont;
class YRenderer_YBitmap;
class YStream;
class YWindows;
class YXmlItem;

// The abstract look of the user interface: every control is measured,
// hit-tested and painted through the style of its root window, else the
// window manager's. The virtual operations are declared in the order of
// their slots (the number in each comment); an operation without body here
// is supplied by the concrete style. Draw states are YDrawStateBits;
// rectangles are inclusive. User-interface thread only; no locks.
class YStyle : public YEventTarget
{
public:
    YStyle();
    YStyle(const YStyle&) = delete;
    YStyle& operator=(const YStyle&) = delete;
    // Slot 0: deletes the renderer.
    ~YStyle() override;

    // Slot 1.
    virtual YStyleDescription& GetDescription(YStyleDescription& description) = 0;
    // Slot 2: reads a style package and makes it the style's resources; the
    // previous package survives a failed read.
    virtual void LoadResources(YStream& input) = 0;
    // Slot 3.
    virtual void SaveResources(YStream& output) = 0;
    // Slot 4: the styles folder when one is set, else "YStyles" in the
    // common application-data folder (not tested for existence).
    virtual YString GetStylesFolder();
    // Slot 5: takes a style configuration into the style. Base: nothing.
    virtual void ApplyConfiguration(YXmlItem& configuration);
    // Slot 6: writes the current settings as attributes. Base: nothing.
    virtual void GetConfiguration(YXmlItem& configuration);
    // Slot 7: (re)builds the style from its definition. Base: keeps the
    // window manager.
    virtual void LoadDefinition(YWindows* windows);
    // Slot 8: true when the window changed the style. Base: false.
    virtual bool ShowConfigurationWindow(YControl* owner);
    // Slots 9 to 12: standard resources (null for an index outside the table).
    virtual YBitmap* GetIcon(int32_t icon, YControl* control, uint32_t drawState) = 0;
    virtual YBitmap* GetBitmap(int32_t bitmap, YControl* control, uint32_t drawState) = 0;
    virtual YFont* GetFont(int32_t font, YControl* control, uint32_t drawState) = 0;
    virtual YCursor* GetCursor(int32_t cursor) = 0;
    // Slot 13: the standard colour, adjusted to a control's draw state.
    virtual YColor& GetColor(YColor& colour, int32_t index, YControl* control, uint32_t drawState) = 0;
    // Slot 14.
    virtual int32_t GetMetric(int32_t metric) = 0;
    // Slot 15: alpha of the shadow under the control's text. Base: 255.
    virtual uint8_t GetTextShadowAlpha(YControl& control);
    // Slot 16: with a caption, the rectangle's top becomes the caption height.
    virtual void SetCaptionTop(YControl& control, YRect& rect) = 0;
    // Slots 17, 18: a size with the control's border on both sides added or
    // removed.
    virtual int32_t AddBorders(YControl& control, bool vertical, int32_t size) = 0;
    virtual int32_t RemoveBorders(YControl& control, bool vertical, int32_t size) = 0;
    // Slot 19: the rectangles inside border sets 0 and 1, below the caption.
    virtual void GetContentRects(YControl& control, YRect& outer, YRect& inner) = 0;
    // Slot 20: the point in the control's stored content rectangle.
    virtual bool IsInContent(YControl& control, int32_t x, int32_t y) = 0;
    // Slot 21: the point in the caption band (x is not looked at).
    virtual bool IsInCaption(YControl& control, int32_t x, int32_t y) = 0;
    // Slots 22 to 24: the type's minimal content, default and collapsed
    // sizes (0 x 0 for types without a row).
    virtual void GetMinimalContentSize(YControl& control, int32_t& width, int32_t& height) = 0;
    virtual void GetDefaultSize(YControl& control, int32_t& width, int32_t& height) = 0;
    virtual void GetCollapsedSize(YControl& control, int32_t& width, int32_t& height) = 0;
    // Slots 25, 26: a length in style units to pixels. Base: unchanged.
    virtual int32_t ScaleX(int32_t length);
    virtual int32_t ScaleY(int32_t length);
    // Slot 27: the outer size around a content size with a border set.
    virtual void GetFrameSize(YControl& control, int32_t contentWidth, int32_t contentHeight, int32_t& width,
                              int32_t& height, int32_t borderSet) = 0;
    // Slot 28: called when a control has been placed.
    virtual void PrepareControl(YControl& control) = 0;
    // Slot 29: sees a control's events first; true when it consumed one.
    virtual bool PreviewEvent(YControl& control, YEventBase& event) = 0;
    // Slot 30: the renderer field (the control is not looked at).
    virtual YRenderer_YBitmap* GetRenderer(YControl* control);
    // Slot 31: background, frame and caption of the control's type.
    virtual void PaintControl(YControl& control, YDrawer& drawer) = 0;
    // Slot 32: forgets what the style attached to the control.
    virtual void ReleaseControl(YControl& control) = 0;
    // Slot 33: may shape a root window's alpha mask. Base: nothing.
    virtual void UpdateWindowShape(YControl& window, YAlphaMask& mask);
    // Slot 34: moves a content rectangle for the draw state.
    virtual void OffsetContent(YControl& control, YRect& rect) = 0;
    // Slots 35, 36: trackers.
    virtual double TrackerPositionToValue(YControl& tracker, int32_t x) = 0;
    virtual YRect& GetTrackerSelectorRect(YRect& rect, YControl& tracker) = 0;
    // Where a tracker or progress bar writes its value text: clear of the
    // filled bar. Base: the whole control.
    virtual YRect GetValueTextRect(YControl& control);
    // How many pixels the control's caption text, as placed, lacks to show
    // whole before its caption buttons (0 when it fits or there is none).
    // Base: 0.
    virtual int32_t GetCaptionTextShortfall(YControl& control);
    // Slots 37 to 39: rotators.
    virtual void GetRotatorCenter(YControl& rotator, int32_t& x, int32_t& y) = 0;
    virtual double RotatorPositionToValue(YControl& rotator, int32_t x, int32_t y) = 0;
    virtual void RotatorValueToDirection(YControl& rotator, double value, double& dx, double& dy) = 0;
    // Slots 40, 41: scroll bars (the answer of slot 41 is a YStdCursor).
    virtual int32_t ScrollBarMouseEvent(YControl& scrollBar, const YSystemEvent& event) = 0;
    virtual int32_t GetScrollBarCursor(YControl& scrollBar, int32_t x, int32_t y, int32_t& data) = 0;
    // Slots 42 to 48: small standard elements.
    virtual void DrawCheckIcon(YControl* control, YDrawer& drawer, int32_t checkState, const YRect& rect) = 0;
    virtual void DrawItemBackground(YControl& control, YDrawer& drawer, const YRect& rect, uint32_t itemFlags,
                                    bool current) = 0;
    virtual void DrawTreeExpander(YControl& tree, YDrawer& drawer, const YRect& rect, bool expanded) = 0;
    virtual void DrawTreeLine(YControl& tree, YDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual void DrawTab(YControl& tabSet, YDrawer& drawer, const YRect& rect, bool selected) = 0;
    virtual void DrawMenuBarItem(YControl& menuBar, YDrawer& drawer, const YRect& rect, bool selected,
                                 bool enabled) = 0;
    virtual void DrawSplitter(YControl& splitter, YDrawer& drawer, const YRect& rect, int32_t mode,
                              bool pressed) = 0;

    // The control geometry that answers from this style (the layouts'
    // sizes, borders and caption bands).
    YControlGeometry& Geometry();

    YWindows* GetWindowManager() const { return windowManager; }
    void SetStylesFolder(const YString& folder) { stylesFolder = folder; }
    bool HasStylesFolder() const { return !stylesFolder.IsEmpty(); }

protected:
    // Takes ownership of the renderer (the previous one is deleted) and has
    // it paint and measure with drawers that answer from this style.
    void SetRenderer(YRenderer_YBitmap* newRenderer);

private:
    std::unique_ptr<YRenderer_YBitmap> renderer;
    std::unique_ptr<YStyleGeometry> geometry;
    YWindows* windowManager = nullptr;
    YString stylesFolder;
};
