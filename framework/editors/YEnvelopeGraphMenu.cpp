/*
 * Builds and runs the right-click pop-up of an envelope graph and applies what the user picks
 * there. The constructor copies the current envelope and target state into small flag members,
 * binds check boxes to those flags and connects each control to a handler. While the window is
 * modal, handlers write the flags or selections back to the target points, mostly through one
 * shared helper that locks, edits and then notifies. Commands that close the window instead return
 * a modal result, which is acted on once the modal loop has ended. Targets are point indices, so
 * they are checked against the current point count when used here and dropped once the points have
 * been deleted or regenerated.
 */
#include "framework/editors/YEnvelopeGraphMenu.h"

#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YTranslate.h"
#include "framework/dsp/YEnvelopeComputer.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/editors/YSharedEnvelope.h"
#include "framework/editors/YStepSequencerEditor.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YEnumNames.h"
#include "framework/plugin/YPlugin.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YButtonWithInfo.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YSelector.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace {

// A point of the unit square on the 64 x 64 icon.
YPointF IconPoint(double u, double v)
{
    return YPointF{3 + 58 * u, 61 - 58 * v};
}

// The segment from (0, 0) to (1, 1) of a type with curvatures, evaluated as
// the envelope evaluates it.
double SegmentValue(int32_t type, double c, double cx, double u)
{
    // A throwaway two-point envelope is evaluated, so the icon follows the same GetValue code as
    // the real graph instead of a copy of its formula.
    YEnvelope e;
    YEnvelopePoint a(0, 0, type);
    a.c = c;
    a.cx = cx;
    e.points = {a, YEnvelopePoint(1, 1, type)};
    return e.GetValue(u);
}

// Runs a body inside the entry guard and ends it quietly on a YException. The rest of the body is
// then skipped, but steps already done stay done; in the constructor this leaves a menu with the
// controls made so far.
void Guard(const char* context, const std::function<void()>& body)
{
    YEntryGuard(context, [&] {
        try {
            body();
        } catch (const YException&) {
        }
    });
}

} // namespace

