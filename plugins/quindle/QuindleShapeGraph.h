// The equalizer's graphs in its graph editor: the band points with their
// width handles (QuindleBandGraph), the band-pass preview that follows a
// press on empty graph area (QuindleAutoListenGraph) and the response curve
// of the designed filters (QuindleResponseGraph), with the band colours and
// the tinted point images they are drawn with.
//
// Threads: everything runs on the user-interface thread. Band fields, the
// listening state and the designed filters are read and written under the
// model's processing lock, so the audio thread never sees a half-moved band.
#pragma once

#include "framework/core/YColor.h"
#include "framework/editors/YGraph.h"
#include "framework/editors/YGraphMapping.h"
#include "framework/graphics/YBitmap.h"
#include "plugins/quindle/QuindleBase.h"

#include <cmath>
#include <cstdint>
#include <functional>

class YGlyphSource;
class YGraphArea;
class YXmlItem;

namespace QuindleBand {
// Types whose width means something (all but the first-order pass types).
inline bool HasQ(int32_t type) { return type >= 0 && type < TypeCount && type != 5 && type != 6; }
// The colour of band 0..5: hues 0, 31, 63 ... on the 0..255 scales, every
// other band darker.
YColor BandColour(int32_t band);
// The band field read back from its stored point element and written into
// one (the host state's form).
void StorePoint(const QuindleModel::BandPoint& band, YXmlItem& point);
void LoadPoint(YXmlItem& point, QuindleModel::BandPoint& band);
}  // namespace QuindleBand

// The six point images, made once per process from the image resource
// "eqeqpoint": image n tinted with band colour n and the band number drawn
// on it. Without the resource there are none (points are drawn as circles).
class QuindlePointImages
{
public:
    static QuindlePointImages& Get();

    // Loads the resource on the first call (a missing one is reported and
    // swallowed); the images are made again for another size (percent of
    // the resource's) and once a font for the digits comes.
    void Prepare(YGlyphSource* font, int32_t percent = 100);
    bool HasImages() const { return loaded; }
    const YBitmap& Image(int32_t band) const { return images[band]; }
    // Half the image width, or the circle radius without images.
    int32_t Radius() const;
    // Builds the images from a source picture (tests, and the loader).
    void Build(const YBitmap& source, YGlyphSource* font, int32_t percent = 100);
    void Reset();

    static constexpr int32_t CircleRadius = 5;

private:
    bool attempted = false;
    bool loaded = false;
    bool digits = false;
    int32_t builtPercent = 100;
    YBitmap source;
    YBitmap images[QuindleModel::Bands];
};

// The nine band-type images from the image resources "eq" + the type's
// name ("eqpeak", "eqlowshelf" ...; the first-order pass types share the
// images of their second-order namesakes), loaded once per process; a
// missing one is reported and swallowed.
class QuindleTypeImages
{
public:
    static QuindleTypeImages& Get();
    // Loads them on the first call; sized again for another percent of the
    // resources' size.
    void Prepare(int32_t percent = 100);
    // Null when the type's image is missing.
    const YBitmap* Image(int32_t type) const;
    // The resource name of a type's image; empty outside 0..8.
    static YString ResourceName(int32_t type);
    void Reset();

private:
    bool attempted = false;
    int32_t builtPercent = 100;
    YBitmap sources[QuindleBand::TypeCount];
    YBitmap images[QuindleBand::TypeCount];
};

// Pixel mapping of the band and curve graphs: the area's visible range onto
// its graph rectangle, in value units (log10 Hz and dB).
struct QuindleGraphMapping
{
    void Set(const YGraphArea& area);
    double Column(double frequency) const { return mapping.ToPixelX((frequency - xMinimum) / (xMaximum - xMinimum)); }
    double Row(double gain) const { return mapping.ToPixelY((gain - yMinimum) / (yMaximum - yMinimum)); }
    double FrequencyAt(double column) const { return xMinimum + mapping.FromPixelX(column) * (xMaximum - xMinimum); }
    double GainAt(double row) const { return yMinimum + mapping.FromPixelY(row) * (yMaximum - yMinimum); }
    // Style units to whole pixels at the area's size factor.
    int32_t Units(double length) const { return static_cast<int32_t>(std::floor(length * scale + 0.5)); }

    YGraphMapping mapping;
    double scale = 1;
    double xMinimum = QuindleBand::MinimumFrequencyLog, xMaximum = QuindleBand::MaximumFrequencyLog;
    double yMinimum = -QuindleBand::MaximumGain, yMaximum = QuindleBand::MaximumGain;
};

