/*
 * Keeps a tree of controls consistent while it is built, changed and torn down. The constructor
 * hooks a control into its parent, the shared root and the tab ring; the destructor takes out
 * every link to it before its memory goes. State for the whole tree, such as the lock, focus,
 * geometry and frame event receivers, sits in the root. Most setters take the root's lock
 * exclusively, store the value, then either mark an area dirty or have the tree placed again. Many
 * of them call methods that take the same lock, so its holder must be able to enter it again.
 */
#include "framework/controls/YControl.h"
#include "framework/controls/YCaptionButton.h"

#include "framework/controls/YControlGeometry.h"
#include "framework/core/YContainerSupport.h"
#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/controls/YLayout.h"
#include "framework/io/YIOSupport.h"
#include "framework/io/YXmlItem.h"
#include "framework/controls/YRenderer_YBitmap.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"

#include <algorithm>
#include <atomic>

namespace
{
// Identifiers of controls created without one: 0, 1, 2 ... per process.
std::atomic<int64_t> anonymousControls{0};

// Flags set by default (byte × 8 + bit). Byte 8 bit 2 and byte 10 bit 0
// carry no meaning of the base but start set.
constexpr uint8_t DefaultFlagBits[] = {
    1 * 8 + 1, 1 * 8 + 2, 1 * 8 + 7, 2 * 8 + 0, 2 * 8 + 5, 2 * 8 + 6, 2 * 8 + 7, 3 * 8 + 0, 3 * 8 + 2,
    3 * 8 + 4, 3 * 8 + 7, 4 * 8 + 0, 4 * 8 + 6, 4 * 8 + 7, 5 * 8 + 1, 5 * 8 + 2, 5 * 8 + 4, 5 * 8 + 5, 6 * 8 + 4,
    6 * 8 + 6, 6 * 8 + 7, 7 * 8 + 2, 7 * 8 + 4, 8 * 8 + 2, 8 * 8 + 6, 9 * 8 + 0, 9 * 8 + 2,
};

// Placement 6 (binary 0110) reads as horizontal 2, the end, and after the shift by two as vertical
// 1, the start.
constexpr int32_t AlignStartBit = 1;
constexpr int32_t AlignEndBit = 2;
constexpr int32_t VerticalAlignShift = 2;

YRect Offset(const YRect& r, int32_t dx, int32_t dy)
{
    return YRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// One axis of PlaceInRect: the new position, and the size when it changes.
void PlaceAxis(int32_t lo, int32_t hi, int32_t border, bool fill, int32_t alignment, int32_t& position,
               int32_t& size)
{
    if (fill) {
        // For the range 10 to 109 with border 5 the size becomes 90 and the position 15.
        size = hi - lo + 1 - 2 * border;
        position = lo + border;
    } else if ((alignment & AlignStartBit) != 0) {
        position = lo + border;
    } else if ((alignment & AlignEndBit) != 0) {
        // One column short of the range's end, as stored layouts were drawn against.
        position = hi - size - border;
    } else {
        // The border plays no part when centring. Size 20 in 0 to 99 lands at 40; size 21 lands at
        // 39, so an odd spare pixel falls after the control.
        position = lo + (hi - size - lo + 1) / 2;
    }
}
} // namespace

YRect YIntersectRect(const YRect& a, const YRect& b)
{
    // Since edges are inclusive, 0 to 9 and 9 to 20 still share column 9. Disjoint inputs give a
    // right edge left of the left one, which is turned into the standard empty rectangle.
    YRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
    return r.IsEmpty() ? YRect{} : r;
}

YControl::YControl(YControl* parent, const YString& identifier)
    : mIdentifier(identifier), mRoot(parent != nullptr ? parent->mRoot : this), mParent(parent)
{
    // The array has no initialiser of its own, so it has to be cleared before the default bits are
    // ORed in. Entry 15, for example, sets bit 7 of byte 1.
    std::fill(std::begin(mFlags), std::end(mFlags), uint8_t{0});
    for (uint8_t bit : DefaultFlagBits)
        mFlags[bit >> 3] |= static_cast<uint8_t>(1u << (bit & 7));
    if (mIdentifier.IsEmpty()) {
        // The atomic increment gives distinct numbers to trees built on different threads at the
        // same time.
        mIdentifier = YString::FromInt64(anonymousControls.fetch_add(1));
        mNumberedIdentifier = true;
    }
    // A control without parent is a tab ring of one, so the ring pointers are not null even for a
    // lone root.
    mNextTab = mPreviousTab = this;
    if (parent != nullptr) {
        // The tab ring runs in tree order: a new last child follows the last
        // control of its parent's subtree.
        YControl* before = parent;
        // This runs before the control joins the parent's child list; otherwise the walk would end
        // at the new control itself. With root R, child A and grandchild A1, a new child B of R
        // goes in after A1.
        while (!before->mChildren.empty())
            before = before->mChildren.back();
        mPreviousTab = before;
        // The successor must be read before the next line overwrites it; the line after that
        // reaches it through this copy.
        mNextTab = before->mNextTab;
        before->mNextTab = this;
        mNextTab->mPreviousTab = this;
        parent->mChildren.push_back(this);
    }
}

YControl::~YControl()
{
    // The timer is identified by the control itself, so it has to stop before the object is taken
    // apart.
    KillTimer();
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (mOwnerLayout != nullptr && mOwnerLayout->Contains(this)) {
            // A destructor is implicitly noexcept, so an exception leaving it would end the
            // process.
            try {
                mOwnerLayout->RemoveControl(this);
            } catch (const YException&) {
                // Not in the list after all: nothing to undo.
            }
        }
        if (mParent != nullptr && mParent->mClientControl == this)
            mParent->mClientControl = nullptr;
        // What showed through it is painted again.
        if (mParent != nullptr && IsTreePlaced() && IsShowing())
            mParent->InvalidateRect(GetRectInParent());
        if (mRoot->mFocusControl == this)
            mRoot->mFocusControl = nullptr;
        JoinCollapseGroup(nullptr);
        // For the root this is skipped, as the whole tree goes with it. Otherwise the search
        // starts at the root, because a partner link or receiver entry may sit in any branch.
        if (mParent != nullptr) {
            mRoot->ForgetPartner(this);
            std::erase(mRoot->mFrameEventReceivers, this);
        }
        // Ancestors hold plain pointers for focus, hover and capture; each level is checked so
        // that none keeps pointing here.
        for (YControl* c = this; c->mParent != nullptr; c = c->mParent) {
            YControl* p = c->mParent;
            if (p->mFocusChild == this)
                p->mFocusChild = nullptr;
            if (p->mHoverChild == this)
                p->mHoverChild = nullptr;
            if (p->mCaptureChild == this)
                p->mCaptureChild = nullptr;
        }
        DeleteLayouts();
        DropStyleParts();
        // The loop ends because a child's destructor removes the child from this list through
        // RemoveChild. Children also take themselves out of the tab ring, so the neighbours linked
        // below are controls that remain.
        while (!mChildren.empty())
            delete mChildren.front();
        if (mParent != nullptr)
            mParent->RemoveChild(this);
        mPreviousTab->mNextTab = mNextTab;
        mNextTab->mPreviousTab = mPreviousTab;
        mProperties.Clear();
        if (mOwnsDisplayObject)
            delete mDisplayObject;
        mDisplayObject = nullptr;
    }
    // This stands outside the block because the scoped lock still uses the lock object when it is
    // released at the closing brace.
    if (mParent == nullptr)
        delete mTreeLock;
}

