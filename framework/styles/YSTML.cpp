// The STML document: its items' copies, the image table and the markup
// parser that builds the item tree.
#include "framework/styles/YSTML.h"

#include "framework/graphics/YDrawer.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YTextTokenReader.h"
#include "framework/styles/YStyleTypes.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace
{
bool Is(const YString& name, const char* wanted)
{
    return YString::CompareRegion(name, 0, YString(wanted), 0) == 0;
}

// The position of the name in the list, -1 when it is none of them.
int32_t IndexOf(const YString& name, const char* const* names, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (Is(name, names[i]))
            return static_cast<int32_t>(i);
    return -1;
}

// A tag's position is the font number that FontTag pushes: "b" pushes 1, "l1" pushes 4. Reordering
// the list changes the fonts of existing markup.
constexpr const char* FontTags[] = {"normal", "b", "i", "s", "l1", "l2", "l3", "l4"};
constexpr const char* ColourTags[] = {"cd", "cred", "cgreen", "cblue", "clight", "cdark"};
// Runs parallel to ColourTags: the position found there picks the standard colour here, so both
// lists must change together.
constexpr int32_t ColourTagValues[] = {YStdColorText, YStdColorRed,   YStdColorGreen,
                                       YStdColorBlue, YStdColorLight, YStdColorDark};
// The position is stored as the paragraph's alignment value, so the order must agree with the
// alignment constants of YSTMLParagraph.
constexpr const char* AlignmentTags[] = {"left", "center", "right", "justify"};
constexpr const char* InverseTags[] = {"ci"};
constexpr const char* ParagraphTags[] = {"p"};
constexpr const char* RowTags[] = {"tr"};
constexpr const char* CellTags[] = {"td"};
constexpr const char* ImageTags[] = {"img"};
constexpr const char* LineTags[] = {"hline"};
// A rectangle (index 0) or an indicator.
constexpr const char* ShapeTags[] = {"rectangle", "indicator"};
constexpr int32_t RectangleShape = 0;
constexpr const char* ListItemTags[] = {"li"};

int64_t Decimal(const YString& value)
{
    return YString::ToInt64(value, 10);
}

// A padding, border, cell spacing or line measure: never negative, and
// within 16 bits.
int16_t Spacing(const YString& value)
{
    // The clamp comes before the narrowing, so 40000 becomes 32767 rather than a negative number,
    // and -5 becomes 0.
    return static_cast<int16_t>(std::clamp<int64_t>(Decimal(value), 0, INT16_MAX));
}

int64_t Hexadecimal(const YString& value)
{
    return YString::ToInt64(value, 16);
}

// An enumeration name; unknown and empty names give the first value.
int32_t Named(YEnumNameTable& table, const YString& value)
{
    return std::max(table.Find(value), 0);
}

// Deep copy: Clone returns an object of the item's own type, so the cast back to Item holds.
// Copies are appended, so the target is expected to be empty.
template <class Item>
void CopyOwned(std::vector<std::unique_ptr<Item>>& target, const std::vector<std::unique_ptr<Item>>& source)
{
    for (const auto& item : source)
        if (YSTMLItem* copy = item->Clone())
            target.emplace_back(static_cast<Item*>(copy));
}

// Attributes every object tag reads.
bool ApplyObjectAttribute(YSTMLObject& object, const YString& name, const YString& value)
{
    // True means the attribute was used up; on false the caller goes on to the attributes of its
    // own tag.
    if (Is(name, "width"))
        object.width = YSTMLSize::Parse(value);
    else if (Is(name, "height"))
        object.heightSize = YSTMLSize::Parse(value);
    else if (Is(name, "align"))
        object.horizontalLayout = Named(YHorizontalObjectLayoutTable(), value);
    else if (Is(name, "valign"))
        object.verticalLayout = Named(YVerticalObjectLayoutTable(), value);
    else
        return false;
    return true;
}

// Attributes of paragraph tags and cells.
bool ApplyItemAttribute(YSTMLItem& item, const YString& name, const YString& value)
{
    // fillalpha is hexadecimal and keeps only its low byte: "80" gives 128, and "1FF" gives 255.
    if (Is(name, "invert"))
        item.invert = Decimal(value) != 0;
    else if (Is(name, "fillalpha"))
        item.fillAlpha = static_cast<uint8_t>(Hexadecimal(value));
    else if (Is(name, "fill"))
        item.fillColour = YColor::ParseHex(value);
    else
        return false;
    return true;
}
} // namespace

