#pragma once

#include "framework/core/YColor.h"
#include "framework/core/YString.h"
#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YEnvelopeComputer.h"
#include "framework/editors/YEnvelopeStorage.h"
#include "framework/editors/YGraph.h"

#include <cstdint>
#include <functional>
#include <memory>

class YBitmap;
class YGlyphSource;
class YGraphArea;
class YSynchronizer;

// The graph that shows and edits one envelope in a graph area. Every read
// and change of the envelope takes the optional lock (the owner's, when
// another thread evaluates the envelope); painting works on a snapshot
// taken under it.
class YEnvelopeGraph : public YGraph, public YEnvelopePresetBase
{
public:
    // Beside the graph flags (enabled also means interactive: handles
    // drawn and every segment drawn through its points).
    enum : uint32_t
    {
        Dragging = 16,
        Fill = 32,
        Pending = 128,
        PostEveryChange = 1024,
    };

    YEnvelopeGraph();
    ~YEnvelopeGraph() override;

    // Takes another envelope (owned or not); nothing is posted.
    void SetPoints(YEnvelope* envelope, bool owned);
    // A new empty envelope of its own (ranges 0 ... 1); nothing is posted.
    void ResetPoints();

    YEnvelope& GetEnvelope() override { return *mEnvelope; }
    YSynchronizer* GetLock() override { return lock; }
    void OnPresetLoaded() override { PostChange(); }

    // The envelope's ranges.
    void GetRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum) override;
    // The mapping for the area's graph rectangle and view.
    void OnViewChanged(const YGraphArea& area) override;
    double Column(double x) const { return (x + mXOffset) * mXScale + mXOrigin; }
    double Row(double y) const { return (y + mYOffset) * mYScale + mYOrigin; }
    double XAt(double column) const { return (column - mXOrigin) * mXInverse - mXOffset; }
    double YAt(double row) const { return (row - mYOrigin) * mYInverse - mYOffset; }
    double XFromPixel(YGraphArea& area, double column, bool snap) const;
    double YFromPixel(YGraphArea& area, double row, bool snap) const;

    // Hit tests in truncated pixels; -1 when nothing is there.
    int32_t GetPointAt(int32_t column, int32_t row);
    int32_t GetCurvatureHandleAt(int32_t column, int32_t row);
    int32_t GetSegmentAt(int32_t column, int32_t row);
    int32_t GetSmoothingHandleAt(int32_t column, int32_t row, bool& leftSide);
    // The curvature handle of segment i (values): on the curve at the
    // middle for the types that place it there, else at the weighted middle.
    void ComputeCurvatureHandle(const YEnvelope& envelope, YEnvelopeComputer& computer, int32_t i, double& x,
                                double& y) const;

    int32_t GetCursor(int32_t column, int32_t row, uint32_t modifiers) override;
    // The mouse and key gestures of editing.
    void GetHelp(YXmlItem& document) override;
    YGraphCursor CursorAt(int32_t column, int32_t row, uint32_t modifiers);

    // Fill, curve, smoothing controllers, points and curvature handles,
    // then the drag hint (set on the area).
    void Paint(YBitmap& bitmap, YGraphArea& area, YColor colour) override;

    // Mouse and keys; true when handled.
    bool OnMouse(YGraphArea& area, const YGraphMouse& event) override;
    // The envelope in its XML form (neither locked nor posted).
    bool Store(YXmlItem& item) override;
    void Load(YXmlItem& item) override;
    void InsertPoint(YGraphArea& area, int32_t column, int32_t row, int32_t direction);
    void DrawStroke(YGraphArea& area, int32_t column, int32_t row, int32_t previousColumn);
    void ErasePoints(YGraphArea& area, int32_t column, int32_t row, int32_t previousColumn);
    bool DeletePointAt(YGraphArea& area, int32_t column, int32_t row);

    // Posts the change event (the owner's handler, queued by the control);
    // with pending and without posting at every change it only marks it.
    void NotifyChange(bool pending);
    void PostChange();

    YSynchronizer* lock = nullptr;
    double baseValue = 0;
    int32_t minimumPoints = 0;
    // No more than a stored envelope may hold, so that every envelope made
    // here loads again.
    int32_t maximumPoints = YEnvelopeMaximumPoints;
    std::function<YString(const YEnvelopePoint&)> pointText;
    // Stands for the queued change event of the control.
    std::function<void()> onChange;
    // The context menu for its targets (point indices), its kind (0 on a
    // point) and the position of the right release.
    std::function<void(const std::vector<int32_t>& targets, int32_t kind, int32_t x, int32_t y)> onMenu;
    // The step sequence the menu builds stairs from: a negative count until
    // it is first used.
    int32_t stepCount = -1;
    float stepValues[32] = {};

    int32_t DragMode() const { return mDragMode; }
    int32_t CurrentPoint() const { return mCurrent; }
    // The pixels the last paint's fill visited: at most the graph's area,
    // whatever the zoom.
    int64_t FillPixelsOfLastPaint() const { return mFillRows; }

private:
    // A pixel position, rounded or truncated, held within ±2^28 (NaN gives 0).
    static int32_t Nearest(double v);
    // A length of the marks in style units, in pixels.
    int32_t Mark(int32_t length) const { return Nearest(length * mMarkScale); }
    static int32_t Truncated(double v);
    bool IsFree(const YEnvelopePoint& p) const;
    void Drag(YGraphArea& area, const YGraphMouse& event);
    void DragPoints(YGraphArea& area, const YGraphMouse& event);
    void DragCurvature(const YGraphMouse& event);
    void DragSegment(YGraphArea& area, const YGraphMouse& event);
    void DragSmoothing(const YGraphMouse& event);
    bool LeftPress(YGraphArea& area, const YGraphMouse& event);
    bool LeftDoubleClick(YGraphArea& area, const YGraphMouse& event);
    bool LeftRelease(const YGraphMouse& event);
    bool RightRelease(const YGraphMouse& event);
    // Posts a pending change; false when none is pending.
    bool PostPending();
    bool WheelOver(const YGraphMouse& event);
    bool KeyUp(const YGraphMouse& event);
    void PaintHandles(YBitmap& bitmap, YGraphArea& area, const YEnvelope& snapshot, uint32_t k78);
    YString DragHint(YGraphArea& area, const YEnvelope& snapshot) const;

    YEnvelope* mEnvelope;
    std::unique_ptr<YEnvelope> mOwned;
    YEnvelopeComputer mComputer;
    double mXOffset = 0, mXScale = 1, mXInverse = 1, mXOrigin = 0;
    double mYOffset = 0, mYScale = -1, mYInverse = -1, mYOrigin = 0;
    double mXMin = 0, mXMax = 1, mYMin = 0, mYMax = 1;
    int32_t mRight = 0;  // graph rectangle's right column
    double mMarkScale = 1;  // the area's size factor: handles and their reach in style units
    int64_t mFillRows = 0;
    int32_t mDragMode = 0;
    int32_t mCurrent = -1;
    int32_t mLastX = 0, mLastY = 0;
    double mSelection[4] = {};  // x0, y0, x1, y1
};