// Takes the child out of the list without deleting it; a child that is not there is ignored.
void YControl::RemoveChild(YControl* child)
{
    auto found = std::find(mChildren.begin(), mChildren.end(), child);
    if (found != mChildren.end())
        mChildren.erase(found);
}

YERWLock* YControl::GetTreeLock() const
{
    return mRoot->mTreeLock;
}

YControl* YControl::GetItem(int32_t index) const
{
    // The count check and the access share one lock, so the list cannot shrink between them.
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    if (index < 0 || index >= GetItemCount())
        YContainerDetail::ThrowIndexOutOfRange();
    return mChildren[static_cast<size_t>(index)];
}

// Flag 15 gives byte 1 and mask 0x80. A change rewrites the whole byte, which holds seven other
// flags, so two threads setting neighbouring flags without the exclusive lock could lose one of
// the changes.
void YControl::SetFlag(Flag flag, bool on)
{
    uint8_t mask = static_cast<uint8_t>(1u << (flag & 7));
    // Unchanged flags are not written: the audio thread's invalidations
    // read the visibility in the same bytes.
    if (((mFlags[flag >> 3] & mask) != 0) == on)
        return;
    if (on)
        mFlags[flag >> 3] |= mask;
    else
        mFlags[flag >> 3] &= static_cast<uint8_t>(~mask);
}