YEnvelopeGraphMenu::YEnvelopeGraphMenu(YGraphEditor& editor, YEnvelopeGraph& graph, YPoint mouse,
                                       const std::vector<int32_t>& targets, int32_t kind)
    : YWindowMenu("EnvelopeMenu"), mEditor(editor), mGraph(graph), mTargets(targets), mMouse(mouse)
{
    Guard("YEnvelopeGraphMenu::YEnvelopeGraphMenu", [&] {
        YEnvelope& envelope = mGraph.GetEnvelope();
        const int32_t n = static_cast<int32_t>(mTargets.size());
        const YEnvelopePoint* first = nullptr;
        {
            // The point data is read under the graph's lock in one go, so the flags below describe
            // a single state of the envelope.
            YScopedLock hold = YScopedLock::YScopedLockOptional(mGraph.lock);
            // Indices outside the envelope must go before the loops below use them as subscripts.
            // With 4 points, targets {1, 7, -1} become {1}.
            mTargets.erase(std::remove_if(mTargets.begin(), mTargets.end(),
                                          [&](int32_t i) { return i < 0 || i >= envelope.PointCount(); }),
                           mTargets.end());
            for (int32_t i : mTargets)
                mLockedCount += envelope.points[i].Has(YEnvelopePoint::LockedPointFlag) ? 1 : 0;
            if (!mTargets.empty()) {
                // The first target speaks for the whole group: in a mixed selection the smoothing
                // boxes and the curvature selector start with its settings, and the other targets
                // change only when a control is used.
                first = &envelope.points[mTargets.front()];
                mLockSides = first->Has(YEnvelopePoint::SymmetricFlag);
                mProportional = first->Has(YEnvelopePoint::SmallerSideFlag);
                mFaster = first->smoothingType == YEnvelopeSmoothingCubic;
            }
            mDrawing = envelope.DrawingMode;
            mSnapX = envelope.SnapToGridX;
            mSnapY = envelope.SnapToGridY;
            // The box starts ticked only if no target is unlocked: with 3 targets of which 2 are
            // locked it starts clear, and ticking it locks all three.
            mLocked = mLockedCount == static_cast<int32_t>(mTargets.size());
        }
        // Counted after the filtering, this number decides which groups are built: 0 ends the menu
        // after the general ones, and 3 or more adds "Distribute points".
        const int32_t count = static_cast<int32_t>(mTargets.size());
        YString caption;
        if (n == envelope.PointCount())
            caption = YTranslate("Properties of all points");
        else if (n != 1)
            caption = YFormat(YTranslate("Properties of {0} points")).ArgInt64(n).GetString();
        else
            caption = YTranslate("Point properties");
        SetCaption(caption, 2);
        SetControlType(TypeWindow);
        auto* bar = new YLayoutBottom(this);
        auto* ok = new YButton(this, "okbutton", YButton::KindOk);
        ok->SetDefault();
        bar->AddControl(ok);
        // The icons must exist before the curvature selector is filled, since its items receive
        // raw pointers to bitmaps that the menu owns.
        BuildIcons();

        auto* group1 = new YLayoutTop(this);
        AddBox(*this, *group1, "DrawingMode", "Drawing mode",
               "Drawing mode hides smoothing and curvatures and lets you draw the shape.", mDrawing,
               &YEnvelopeGraphMenu::OnGlobalChange);
        AddBox(*this, *group1, "Locked", "Locked", "Locked points cannot be moved or changed.", mLocked,
               &YEnvelopeGraphMenu::OnLockChange);

        auto* group2 = new YLayoutTop(this);
        const char* snapInfo = "In snap to grid mode most operations are moved to the nearest grid.";
        // A snap box is made only if the grid has lines on that axis. Otherwise its pointer stays
        // null, which tells OnGlobalChange to leave that snap flag alone.
        if (!mEditor.Area().GridX().empty())
            mSnapXBox = AddBox(*this, *group2, "SnaptogridX", "Snap to grid X", snapInfo, mSnapX,
                               &YEnvelopeGraphMenu::OnGlobalChange);
        if (!mEditor.Area().GridY().empty())
            mSnapYBox = AddBox(*this, *group2, "SnaptogridY", "Snap to grid Y", snapInfo, mSnapY,
                               &YEnvelopeGraphMenu::OnGlobalChange);

        auto* group3 = new YLayoutTop(this);
        if (kind == Elsewhere) {
            YButtonWithInfo* insert =
                AddButton(*this, *group3, "Insert", "Insert point", "Creates a point at mouse position.", YStdIconPencil);
            // No click handler is connected here: the button only carries a modal result, and
            // Perform does the insertion when ExecuteMenu passes that result on.
            insert->modalValue = InsertResult;
            insert->SetEnabled(envelope.PointCount() < mGraph.maximumPoints);
        }
        AddButton(*this, *group3, "StepSequencer", "Step sequencer", "Generates the envelope from step sequencer.",
                  YStdIconProcess)
            ->OnButtonClick.Connect(this, &YEnvelopeGraphMenu::OnStepSequencer);

        // Without targets there is nothing to edit, so the menu ends here. This also keeps the
        // code below from using first, which is still null in that case.
        if (count == 0) {
            new YLayoutOccupyBorder(this, 0, 2, 0, 0);
            return;
        }
        auto* group4 = new YLayoutTop(this);
        if (count >= 3)
            AddButton(*this, *group4, "Distribute", "Distribute points", "Makes all points equally spaced.",
                      YStdIconProcess)
                ->OnButtonClick.Connect(this, &YEnvelopeGraphMenu::OnDistribute);
        AddButton(*this, *group4, "Randomize", "Randomize", "Modifies Y coordinates slightly.", YStdIconProcess)
            ->OnButtonClick.Connect(this, &YEnvelopeGraphMenu::OnRandomize);
        // Three buttons share the identifier "Clear": this one sits directly in the menu, the
        // other two inside the curvature and smoothing panels. Find tells them apart only by
        // depth.
        YButtonWithInfo* clear = AddButton(*this, *group4, "Clear", "Clear points", "Deletes all points.", YStdIconDelete);
        clear->modalValue = ClearResult;
        clear->SetEnabled(envelope.PointCount() > mGraph.minimumPoints);

        auto* curvature = new YPanel(this, "Curvature", true);
        curvature->SetCaption(YTranslate("Curvature"), 2);
        (new YLayoutTop(this))->AddControl(curvature);
        mCurvature = new YSelector(curvature, "Value", nullptr, false);
        for (int32_t t = 0; t < YEnvelopePointTypeCount; ++t)
            mCurvature->AddItem(YString(YEnvelopePointKindToName(t)), mIcons[t].get());
        // A stored type outside the known range is shown as the nearest valid item, for instance
        // -1 as item 0. The point itself keeps its value until the user picks an item.
        mCurvature->SetSelectedIndex(std::clamp(first->type, 0, YEnvelopePointTypeCount - 1), false);
        // Connected after the initial selection, so that setting up the selector cannot run
        // OnCurvatureChange and give every target the first one's type.
        mCurvature->OnNotify.Connect(this, &YEnvelopeGraphMenu::OnCurvatureChange);
        (new YLayoutTop(curvature))->AddControl(mCurvature);
        auto* curvatureButtons = new YLayoutTop(curvature);
        AddButton(*curvature, *curvatureButtons, "Clear", "Clear curvature",
                  "Makes the curvature default value, thus straight line.", YStdIconDelete)
            ->OnButtonClick.Connect(this, &YEnvelopeGraphMenu::OnClearCurvature);

        auto* smoothing = new YPanel(this, "Smoothing", true);
        smoothing->SetCaption(YTranslate("Smoothing"), 2);
        (new YLayoutTop(this))->AddControl(smoothing);
        auto* sides = new YLayoutTop(smoothing);
        AddBox(*smoothing, *sides, "LockSides", "Lock sides", "If enabled smoothing factor will be equal on both sides.",
               mLockSides, &YEnvelopeGraphMenu::OnLockSidesChange);
        AddBox(*smoothing, *sides, "Proportional", "Proportional",
               "If enabled the smoothing area size will be defined by the smaller side.", mProportional,
               &YEnvelopeGraphMenu::OnProportionalChange);
        auto* faster = new YLayoutTop(smoothing);
        AddBox(*smoothing, *faster, "FasterSmoothness", "Faster smoothing",
               "Enables slightly faster algorithm, which can however often cause unnecessary curving.", mFaster,
               &YEnvelopeGraphMenu::OnSmoothnessCheckChange);
        auto* smoothingButtons = new YLayoutTop(smoothing);
        AddButton(*smoothing, *smoothingButtons, "Clear", "Clear smoothing",
                  "Makes the smoothing length zero, thus disabled.", YStdIconDelete)
            ->OnButtonClick.Connect(this, &YEnvelopeGraphMenu::OnClearSmoothing);
    });
}

