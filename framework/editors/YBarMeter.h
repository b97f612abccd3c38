#pragma once

#include "framework/controls/YControl.h"
#include "framework/core/YColor.h"
#include "framework/styles/YTexturedStyle.h"

#include <atomic>
#include <cstdint>
#include <vector>

class YButton;

// The segmented bar of one meter channel: the whole scale faintly, then
// value ranges drawn as one-pixel lines every pitch pixels (columns of a
// horizontal meter, rows of a vertical one counted from the bottom). The
// ranges' ends are copied from their sources at each paint; the audio
// thread writes the sources, so they are atomics (a stale value shows for
// one frame).
class YBarMeter : public YControl
{
public:
    class Range
    {
    public:
        virtual ~Range() = default;
        virtual void Draw(YBarMeter& meter, YDrawer& drawer) = 0;
        // Copies from and to from their sources.
        virtual void Refresh() = 0;
    };

    class RangeBase : public Range
    {
    public:
        void Refresh() override;
        // Where Refresh reads from (null: the range's own storage).
        void SetSources(const std::atomic<double>* fromSource, const std::atomic<double>* toSource);
        // The own storage of the ends (what Refresh copies when no outside
        // source is set).
        std::atomic<double> ownFrom{0};
        std::atomic<double> ownTo{0};
        double from = 0;
        double to = 0;

    private:
        const std::atomic<double>* mFromSource = &ownFrom;
        const std::atomic<double>* mToSource = &ownTo;
    };

    // The span in one colour: the fixed colour when its alpha is not 0,
    // else the style colour of the index.
    class RangeColor : public RangeBase
    {
    public:
        void Draw(YBarMeter& meter, YDrawer& drawer) override;
        int32_t colorIndex = 1;
        YColor colour{0};
    };

    // The part of the span above the split in the second colour; with a
    // middle zone, the part from its start up to the split in its colour.
    class Range2Colors : public RangeBase
    {
    public:
        // A level meter's zones, 0xAARRGGBB whatever the style.
        static constexpr uint32_t GoodColour = YTexturedStyle::GoodColour;
        static constexpr uint32_t AmberColour = YTexturedStyle::AmberColour;
        static constexpr uint32_t WarningColour = 0xFFE5484Du;

        void Draw(YBarMeter& meter, YDrawer& drawer) override;
        // Green below amberStart, amber up to warningStart, the warning red
        // above it (scale positions).
        void SetLevelZones(double amberStart, double warningStart);
        int32_t colorIndex1 = 1;
        int32_t colorIndex2 = 5;
        YColor colour1{0};
        YColor colour2{0};
        double split = 0.5;
        // The middle zone's start (none while it is not below the split).
        double middleFrom = 2;
        YColor middle{0};
    };

    // With the value button, a borderless "text" button beside (horizontal)
    // or under (vertical) the bar; its click raises the meter's notify event.
    YBarMeter(YControl* parent, const YString& identifier, bool withValueButton = false, bool horizontal = false);

    void GetContentSize(int32_t& width, int32_t& height) override;
    void PaintContent(YDrawer& drawer) override;

    // The span a ... b of the scale in a colour on the content rectangle
    // (Alphablend); nothing when the span is empty or off the scale.
    void DrawRange(YDrawer& drawer, double a, double b, uint32_t colour);
    // The ranges drawn after the scale, in order (not owned).
    void AddRange(Range* range) { mRanges.push_back(range); }
    const std::vector<Range*>& Ranges() const { return mRanges; }
    YButton* ValueButton() const { return mValueButton; }

    // The darker partner of a bright colour and the lighter one of a dark
    // colour (segments with a gradient).
    static uint32_t ShiftedColour(uint32_t colour);

    double minimum = 0;
    double maximum = 1;
    int32_t pitch = 2;

private:
    void OnValueButton(const YOnClickParams&);

    std::vector<Range*> mRanges;
    YButton* mValueButton = nullptr;
};