bool YControl::IsShowing() const
{
    for (const YControl* c = this; c != nullptr; c = c->mParent) {
        if (!c->IsVisible())
            return false;
    }
    // The size test covers this control alone; an ancestor of zero size does not make the answer
    // false.
    return GetCurrentWidth() > 0 && GetCurrentHeight() > 0;
}

bool YControl::IsEnabled() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    if (!GetFlag(FlagEnabled))
        return false;
    for (const YControl* c = this; c->mParent != nullptr; c = c->mParent) {
        const YControl* p = c->mParent;
        // The stays-enabled flag exempts a control from a parent that holds its children disabled,
        // but not from a parent that is itself disabled. The test is repeated at every level, so
        // the exemption is needed wherever such a parent occurs.
        if (!c->GetFlag(FlagStaysEnabled) && !p->GetFlag(FlagChildrenMayBeEnabled))
            return false;
        if (!p->GetFlag(FlagEnabled))
            return false;
    }
    return true;
}

// With position 10, offset 2 and a parent client rectangle starting at 8, a free control is at 20,
// one in a layout at 12, and an overlay, or one in a layout with the no-offset flag, at 10.
int32_t YControl::GetPositionInParentX() const
{
    if (IsOverlay())
        return mPosX;
    if (!IsInLayout() && mParent != nullptr)
        return mOffsetX + mPosX + mParent->mClientRect.left;
    if (IsInLayout() && GetFlag(FlagNoOffset))
        return mPosX;
    return mOffsetX + mPosX;
}

int32_t YControl::GetPositionInParentY() const
{
    if (IsOverlay())
        return mPosY;
    if (!IsInLayout() && mParent != nullptr)
        return mOffsetY + mPosY + mParent->mClientRect.top;
    if (IsInLayout() && GetFlag(FlagNoOffset))
        return mPosY;
    return mOffsetY + mPosY;
}

// Left 10 and width 5 give 10 to 14. A width of 0 puts the right edge one before the left, an
// empty rectangle.
YRect YControl::GetRectInParent() const
{
    int32_t left = GetPositionInParentX();
    int32_t top = GetPositionInParentY();
    return YRect{left, top, left + GetCurrentWidth() - 1, top + GetCurrentHeight() - 1};
}

void YControl::SetOwnerLayout(YLayout* layout)
{
    mOwnerLayout = layout;
    SetFlag(FlagInLayout, layout != nullptr);
}

void YControl::SetClientControl(YControl* child)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // The former client control keeps the in-layout flag, so its position goes on counting from
    // the parent's outer corner. Nothing is placed again here.
    if (mClientControl != nullptr)
        mClientControl->SetFlag(FlagInLayout, true);
    mClientControl = child;
    if (child != nullptr)
        child->SetFlag(FlagInLayout, true);
}

void YControl::AddLayout(YLayout* layout)
{
    mLayouts.push_back(layout);
}

void YControl::RemoveLayout(YLayout* layout)
{
    auto found = std::find(mLayouts.begin(), mLayouts.end(), layout);
    if (found != mLayouts.end())
        mLayouts.erase(found);
}

void YControl::MoveLayoutToFront(YLayout* layout)
{
    auto found = std::find(mLayouts.begin(), mLayouts.end(), layout);
    // The other layouts keep their order: moving C to the front of A, B, C gives C, A, B.
    if (found != mLayouts.end())
        std::rotate(mLayouts.begin(), found, found + 1);
}

void YControl::DeleteLayouts()
{
    // Each layout leaves the list in its destructor; take them first-in first.
    while (!mLayouts.empty()) {
        YLayout* layout = mLayouts.front();
        // Erasing before deleting means the layout's own RemoveLayout call finds nothing, and the
        // loop advances in any case.
        mLayouts.erase(mLayouts.begin());
        delete layout;
    }
}

