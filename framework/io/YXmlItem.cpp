/*
 * Holds XML data as a tree of items and offers lookup, editing, copying and walking over it. An
 * item owns its attributes, kept sorted by name for binary search, and its subitems, kept in the
 * order they were appended and searched one by one. HasAttribute and HasSubItem leave their find
 * in a cache for the GetCached methods, so code that deletes an attribute or subitem must clear a
 * cache pointing to it. The iterators and the walker hold positions in the live lists, not copies.
 */
#include "framework/io/YXmlItem.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/io/YIOSupport.h"

namespace {

constexpr int32_t DoubleDecimals = 12;
constexpr int32_t FloatDecimals = 6;

} // namespace

bool YXmlItem::SameName(const YString& a, const YString& b)
{
    // Names shared through a load's table match at once; folding maps one
    // unit to one unit, so names of different lengths never match.
    if (a.Length() != b.Length())
        return false;
    bool sameBlock = a.Units() && a.Units() == b.Units();
    return sameBlock || YString::CompareRegion(a, 0, b, 0) == 0;
}

YXmlItem::~YXmlItem()
{
    content.Reset();
    attributes.Clear();
    cachedAttribute = nullptr;
    cachedSubItem = nullptr;
    subItems.Clear();
}

void YXmlItem::ClearChildren()
{
    cachedSubItem = nullptr;
    subItems.Clear();
}

void YXmlItem::ClearAttributes()
{
    cachedAttribute = nullptr;
    attributes.Clear();
}

// Binary search with the probe of the stored lists: start + n/2 - 1 for an
// even count n, start + n/2 for an odd one.
int32_t YXmlItem::FindAttributeIndex(const YString& attributeName) const
{
    int32_t start = 0;
    int32_t end = attributes.Count() - 1;
    while (start <= end) {
        int32_t n = end - start + 1;
        // Takes the lower middle: from start 0, four entries give probe 1 and five give 2. Where
        // several attributes compare equal, the probe decides which one is found.
        int32_t probe = (n % 2 == 0) ? start + n / 2 - 1 : start + n / 2;
        int32_t order = YString::CompareRegion(attributes[probe]->name, 0, attributeName, 0);
        if (order == 0)
            return probe;
        if (order < 0)
            start = probe + 1;
        else
            end = probe - 1;
    }
    return -1;
}