// ---- Sizes, runs and copies

YSTMLSize YSTMLSize::Parse(const YString& text)
{
    YSTMLSize size;
    if (text.IsEmpty())
        return size;
    const char16_t first = text.UnitAt(0);
    // Text that does not begin with a digit is looked up as a style metric name, so "-5" goes
    // there too; a name not found gives metric 0.
    if (first < u'0' || first > u'9')
    {
        size.kind = Metric;
        size.metric = std::max(YStyleMetricTable().Find(text), 0);
        return size;
    }
    // Held to the range of a spacing, so that sums of sizes stay in range.
    size.value = static_cast<int32_t>(std::clamp<int64_t>(Decimal(text), 0, INT16_MAX));
    size.kind = text.Find(u'%') >= 0 ? Percent : Pixels;
    return size;
}

// A run owns its object, so copying a run clones the object and the two runs share nothing that
// either could delete.
YSTMLRun::YSTMLRun(const YSTMLRun& other)
    : object(other.object != nullptr ? static_cast<YSTMLObject*>(other.object->Clone()) : nullptr),
      text(other.text), font(other.font), colour(other.colour), inverse(other.inverse)
{
}

void YSTMLItem::CopyItem(const YSTMLItem& other)
{
    height = other.height;
    invert = other.invert;
    fillAlpha = other.fillAlpha;
    fillColour = other.fillColour;
}

// Takes the item fields along, so the Clone of a derived container calls this once and then adds
// only its own fields.
void YSTMLContainer::CopyChildren(const YSTMLContainer& other)
{
    CopyItem(other);
    CopyOwned(children, other.children);
}

YSTMLItem* YSTMLContainer::Clone() const
{
    auto* copy = new YSTMLContainer();
    copy->CopyChildren(*this);
    return copy;
}

YSTMLItem* YSTMLParagraph::Clone() const
{
    auto* copy = new YSTMLParagraph();
    copy->CopyItem(*this);
    copy->runs.reserve(runs.size());
    for (const YSTMLRun& run : runs)
        copy->runs.push_back(run);
    copy->flags = flags;
    return copy;
}

void YSTMLObject::CopyObject(const YSTMLObject& other)
{
    CopyItem(other);
    width = other.width;
    heightSize = other.heightSize;
    horizontalLayout = other.horizontalLayout;
    verticalLayout = other.verticalLayout;
}

YSTMLLine::YSTMLLine()
{
    // A line without a width attribute spans the full width.
    width.kind = YSTMLSize::Percent;
    width.value = 100;
}

// The copy constructor does the work here, while containers, paragraphs, cells and rows copy field
// by field, so a field added to one of those must be added to its copying code as well.
YSTMLItem* YSTMLLine::Clone() const
{
    return new YSTMLLine(*this);
}

YSTMLItem* YSTMLRectangle::Clone() const
{
    return new YSTMLRectangle(*this);
}

YSTMLItem* YSTMLIndicator::Clone() const
{
    return new YSTMLIndicator(*this);
}

YSTMLItem* YSTMLImage::Clone() const
{
    return new YSTMLImage(*this);
}

YSTMLTableCell::YSTMLTableCell()
{
    width.kind = YSTMLSize::Percent;
}