void YControl::PlaceInRect(const YRect& rect)
{
    bool plastic = IsPlastic();
    int32_t width = mSizeX;
    PlaceAxis(rect.left, rect.right, LayoutBorderPixelsX(), mLayoutRatioX != 0 || plastic, mLayoutPlacement, mPosX,
              width);
    mSizeX = width;
    // The collapsed height is used for aligning but not stored. A control of height 200 collapsed
    // to 24 is aligned as 24 high, while mSizeY stays 200 for when it expands.
    int32_t height = IsCollapsed() && mCollapsedHeight != 0 ? mCollapsedHeight : mSizeY;
    PlaceAxis(rect.top, rect.bottom, LayoutBorderPixelsY(), mLayoutRatioY != 0 || plastic,
              mLayoutPlacement >> VerticalAlignShift, mPosY, height);
    if (!IsCollapsed())
        mSizeY = height;
    if (mParent != nullptr) {
        // Window coordinates build on the parent's, so a parent has to be placed before its
        // children.
        mWindowX = mParent->mWindowX + GetPositionInParentX();
        mWindowY = mParent->mWindowY + GetPositionInParentY();
    }
}

bool YControl::MarkDirty(const YRect& rect)
{
    if (rect.IsEmpty())
        return false;
    auto add = [](YControl& control, const YRect& r) {
        const YRect& d = control.mDirtyRect;
        if (!d.IsEmpty() && r.left >= d.left && r.top >= d.top && r.right <= d.right && r.bottom <= d.bottom)
            return false;
        // The pending area is one bounding box: 0 to 9 joined with 20 to 29 becomes 0 to 29, gap
        // included.
        control.mDirtyRect = d.IsEmpty() ? r
                                         : YRect{std::min(d.left, r.left), std::min(d.top, r.top),
                                                 std::max(d.right, r.right), std::max(d.bottom, r.bottom)};
        control.mDirty = true;
        return true;
    };
    bool added = add(*this, rect);
    if (added && mControlType == TypeEmpty) {
        // The background of the nearest ancestor with a type shows through.
        int32_t dx = GetPositionInParentX();
        int32_t dy = GetPositionInParentY();
        // The offsets grow by one level per step, so the rectangle is in the coordinates of the
        // ancestor being tested. A left edge of 3 in a control at 5, inside an empty-type panel at
        // 20, is 28 in the panel's parent. The result returned speaks for this control, not for
        // the ancestor.
        for (YControl* a = mParent; a != nullptr; a = a->mParent) {
            if (a->mControlType != TypeEmpty) {
                YRect behind = YIntersectRect(Offset(rect, dx, dy), a->mVisibleRect);
                if (!behind.IsEmpty())
                    add(*a, behind);
                break;
            }
            dx += a->GetPositionInParentX();
            dy += a->GetPositionInParentY();
        }
    }
    return added;
}

bool YControl::Invalidate()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    if (!IsTreePlaced() || !IsShowing())
        return false;
    return MarkDirty(mVisibleRect);
}

// Takes no lock, unlike Invalidate, so the caller must hold it. A rectangle outside the visible
// part becomes empty and is refused by MarkDirty.
bool YControl::InvalidateRect(const YRect& rect)
{
    if (!IsTreePlaced() || !IsShowing())
        return false;
    return MarkDirty(YIntersectRect(rect, mVisibleRect));
}

const YControlGeometry& YControl::GetGeometry() const
{
    return mRoot->mGeometry != nullptr ? *mRoot->mGeometry : YControlGeometry::Default();
}

void YControl::SetGeometry(YControlGeometry* geometry)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (geometry == mGeometry)
        return;
    // The old parts must go before the pointer changes, since DropStyleParts finds the style to
    // release them through the root's mGeometry.
    ReleaseStyleParts();
    mGeometry = geometry;
}

void YControl::ReleaseStyleParts()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Children first: a control's release may delete children of its own
    // (the caption panel), never a sibling.
    for (YControl* child : std::vector<YControl*>(mChildren))
        child->ReleaseStyleParts();
    // The control's own parts come last: releasing them may delete children, which must not happen
    // while the copied list above is still being walked.
    DropStyleParts();
}

void YControl::DropStyleParts()
{
    if (!GetFlag(FlagStylePartsExist))
        return;
    // Cleared before the release, so a second call returns at once.
    SetFlag(FlagStylePartsExist, false);
    // A style deleted before the tree took its parts' records with it.
    const YControlGeometry* geometry = mRoot->mGeometry;
    // The fallback matches GetGeometry, but works on a pointer so that IsAlive can be asked before
    // the geometry is dereferenced.
    if (geometry == nullptr)
        geometry = &YControlGeometry::Default();
    if (YControlGeometry::IsAlive(geometry))
        geometry->ReleaseControl(*this);
}

