#pragma once

#include "framework/core/YColor.h"
#include "framework/core/YObject.h"
#include "framework/core/YString.h"
#include "framework/graphics/YBaseBitmap.h"
#include "framework/io/YXmlParser.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class YBitmap;
class YDrawer;
class YSTML;

// Rich text: a tree of paragraphs of styled runs, table rows of cells and
// objects (lines, rectangles, level indicators, images), built from STML
// markup and measured and painted through a drawer that carries a style.
// Rectangles are inclusive. User-interface thread only.

// A declared length: pixels (scaled by the style), a percentage of the box
// or a style metric. Pixels or percent 0 is "not given".
struct YSTMLSize
{
    enum Kind : int32_t
    {
        Pixels = 0,
        Percent = 1,
        Metric = 2,
    };
    int32_t kind = Pixels;
    int32_t value = 0;
    int32_t metric = 0;

    bool IsGiven() const { return kind == Metric || value != 0; }
    // "" pixels 0; a first character that is no digit: a metric name;
    // otherwise decimal, in percent when the text holds "%".
    static YSTMLSize Parse(const YString& text);
};

// What every item operation is given: the document (its image table), the
// drawer, and the font and colour of unstyled runs.
struct YSTMLPaintContext
{
    YSTML* document = nullptr;
    YDrawer* drawer = nullptr;
    int32_t font = 0;
    uint32_t colour = 0;
};

class YSTMLItem : public YObject
{
public:
    ~YSTMLItem() override;

    // A deep copy; null for items that cannot be copied.
    virtual YSTMLItem* Clone() const { return nullptr; }
    // Lays the item out for the width; stores and returns its height.
    virtual int32_t Layout(YSTMLPaintContext& context, int32_t width, int32_t available);
    // The height needed at the width, and the width then used.
    virtual int32_t Measure(YSTMLPaintContext& context, int32_t width, int32_t& used);
    virtual int32_t GetMinWidth(YSTMLPaintContext& context);
    virtual int32_t GetMinHeight(YSTMLPaintContext& context);
    virtual void Draw(YSTMLPaintContext& context, const YRect& rect, bool inverted);
    virtual bool IsWrappable() const { return false; }

    // Fill, border and inversion of the item's box; answers the inverted
    // state of the content.
    bool PaintBackground(YSTMLPaintContext& context, const YRect& rect, bool inverted, int32_t border,
                         uint8_t borderAlpha);

    int32_t height = 0;
    uint8_t invert = 0;
    uint8_t fillAlpha = 0;
    YColor fillColour;

protected:
    void CopyItem(const YSTMLItem& other);
};

class YSTMLContainer : public YSTMLItem
{
public:
    YSTMLItem* Clone() const override;
    int32_t Layout(YSTMLPaintContext& context, int32_t width, int32_t available) override;
    int32_t Measure(YSTMLPaintContext& context, int32_t width, int32_t& used) override;
    int32_t GetMinWidth(YSTMLPaintContext& context) override;
    int32_t GetMinHeight(YSTMLPaintContext& context) override;
    void Draw(YSTMLPaintContext& context, const YRect& rect, bool inverted) override;
    bool IsWrappable() const override;

    // Entry points: lay out and draw into the rectangle (a colour of alpha
    // 0 is the drawer's "text"; font -1 is "normal").
    void Paint(YDrawer& drawer, const YRect& rect, bool inverted, int32_t font, uint32_t colour);
    // The narrowest width at which the height stays within maxHeight.
    int32_t GetBestWidth(YDrawer& drawer, int32_t maxHeight, int32_t font);
    int32_t GetHeightForWidth(YDrawer& drawer, int32_t width, int32_t* used, int32_t font);
    int32_t GetMinimalWidth(YDrawer& drawer, int32_t font);
    int32_t GetMinimalHeight(YDrawer& drawer, int32_t font);

    std::vector<std::unique_ptr<YSTMLItem>> children;

protected:
    void CopyChildren(const YSTMLContainer& other);
    YSTMLPaintContext MeasuringContext(YDrawer& drawer, int32_t font);
};

class YSTMLObject : public YSTMLItem
{
public:
    enum HorizontalLayout : int32_t
    {
        Left = 0,
        HCenter = 1,
        Right = 2,
    };
    enum VerticalLayout : int32_t
    {
        Top = 0,
        VCenter = 1,
        Bottom = 2,
    };

    int32_t Layout(YSTMLPaintContext& context, int32_t width, int32_t available) override;
    int32_t Measure(YSTMLPaintContext& context, int32_t width, int32_t& used) override;
    int32_t GetMinWidth(YSTMLPaintContext& context) override;
    int32_t GetMinHeight(YSTMLPaintContext& context) override;
    // Places the object in the box by its sizes and layouts.
    void Draw(YSTMLPaintContext& context, const YRect& rect, bool inverted) override;
    virtual void GetNaturalSize(YSTMLPaintContext& context, int32_t& width, int32_t& height);
    virtual void DrawContent(YSTMLPaintContext& context, const YRect& rect, bool inverted) = 0;