YSTMLItem* YSTMLTableCell::Clone() const
{
    auto* copy = new YSTMLTableCell();
    copy->CopyChildren(*this);
    copy->assignedWidth = assignedWidth;
    copy->width = width;
    copy->padding = padding;
    copy->borderAlpha = borderAlpha;
    copy->border = border;
    copy->verticalLayout = verticalLayout;
    copy->autosize = autosize;
    return copy;
}

YSTMLItem* YSTMLTableRow::Clone() const
{
    auto* copy = new YSTMLTableRow();
    copy->CopyItem(*this);
    CopyOwned(copy->cells, cells);
    copy->heightSize = heightSize;
    copy->padding = padding;
    copy->borderAlpha = borderAlpha;
    copy->border = border;
    copy->cellSpacing = cellSpacing;
    return copy;
}

// ---- Document

YSTML::YSTML() = default;

// The parse state is not taken over, as its pointers lead into the other document's items; SetText
// sets it afresh. Bitmaps in the image table stay shared between both documents.
YSTML::YSTML(const YSTML& other) : YSTMLContainer(), YMLParser(), defaultSingleLine(other.defaultSingleLine)
{
    CopyChildren(other);
    std::copy(std::begin(other.images), std::end(other.images), std::begin(images));
}

YSTML::~YSTML() = default;

int32_t YSTML::ImageKey(const YString& identifier)
{
    // Packs up to four characters, the first in the lowest byte, using the low 8 bits of each:
    // "AB" gives 0x4241. Further characters are ignored, so "ABCD" and "ABCDE" share a key.
    uint32_t key = 0;
    for (int32_t i = 0; i < 4 && i < identifier.Length(); ++i)
        key |= static_cast<uint32_t>(identifier.UnitAt(i) & 0xFF) << (8 * i);
    return static_cast<int32_t>(key);
}

namespace
{
int32_t HomeIndex(int32_t key)
{
    // Folds the bytes of the key together by exclusive or: for 0x4241 the low byte becomes 0x41 ^
    // 0x42 = 0x03. The mask works as a modulus only while ImageTableSize is a power of two.
    const uint32_t k = static_cast<uint32_t>(key);
    return static_cast<int32_t>((k ^ (k >> 8) ^ (k >> 16) ^ (k >> 24)) & (YSTML::ImageTableSize - 1));
}
} // namespace

bool YSTML::AddImage(int32_t key, int32_t kind, YBitmap* bitmap, int32_t index)
{
    const int32_t home = HomeIndex(key);
    // Linear probing from the home slot, wrapping at the end of the table. The key -1 marks a free
    // slot and so cannot name an image. A key added twice takes a second slot, and FindImage goes
    // on returning the first.
    for (int32_t step = 0; step < ImageTableSize; ++step)
    {
        ImageEntry& entry = images[(home + step) % ImageTableSize];
        if (entry.key != -1)
            continue;
        entry = ImageEntry{key, kind, bitmap, index};
        return true;
    }
    // A full table refuses instead of probing for ever.
    return false;
}

YBitmap* YSTML::FindImage(int32_t key, YDrawer& drawer) const
{
    const int32_t home = HomeIndex(key);
    // Goes on past free slots, so an unknown key costs a walk over the whole table before null is
    // returned.
    for (int32_t step = 0; step < ImageTableSize; ++step)
    {
        const ImageEntry& entry = images[(home + step) % ImageTableSize];
        if (entry.key != key)
            continue;
        // Standard images are kept as an index and asked of the drawer at each call, so the result
        // depends on the drawer passed in.
        if (entry.kind == YSTMLImage::StdIcon)
            return drawer.GetStdIcon(entry.index);
        if (entry.kind == YSTMLImage::StdBitmap)
            return drawer.GetStdBitmap(entry.index);
        return entry.bitmap;
    }
    return nullptr;
}