// Members are destroyed before the base class, so any child left to the base would outlive the
// flags and icons it was given pointers to.
YEnvelopeGraphMenu::~YEnvelopeGraphMenu()
{
    // The children go first: they are connected to the menu's handlers.
    DeleteChildren(0);
}

// The box is bound to the address of a flag member, so handlers read that member and not the
// notification. The member must live as long as the box.
YCheckBoxWithInfo* YEnvelopeGraphMenu::AddBox(YControl& parent, YLayout& group, const YString& id, const char* title,
                                              const char* info, int8_t& state,
                                              void (YEnvelopeGraphMenu::*handler)(const YOnNotifyParams&))
{
    auto* box = new YCheckBoxWithInfo(&parent, id, YTranslate(title), YTranslate(info), YValueRef<int8_t>::At(&state));
    box->OnNotify.Connect(this, handler);
    group.AddControl(box);
    return box;
}

YButtonWithInfo* YEnvelopeGraphMenu::AddButton(YControl& parent, YLayout& group, const YString& id,
                                               const char* title, const char* info, int32_t icon)
{
    auto* button = new YButtonWithInfo(&parent, id, YTranslate(title), YTranslate(info), icon);
    group.AddControl(button);
    return button;
}

// Searches breadth first, so a control nearer to the menu wins over a deeper one with the same
// identifier: "Clear" finds the menu's own button, not those in the panels. Returns null if
// nothing matches.
YControl* YEnvelopeGraphMenu::Find(const YString& identifier) const
{
    std::vector<YControl*> pending(Children().begin(), Children().end());
    // The list grows while it is walked. An index stays valid when insert reallocates the vector,
    // which an iterator would not.
    for (size_t i = 0; i < pending.size(); ++i) {
        if (YString::CompareRegionCase(pending[i]->GetID(), 0, identifier, 0) == 0)
            return pending[i];
        pending.insert(pending.end(), pending[i]->Children().begin(), pending[i]->Children().end());
    }
    return nullptr;
}

