#pragma once

#include "framework/controls/YControl.h"

class YButton;
class YScrollBar;
class YXmlItem;

// Chooses which part of a real range an editor shows: a view of a size
// starting at a point of the range. A scroll bar pans the view; up to three
// icon buttons zoom in, zoom out and show the whole range. The view can be
// mirrored into two outside variables, and a linked control is repainted
// after every change.
class YZoomer : public YControl
{
public:
    static constexpr int32_t Horizontal = 1;
    static constexpr int32_t Vertical = 2;
    // Buttons to create.
    static constexpr int32_t ZoomInButton = 1;
    static constexpr int32_t ZoomOutButton = 2;
    static constexpr int32_t ZoomDefaultButton = 4;
    // The scroll bar's units over the whole range.
    static constexpr int32_t Units = 1073741823;

    // The form for XML: no children until LoadProperties.
    YZoomer(YControl* parent, const YString& identifier);
    // Shows the whole range.
    YZoomer(YControl* parent, const YString& identifier, int32_t orientation, double rangeMinimum,
            double rangeMaximum, int32_t buttons, double minimalViewSize);

    // Holds the view inside the range and at least the minimal size, then
    // shows it: bar, buttons, outside variables and, with notify, the
    // notify event and the linked control. Nothing before the scroll bar exists.
    void Update(bool notify);
    void ZoomIn(bool notify);
    void ZoomOut(bool notify);
    // Zooming that keeps the range point x at its place in the view.
    void ZoomInAt(double x, bool notify);
    void ZoomOutAt(double x, bool notify);
    void ZoomDefault(bool notify);
    // View size := fraction of the range, about the view's centre.
    void SetZoom(double fraction, bool notify);
    // Nothing when the value is unchanged.
    void SetViewStart(double x, bool notify);
    void SetViewSize(double x, bool notify);
    void SetRangeAndView(double rangeMinimum, double rangeMaximum, double viewStart, double viewSize, bool notify);

    double GetViewStart() const { return viewStart; }
    double GetViewSize() const { return viewSize; }
    double GetRangeMinimum() const { return rangeMinimum; }
    double GetRangeMaximum() const { return rangeMaximum; }
    YScrollBar* GetScrollBar() const { return scrollBar; }
    YButton* GetZoomInButton() const { return zoomInButton; }
    YButton* GetZoomOutButton() const { return zoomOutButton; }
    YButton* GetZoomDefaultButton() const { return zoomDefaultButton; }

    // "vertical" (absent: vertical), "mmin", "mmax", "minpagesize",
    // "pagesize", "position"; then the bar and all three buttons.
    void LoadProperties(YXmlItem& element) override;
    // Help: the base's, then the kind and its usage hints.
    void GetHelp(YXmlItem& document) override;
    bool HasItemHelp() const override { return true; }
    // "mmin", "mmax", "pos", "pagesize".
    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

    double minimalViewSize = 0.1;
    double zoomFactor = 0.5;
    double arrowStepFraction = 0.15;
    // Outside variables that receive the view's start and end; not owned.
    double* startVariable = nullptr;
    double* endVariable = nullptr;
    // Repainted after every notified change; not owned.
    YControl* linkedControl = nullptr;

private:
    void CreateChildren(int32_t orientation, int32_t buttons);
    void OnScrollBarChanged(const YOnNotifyParams& params);
    void OnZoomIn(const YOnClickParams& params);
    void OnZoomOut(const YOnClickParams& params);
    void OnZoomDefault(const YOnClickParams& params);

    YScrollBar* scrollBar = nullptr;
    YButton* zoomInButton = nullptr;
    YButton* zoomOutButton = nullptr;
    YButton* zoomDefaultButton = nullptr;
    double rangeMinimum = 0;
    double rangeMaximum = 1;
    double viewStart = 0;
    double viewSize = 1;
};