void YSTML::ResetParseState()
{
    // Both stacks begin with a base entry of -1 that PushOrPop never removes, so StateRun can read
    // back() without a check.
    fontStack.assign(1, -1);
    colourStack.assign(1, -1);
    inverseDepth = 0;
    currentContainer = this;
    currentParagraph = nullptr;
    rowStack.clear();
    definingTagSet = nullptr;
    defaultAlignment = YSTMLParagraph::AlignJustify;
    tagSets.clear();
    tagSetDepth = 0;
    tagSetExpansions = 0;
}

void YSTML::SetText(const YString& markup)
{
    // The reset drops the tag sets of an earlier text but not the children, so new items are
    // appended to those the document already has. Parse reports what it reads through OnElement
    // and OnText.
    ResetParseState();
    YTextTokenReader reader(markup);
    Parse(reader);
}

bool YSTML::OnElement(YString name, AttributeList& attributes, bool closing)
{
    // Copied into the form that a tag set can record, since recorded elements are applied again
    // later, when the parser has moved on.
    Attributes copied;
    for (int32_t i = 0; i < attributes.Count(); ++i)
        copied.emplace_back(attributes[i]->name, attributes[i]->value);
    Apply(name, copied, closing);
    return false;
}

YSTMLRun YSTML::StateRun() const
{
    YSTMLRun run;
    run.font = fontStack.back();
    run.colour = colourStack.back();
    // The depth counts nesting: two opened ci tags with one closed leave 1, so the text is still
    // inverse.
    run.inverse = inverseDepth > 0;
    return run;
}

// Needs a current container; callers test for one first, directly or before they call NewRun. The
// paragraph starts with one run in the current state, so runs.back() is valid in NewRun and OnText
// from the beginning.
YSTMLParagraph& YSTML::NewParagraph(const Attributes& attributes)
{
    auto paragraph = std::make_unique<YSTMLParagraph>();
    paragraph->flags = static_cast<uint8_t>(defaultAlignment | (defaultSingleLine != 0 ? YSTMLParagraph::FlagSingleLine : 0));
    paragraph->runs.push_back(StateRun());
    for (const auto& [name, value] : attributes)
    {
        // The attribute overrides the document's default both ways: singleline=0 clears the flag
        // that defaultSingleLine set and leaves the alignment bits alone.
        if (Is(name, "singleline"))
            paragraph->flags = static_cast<uint8_t>((paragraph->flags & ~YSTMLParagraph::FlagSingleLine) |
                                                    (Decimal(value) != 0 ? YSTMLParagraph::FlagSingleLine : 0));
        else
            ApplyItemAttribute(*paragraph, name, value);
    }
    currentParagraph = paragraph.get();
    currentContainer->children.push_back(std::move(paragraph));
    return *currentParagraph;
}

void YSTML::NewRun()
{
    if (currentParagraph == nullptr)
        NewParagraph({});
    // An empty last run is reused, so "<b><i>" before any text changes one run twice instead of
    // leaving empty runs behind.
    if (!currentParagraph->runs.back().IsEmpty())
        currentParagraph->runs.emplace_back();
    YSTMLRun& last = currentParagraph->runs.back();
    const YSTMLRun state = StateRun();
    last.font = state.font;
    last.colour = state.colour;
    last.inverse = state.inverse;
}

void YSTML::AddInlineObject(std::unique_ptr<YSTMLObject> object)
{
    // The first NewRun gives the object a run of its own, whose single space makes it count as
    // filled; the second therefore adds a fresh run for the text that follows. That may move the
    // runs in memory, so the reference must not be used after it.
    NewRun();
    YSTMLRun& run = currentParagraph->runs.back();
    run.text = " ";
    run.object = std::move(object);
    NewRun();
}

void YSTML::OpenRow(std::unique_ptr<YSTMLTableRow> row)
{
    // The stack holds plain pointers while the children own the rows. With no container until a
    // cell opens, OnText drops text between the row tag and its first cell.
    rowStack.push_back(row.get());
    currentContainer->children.push_back(std::move(row));
    currentContainer = nullptr;
    currentParagraph = nullptr;
}