// The bits are independent: an enabled, focused and hot control gives 1 + 2 + 4 = 7, and a
// disabled one may still carry the others. Being enabled takes the ancestors into account.
int32_t YControl::GetDrawState()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    int32_t state = IsEnabled() ? DrawEnabled : 0;
    if (mRoot->mFocusControl == this)
        state |= DrawFocused;
    if (GetFlag(FlagMouseInside) && GetFlag(FlagHotTrack))
        state |= DrawHot;
    if (GetFlag(FlagLeftPressed) && GetFlag(FlagShowPressed))
        state |= DrawPressed;
    return state;
}

void YControl::SetFont(int32_t font)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        mFont = font;
    }
    // Repaints without placing the tree again, so sizes stay as they were under the former font.
    Invalidate();
}

// Frame and background come from the window's style; the renderer paints the
// content after this, so the base draws nothing of its own.
void YControl::Paint(YDrawer&)
{
}

void YControl::PaintContent(YDrawer&)
{
}

void YControl::OnCollapsedChanged()
{
}

void YControl::SetVisible(bool visible)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (IsVisible() == visible)
        return;
    // Must be read before the flag changes, because IsShowing is false once the control is hidden.
    // A control already hidden by an ancestor therefore sends no hidden event.
    const bool wasShowing = IsShowing();
    SetFlag(FlagVisible, visible);
    if (!visible && wasShowing)
        SendHidden();
    // The flag is stored by now, so two controls that are each other's partner stop at the
    // equality test above.
    if (mEnabledPartner != nullptr)
        mEnabledPartner->SetVisible(visible);
    if (!IsTreePlaced())
        return;
    if (!visible && IsOnFocusPath())
        FocusNext();
    if (mParent == nullptr) {
        Invalidate();
    } else if (mParent->IsShowing()) {
        // In a layout the siblings may move, so the parent is placed again; a free control just
        // uncovers or covers its own area.
        if (IsInLayout())
            mParent->UpdateLayout();
        else
            mParent->InvalidateRect(GetRectInParent());
    }
}

void YControl::SendHidden()
{
    DispatchOwn(EventHidden);
    // Walks a copy, so an event handler that adds a child does not invalidate the iteration.
    for (YControl* child : std::vector<YControl*>(mChildren))
        if (child->IsVisible())
            child->SendHidden();
}

void YControl::SetCollapsed(bool collapsed)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (IsCollapsed() == collapsed)
        return;
    SetFlag(FlagCollapsed, collapsed);
    OnCollapsedChanged();
    // The other members of the ring receive the flag alone; the hook and the collapsed event are
    // for this control.
    for (YControl* c = mCollapseLink; c != nullptr && c != this; c = c->mCollapseLink)
        c->SetFlag(FlagCollapsed, collapsed);
    if (!IsTreePlaced())
        return;
    DispatchOwn(EventCollapsed);
    if (mParent != nullptr) {
        mParent->MarkPlaced();
        mParent->Invalidate();
    } else {
        UpdateLayout();
    }
}

void YControl::SetEnabled(bool enabled)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Compares the control's own flag rather than IsEnabled, so a change made under a disabled
    // parent is still stored.
    if (GetFlag(FlagEnabled) == enabled)
        return;
    SetFlag(FlagEnabled, enabled);
    Invalidate();
    if (mEnabledPartner != nullptr)
        mEnabledPartner->SetEnabled(enabled);
    if (!enabled && IsOnFocusPath())
        FocusNext();
}

// The links form a closed ring of two or more controls, and null means being in no group. Takes no
// lock itself.
void YControl::JoinCollapseGroup(YControl* other)
{
    if (mCollapseLink != nullptr) {
        // The ring always closes: the control before this one skips it.
        YControl* before = mCollapseLink;
        while (before->mCollapseLink != this)
            before = before->mCollapseLink;
        // In a ring of two, the control before is also the next one; it gets null instead of a
        // link to itself.
        before->mCollapseLink = mCollapseLink != before ? mCollapseLink : nullptr;
        mCollapseLink = nullptr;
    }
    if (other == nullptr || other == this)
        return;
    // Inserts directly after the other control: with A and B in a ring, C joining A gives A, C, B
    // and back to A.
    mCollapseLink = other->mCollapseLink != nullptr ? other->mCollapseLink : other;
    other->mCollapseLink = this;
}

void YControl::ForgetPartner(const YControl* partner)
{
    if (mEnabledPartner == partner)
        mEnabledPartner = nullptr;
    // A partner link has no pointer back, so finding who refers to the control takes a search of
    // the whole subtree.
    for (YControl* child : mChildren)
        child->ForgetPartner(partner);
}

