/*
 * Keeps a view, given by start and size, inside a range and lets the user move it with a scroll
 * bar and resize it with zoom buttons. The zoom methods, the setters and the bar's handler change
 * the raw values under the tree's write lock and then call Update. Update is the one place that
 * limits the values, and it passes them on to the bar, the buttons and the bound variables before
 * it notifies. Children are made either by the full constructor or by LoadProperties, and until
 * then Update does nothing.
 */
#include "framework/widgets/YZoomer.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YScrollBar.h"

#include <algorithm>
#include <cmath>

namespace
{
// Ranges smaller than this are not divided by; Update uses a scale of 1 for them.
constexpr double EmptyRange = 1e-50;
// Far below the rounding step of ordinary doubles: added to a view size of 1 it changes nothing,
// so the button tests then act as strict comparisons.
constexpr double Margin = 2.3e-308;

// A missing attribute keeps the current value, and so does one that parses to infinity or NaN,
// which would otherwise spread through the arithmetic in Update. The cached attribute is the one
// just looked up, so no other lookup may come between.
double Real(YXmlItem& element, const char* name, double current)
{
    if (!element.HasAttribute(YString(name)))
        return current;
    const double value = YString::ToDouble(element.GetCachedAttribute());
    return std::isfinite(value) ? value : current;
}
} // namespace

YZoomer::YZoomer(YControl* parent, const YString& identifier) : YControl(parent, identifier)
{
    SetFlag(FlagTabStop, false);
    SetControlType(TypeEmpty);
    MakePassiveBlock();
}

YZoomer::YZoomer(YControl* parent, const YString& identifier, int32_t orientation, double rangeMinimum,
                 double rangeMaximum, int32_t buttons, double minimalViewSize)
    : YZoomer(parent, identifier)
{
    this->rangeMinimum = rangeMinimum;
    this->rangeMaximum = rangeMaximum;
    this->minimalViewSize = minimalViewSize;
    viewStart = rangeMinimum;
    viewSize = rangeMaximum - rangeMinimum;
    // The children must exist before Update, which returns at once without a bar. The view starts
    // as the whole range.
    CreateChildren(orientation, buttons);
    Update(false);
}

void YZoomer::CreateChildren(int32_t orientation, int32_t buttons)
{
    scrollBar = new YScrollBar(this, "ScrollBar", orientation, 0, 100, 0, 10, 1);
    SetClientControl(scrollBar);
    scrollBar->SetFlag(FlagUseParentHelp, true);
    scrollBar->OnNotify.Connect(this, &YZoomer::OnScrollBarChanged);
    struct Kind
    {
        int32_t bit;
        const char* identifier;
        int32_t icon;
        void (YZoomer::*handler)(const YOnClickParams&);
        YButton* YZoomer::*field;
    };
    static constexpr Kind kinds[] = {
        {ZoomDefaultButton, "ZoomDefault", YStdIconZoomDefault, &YZoomer::OnZoomDefault, &YZoomer::zoomDefaultButton},
        {ZoomOutButton, "ZoomOut", YStdIconZoomOut, &YZoomer::OnZoomOut, &YZoomer::zoomOutButton},
        {ZoomInButton, "ZoomIn", YStdIconZoomIn, &YZoomer::OnZoomIn, &YZoomer::zoomInButton},
    };
    const uint32_t side = orientation == Horizontal ? YLayoutSide::Right : YLayoutSide::Bottom;
    for (const Kind& kind : kinds)
    {
        if ((buttons & kind.bit) == 0)
            continue;
        auto* button = new YButton(this, YString(kind.identifier), YString());
        button->SetIcon(kind.icon);
        button->OnButtonClick.Connect(this, kind.handler);
        button->SetControlType(YControlTypeNoBackground);
        button->SetFlag(FlagTabStop, false);
        button->SetLayoutPlacement(0);
        button->SetFlag(FlagUseParentHelp, true);
        (new YLayoutSide(this, side))->AddControl(button);
        // Buttons not asked for in the bit mask leave their field unset, so Update tests the
        // pointers before using them.
        this->*kind.field = button;
    }
}