void YSTML::CloseRow()
{
    if (rowStack.empty())
        return;
    rowStack.pop_back();
    // Goes back to the last cell of the enclosing row, or to the document when there is none: in
    // "<tr><td><li>a</li>b" the b lands in the outer cell, in a new paragraph.
    currentContainer = this;
    if (!rowStack.empty() && !rowStack.back()->cells.empty())
        currentContainer = rowStack.back()->cells.back().get();
    currentParagraph = nullptr;
}

void YSTML::Apply(const YString& name, const Attributes& attributes, bool closing)
{
    struct Family
    {
        const char* const* names;
        size_t count;
        TagHandler handle;
    };
    // In the order they are tried.
    static constexpr Family Families[] = {
        {FontTags, std::size(FontTags), &YSTML::FontTag},
        {ColourTags, std::size(ColourTags), &YSTML::ColourTag},
        {InverseTags, std::size(InverseTags), &YSTML::InverseTag},
        {AlignmentTags, std::size(AlignmentTags), &YSTML::AlignmentTag},
        {ParagraphTags, std::size(ParagraphTags), &YSTML::ParagraphTag},
        {RowTags, std::size(RowTags), &YSTML::RowTag},
        {CellTags, std::size(CellTags), &YSTML::CellTag},
        {ImageTags, std::size(ImageTags), &YSTML::ImageTag},
        {LineTags, std::size(LineTags), &YSTML::LineTag},
        {ShapeTags, std::size(ShapeTags), &YSTML::ShapeTag},
        {ListItemTags, std::size(ListItemTags), &YSTML::ListItemTag},
    };
    // Tested before the recording step, so the closing tagset tag ends a definition instead of
    // being recorded in it.
    if (Is(name, "tagset"))
    {
        DefineTagSet(attributes, closing);
        return;
    }
    if (definingTagSet != nullptr)
    {
        definingTagSet->elements.push_back(RecordedElement{name, attributes, closing});
        return;
    }
    // A handler that returns true ends the matter, so a tag set named like a font tag never
    // expands. Names in no family, and closing tags that a handler refuses with false, go on to
    // the tag sets.
    for (const Family& family : Families)
        if (const int32_t index = IndexOf(name, family.names, family.count); index >= 0)
        {
            if ((this->*family.handle)(index, attributes, closing))
                return;
            break;
        }
    ExpandTagSets(name, closing);
}

void YSTML::DefineTagSet(const Attributes& attributes, bool closing)
{
    if (closing)
    {
        definingTagSet = nullptr;
        return;
    }
    auto set = std::make_unique<TagSet>();
    for (const auto& [attribute, value] : attributes)
        if (Is(attribute, "name"))
            set->name = value;
    // The set is held by pointer, so definingTagSet stays valid when tagSets grows. A second
    // opening tag before the closing one starts a new set and ends the recording into the first.
    definingTagSet = set.get();
    tagSets.push_back(std::move(set));
}

void YSTML::ExpandTagSets(const YString& name, bool closing)
{
    // Tag sets of this name, each expanded in full; a set that reaches
    // itself stops at a fixed depth, and all expansions of one text stop
    // at a fixed count. Expanding defines no tag set and records nothing
    // (the "tagset" tag is never recorded, so none is being defined while
    // one expands): the sets and their elements stay in place meanwhile.
    if (tagSetDepth >= MaxTagSetDepth || tagSetExpansions >= MaxTagSetExpansions)
        return;
    ++tagSetDepth;
    for (size_t i = 0; i < tagSets.size(); ++i)
    {
        const TagSet& set = *tagSets[i];
        if (YString::CompareRegion(set.name, 0, name, 0) != 0)
            continue;
        if (!closing)
        {
            for (const RecordedElement& element : set.elements)
                if (++tagSetExpansions <= MaxTagSetExpansions)
                    Apply(element.name, element.attributes, element.closing);
        }
        else
        {
            // Closing undoes the set backwards: for a set of "<b><cred>" it closes cred, then b.
            // Recorded closing tags are skipped.
            for (auto it = set.elements.rbegin(); it != set.elements.rend(); ++it)
                if (!it->closing && ++tagSetExpansions <= MaxTagSetExpansions)
                    Apply(it->name, it->attributes, true);
        }
    }
    --tagSetDepth;
}