void YEnvelopeGraphMenu::BuildIcons()
{
    // White is the fallback when the editor has no style. The colour is drawn into the bitmaps, so
    // the icons keep it for the life of the menu.
    YColor colour(0xFFFFFFFFu);
    if (YStyle* style = YWidgetStyleOf(mEditor))
        style->GetColor(colour, YStdColorShape, &mEditor, static_cast<uint32_t>(mEditor.GetDrawState()));
    for (int32_t t = 0; t < YEnvelopePointTypeCount; ++t) {
        mIcons[t] = std::make_unique<YBitmap>(IconSize, IconSize);
        DrawTypeIcon(*mIcons[t], t, colour.value);
    }
}

void YEnvelopeGraphMenu::DrawTypeIcon(YBitmap& icon, int32_t type, uint32_t colour)
{
    icon.Fill(0);
    // This is IconPoint(0, 0). Each line starts where the previous one ended, so the order of the
    // points below matters.
    icon.MoveToSubpixel(3, 61);
    const auto lineTo = [&](YPointF p) { icon.LineTo<YColorOp::Overlay>(p, colour); };
    const auto through = [&](std::initializer_list<YPointF> unit) {
        for (YPointF p : unit)
            lineTo(IconPoint(p.x, p.y));
    };
    // Stairs and pulses have vertical edges, which a function of u cannot give, so they are drawn
    // as corner lists. The other types are sampled column by column further down.
    switch (type) {
    case YEnvelopePointStairs:
        through({{0.25, 0}, {0.25, 0.33}, {0.5, 0.33}, {0.5, 0.66}, {0.75, 0.66}, {0.75, 1}, {1, 1}});
        return;
    case YEnvelopePointPulses:
        through({{0, 1}, {0.25, 1}, {0.25, 0}, {0.5, 0}, {0.5, 1}, {0.75, 1}, {0.75, 0}, {1, 0}, {1, 1}});
        return;
    default:
        break;
    }
    // Gives the curve's height for u from 0 to 1. Two types use plain powers, two ask the envelope
    // itself with sample curvatures, and the remaining ones share a cubic that rises from 0 to 1
    // and flattens in the middle; at u = 0.5 it gives 0.375 - 1 + 1 = 0.375.
    const auto f = [type](double u) {
        switch (type) {
        case YEnvelopePointMode1: return u * u;
        case YEnvelopePointMode2: return u * u * u * u;
        case YEnvelopePointMode3: return SegmentValue(YEnvelopePointMode3, 0.9, 0, u);
        case YEnvelopePointFree1: return SegmentValue(YEnvelopePointFree1, 0.2, 1, u);
        default: return 3 * u * u * u - 4 * u * u + 2 * u;
        }
    };
    YPointF dot{};
    // One sample per pixel column: x = k + 3 equals 3 + 58 * u for u = k / 58, so the columns run
    // from 4 to 60. Column k = 29 is u = 0.5 and is kept for the dot; for u * u it is (32, 46.5),
    // which the integer conversion makes (32, 46).
    for (int32_t k = 1; k <= 57; ++k) {
        const YPointF p{static_cast<double>(k + 3), 61 - 58 * f(k / 58.0)};
        lineTo(p);
        if (k == 29)
            dot = p;
    }
    // The samples stop at column 60, so this type gets its last stroke to the top right corner,
    // IconPoint(1, 1), explicitly.
    if (type == YEnvelopePointMode3)
        lineTo(YPointF{61, 3});
    // The dot marks a curvature handle. Types up to Mode3 in the order of the constants have it at
    // mid-curve; Free1 has it at the right edge, at a height of (61 - 50) / 58, about 0.19, close
    // to the cx = 1 and c = 0.2 used for its curve.
    if (type <= YEnvelopePointMode3)
        icon.FillCircleAA<YColorOp::Overlay>(YPoint{static_cast<int32_t>(dot.x), static_cast<int32_t>(dot.y)}, 2,
                                                colour);
    else if (type == YEnvelopePointFree1)
        icon.FillCircleAA<YColorOp::Overlay>(YPoint{61, 50}, 2, colour);
}

