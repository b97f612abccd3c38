/*
 * Builds a control tree on a style's geometry, places it once and then calls the geometry and
 * hit-testing operations for the window, the panels and the controls in turn. Results are
 * discarded and nothing is asserted, so a fault shows only if a call crashes or a checking tool in
 * the build, such as a sanitizer, stops it. The caller must pass a style whose definition is
 * already loaded if its numbers are to be exercised.
 */
#pragma once

#include "framework/controls/YControl.h"
#include "framework/controls/YControlGeometry.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/styles/YStyleTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

// Runs every geometry operation of a style over a placed tree: a window
// holding a panel of each caption type, each holding a control of every
// type, sized 0, small and large. Whatever numbers the style read, nothing
// may overflow.
inline void YExerciseStyleGeometry(YTexturedStyle& style)
{
    YControl window(nullptr);
    window.SetControlType(YControlTypeWindow);
    // Only the window is given the geometry here; the panels and controls below it get none of
    // their own.
    window.SetGeometry(&style.Geometry());
    window.SetSizeX(300);
    window.SetSizeY(200);
    // A flat list of the tree, window first and then each panel followed by its controls, so that
    // the second half needs no recursion.
    std::vector<YControl*> controls{&window};
    for (int32_t caption = 0; caption <= YCaptionLarge; ++caption)
    {
        auto* panel = new YControl(&window);
        panel->SetControlType(YControlTypePanel);
        panel->SetCaptionType(caption);
        controls.push_back(panel);
        for (int32_t type = 0; type < YControlTypeCount; ++type)
        {
            auto* control = new YControl(panel);
            control->SetControlType(type);
            control->SetCaptionType(caption);
            // Widths repeat after three types and heights after two, so six types in a row meet
            // every pairing: type 0 is 0 x 3, type 1 is 5 x 3000, type 2 is 4000 x 3, type 3 is 0
            // x 3000, type 4 is 5 x 3 and type 5 is 4000 x 3000. Frameless types are multiples of
            // 4, hence even, and so have height 3.
            control->SetSizeX(type % 3 == 0 ? 0 : type % 3 == 1 ? 5 : 4000);
            control->SetSizeY(type % 2 == 0 ? 3 : 3000);
            control->SetFlag(YControl::FlagFrameless, type % 4 == 0);
            controls.push_back(control);
        }
    }
    // Placement waits until the tree is complete and the sizes are set, since the calls below work
    // on placed controls.
    window.PlaceTree();
    const YControlGeometry& geometry = style.Geometry();
    for (YControl* control : controls)
    {
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            geometry.OuterToContent(*control, axis, 100);
            geometry.ContentToOuter(*control, axis, 100);
        }
        geometry.MinimalOuterSize(*control, geometry.MinimalContentSize(*control));
        geometry.DefaultSize(*control);
        geometry.CollapsedSize(*control);
        YRect active, client;
        geometry.ComputeClientRects(*control, active, client);
        geometry.IsInCaption(*control, 2, 2);
        // Starting inner as a copy of outer gives it defined values whatever GetContentRects
        // writes to it.
        YRect outer{0, 0, 40, 30}, inner = outer;
        style.GetContentRects(*control, outer, inner);
        style.OffsetContent(*control, inner);
        style.SetCaptionTop(*control, outer);
        int32_t x = 0, y = 0;
        style.GetRotatorCenter(*control, x, y);
        // The point lies off the centre by 3 and -4, a distance of 5, so it has a direction that
        // can be turned into a value.
        style.RotatorPositionToValue(*control, x + 3, y - 4);
        double dx = 0, dy = 0;
        style.RotatorValueToDirection(*control, 0.3, dx, dy);
        YRect selector;
        style.GetTrackerSelectorRect(selector, *control);
        style.TrackerPositionToValue(*control, 12);
        // x and y are reused as plain outputs here; the rotator centre is no longer needed.
        for (int32_t set = 0; set < 2; ++set)
            style.GetBorders(control->GetControlType(), set, x, y);
        style.GetCaptionHeight(control->GetControlType(), control->GetCaptionType(), control->IsFrameless());
    }
}