void YSTML::PushOrPop(std::vector<int32_t>& stack, int32_t value, bool closing)
{
    // A closing tag drops the top entry whatever its name: after "<b><i></b>" the entry of b is
    // current again. One closing tag too many is ignored, which keeps the base entry.
    if (!closing)
        stack.push_back(value);
    else if (stack.size() > 1)
        stack.pop_back();
    // Without a container only the stack changes, as NewRun could not place a paragraph; text in
    // the next cell picks the state up.
    if (currentContainer != nullptr)
        NewRun();
}

bool YSTML::FontTag(int32_t font, const Attributes&, bool closing)
{
    PushOrPop(fontStack, font, closing);
    return true;
}

bool YSTML::ColourTag(int32_t colour, const Attributes&, bool closing)
{
    // The stack holds standard colour indexes, not tag positions: "cred" is position 1 and pushes
    // YStdColorRed.
    PushOrPop(colourStack, ColourTagValues[colour], closing);
    return true;
}

bool YSTML::InverseTag(int32_t, const Attributes&, bool closing)
{
    inverseDepth += closing ? -1 : 1;
    if (currentContainer != nullptr)
        NewRun();
    return true;
}

bool YSTML::AlignmentTag(int32_t alignment, const Attributes& attributes, bool closing)
{
    if (closing)
    {
        currentParagraph = nullptr;
        return true;
    }
    // The alignment becomes the default for later paragraphs and outlives the closing tag: after
    // "<center>a</center>" new text is centred too, until another alignment tag opens. It is set
    // before NewParagraph, which reads it.
    defaultAlignment = static_cast<uint8_t>(alignment);
    if (currentContainer != nullptr)
        NewParagraph(attributes);
    return true;
}

bool YSTML::ParagraphTag(int32_t, const Attributes& attributes, bool closing)
{
    // The next text then opens a new paragraph with the default alignment.
    if (closing)
        currentParagraph = nullptr;
    else if (currentContainer != nullptr)
        NewParagraph(attributes);
    return true;
}

bool YSTML::RowTag(int32_t, const Attributes& attributes, bool closing)
{
    if (closing)
    {
        CloseRow();
        return true;
    }
    // A row needs a container to go into (none right after "<tr>").
    if (currentContainer == nullptr)
        return true;
    auto row = std::make_unique<YSTMLTableRow>();
    for (const auto& [attribute, value] : attributes)
    {
        if (Is(attribute, "height"))
            row->heightSize = YSTMLSize::Parse(value);
        else if (Is(attribute, "padding"))
            row->padding = Spacing(value);
        else if (Is(attribute, "border"))
            row->border = Spacing(value);
        else if (Is(attribute, "borderalpha"))
            row->borderAlpha = static_cast<uint8_t>(Hexadecimal(value));
        else if (Is(attribute, "cellspaces"))
            row->cellSpacing = Spacing(value);
        else
            ApplyItemAttribute(*row, attribute, value);
    }
    OpenRow(std::move(row));
    return true;
}