    YSTMLSize width;
    YSTMLSize heightSize;
    int32_t horizontalLayout = Left;
    int32_t verticalLayout = VCenter;

protected:
    void CopyObject(const YSTMLObject& other);
};

class YSTMLLine : public YSTMLObject
{
public:
    YSTMLLine();
    YSTMLItem* Clone() const override;
    void GetNaturalSize(YSTMLPaintContext& context, int32_t& width, int32_t& height) override;
    void DrawContent(YSTMLPaintContext& context, const YRect& rect, bool inverted) override;

    int32_t thickness = 1;
    int32_t colour = 1;
    uint8_t alpha = 200;
    int32_t horizontalSpace = 6;
    int32_t verticalSpace = 6;
};

class YSTMLRectangle : public YSTMLObject
{
public:
    YSTMLItem* Clone() const override;
    void DrawContent(YSTMLPaintContext& context, const YRect& rect, bool inverted) override;

    YColor colour{0xFFFF0000u};
    YColor borderColour;
};

class YSTMLIndicator : public YSTMLObject
{
public:
    YSTMLItem* Clone() const override;
    // A bar from the middle to the value; with maximum <= minimum only the
    // outline and the marker.
    void DrawContent(YSTMLPaintContext& context, const YRect& rect, bool inverted) override;

    YColor colour{0xFFFF0000u};
    YColor borderColour{0xFF000000u};
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 1.0;
    double middle = 0.0;
    // Where the last draw put the bar (empty before the first).
    YRect drawnRect{0, 0, -1, -1};
};

class YSTMLImage : public YSTMLObject
{
public:
    enum Source : int32_t
    {
        Table = 0,
        StdIcon = 1,
        StdBitmap = 2,
    };
    YSTMLItem* Clone() const override;
    void GetNaturalSize(YSTMLPaintContext& context, int32_t& width, int32_t& height) override;
    void DrawContent(YSTMLPaintContext& context, const YRect& rect, bool inverted) override;
    YBitmap* Find(YSTMLPaintContext& context) const;

    int32_t source = Table;
    int32_t key = 0;
};

// A run of text in one font, colour and inversion, or one inline object.
struct YSTMLRun
{
    YSTMLRun() = default;
    YSTMLRun(const YSTMLRun& other);
    YSTMLRun& operator=(const YSTMLRun&) = delete;
    YSTMLRun(YSTMLRun&&) = default;
    YSTMLRun& operator=(YSTMLRun&&) = default;

    bool IsEmpty() const { return object == nullptr && text.IsEmpty(); }

    std::unique_ptr<YSTMLObject> object;
    YString text;
    int32_t font = -1;
    int32_t colour = -1;
    uint8_t inverse = 0;
};

class YSTMLParagraph : public YSTMLItem
{
public:
    // Flag bits: 0-1 alignment, 2 bottom, 3 vertical centre, 4 single line.
    static constexpr uint8_t AlignmentMask = 3;
    static constexpr uint8_t AlignLeft = 0, AlignCenter = 1, AlignRight = 2, AlignJustify = 3;
    static constexpr uint8_t FlagBottom = 4, FlagVCenter = 8, FlagSingleLine = 16;

    YSTMLItem* Clone() const override;
    int32_t Layout(YSTMLPaintContext& context, int32_t width, int32_t available) override;
    int32_t Measure(YSTMLPaintContext& context, int32_t width, int32_t& used) override;
    int32_t GetMinWidth(YSTMLPaintContext& context) override;
    int32_t GetMinHeight(YSTMLPaintContext& context) override;
    void Draw(YSTMLPaintContext& context, const YRect& rect, bool inverted) override;
    bool IsWrappable() const override { return (flags & FlagSingleLine) == 0; }

    std::vector<YSTMLRun> runs;
    uint8_t flags = 0;
};

class YSTMLTableCell : public YSTMLContainer
{
public:
    YSTMLTableCell();
    YSTMLItem* Clone() const override;
    int32_t Layout(YSTMLPaintContext& context, int32_t width, int32_t available) override;
    int32_t Measure(YSTMLPaintContext& context, int32_t width, int32_t& used) override;
    int32_t GetMinWidth(YSTMLPaintContext& context) override;
    int32_t GetMinHeight(YSTMLPaintContext& context) override;
    void Draw(YSTMLPaintContext& context, const YRect& rect, bool inverted) override;
    int32_t Inset() const { return padding + border; }

    int32_t assignedWidth = 0;
    YSTMLSize width;
    int16_t padding = 2;
    uint8_t borderAlpha = 255;
    int16_t border = 0;
    int32_t verticalLayout = YSTMLObject::Top;
    uint8_t autosize = 0;
};