// The menu lives on the stack for one right click. ExecuteMenu returns only after the modal loop
// and the chosen command are finished, so the editor and graph references must stay valid that
// long.
void YEnvelopeGraphMenu::Show(YGraphEditor& editor, YEnvelopeGraph& graph, YPoint mouse,
                              const std::vector<int32_t>& targets, int32_t kind)
{
    YEnvelopeGraphMenu menu(editor, graph, mouse, targets, kind);
    menu.ExecuteMenu();
}

void YEnvelopeGraphMenu::ExecuteMenu()
{
    // If the guarded part fails before a result arrives, this stays 0 and Perform does nothing.
    int32_t result = 0;
    Guard("YEnvelopeGraphMenu::ExecuteMenu", [&] {
        if (YStyle* style = YWidgetStyleOf(mEditor))
            YSetWidgetStyle(*this, style);
        // The size has to be known before the window is moved, because keeping it on the screen
        // depends on its extent.
        ComputeMinimalSizes();
        // The click position in window coordinates is the starting value, used as it is when there
        // is no window system to ask for the pointer.
        YPoint pointer{mEditor.GetWindowX() + mMouse.x, mEditor.GetWindowY() + mMouse.y};
        if (YWindowSystem* system = YWindows::GetWindowSystem())
            system->GetScreenMousePosition(pointer);
        YMoveWindowOnScreen(*this, pointer.x, pointer.y);
        SetOwner(&mEditor);
        result = ShowModal();
    });
    Perform(result);
}

void YEnvelopeGraphMenu::Perform(int32_t result)
{
    if (result == InsertResult) {
        Guard("YEnvelopeGraphMenu::ExecuteMenu", [&] {
            // Uses the position of the right click that opened the menu, not where the pointer was
            // when the button was pressed.
            mGraph.InsertPoint(mEditor.Area(), mMouse.x, mMouse.y, 0);
            mEditor.Invalidate();
        });
    } else if (result == ClearResult) {
        Guard("YEnvelopeGraphMenu::ExecuteMenu", [&] {
            {
                // The block limits the lock to the deletion, so it is released again before
                // PostNotify runs the change event.
                YScopedLock hold = YScopedLock::YScopedLockOptional(mGraph.lock);
                auto& points = mGraph.GetEnvelope().points;
                // Indices are checked again here, since the modal loop has run since the
                // constructor filtered them. Points fixed in x or y are left out and so survive
                // the command.
                std::vector<int32_t> doomed;
                for (int32_t i : mTargets)
                    if (i >= 0 && i < static_cast<int32_t>(points.size()) &&
                        !(points[i].flags & (YEnvelopePoint::FixedInXFlag | YEnvelopePoint::FixedInYFlag)))
                        doomed.push_back(i);
                // Targets come in the caller's order and may repeat. Without removing duplicates,
                // a second erase at the same index would delete a neighbouring point.
                std::sort(doomed.begin(), doomed.end());
                doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
                // Erasing from the highest index down keeps the lower ones valid. For {1, 4},
                // point 4 goes first and then 1; the other way round, index 4 would by then mean
                // the former point 5.
                for (auto i = doomed.rbegin(); i != doomed.rend(); ++i)
                    points.erase(points.begin() + *i);
                mTargets.clear();
            }
            PostNotify();
        });
    }
}