void YControl::AddFrameEventReceiver()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    std::vector<YControl*>& receivers = mRoot->mFrameEventReceivers;
    if (std::find(receivers.begin(), receivers.end(), this) == receivers.end())
        receivers.push_back(this);
}

void YControl::RemoveFrameEventReceiver()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    std::erase(mRoot->mFrameEventReceivers, this);
}

void YControl::SetEnabledPartner(YControl* partner)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // A control named as its own partner is stored as having none.
    mEnabledPartner = partner != this ? partner : nullptr;
}

void YControl::EnableAll(const std::vector<YControl*>& controls, bool enabled)
{
    // The list must hold no null entries. The lock is taken per control, not across the list.
    for (YControl* control : controls)
        control->SetEnabled(enabled);
}

YString YControl::GetCaption() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return mCaption;
}

void YControl::SetCaption(const YString& text, int32_t captionType)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Remembered because the rich caption is dropped even when the text is the same; that case
    // needs a repaint, though no new placing.
    const bool dropped = mCaptionContent != nullptr;
    mCaptionContent.reset();
    if (captionType == mCaptionType && text.Length() == mCaption.Length()) {
        bool same = true;
        for (int32_t i = 0; same && i < text.Length(); ++i)
            same = text.UnitAt(i) == mCaption.UnitAt(i);
        if (same) {
            if (dropped)
                Invalidate();
            return;
        }
    }
    mCaption = text;
    mCaptionType = captionType;
    // The native title belongs to the window, so child captions skip this; so does a root without
    // a renderer window client or window system.
    if (mParent == nullptr)
        if (YWindowClient* client = YGetRendererWindowClient(*this))
            if (YWindows* windows = YWindows::Get())
                windows->WindowSystem()->UpdateNativeCaption(client);
    UpdateLayout();
}

void YControl::SetCaptionContent(std::shared_ptr<const YCaptionContent> content)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    mCaptionContent = std::move(content);
    // Repaints without placing, and the plain text in mCaption stays stored underneath.
    Invalidate();
}

std::shared_ptr<const YCaptionContent> YControl::GetCaptionContent() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return mCaptionContent;
}

void YControl::SetDisplayObject(YObject* object, bool owned)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Passing the same object again does not delete it, so ownership can be handed back by setting
    // it with owned false.
    if (mOwnsDisplayObject && object != mDisplayObject)
        delete mDisplayObject;
    mDisplayObject = object;
    mOwnsDisplayObject = object != nullptr && owned;
    Invalidate();
}

YObject* YControl::GetDisplayObject() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return mDisplayObject;
}

void YControl::AddCaptionButton(YCaptionButton* button)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    mCaptionButtons.emplace_back(button);
    UpdateLayout();
}

void YControl::InsertCaptionButton(int32_t index, YCaptionButton* button)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // The index is raised to 0 before the cast, since a negative value would turn into a huge
    // unsigned one and land at the end. With two buttons, -3 inserts at 0 and 9 appends at 2.
    const auto at = std::min<size_t>(static_cast<size_t>(std::max(index, 0)), mCaptionButtons.size());
    mCaptionButtons.emplace(mCaptionButtons.begin() + static_cast<std::ptrdiff_t>(at), button);
    UpdateLayout();
}

void YControl::SetCaptionOptions(uint8_t options)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (options == mCaptionOptions)
        return;
    mCaptionOptions = options;
    UpdateLayout();
}

YString YControl::GetHelpText() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return mHelp;
}

void YControl::SetHelp(const YString& text)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    mHelp = text;
}

void YControl::GetHelp(YXmlItem& document)
{
    const YString text = GetHelpText();
    if (!text.IsEmpty())
        document.SetAttribute("info", text);
}

bool YControl::HasItemHelp() const
{
    return false;
}

bool YControl::HasHelpForButton() const
{
    if (!mHelp.IsEmpty() || HasItemHelp())
        return true;
    // With the rule set, the control answers for its own help alone and its children are not
    // asked.
    if (GetFlag(FlagHelpButtonRule))
        return false;
    // Looks at direct children, not deeper, and does not ask for their item help.
    for (const YControl* child : mChildren)
        if (child->IsVisible() && (child->GetFlag(FlagHelpButtonRule) || !child->mHelp.IsEmpty()))
            return true;
    return false;
}