// The first attribute that compares greater than or equal to the name.
int32_t YXmlItem::SortedInsertIndex(const YString& attributeName) const
{
    // Entries before low compare less than the name and entries from high on do not, so both meet
    // at the answer; an empty list gives 0.
    int32_t low = 0;
    int32_t high = attributes.Count();
    while (low < high) {
        int32_t middle = low + (high - low) / 2;
        if (YString::CompareRegion(attributes[middle]->name, 0, attributeName, 0) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Keeps the list sorted, which FindAttributeIndex depends on. The list takes over the attribute.
// Equal names are not looked for: a second one goes in front of the first, so SetAttribute
// searches beforehand.
void YXmlItem::InsertAttribute(YAttribute* attribute)
{
    attributes.Insert(SortedInsertIndex(attribute->name), attribute);
}

bool YXmlItem::HasAttribute(const YString& attributeName)
{
    int32_t index = FindAttributeIndex(attributeName);
    cachedAttribute = index >= 0 ? attributes[index] : nullptr;
    return cachedAttribute != nullptr;
}

YString YXmlItem::GetCachedAttribute() const
{
    if (!cachedAttribute)
        YThrowUntranslated(
            "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");
    return cachedAttribute->value;
}

YString YXmlItem::GetAttribute(const YString& attributeName, const YString& defaultValue)
{
    int32_t index = FindAttributeIndex(attributeName);
    return index >= 0 ? attributes[index]->value : defaultValue;
}

YString YXmlItem::GetRequiredAttribute(const YString& attributeName)
{
    int32_t index = FindAttributeIndex(attributeName);
    if (index < 0)
        YIOSupport::ThrowFormatted("Could not find required attribute ({0}).", attributeName, YException::General);
    return attributes[index]->value;
}

void YXmlItem::SetAttribute(const YString& attributeName, const YString& value)
{
    int32_t index = FindAttributeIndex(attributeName);
    if (index >= 0) {
        // The attribute keeps its place, stored name and address, so a cached pointer to it stays
        // good.
        attributes[index]->value = value;
        return;
    }
    InsertAttribute(new YAttribute{attributeName, value});
}

void YXmlItem::SetAttributeInt(const YString& attributeName, int32_t value)
{
    SetAttribute(attributeName, YString::FromInt64(value, 10));
}

void YXmlItem::SetAttributeInt64(const YString& attributeName, int64_t value)
{
    SetAttribute(attributeName, YString::FromInt64(value, 10));
}

void YXmlItem::SetAttributeDouble(const YString& attributeName, double value)
{
    SetAttribute(attributeName, YString::FromDouble(value, DoubleDecimals));
}

void YXmlItem::SetAttributeDoubleOrOmit(const YString& attributeName, double value, double omitted)
{
    YString text = YString::FromDouble(value, DoubleDecimals);
    // Compares the number the text reads back as, not the one passed in, so a difference lost in
    // writing counts as equal. An attribute already stored is then removed, not left with an old
    // value.
    if (YString::ToDouble(text) == omitted)
        RemoveAttribute(attributeName);
    else
        SetAttribute(attributeName, text);
}

void YXmlItem::SetAttributeFloat(const YString& attributeName, float value)
{
    SetAttribute(attributeName, YString::FromDouble(value, FloatDecimals));
}

void YXmlItem::RemoveAttribute(const YString& attributeName)
{
    int32_t index = FindAttributeIndex(attributeName);
    if (index < 0)
        return;
    if (cachedAttribute == attributes[index])
        cachedAttribute = nullptr;
    attributes.Remove(index);
}

bool YXmlItem::HasSubItem(const YString& itemName)
{
    cachedSubItem = FindSubItem(itemName);
    return cachedSubItem != nullptr;
}

YXmlItem* YXmlItem::GetCachedSubItem() const
{
    if (!cachedSubItem)
        YThrowUntranslated("There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");
    return cachedSubItem;
}

YXmlItem* YXmlItem::FindSubItem(const YString& itemName) const
{
    for (YXmlItem* item : subItems)
        if (item && SameName(item->name, itemName))
            return item;
    return nullptr;
}

YXmlItem* YXmlItem::GetRequiredSubItem(const YString& itemName) const
{
    YXmlItem* item = FindSubItem(itemName);
    if (!item)
        YIOSupport::ThrowFormatted("Could not find required subitem ({0}).", itemName, YException::General);
    return item;
}

// Takes ownership of the item and links it behind the last one. The item must not be in another
// list, since its old neighbours are not told. Depth is set for the item alone, not for subitems
// it already has, so append a new item before filling it.
void YXmlItem::AppendSubItem(YXmlItem* item)
{
    item->parent = this;
    item->depth = depth + 1;
    item->nextSibling = nullptr;
    item->previousSibling = nullptr;
    if (!subItems.IsEmpty()) {
        YXmlItem* last = subItems[subItems.Count() - 1];
        last->nextSibling = item;
        item->previousSibling = last;
    }
    subItems.Append(item);
}

YXmlItem* YXmlItem::GetOrAddSubItem(const YString& itemName)
{
    if (YXmlItem* item = FindSubItem(itemName))
        return item;
    return AddSubItem(itemName);
}

YXmlItem* YXmlItem::AddSubItem(const YString& itemName)
{
    auto* item = new YXmlItem(itemName);
    AppendSubItem(item);
    return item;
}

// Replaces name, text, attributes and subitems with deep copies of the other's. This item keeps
// its own parent, siblings and depth, so it can be overwritten in place within its tree.
YXmlItem& YXmlItem::Assign(const YXmlItem& other)
{
    if (&other == this)
        return *this;
    // Looks for this item among the ancestors of other. With a holding b and b holding c,
    // a.Assign(c) meets a at the second step and goes through a separate copy.
    for (const YXmlItem* up = other.parent; up != nullptr; up = up->parent) {
        if (up == this) {
            // Clearing this item would delete other: copy it out first.
            YXmlItem copy;
            copy.Assign(other);
            return Assign(copy);
        }
    }
    ClearChildren();
    ClearAttributes();
    name = other.name;
    text = other.text;
    // The other item's attributes are in order already.
    attributes.Reserve(other.attributes.Count());
    for (int32_t i = 0; i < other.attributes.Count(); ++i) {
        const YAttribute* a = other.attributes.At(i);
        attributes.Append(new YAttribute{a->name, a->value});
    }
    CopySubItems(other);
    return *this;
}

void YXmlItem::CopySubItems(const YXmlItem& source)
{
    const int32_t count = source.subItems.Count();
    subItems.Reserve(subItems.Count() + count);
    for (int32_t i = 0; i < count; ++i) {
        const YXmlItem* child = source.subItems.At(i);
        auto* copy = new YXmlItem(child->name);
        // Appended while still empty, so that its depth is right before Assign adds the levels
        // below it.
        AppendSubItem(copy);
        copy->Assign(*child);
    }
}

// Deletes an item with everything below it. The neighbours are joined and the parent's cache is
// cleared before the item leaves the parent's list, because Remove destroys it. Null is ignored,
// and an item without a parent is deleted directly.
void YXmlItem::Delete(YXmlItem* item)
{
    if (!item)
        return;
    YXmlItem* owner = item->parent;
    if (!owner) {
        delete item;
        return;
    }
    if (item->previousSibling)
        item->previousSibling->nextSibling = item->nextSibling;
    if (item->nextSibling)
        item->nextSibling->previousSibling = item->previousSibling;
    if (owner->cachedSubItem == item)
        owner->cachedSubItem = nullptr;
    for (int32_t i = 0; i < owner->subItems.Count(); ++i) {
        if (owner->subItems[i] == item) {
            owner->subItems.Remove(i);
            return;
        }
    }
    // Not listed by its parent (a broken link): delete it all the same.
    delete item;
}

YXmlItemIterator::YXmlItemIterator(YXmlItem* item, const YString& wantedName)
    : mItem(item), mWantedName(wantedName)
{
}

YXmlItem* YXmlItemIterator::Next()
{
    // With the skip flag set the position stays for one call, so the entry now at that place is
    // looked at instead of being passed over.
    if (!mSkip)
        ++mPosition;
    mSkip = false;
    int32_t count = mItem ? mItem->subItems.Count() : 0;
    for (; mPosition < count; ++mPosition) {
        YXmlItem* candidate = mItem->subItems[mPosition];
        if (candidate && YXmlItem::SameName(candidate->name, mWantedName)) {
            mCurrent = candidate;
            return candidate;
        }
    }
    mCurrent = nullptr;
    return nullptr;
}

YXmlItem* YXmlItemIterator::GetCurrent() const
{
    if (!mCurrent)
        YThrowUntranslated("XML item iterator has not been initialized.");
    return mCurrent;
}

YXmlItemPrefixIterator::YXmlItemPrefixIterator(YXmlItem* item, const YString& wantedName)
    : mItem(item), mWantedName(wantedName)
{
}

YXmlItem* YXmlItemPrefixIterator::Next()
{
    ++mPosition;
    int32_t count = mItem ? mItem->subItems.Count() : 0;
    int32_t length = mWantedName.Length();
    for (; mPosition < count; ++mPosition) {
        YXmlItem* candidate = mItem->subItems[mPosition];
        // The length is tested first, since a name shorter than the prefix cannot match; the
        // prefix Band finds both Band and Band2.
        if (candidate && candidate->name.Length() >= length &&
            YString::CompareRegion(candidate->name, 0, mWantedName, 0, length) == 0) {
            mCurrent = candidate;
            return candidate;
        }
    }
    // Keeps the position from growing past the end when Next is called again after the last match.
    if (mPosition > count)
        mPosition = count;
    mCurrent = nullptr;
    return nullptr;
}

YXmlItem* YXmlItemPrefixIterator::GetCurrent() const
{
    if (!mCurrent)
        YThrowUntranslated("XML item iterator has not been initialized.");
    return mCurrent;
}

void YXmlTreeWalker::Begin(YXmlItem* root)
{
    mStack.clear();
    // The index starts before the first subitem because Next advances it before use. The root is
    // current after Begin, but Next does not return it.
    if (root)
        mStack.push_back(Level{root, -1});
    mCurrent = root;
    mSkip = false;
}

// Walks depth first, each item before its subitems, with one stack level for each list still open.
// A root holding a and b, where a holds c, gives a, c, b and then null.
YXmlItem* YXmlTreeWalker::Next()
{
    while (!mStack.empty()) {
        // After a deletion the index of the level below is not advanced: it
        // now designates the item that followed the deleted one.
        if (mSkip)
            mSkip = false;
        else
            ++mStack.back().index;
        // This reference must not be used after the push below, which may move the levels in
        // memory.
        Level& top = mStack.back();
        if (top.index < top.item->subItems.Count()) {
            YXmlItem* item = top.item->subItems[top.index];
            mCurrent = item;
            // An item with neither subitems nor attributes gets no level, so subitems added to it
            // after this are not visited.
            if (item->subItems.Count() > 0 || item->attributes.Count() > 0)
                mStack.push_back(Level{item, -1});
            return item;
        }
        mStack.pop_back();
    }
    mCurrent = nullptr;
    return nullptr;
}

YXmlItem* YXmlTreeWalker::GetCurrent() const
{
    if (!mCurrent)
        YThrowUntranslated("XML item iterator has not been initialized.");
    return mCurrent;
}

void YXmlTreeWalker::DeleteCurrent()
{
    if (!mCurrent)
        YThrowUntranslated("XML item iterator has not been initialized.");
    YXmlItem* item = mCurrent;
    // The level pushed when the item was returned goes with it.
    if (!mStack.empty() && mStack.back().item == item)
        mStack.pop_back();
    // For an item returned by Next, the parent's level is on top now and its index still names the
    // deleted place. Deleting index 2 moves the item from 3 to 2, and the flag makes Next take it
    // from there.
    mSkip = true;
    mCurrent = nullptr;
    YXmlItem::Delete(item);
}

void YSavedStateFlag::Load(YXmlItem& item)
{
    if ((flags & SavedFlag) == 0 || !target)
        return;
    // The current state serves as the default, so a missing attribute leaves the target unchanged,
    // though loaded is set all the same.
    YString value = item.GetAttribute(attributeName, *target ? YString("1") : YString("0"));
    int64_t number = YString::ToInt64(value, 10);
    loaded = 1;
    *target = number != 0;
}

static_assert(alignof(YXmlItem) <= alignof(void*) && alignof(YAttribute) <= alignof(void*),
              "the XML storage blocks align objects for pointers");

// Attributes are compared index by index, relying on both lists being sorted; the order of
// subitems counts. The counts are compared first so that the loops stay within both lists. Parent,
// siblings and depth play no part.
bool YXmlItem::SameTree(const YXmlItem& a, const YXmlItem& b)
{
    if (!YString::SameUnits(a.name, b.name) || !YString::SameUnits(a.text, b.text) ||
        a.GetAttributeCount() != b.GetAttributeCount() || a.GetSubItemCount() != b.GetSubItemCount())
        return false;
    for (int32_t i = 0; i < a.GetAttributeCount(); ++i) {
        const YAttribute* x = a.GetAttributeAt(i);
        const YAttribute* y = b.GetAttributeAt(i);
        if (!YString::SameUnits(x->name, y->name) || !YString::SameUnits(x->value, y->value))
            return false;
    }
    for (int32_t i = 0; i < a.GetSubItemCount(); ++i)
        if (!SameTree(*a.GetSubItem(i), *b.GetSubItem(i)))
            return false;
    return true;
}