void YEnvelopeGraphMenu::PostNotify()
{
    mGraph.PostChange();
    mEditor.Invalidate();
}

// Indices that no longer fit the envelope are skipped. A repeated target is edited twice, which is
// harmless as long as edits assign fixed values, as those passed in here do; an edit that adds or
// toggles would not be.
template <class Edit>
void YEnvelopeGraphMenu::EditTargets(Edit edit)
{
    {
        YScopedLock hold = YScopedLock::YScopedLockOptional(mGraph.lock);
        auto& points = mGraph.GetEnvelope().points;
        for (int32_t i : mTargets)
            if (i >= 0 && i < static_cast<int32_t>(points.size()))
                edit(points[i]);
    }
    PostNotify();
}

// Serves the drawing mode box and both snap boxes, so it writes back every flag that has a box
// without asking which one changed. These belong to the envelope as a whole, and the targets play
// no part.
void YEnvelopeGraphMenu::OnGlobalChange(const YOnNotifyParams&)
{
    Guard("YEnvelopeGraphMenu::OnGlobalChange", [&] {
        YEnvelope& envelope = mGraph.GetEnvelope();
        envelope.DrawingMode = mDrawing != 0;
        if (mSnapXBox != nullptr)
            envelope.SnapToGridX = mSnapX != 0;
        if (mSnapYBox != nullptr)
            envelope.SnapToGridY = mSnapY != 0;
        mEditor.Invalidate();
    });
}

void YEnvelopeGraphMenu::OnLockChange(const YOnNotifyParams&)
{
    Guard("YEnvelopeGraphMenu::OnLockChange", [&] {
        // Only the lock bit is set or cleared; the other flags of each target are kept. The same
        // holds for the two flag handlers further down.
        EditTargets(
            [&](YEnvelopePoint& p) { p.flags = mLocked ? p.flags | YEnvelopePoint::LockedPointFlag : p.flags & ~YEnvelopePoint::LockedPointFlag; });
    });
}

void YEnvelopeGraphMenu::OnCurvatureChange(const YOnNotifyParams&)
{
    Guard("YEnvelopeGraphMenu::OnCurvatureChange", [&] {
        // The index can be used as the type because the constructor added one item per type,
        // counting up from 0. Reordering or leaving out items would need a mapping here.
        const int32_t type = mCurvature->GetSelectedIndex();
        EditTargets([&](YEnvelopePoint& p) { p.type = type; });
    });
}

void YEnvelopeGraphMenu::OnLockSidesChange(const YOnNotifyParams&)
{
    Guard("YEnvelopeGraphMenu::OnLockSidesChange", [&] {
        constexpr uint32_t bit = YEnvelopePoint::SymmetricFlag;
        EditTargets([&](YEnvelopePoint& p) { p.flags = mLockSides ? p.flags | bit : p.flags & ~bit; });
    });
}

void YEnvelopeGraphMenu::OnProportionalChange(const YOnNotifyParams&)
{
    Guard("YEnvelopeGraphMenu::OnProportionalChange", [&] {
        constexpr uint32_t bit = YEnvelopePoint::SmallerSideFlag;
        EditTargets([&](YEnvelopePoint& p) { p.flags = mProportional ? p.flags | bit : p.flags & ~bit; });
    });
}

void YEnvelopeGraphMenu::OnSmoothnessCheckChange(const YOnNotifyParams&)
{
    Guard("YEnvelopeGraphMenu::OnSmoothnessCheckChange", [&] {
        // Clearing the box selects Bezier for all targets, whatever smoothing type each had
        // before.
        const int32_t type = mFaster ? YEnvelopeSmoothingCubic : YEnvelopeSmoothingBezier;
        EditTargets([&](YEnvelopePoint& p) { p.smoothingType = type; });
    });
}