void YZoomer::Update(bool notify)
{
    // Callers already hold this lock, so the code relies on one thread being able to take it
    // again.
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // A zoomer from XML has no bar before LoadProperties.
    if (scrollBar == nullptr)
        return;
    const double range = rangeMaximum - rangeMinimum;
    // The size is limited before the start, whose upper limit depends on it. In a range of 0 to
    // 10, start 8 with size 4 becomes start 6. If the minimal size exceeds the range, the minimal
    // size wins and the view starts at the range's minimum.
    viewSize = std::max(minimalViewSize, std::min(range, viewSize));
    viewStart = std::max(rangeMinimum, std::min(rangeMaximum - viewSize, viewStart));
    const double g = std::abs(range) < EmptyRange ? 1.0 : 1.0 / range;
    const auto units = [](double v) {
        // Limited while still a double, because converting a double outside the range of int32_t
        // is undefined.
        return static_cast<int32_t>(std::clamp(v, -static_cast<double>(Units), static_cast<double>(Units)));
    };
    const int32_t page = std::max(1, units(std::floor(viewSize * g * Units + 0.5)));
    scrollBar->SetRange(0, Units, units(std::trunc((viewStart - rangeMinimum) * g * Units)), page, false);
    scrollBar->SetStep(units(std::trunc(arrowStepFraction * viewSize * g * Units)));
    if (zoomInButton != nullptr)
        zoomInButton->SetEnabled(viewSize > minimalViewSize + Margin);
    for (YButton* button : {zoomOutButton, zoomDefaultButton})
        if (button != nullptr)
            button->SetEnabled(viewSize < range - Margin);
    // The bound variables are written even without notification, so their owner sees the limited
    // values after a silent change too.
    if (startVariable != nullptr)
        *startVariable = viewStart;
    if (endVariable != nullptr)
        *endVariable = viewStart + viewSize;
    if (!notify)
        return;
    PostNotify();
    if (linkedControl != nullptr)
        linkedControl->Invalidate();
}

void YZoomer::ZoomIn(bool notify)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Uses the old size, so it must come before the size changes. With a factor of 0.5, a view
    // from 0 to 10 becomes 2.5 to 7.5 and keeps its centre at 5.
    viewStart += (1 - zoomFactor) * viewSize / 2;
    viewSize *= zoomFactor;
    Update(notify);
}

void YZoomer::ZoomOut(bool notify)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Here the size changes first, since the shift is computed from the new size. This undoes
    // ZoomIn exactly: start 2.5 and size 5 go back to 0 and 10, unless Update has to limit them.
    viewSize /= zoomFactor;
    viewStart -= (1 - zoomFactor) * viewSize / 2;
    Update(notify);
}

void YZoomer::ZoomInAt(double x, bool notify)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Keeps x at the same relative place in the view. With x 8, a view from 0 to 10 and a factor
    // of 0.5, the start becomes 4 and the size 5, so x is still at four fifths.
    viewStart = x - (x - viewStart) * zoomFactor;
    viewSize *= zoomFactor;
    Update(notify);
}

void YZoomer::ZoomOutAt(double x, bool notify)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    viewSize /= zoomFactor;
    viewStart = x - (x - viewStart) / zoomFactor;
    Update(notify);
}

void YZoomer::ZoomDefault(bool notify)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    viewSize = rangeMaximum - rangeMinimum;
    viewStart = rangeMinimum;
    Update(notify);
}

void YZoomer::SetZoom(double fraction, bool notify)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const double size = (rangeMaximum - rangeMinimum) * fraction;
    // The fraction is of the whole range, not of the current view, and the centre is kept. In a
    // range of 0 to 10, a fraction of 0.2 turns a view from 4 to 8 into 5 to 7.
    viewStart += viewSize / 2 - size / 2;
    viewSize = size;
    Update(notify);
}

