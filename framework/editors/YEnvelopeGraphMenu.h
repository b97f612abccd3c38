#pragma once

#include "framework/editors/YEnvelopeGraph.h"
#include "framework/graphics/YBitmap.h"
#include "framework/widgets/YWindowMenu.h"

#include <memory>
#include <vector>

class YButton;
class YButtonWithInfo;
class YCheckBoxWithInfo;
class YGraphEditor;
class YPanel;
class YSelector;

// The context menu of an envelope graph: a modal pop-up window over the
// graph editor for a list of target points. It switches the envelope's
// drawing mode and grid snapping, edits the targets' lock, segment type and
// smoothing, and offers commands (insert, step sequencer, distribute,
// randomize, clear points, clear curvature, clear smoothing). Property
// changes and most commands act at once under the graph's lock and post
// the graph's change event; "Insert point" and "Clear points" close the
// menu and act after it.
class YEnvelopeGraphMenu : public YWindowMenu
{
public:
    // Modal results of the two commands that act after the menu closed.
    static constexpr int32_t InsertResult = 10;
    static constexpr int32_t ClearResult = 12;
    // Menu kinds: the right click hit a point, or not.
    static constexpr int32_t OnPoint = 0;
    static constexpr int32_t Elsewhere = 1;
    static constexpr int32_t IconSize = 64;

    // targets: point indices of the graph's envelope, in the caller's order;
    // mouse: the editor-relative position of the right click.
    YEnvelopeGraphMenu(YGraphEditor& editor, YEnvelopeGraph& graph, YPoint mouse, const std::vector<int32_t>& targets,
                       int32_t kind);
    ~YEnvelopeGraphMenu() override;

    // Builds, runs and performs the menu for one right click.
    static void Show(YGraphEditor& editor, YEnvelopeGraph& graph, YPoint mouse, const std::vector<int32_t>& targets,
                     int32_t kind);
    // Places the menu at the pointer (kept on the screen area), runs it over
    // the editor and performs the command that closed it.
    void ExecuteMenu();
    // What a modal result asks for: "Insert point" at the right click or
    // "Clear points" (the targets fixed neither in x nor in y).
    void Perform(int32_t result);
    // The graph's change event, then the editor repaints.
    void PostNotify() override;

    // The segment type's picture: its curve from (0, 0) to (1, 1) in the
    // unit square mapped onto 64 x 64 pixels, in a colour.
    static void DrawTypeIcon(YBitmap& icon, int32_t type, uint32_t colour);
    const YBitmap& TypeIcon(int32_t type) const { return *mIcons[type]; }

    const std::vector<int32_t>& Targets() const { return mTargets; }
    YControl* Find(const YString& identifier) const;

    void OnGlobalChange(const YOnNotifyParams&);
    void OnLockChange(const YOnNotifyParams&);
    void OnCurvatureChange(const YOnNotifyParams&);
    void OnLockSidesChange(const YOnNotifyParams&);
    void OnProportionalChange(const YOnNotifyParams&);
    void OnSmoothnessCheckChange(const YOnNotifyParams&);
    void OnDistribute(const YOnClickParams&);
    void OnRandomize(const YOnClickParams&);
    void OnClearCurvature(const YOnClickParams&);
    void OnClearSmoothing(const YOnClickParams&);
    void OnStepSequencer(const YOnClickParams&);

private:
    // Applies an edit to every target under the graph's lock, then posts.
    template <class Edit>
    void EditTargets(Edit edit);
    void BuildIcons();
    YCheckBoxWithInfo* AddBox(YControl& parent, YLayout& group, const YString& id, const char* title,
                              const char* info, int8_t& state,
                              void (YEnvelopeGraphMenu::*handler)(const YOnNotifyParams&));
    YButtonWithInfo* AddButton(YControl& parent, YLayout& group, const YString& id, const char* title,
                               const char* info, int32_t icon);

    YGraphEditor& mEditor;
    YEnvelopeGraph& mGraph;
    std::vector<int32_t> mTargets;
    YPoint mMouse;
    int32_t mLockedCount = 0;
    int8_t mDrawing = 0, mSnapX = 0, mSnapY = 0, mLocked = 0;
    int8_t mLockSides = 0, mProportional = 0, mFaster = 0;
    YCheckBoxWithInfo* mSnapXBox = nullptr;
    YCheckBoxWithInfo* mSnapYBox = nullptr;
    YSelector* mCurvature = nullptr;
    std::unique_ptr<YBitmap> mIcons[YEnvelopePointTypeCount];
    uint32_t mRandomState = 0;
};

// Makes the right button of the graph in the editor open its menu.
void YAttachEnvelopeMenu(YGraphEditor& editor, YEnvelopeGraph& graph);
