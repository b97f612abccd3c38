#pragma once

#include "framework/core/YObject.h"
#include "framework/graphics/YBaseBitmap.h"

#include <cstdint>
#include <vector>

class YControl;
class YXmlItem;

// A layout takes its share of its owner control's client rectangle for the
// child controls it holds (a strip, a grid, a margin ...) and returns what
// is left to the next layout of the owner; visited in the same order it adds
// its needs to the owner's size accumulator. The owner owns its layouts; a
// layout does not own its controls. Placement and sizing run on the
// user-interface thread under the owner tree's exclusive lock; layouts take
// no lock.
class YLayout : public YObject
{
public:
    // Eight values handed through all layouts of one control: what the
    // strips have taken so far, what the remaining inner area needs, and
    // the spacing next to the inner area that is not needed when the inner
    // area stays empty.
    struct SizeAccumulator
    {
        int32_t sideWidth = 0;
        int32_t sideHeight = 0;
        int32_t innerWidth = 0;
        int32_t innerHeight = 0;
        int32_t pendingLeft = 0;
        int32_t pendingTop = 0;
        int32_t pendingRight = 0;
        int32_t pendingBottom = 0;

        bool operator==(const SizeAccumulator&) const = default;
        void ClearPending() { pendingLeft = pendingTop = pendingRight = pendingBottom = 0; }
    };

    // How large a control counts while a size is measured.
    class SizeComputer
    {
    public:
        virtual ~SizeComputer() = default;
        virtual int32_t ControlWidth(const YControl& control) const = 0;
        virtual int32_t ControlHeight(const YControl& control) const = 0;
    };
    // The size the control has now (plastic: its minimal size), bordered.
    class CurrentSizeComputer : public SizeComputer
    {
    public:
        int32_t ControlWidth(const YControl& control) const override;
        int32_t ControlHeight(const YControl& control) const override;
    };
    // The size the control cannot go below, bordered; a collapsed control
    // has no height.
    class MinimalSizeComputer : public SizeComputer
    {
    public:
        int32_t ControlWidth(const YControl& control) const override;
        int32_t ControlHeight(const YControl& control) const override;
    };

    // Leave the child's own layout border.
    static constexpr int32_t KeepBorder = -1;

    // Registers the layout in the owner's layout list (when not null).
    explicit YLayout(YControl* owner);
    YLayout(const YLayout&) = delete;
    YLayout& operator=(const YLayout&) = delete;
    // Removes every control (first control first) and leaves the owner's list.
    ~YLayout() override;

    // Reads "layoutspace", "deflayoutborderx" and "deflayoutbordery".
    virtual void LoadFromXML(YXmlItem& item);
    // Reads what the layout keeps of a child from the child's element.
    // Base: nothing.
    virtual void LoadControlPlacement(YControl* control, YXmlItem& item);
    // Sets the control's in-layout flag and owner layout, applies the child
    // borders that are not KeepBorder, appends it to the list.
    virtual void AddControl(YControl* control);
    // "Index out of range." when the control is not in this layout (the
    // control is then unchanged); else removes it and clears its flag.
    virtual void RemoveControl(YControl* control);
    // AddControl, then the control's placement value becomes 0.
    virtual void AppendControl(YControl* control);
    virtual void DetachControl(YControl* control);
    // Places the controls into the owner's rectangle; the rest is returned.
    virtual YRect Place(YControl* owner, const YRect& rect);
    virtual void AccumulateSize(YControl* owner, SizeAccumulator& sizes, const SizeComputer& computer);
    virtual void AccumulateMinimalSize(YControl* owner, SizeAccumulator& sizes);
    virtual void AccumulateCurrentSize(YControl* owner, SizeAccumulator& sizes);
    // Bit 0 stretches horizontally, bit 1 vertically.
    virtual int32_t GetResizeFlags();

    YControl* GetOwner() const { return mOwner; }
    const std::vector<YControl*>& GetControls() const { return mControls; }
    int32_t GetControlCount() const { return static_cast<int32_t>(mControls.size()); }
    bool Contains(const YControl* control) const;
    int32_t GetExtraSpacing() const { return mExtraSpacing; }
    void SetExtraSpacing(int32_t spacing) { mExtraSpacing = spacing; }
    int32_t GetChildBorderX() const { return mChildBorderX; }
    int32_t GetChildBorderY() const { return mChildBorderY; }
    void SetChildBorder(int32_t x, int32_t y) { mChildBorderX = x; mChildBorderY = y; }
    // The style's layout space of the first control's tree plus the extra
    // spacing; 0 for an empty layout.
    int32_t GetSpacing() const;

protected:
    std::vector<YControl*> mControls;
    int32_t mExtraSpacing = 0;
    int32_t mChildBorderX = KeepBorder;
    int32_t mChildBorderY = KeepBorder;

private:
    YControl* mOwner;
};