bool YSTML::CellTag(int32_t, const Attributes& attributes, bool closing)
{
    // A cell tag outside a row is ignored, and the text after it goes to the container that was
    // current.
    if (rowStack.empty())
        return true;
    YSTMLTableRow& row = *rowStack.back();
    if (closing)
    {
        // Leaves no current container, so text between two cells is dropped until the next one
        // opens.
        if (!row.cells.empty())
        {
            currentContainer = nullptr;
            currentParagraph = nullptr;
        }
        return true;
    }
    auto cell = std::make_unique<YSTMLTableCell>();
    for (const auto& [attribute, value] : attributes)
    {
        if (Is(attribute, "width"))
            cell->width = YSTMLSize::Parse(value);
        else if (Is(attribute, "padding"))
            cell->padding = Spacing(value);
        else if (Is(attribute, "border"))
            cell->border = Spacing(value);
        else if (Is(attribute, "borderalpha"))
            cell->borderAlpha = static_cast<uint8_t>(Hexadecimal(value));
        else if (Is(attribute, "valign"))
            cell->verticalLayout = Named(YVerticalObjectLayoutTable(), value);
        else if (Is(attribute, "autosize"))
            cell->autosize = static_cast<uint8_t>(Decimal(value)) != 0;
        else
            ApplyItemAttribute(*cell, attribute, value);
    }
    // The previous cell need not be closed: "<td>a<td>b" gives two cells. The pointer is taken
    // before the move and stays valid, as the row holds its cells by pointer.
    currentContainer = cell.get();
    currentParagraph = nullptr;
    row.cells.push_back(std::move(cell));
    return true;
}

// The drawn objects take only opening tags; a closing one goes on to the
// tag sets.
bool YSTML::ImageTag(int32_t, const Attributes& attributes, bool closing)
{
    if (closing)
        return false;
    if (currentContainer == nullptr)
        return true;
    auto image = std::make_unique<YSTMLImage>();
    for (const auto& [attribute, value] : attributes)
    {
        if (ApplyObjectAttribute(*image, attribute, value))
            continue;
        // Source and key are set together, so the last of these attributes wins. An id is packed
        // by ImageKey and must match the key given to AddImage; a number is used as the key
        // directly.
        if (Is(attribute, "id"))
            image->source = YSTMLImage::Table, image->key = ImageKey(value);
        else if (Is(attribute, "number"))
            image->source = YSTMLImage::Table, image->key = static_cast<int32_t>(Decimal(value));
        else if (Is(attribute, "icon"))
            image->source = YSTMLImage::StdIcon, image->key = Named(YStdIconTable(), value);
        else if (Is(attribute, "bitmap"))
            image->source = YSTMLImage::StdBitmap, image->key = Named(YStdBitmapTable(), value);
    }
    AddInlineObject(std::move(image));
    return true;
}

bool YSTML::LineTag(int32_t, const Attributes& attributes, bool closing)
{
    if (closing)
        return false;
    if (currentContainer == nullptr)
        return true;
    auto line = std::make_unique<YSTMLLine>();
    for (const auto& [attribute, value] : attributes)
    {
        if (ApplyObjectAttribute(*line, attribute, value))
            continue;
        // color is the name of a standard colour here, while the shapes read a hexadecimal value.
        // alpha is decimal, unlike borderalpha on rows and cells, where "80" means 128.
        if (Is(attribute, "size"))
            line->thickness = Spacing(value);
        else if (Is(attribute, "color"))
            line->colour = Named(YStdColorTable(), value);
        else if (Is(attribute, "alpha"))
            line->alpha = static_cast<uint8_t>(Decimal(value));
        else if (Is(attribute, "hspace"))
            line->horizontalSpace = Spacing(value);
        else if (Is(attribute, "vspace"))
            line->verticalSpace = Spacing(value);
    }
    // A line is a child of the container beside the paragraphs, so the open paragraph ends and
    // later text starts a new one after the line.
    currentContainer->children.push_back(std::move(line));
    currentParagraph = nullptr;
    return true;
}