class YSTMLTableRow : public YSTMLItem
{
public:
    YSTMLItem* Clone() const override;
    int32_t Layout(YSTMLPaintContext& context, int32_t width, int32_t available) override;
    int32_t Measure(YSTMLPaintContext& context, int32_t width, int32_t& used) override;
    int32_t GetMinWidth(YSTMLPaintContext& context) override;
    int32_t GetMinHeight(YSTMLPaintContext& context) override;
    void Draw(YSTMLPaintContext& context, const YRect& rect, bool inverted) override;
    bool IsWrappable() const override;
    // Gives every cell its width out of the width for the cells.
    void AssignWidths(YSTMLPaintContext& context, int32_t width);
    int32_t Inset() const { return padding + border; }

    std::vector<std::unique_ptr<YSTMLTableCell>> cells;
    YSTMLSize heightSize;
    int16_t padding = 0;
    uint8_t borderAlpha = 255;
    int16_t border = 0;
    int16_t cellSpacing = 0;

private:
    int32_t FixedWidths(YSTMLPaintContext& context);
};

// The document: the top container and the parse state of its markup.
class YSTML : public YSTMLContainer, public YMLParser
{
public:
    static constexpr int32_t ImageTableSize = 64;
    // Tag sets expanding tag sets nest at most this deep.
    static constexpr int32_t MaxTagSetDepth = 16;
    // One text replays at most this many elements from tag sets: sets that
    // name others several times would otherwise grow exponentially.
    static constexpr int32_t MaxTagSetExpansions = 1 << 16;

    YSTML();
    // The children, the image table and the single-line default; the parse
    // state starts empty.
    YSTML(const YSTML& other);
    YSTML& operator=(const YSTML&) = delete;
    ~YSTML() override;

    // Resets the parse state and parses the markup into the document;
    // malformed markup raises the tokenizer's YException, keeping what was
    // built.
    void SetText(const YString& markup);
    // False when the table is full.
    bool AddImage(int32_t key, int32_t kind, YBitmap* bitmap, int32_t index = 0);
    YBitmap* FindImage(int32_t key, YDrawer& drawer) const;
    // The key of an identifier: its first four characters' low bytes.
    static int32_t ImageKey(const YString& identifier);

    bool OnElement(YString name, AttributeList& attributes, bool closing) override;
    bool OnText(YString text) override;

    uint8_t defaultSingleLine = 0;

private:
    using Attributes = std::vector<std::pair<YString, YString>>;
    struct ImageEntry
    {
        int32_t key = -1;
        int32_t kind = 0;
        YBitmap* bitmap = nullptr;
        int32_t index = 0;
    };
    struct RecordedElement
    {
        YString name;
        Attributes attributes;
        bool closing = false;
    };
    struct TagSet
    {
        YString name;
        std::vector<RecordedElement> elements;
    };

    // The handler of a family of built-in tags (index: which of its names);
    // false sends the tag on to the tag sets of its name.
    using TagHandler = bool (YSTML::*)(int32_t index, const Attributes& attributes, bool closing);

    void ResetParseState();
    void Apply(const YString& name, const Attributes& attributes, bool closing);
    void DefineTagSet(const Attributes& attributes, bool closing);
    void ExpandTagSets(const YString& name, bool closing);
    void PushOrPop(std::vector<int32_t>& stack, int32_t value, bool closing);
    bool FontTag(int32_t font, const Attributes& attributes, bool closing);
    bool ColourTag(int32_t colour, const Attributes& attributes, bool closing);
    bool InverseTag(int32_t index, const Attributes& attributes, bool closing);
    bool AlignmentTag(int32_t alignment, const Attributes& attributes, bool closing);
    bool ParagraphTag(int32_t index, const Attributes& attributes, bool closing);
    bool RowTag(int32_t index, const Attributes& attributes, bool closing);
    bool CellTag(int32_t index, const Attributes& attributes, bool closing);
    bool ImageTag(int32_t index, const Attributes& attributes, bool closing);
    bool LineTag(int32_t index, const Attributes& attributes, bool closing);
    bool ShapeTag(int32_t kind, const Attributes& attributes, bool closing);
    bool ListItemTag(int32_t index, const Attributes& attributes, bool closing);
    YSTMLParagraph& NewParagraph(const Attributes& attributes);
    void NewRun();
    void AddInlineObject(std::unique_ptr<YSTMLObject> object);
    void OpenRow(std::unique_ptr<YSTMLTableRow> row);
    void CloseRow();
    YSTMLRun StateRun() const;

    ImageEntry images[ImageTableSize];
    std::vector<int32_t> fontStack;
    std::vector<int32_t> colourStack;
    int32_t inverseDepth = 0;
    YSTMLContainer* currentContainer = nullptr;
    YSTMLParagraph* currentParagraph = nullptr;
    std::vector<YSTMLTableRow*> rowStack;
    uint8_t defaultAlignment = YSTMLParagraph::AlignJustify;
    std::vector<std::unique_ptr<TagSet>> tagSets;
    TagSet* definingTagSet = nullptr;
    int32_t tagSetDepth = 0;
    int32_t tagSetExpansions = 0;
};
