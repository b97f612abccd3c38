#pragma once

#include "framework/core/YString.h"

#include <cstdint>
#include <vector>

// Curve of the segment that starts at a point.
enum YEnvelopePointType : int32_t
{
    YEnvelopePointMode1 = 0,    // quadratic, curvature c
    YEnvelopePointMode2 = 1,    // fourth order, curvature c
    YEnvelopePointMode3 = 2,    // exponential, curvature c
    YEnvelopePointFree1 = 3,    // quadratic Bezier, curvatures cx and c
    YEnvelopePointSmooth1 = 4,  // cubic, slopes from the neighbouring segments' curves
    YEnvelopePointSmooth2 = 5,  // cubic, slopes from the neighbouring points
    YEnvelopePointStairs = 6,   // stairs, c sets the step count
    YEnvelopePointPulses = 7,   // pulses, c sets the pulse count
};

// How a point's corner is rounded.
enum YEnvelopeSmoothingType : int32_t
{
    YEnvelopeSmoothingBezier = 0,  // quadratic Bezier where the tangents allow it
    YEnvelopeSmoothingCubic = 1,
};

// Capability bits of a point type.
enum : uint8_t
{
    YEnvelopeUsesCx = 1,
    YEnvelopeUsesC = 2,
    YEnvelopeHasSmoothingHandles = 4,
};

struct YEnvelopePointTypeInfo
{
    uint8_t capability;
    const char* description;
};

constexpr int32_t YEnvelopePointTypeCount = 8;
// The most points a stored envelope may hold: more than any graph editor
// has columns to show them in, even at twice the size of a 4K screen.
constexpr int32_t YEnvelopeMaximumPoints = 16384;
// Indexed by YEnvelopePointType.
extern const YEnvelopePointTypeInfo YEnvelopePointTypes[YEnvelopePointTypeCount];

// Steps of a stairs or pulses segment: round(c*c*64) with halves up, at least 1.
int32_t YEnvelopeStepCount(double c);

struct YEnvelopePoint
{
    enum Flag : uint32_t
    {
        // Fixed in x (a range edge): Normalize keeps its x, removing the
        // selection keeps it, the editor moves it only in y.
        FixedInXFlag = 1,
        // Fixed in y: removing the selection keeps it, the editor moves it
        // only in x; with FixedInXFlag it sorts last at equal x.
        FixedInYFlag = 2,
        SymmetricFlag = 4,     // SmoothX2 is taken equal to SmoothX1
        SmallerSideFlag = 8,   // smoothing extent measured on the nearer neighbour
        SelectedFlag = 16,
        // Locked: Normalize keeps its x, the editor neither moves nor changes it.
        LockedPointFlag = 64,
        DefaultFlags = SymmetricFlag | SmallerSideFlag,
    };

    double x = 0;
    double y = 0;
    uint32_t flags = DefaultFlags;
    double cx = 0;        // horizontal curvature, -1 ... 1 (type 3 only)
    double c = 0;         // curvature of the segment starting here, -1 ... 1
    double SmoothX1 = 0;  // corner smoothing, fractions 0 ... 1 of the extent
    double SmoothX2 = 0;
    int32_t type = YEnvelopePointMode2;
    int32_t smoothingType = YEnvelopeSmoothingBezier;
    // Never stored: marks the points an edit finds again after Normalize.
    bool followed = false;

    YEnvelopePoint() = default;
    YEnvelopePoint(double px, double py, int32_t pointType = YEnvelopePointMode2, uint32_t pointFlags = DefaultFlags)
        : x(px), y(py), flags(pointFlags), type(pointType)
    {
    }

    bool Has(uint32_t flag) const { return (flags & flag) != 0; }
    bool operator==(const YEnvelopePoint&) const = default;
    // What the editor shows for the curvature: "25%", "26% x -50%",
    // "4 stairs", "1 pulse"; empty for the smooth types.
    YString CurvatureText() const;
};

// An editable envelope: ranges and an ordered point list. Copies are deep.
// Not locked: its owner serialises edits and reads.
class YEnvelope
{
public:
    std::vector<YEnvelopePoint> points;
    double xMin = 0;
    double xMax = 1;
    double yMin = 0;
    double yMax = 1;
    bool DrawingMode = false;
    bool SnapToGridX = false;
    bool SnapToGridY = false;

    int32_t PointCount() const { return static_cast<int32_t>(points.size()); }
    bool operator==(const YEnvelope&) const = default;

    // Appends the range-edge points (xMin, a) and (xMax, b).
    void AddPointPair(double a, double b);
    // Clamps into the ranges, separates points sharing an x by 1e-10 and
    // sorts; points that cannot be separated inside the range are removed.
    void Normalize();
    // Stable sort by x (n log n); at equal x a point with both edge and
    // locked flags goes after the others.
    void SortPoints();
    // Maps the values of all points but the first from their own span onto
    // the y range.
    void FitValues();
    // Removes points equal to their predecessor in x and y.
    void RemoveDuplicates();
    // Index of the point that starts the segment holding x: -1 before the
    // first point, the point count from the last point on.
    int32_t FindSegment(double x) const;
    // The x interval a point's corner smoothing may use.
    void GetSmoothingExtent(int32_t index, double& left, double& right) const;
    // The corner's start and end x from the smoothing fractions.
    void GetSmoothingHandles(int32_t index, double& xa, double& xb) const;

    int32_t CountSelected() const;
    void SelectAll();
    void DeselectAll();
    // Removes the selected points except edge and locked ones.
    void RemoveSelected();
    // True when every value lies within 1e-50 of v (also for no points).
    bool IsFlatAt(double v) const;
    // One evaluation through a temporary computer (slow: for the editor).
    double GetValue(double x) const;
};
