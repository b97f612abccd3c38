#pragma once

#include "framework/controls/YControl.h"
#include "framework/core/YSynchronizer.h"
#include "framework/widgets/YContent.h"

#include <memory>

class YXmlItem;

// The base of controls whose face is one content (statics, buttons, check
// boxes, value controls): holds one handle under a lock of its own, loads
// the content keys, measures the content for sizing and draws it. The lock
// order is the tree lock, then the content lock; both are recursive.
class YControlContent : public YControl
{
public:
    YControlContent(YControl* parent, const YString& identifier, const YContent& content);

    // Replaces the shown content and repaints; the size is not recomputed
    // (callers whose new content needs another size call UpdateLayout).
    void SetContent(const YContent& content);

    // Slot 38: adjusts a content before it is shown (base: nothing).
    virtual void PrepareContent(YContent& content) {}
    // Slot 39: a new handle to the shown content.
    virtual YContent GetContent();
    // Slot 40: the handle field itself, unlocked; who replaces the handle
    // through it holds ContentLock.
    YContent& GetContentRef() { return mContent; }
    YLock& ContentLock() { return mContentLock; }

    void LoadProperties(YXmlItem& element) override;
    // Natural sizes when plastic, else the measured size.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // Axis 1: width for the height; axis 0: height for the width.
    int32_t ComputePlasticSize(int32_t axis, int32_t size) override;
    // With the colour-inversion flag: one fill in the inverted shape colour.
    void Paint(YDrawer& drawer) override;
    // The content in the active rectangle (moved by the style's offset).
    void PaintContent(YDrawer& drawer) override;

protected:
    // A measuring drawer for this control: the style of its window or the
    // manager's; a plain drawer (no fonts, metrics 0) without either.
    std::unique_ptr<YDrawer> MeasuringDrawer();

private:
    YContent mContent;
    YLock mContentLock;
};