void YEnvelopeGraphMenu::OnClearCurvature(const YOnClickParams&)
{
    // Both curvature values go to zero while the segment type stays, so a target keeps its kind of
    // curve.
    Guard("YEnvelopeGraphMenu::OnClearCurvature", [&] { EditTargets([](YEnvelopePoint& p) { p.cx = p.c = 0; }); });
}

void YEnvelopeGraphMenu::OnClearSmoothing(const YOnClickParams&)
{
    Guard("YEnvelopeGraphMenu::OnClearSmoothing",
          [&] { EditTargets([](YEnvelopePoint& p) { p.SmoothX1 = p.SmoothX2 = 0; }); });
}

void YEnvelopeGraphMenu::OnDistribute(const YOnClickParams&)
{
    Guard("YEnvelopeGraphMenu::OnDistribute", [&] {
        // The wrapper is given the graph's lock, so this handler does not take it itself. The
        // change is posted afterwards, as a separate step.
        YSharedEnvelope(mGraph.GetEnvelope(), mGraph.lock).Distribute(mTargets);
        PostNotify();
    });
}

void YEnvelopeGraphMenu::OnRandomize(const YOnClickParams&)
{
    Guard("YEnvelopeGraphMenu::OnRandomize", [&] {
        // The framework's seed is taken, handed to Randomize and then stored back, so whatever
        // Randomize leaves in state is where the next user of the seed carries on.
        uint32_t state = YFrameworkRandom::GetSeed();
        YSharedEnvelope(mGraph.GetEnvelope(), mGraph.lock).Randomize(mTargets, state);
        YFrameworkRandom::SetSeed(state);
        PostNotify();
    });
}

void YEnvelopeGraphMenu::OnStepSequencer(const YOnClickParams&)
{
    Guard("YEnvelopeGraphMenu::OnStepSequencer", [&] {
        // A negative count means that no steps were set up yet: the graph then starts with 8
        // steps, and every value slot is filled with the base value. Later openings skip this and
        // show the steps kept in the graph.
        if (mGraph.stepCount < 0) {
            mGraph.stepCount = 8;
            std::fill(std::begin(mGraph.stepValues), std::end(mGraph.stepValues), static_cast<float>(mGraph.baseValue));
        }
        // The editor works with pointers to the graph's own step count and values, not with copies
        // made here.
        YStepSequencerEditor steps("EnvelopeStepSequencerEditor", YTranslate("Step sequencer"), &mGraph.stepCount,
                                   mGraph.stepValues);
        if (YStyle* style = YWidgetStyleOf(*this))
            YSetWidgetStyle(steps, style);
        steps.SetOwner(this);
        // Any answer but OK leaves the envelope and the targets as they were, and the menu stays
        // open.
        if (steps.ShowModal() != YButton::ModalOk)
            return;
        YSharedEnvelope(mGraph.GetEnvelope(), mGraph.lock).SetFromSteps(mGraph.stepCount, mGraph.stepValues);
        // The envelope has been rebuilt, so the old indices no longer name the points the user
        // selected.
        mTargets.clear();
        PostNotify();
        // Closes the menu with a result that is neither InsertResult nor ClearResult, so Perform
        // takes no further action.
        EndModal(1);
    });
}

void YAttachEnvelopeMenu(YGraphEditor& editor, YEnvelopeGraph& graph)
{
    // Both objects are captured by reference, so the editor and the graph must outlive this
    // callback. The graph supplies the targets, the kind and the click position each time it is
    // called.
    graph.onMenu = [&editor, &graph](const std::vector<int32_t>& targets, int32_t kind, int32_t x, int32_t y) {
        YEnvelopeGraphMenu::Show(editor, graph, YPoint{x, y}, targets, kind);
    };
}
