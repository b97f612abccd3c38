/*
 * Keeps a direction in the vector mCurrent points to, the object's own or a bound one. Bind,
 * Unbind and Set finish in Normalise, which writes the unit vector back into that target and
 * raises changed; none of these methods lowers it again.
 */
#include "framework/editors/YVector2D.h"

#include "framework/io/YXmlItem.h"

#include <cmath>

namespace {

constexpr double kSame = 1e-50;

// Leaves value untouched on failure; LoadState relies on this to keep the current coordinate.
bool ReadNumber(const YString& text, double& value)
{
    YString trimmed = text;
    YString::Trim(trimmed);
    if (trimmed.Length() == 0)
        return false;
    const double read = YString::ToDouble(trimmed);
    if (!std::isfinite(read))
        return false;
    value = read;
    return true;
}

} // namespace

void YVector2DValue::Normalise()
{
    *mCurrent = mCurrent->Normalized();
    changed = true;
}

bool YVector2DValue::Bind(YVector2D* outside)
{
    if (outside == nullptr)
        return Unbind();
    if (mCurrent == outside)
        return false;
    // The outside vector itself is rewritten, (3, 4) becoming (0.6, 0.8), and must live as long as
    // it is bound.
    mCurrent = outside;
    Normalise();
    return true;
}

bool YVector2DValue::Unbind()
{
    if (mCurrent == &mOwn)
        return false;
    mCurrent = &mOwn;
    Normalise();
    return true;
}

bool YVector2DValue::Set(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    // Compares the raw input with the normalised vector, so setting (3, 4) over (0.6, 0.8) counts
    // as a change.
    if (std::fabs(x - mCurrent->x) < kSame && std::fabs(y - mCurrent->y) < kSame)
        return false;
    mCurrent->x = x;
    mCurrent->y = y;
    Normalise();
    return true;
}

bool YVector2DValue::ParseValue(const YString& text)
{
    for (char16_t separator : {u',', u';'}) {
        const int32_t at = text.Find(separator);
        if (at < 0)
            continue;
        double x = 0, y = 0;
        if (ReadNumber(text.Mid(0, at), x) && ReadNumber(text.Mid(at + 1, text.Length() - at - 1), y)) {
            // Text with two valid numbers answers true even when Set finds nothing to change.
            Set(x, y);
            return true;
        }
    }
    return false;
}

void YVector2DValue::SaveState(YXmlItem& item) const
{
    item.SetAttributeDouble("x", mCurrent->x);
    item.SetAttributeDouble("y", mCurrent->y);
}

void YVector2DValue::LoadState(YXmlItem& item)
{
    double x = mCurrent->x, y = mCurrent->y;
    if (item.HasAttribute("x"))
        ReadNumber(item.GetCachedAttribute(), x);
    if (item.HasAttribute("y"))
        ReadNumber(item.GetCachedAttribute(), y);
    // Both coordinates go in together, as setting one at a time would normalise it against the old
    // other one.
    Set(x, y);
}
