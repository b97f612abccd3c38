/*
 * Keeps one content handle for a control and measures, loads and draws it under the tree lock,
 * then the content lock. Sizing and painting fetch the handle through the virtual GetContent, so
 * an override there changes both the size and the picture.
 */
#include "framework/widgets/YControlContent.h"

#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YDrawer.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YWidgetSupport.h"

YControlContent::YControlContent(YControl* parent, const YString& identifier, const YContent& content)
    : YControl(parent, identifier), mContent(content)
{
}

std::unique_ptr<YDrawer> YControlContent::MeasuringDrawer()
{
    return YMeasuringDrawer(*this);
}

void YControlContent::SetContent(const YContent& content)
{
    {
        YScopedSyncLock tree(GetTreeLock(), YERWLock::Write);
        YScopedLock own(&mContentLock);
        mContent = content;
        // Works on the stored handle, so changes made through Private leave the caller's content
        // as it was.
        PrepareContent(mContent);
    }
    // Runs after the inner scope has released the locks taken above.
    Invalidate();
}

YContent YControlContent::GetContent()
{
    YScopedSyncLock tree(GetTreeLock(), YERWLock::Read);
    YScopedLock own(&mContentLock);
    return mContent;
}

void YControlContent::LoadProperties(YXmlItem& element)
{
    YControl::LoadProperties(element);
    YScopedSyncLock tree(GetTreeLock(), YERWLock::Write);
    YScopedLock own(&mContentLock);
    // Handles given out earlier keep the old data, because loading goes through Private.
    mContent.LoadProperties(element);
}

void YControlContent::GetContentSize(int32_t& width, int32_t& height)
{
    YScopedSyncLock tree(GetTreeLock(), YERWLock::Read);
    YScopedLock own(&mContentLock);
    std::unique_ptr<YDrawer> drawer = MeasuringDrawer();
    // GetContent takes both locks again, which works only because they are recursive.
    const YContent content = GetContent();
    if (IsPlastic()) {
        width = content.GetNaturalWidth(*drawer);
        height = content.GetNaturalHeight(*drawer);
    } else {
        content.Measure(*drawer, width, height);
    }
}

int32_t YControlContent::ComputePlasticSize(int32_t axis, int32_t size)
{
    YScopedSyncLock tree(GetTreeLock(), YERWLock::Read);
    YScopedLock own(&mContentLock);
    std::unique_ptr<YDrawer> drawer = MeasuringDrawer();
    const YContent content = GetContent();
    return axis != 0 ? content.GetWidthForHeight(*drawer, size) : content.GetHeightForWidth(*drawer, size);
}

void YControlContent::Paint(YDrawer& drawer)
{
    if (!GetFlag(FlagInvertColors)) {
        YControl::Paint(drawer);
        return;
    }
    const uint32_t shape = drawer.GetStdColor(YStdColorShape);
    // The exclusive-or flips the three low bytes and keeps the top one: 0xFF102030 becomes
    // 0xFFEFDFCF. The drawer's state alpha is applied afterwards.
    const uint32_t colour = YScaleColourAlpha(shape ^ 0x00FFFFFFu, static_cast<uint32_t>(drawer.GetStateAlpha()));
    // The rectangle is inclusive, hence the minus one: a width of 100 ends at 99.
    drawer.FillRectangle(YRect{0, 0, GetCurrentWidth() - 1, GetCurrentHeight() - 1}, colour, YColorOp::Alphablend);
}

void YControlContent::PaintContent(YDrawer& drawer)
{
    YScopedSyncLock tree(GetTreeLock(), YERWLock::Read);
    YScopedLock own(&mContentLock);
    const YContent content = GetContent();
    YRect rect = GetActiveRect();
    if (YStyle* style = YWidgetStyleOf(*this))
        style->OffsetContent(*this, rect);
    content.Draw(drawer, rect);
}