class QuindleBandGraph : public YGraph
{
public:
    enum class Drag
    {
        None,
        Point,
        Width,
    };
    // Pointer shapes of the graph editor.
    static constexpr int32_t CursorPoint = 9;
    static constexpr int32_t CursorWidth = 12;
    static constexpr int32_t CursorWidthDrag = 13;
    // How far beside a point its width handle can be caught (pixels).
    static constexpr int32_t WidthReach = 50;
    static constexpr double FineStep = 0.0005;
    static constexpr double WidthStep = 0.005;
    static constexpr double WheelWidthStep = 0.025;

    explicit QuindleBandGraph(QuindleModel& model);

    void GetRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum) override;
    void OnViewChanged(const YGraphArea& area) override;
    void Paint(YBitmap& bitmap, YGraphArea& area, YColor colour) override;
    bool OnMouse(YGraphArea& area, const YGraphMouse& event) override;
    int32_t GetCursor(int32_t x, int32_t y, uint32_t modifiers) override;
    // One "point" per band. Loading always leaves six bands: points beyond
    // the sixth are ignored, bands without a point are reset and off.
    bool Store(YXmlItem& item) override;
    void Load(YXmlItem& item) override;

    // Hit tests in editor pixels: the first enabled point within the radius
    // (else the last disabled one), and an enabled point's width handle
    // (right tells the side); -1 for none.
    int32_t PointAt(int32_t x, int32_t y) const;
    int32_t WidthAt(int32_t x, int32_t y, bool& right) const;
    const QuindleGraphMapping& Mapping() const { return map; }
    // The enabled bands' width bars and end ticks, which lie under the
    // response curve; Paint draws the points over it.
    void PaintWidthBars(YBitmap& bitmap, const YGraphArea& area, YColor colour);
    Drag Dragging() const { return drag; }

    // The band moved (its parameters go to the host, the filters follow).
    std::function<void(int32_t band)> onPointChanged;
    // A right click on a point: its band window.
    std::function<void(int32_t band)> onPointRightClick;
    // Puts the pointer back to an editor position; false when it cannot.
    std::function<bool(int32_t x, int32_t y)> movePointer;
    // After a load as a graph: every band changed.
    std::function<void()> onLoaded;

private:
    void Changed(int32_t band);
    // The band's width bars (bars) or its point.
    void PaintBand(YBitmap& bitmap, int32_t band, uint32_t alpha, YColor fallback, bool bars);
    bool Wheel(const YGraphMouse& event);
    void EndDrag();

    QuindleModel& model;
    QuindleGraphMapping map;
    Drag drag = Drag::None;
    int32_t dragBand = -1;
    bool dragRight = false;
    int32_t anchorX = 0, anchorY = 0;  // where the width drag began
    int32_t lastX = 0, lastY = 0;
    // The right press: its band and whether it was on the width handle.
    int32_t rightBand = -1;
    bool rightWidth = false;
};

// The band-pass preview: a left press that no band point took turns it on
// at the pointer (x the frequency, y the width); it follows the pointer
// until the release.
class QuindleAutoListenGraph : public YGraph
{
public:
    static constexpr double PreviewDecades = 3.0;

    explicit QuindleAutoListenGraph(QuindleModel& model) : model(model) {}

    void Paint(YBitmap& bitmap, YGraphArea& area, YColor colour) override;
    bool OnMouse(YGraphArea& area, const YGraphMouse& event) override;

    // Runs the redesign after each change of the preview.
    std::function<void()> update;

private:
    void Follow(const YGraphArea& area, const YGraphMouse& event);

    QuindleModel& model;
};

// |H| of the designed filters, multiplied, as a filled curve around 0 dB.
class QuindleResponseGraph : public YGraph
{
public:
    explicit QuindleResponseGraph(QuindleModel& model) : model(model) {}

    void GetRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum) override;
    void OnViewChanged(const YGraphArea& area) override { map.Set(area); }
    void Paint(YBitmap& bitmap, YGraphArea& area, YColor colour) override;

    // The response in dB at a log10 frequency of the filters copied by the
    // last Snapshot (0 dB without filters); false on a division by zero.
    bool Response(double frequency, double& decibels) const;
    // Copies the designed filters and the rate under the lock.
    void Snapshot();

    // Painted first, under the curve (the bands' width bars).
    std::function<void(YBitmap& bitmap, const YGraphArea& area, YColor colour)> underlay;

private:
    QuindleModel& model;
    QuindleGraphMapping map;
    int32_t count = 0;
    double rate = 44100.0;
    YAudioFilters::Filter<double> filters[QuindleModel::MaximumFilters];
};