bool YSTML::ShapeTag(int32_t kind, const Attributes& attributes, bool closing)
{
    if (closing)
        return false;
    if (currentContainer == nullptr)
        return true;
    std::unique_ptr<YSTMLObject> object;
    // kind is the position in ShapeTags, so the rectangle must stay first there.
    if (kind == RectangleShape)
    {
        auto shape = std::make_unique<YSTMLRectangle>();
        for (const auto& [attribute, value] : attributes)
        {
            if (ApplyObjectAttribute(*shape, attribute, value))
                continue;
            if (Is(attribute, "color"))
                shape->colour = YColor::ParseHex(value);
            else if (Is(attribute, "bordercolor"))
                shape->borderColour = YColor::ParseHex(value);
        }
        object = std::move(shape);
    }
    else
    {
        auto indicator = std::make_unique<YSTMLIndicator>();
        for (const auto& [attribute, value] : attributes)
        {
            if (ApplyObjectAttribute(*indicator, attribute, value))
                continue;
            if (Is(attribute, "color"))
                indicator->colour = YColor::ParseHex(value);
            else if (Is(attribute, "bordercolor"))
                indicator->borderColour = YColor::ParseHex(value);
            else if (Is(attribute, "value"))
                indicator->value = YString::ToDouble(value);
            else if (Is(attribute, "min"))
                indicator->minimum = YString::ToDouble(value);
            else if (Is(attribute, "max"))
                indicator->maximum = YString::ToDouble(value);
            else if (Is(attribute, "middle"))
                indicator->middle = YString::ToDouble(value);
        }
        object = std::move(indicator);
    }
    currentContainer->children.push_back(std::move(object));
    return true;
}

bool YSTML::ListItemTag(int32_t, const Attributes& attributes, bool closing)
{
    // An item is a row on the row stack, so closing it is the same step as closing a tr.
    if (closing)
    {
        CloseRow();
        return true;
    }
    // An item needs a container to go into (none right after "<tr>").
    if (currentContainer == nullptr)
        return true;
    int32_t size = 2;
    for (const auto& [attribute, value] : attributes)
        if (Is(attribute, "size"))
            size = static_cast<int32_t>(Decimal(value));
    auto row = std::make_unique<YSTMLTableRow>();
    auto bulletCell = std::make_unique<YSTMLTableCell>();
    bulletCell->autosize = 1;
    bulletCell->verticalLayout = YSTMLObject::VCenter;
    auto bullet = std::make_unique<YSTMLImage>();
    bullet->source = YSTMLImage::StdIcon;
    // Sizes 1 and 2 have their own bullets; any other number, 0 included, gives bullet3.
    bullet->key = Named(YStdIconTable(), size == 1 ? "bullet1" : (size == 2 ? "bullet2" : "bullet3"));
    bulletCell->children.push_back(std::move(bullet));
    row->cells.push_back(std::move(bulletCell));
    // The text cell must come last: CloseRow returns to the last cell of the enclosing row, so a
    // row nested in this item leads back to its text.
    row->cells.push_back(std::make_unique<YSTMLTableCell>());
    YSTMLTableCell* text = row->cells.back().get();
    OpenRow(std::move(row));
    // Must follow OpenRow, which clears the container. The pointer still holds, because moving the
    // row's owner does not move its cells.
    currentContainer = text;
    return true;
}

bool YSTML::OnText(YString text)
{
    if (currentContainer == nullptr)
        return false;
    if (currentParagraph == nullptr)
        NewParagraph({});
    YSTMLParagraph& paragraph = *currentParagraph;
    // Drops blanks and control characters at the start of a paragraph only: "  a" becomes "a". A
    // font or colour tag before the text reuses the empty run, so the count is still 1 and
    // trimming still applies; after an image there are more runs and blanks are kept.
    if (paragraph.runs.size() == 1 && paragraph.runs.front().IsEmpty())
    {
        int32_t start = 0;
        while (start < text.Length() && text.UnitAt(start) <= 32)
            ++start;
        text = text.Mid(start, text.Length() - start);
    }
    // The last run carries the font, colour and inverse state of the tags read so far, so the text
    // belongs there.
    paragraph.runs.back().text.Append(text);
    return false;
}