void YZoomer::SetViewStart(double x, bool notify)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Compares with the limited value, so repeating a request outside the range runs Update and
    // notifies again, while repeating the value in force does nothing.
    if (x == viewStart)
        return;
    viewStart = x;
    Update(notify);
}

void YZoomer::SetViewSize(double x, bool notify)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (x == viewSize)
        return;
    viewSize = x;
    Update(notify);
}

void YZoomer::SetRangeAndView(double minimum, double maximum, double start, double size, bool notify)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // The four values are stored together before Update limits them. Set one by one, a new view
    // could be cut to the old range.
    rangeMinimum = minimum;
    rangeMaximum = maximum;
    viewStart = start;
    viewSize = size;
    Update(notify);
}

void YZoomer::OnScrollBarChanged(const YOnNotifyParams&)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Turns the bar's position, a share of Units, back into range coordinates. The view size is
    // untouched, and the start moves in steps of the range divided by Units.
    viewStart = rangeMinimum + scrollBar->GetPosition() * (rangeMaximum - rangeMinimum) * (1.0 / Units);
    Update(true);
}

void YZoomer::OnZoomIn(const YOnClickParams&)
{
    ZoomIn(true);
}

void YZoomer::OnZoomOut(const YOnClickParams&)
{
    ZoomOut(true);
}

void YZoomer::OnZoomDefault(const YOnClickParams&)
{
    ZoomDefault(true);
}

void YZoomer::LoadProperties(YXmlItem& element)
{
    YControl::LoadProperties(element);
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    int32_t orientation = Vertical;
    if (element.HasAttribute(YString("vertical")))
        orientation = YString::ToInt64(element.GetCachedAttribute()) != 0 ? Vertical : Horizontal;
    rangeMinimum = Real(element, "mmin", rangeMinimum);
    rangeMaximum = Real(element, "mmax", rangeMaximum);
    minimalViewSize = Real(element, "minpagesize", minimalViewSize);
    viewSize = Real(element, "pagesize", viewSize);
    viewStart = Real(element, "position", viewStart);
    // The orientation counts only when the children are made here; an existing bar keeps its own.
    // The children come after the values are read and before Update, which needs the bar to show
    // them.
    if (scrollBar == nullptr)
        CreateChildren(orientation, ZoomInButton | ZoomOutButton | ZoomDefaultButton);
    Update(false);
}

bool YZoomer::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControl::SaveState(element);
    element.SetAttributeDouble(YString("mmin"), rangeMinimum);
    element.SetAttributeDouble(YString("mmax"), rangeMaximum);
    // The saved start is named "pos", while LoadProperties reads "position", so the two kinds of
    // element are not interchangeable. The minimal view size is not saved.
    element.SetAttributeDouble(YString("pos"), viewStart);
    element.SetAttributeDouble(YString("pagesize"), viewSize);
    return true;
}

void YZoomer::LoadState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YControl::LoadState(element);
    // The current values serve as defaults, so a partial state changes just what it holds. The
    // result is limited in Update and raises no notification, but the bound variables are written.
    const double size = Real(element, "pagesize", viewSize);
    const double start = Real(element, "pos", viewStart);
    const double maximum = Real(element, "mmax", rangeMaximum);
    const double minimum = Real(element, "mmin", rangeMinimum);
    SetRangeAndView(minimum, maximum, start, size, false);
}

// The bar and the buttons are flagged to use their parent's help, so this text has to explain the
// buttons as well.
void YZoomer::GetHelp(YXmlItem& document)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControl::GetHelp(document);
    YSetControlKind(document, "Zoomer",
                    "Zoomer provides a simple way to zoom and move in an enlargeable view. ",
                    {
                        "<control>Plus (+) button</control> zooms-in.",
                        "<control>Minus (-) button</control> zooms-out.",
                        "<control>Slash (/) button</control> zooms to default ratio, which typically means full "
                        "zoom-out.",
                    });
}
