#pragma once

#include "framework/controls/YControl.h"
#include "framework/editors/YGraph.h"
#include "framework/editors/YGraphArea.h"
#include "framework/graphics/YBitmap.h"

#include <cstdint>
#include <vector>

class YGlyphSource;
class YLayoutCorner;
class YStyle;
class YZoomer;

// The control that shows graphs over one value area: the area's axes and
// grid, the graphs (later-added ones below earlier ones, foreground graphs
// above all), the hint a graph set or the readout, and the zoom rectangle.
// Mouse and keys go to the graphs first (Alt gestures zoom and pan when
// both axes zoom); what they leave zooms with the wheel and the digit keys
// and scrolls with the arrow keys. The zoomers "ZoomerX" below and
// "ZoomerY" right of the graph (shown while their axis zooms) show and
// change the view; the vertical one counts from the top. The graphs are
// not owned.
class YGraphEditor : public YControl
{
public:
    YGraphEditor(YControl* parent, const YString& identifier);

    // With takeRanges the first graph sets the area's value ranges.
    void AddGraph(YGraph* graph, bool takeRanges = false);
    const std::vector<YGraph*>& Graphs() const { return mGraphs; }
    YGraphArea& Area() { return mArea; }
    // Tells every graph that the view changed, shows the view on the
    // zoomers and repaints.
    void ApplyView();
    // The zoomers' views into the area's view, then ApplyView.
    void ApplyZoomers();
    YZoomer* ZoomerX() const { return mZoomerX; }
    YZoomer* ZoomerY() const { return mZoomerY; }

    void GetContentSize(int32_t& width, int32_t& height) override;
    void GetDefaultSize(int32_t& width, int32_t& height) override;
    void OnPlaced() override;
    void PaintContent(YDrawer& drawer) override;
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom) override;
    // "Graph editor": the zoomers' hint while an axis zooms, the gestures'
    // while both do, then each graph's hints in graph order.
    void GetHelp(YXmlItem& document) override;
    bool HasItemHelp() const override { return true; }
    // "graph0", "graph1" ... per graph.
    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

    // Paints into a picture of the control's size (the control's paint blits
    // it); the style colour and the label font come from the drawer. Graphs
    // without their own colour are painted in the accent (alpha 0: in the
    // style colour), those with YGraph::SecondColour in the palette colour
    // the control's paint chose beside the accent; axes, hints and the zoom
    // rectangle in the style colour.
    void PaintTo(YBitmap& picture, YColor style, YGlyphSource* font, YColor accent = YColor());

    // The style's size factor for the area's margins (1 without a style).
    double MarginScale() const { return MarginScaleOf(*this); }
    // The same for any control: what a graph's margins and label gaps are
    // multiplied by under the control's style.
    static double MarginScaleOf(const YControl& control);
    // The pixels from the editor's right edge to its graph rectangle's right
    // column as the editor places itself with the current style (the
    // vertical zoomer's room measured, not taken from its last placing; the
    // frame outside it from its last placing), so that controls beside the
    // editor can line up with the graph.
    int32_t GraphRightInset();

    // Pointer position for the readout (relative to the control).
    int32_t mouseX = -1, mouseY = -1;

private:
    bool AltGesture(const YGraphMouse& m);
    void OnZoomer(const YOnNotifyParams&);
    // The arrow keys: a small step of a zoomer's bar.
    bool ArrowKey(const YGraphMouse& m);
    YGraphMouse Translate(const YSystemEvent& event) const;

    YGraphArea mArea;
    std::vector<YGraph*> mGraphs;
    YZoomer* mZoomerX = nullptr;
    YZoomer* mZoomerY = nullptr;
    YLayoutCorner* mCorner = nullptr;
    YBitmap mPicture;
    bool mRectangleDrag = false;
    YColor mSecondCurves;  // set by the control's paint; alpha 0: the accent
    bool mPanDrag = false;
    double mDrag[4] = {};  // start x, y, end x, y in view units
};

// Paints one graph with the overlay flag as a child control of its editor,
// placed on the overlay rectangle, so that the graph can be repainted
// without repainting the editor. The graph draws in the editor's
// coordinates; mouse events and cursor queries go on to the editor, and the
// painter never takes the focus.
class YGraph::YOverlayPainter : public YControl
{
public:
    YOverlayPainter(YGraphEditor& editor, YGraph& graph);

    void PaintContent(YDrawer& drawer) override;
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom) override;

private:
    YGraphEditor& mEditor;
    YGraph& mGraph;
    // Covers the editor up to the overlay rectangle's far corner.
    YBitmap mPicture;
};
