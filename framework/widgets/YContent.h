#pragma once

#include "framework/core/YString.h"
#include "framework/graphics/YBaseBitmap.h"
#include "framework/graphics/YColorOp.h"

#include <atomic>
#include <cstdint>
#include <memory>

class YAlphaMask;
class YBitmap;
class YContent;
class YDrawer;
class YSTML;
class YXmlItem;

// A content object of other code that measures and draws a content itself.
// Owned by a content (deleted and cloned with it) or shared, as the content
// says.
class YCustomContent
{
public:
    virtual ~YCustomContent() = default;
    // A new equal object.
    virtual YCustomContent* Clone() const = 0;
    virtual void Draw(const YContent& content, YDrawer& drawer, const YRect& rect) = 0;
    virtual void Measure(const YContent& content, YDrawer& drawer, int32_t& width, int32_t& height) = 0;
    virtual bool WrapsText(intptr_t argument) = 0;
    virtual int32_t GetWidthForHeight(const YContent& content, YDrawer& drawer, int32_t height) = 0;
    virtual int32_t GetHeightForWidth(const YContent& content, YDrawer& drawer, int32_t width, int32_t* usedWidth) = 0;
    virtual int32_t GetNaturalWidth(const YContent& content, YDrawer& drawer) = 0;
    virtual int32_t GetNaturalHeight(const YContent& content, YDrawer& drawer) = 0;
};

// What a control, an item or a cell shows: a text, an image, a text beside
// an image, rich text, or a custom content. A value: copying copies every
// field; the owned custom content is cloned, the rich text deep-copied, and
// an owned bitmap is shared by the copies and freed with the last of them.
// Written only through a private block (YContent::Private).
class YContentData
{
public:
    // Flag bits.
    static constexpr uint16_t HasText = 1;
    static constexpr uint16_t HasImage = 2;
    static constexpr uint16_t HasCustom = 4;
    static constexpr uint16_t HasRichText = 8;
    static constexpr uint16_t OwnsCustom = 16;
    static constexpr uint16_t ExplicitBorders = 32;
    // Image kinds.
    static constexpr int32_t ImageBitmap = 0;
    static constexpr int32_t ImageMask = 1;
    static constexpr int32_t ImageStdIcon = 2;
    static constexpr int32_t ImageStdBitmap = 3;
    static constexpr int32_t ImageFunction = 4;
    // Arrangements of an image beside a text.
    static constexpr uint32_t ImageRight = 0;
    static constexpr uint32_t ImageLeft = 1;
    static constexpr uint32_t ImageBelow = 2;
    static constexpr uint32_t ImageAbove = 3;
    // The alignment in which the content fills its rectangle ("left,top").
    static constexpr uint8_t AlignFill = 5;
    // The text colour index that means the explicit colour.
    static constexpr int32_t ExplicitColour = -1;

    using TextFunction = YString (*)(const YContent& content);
    using ImageFunctionType = YBitmap* (*)(const YContent& content);
    using DrawFunction = void (*)(const YContent& content, YDrawer& drawer, const YRect& rect);

    YContentData() = default;
    YContentData(const YContentData& other);
    YContentData& operator=(const YContentData&) = delete;
    virtual ~YContentData();

    // Setters set their flag bit.
    void SetText(const YString& newText);
    // A bitmap that stays the caller's.
    void SetBitmap(YBitmap* bitmap);
    // A bitmap the content owns from now on (shared by its copies).
    void SetOwnedBitmap(YBitmap* bitmap);
    void SetMask(const YAlphaMask* mask);
    void SetStandardIcon(int32_t index);
    void SetStandardBitmap(int32_t index);
    void SetImageFunction(ImageFunctionType function);
    void SetBorders(int32_t x, int32_t y);
    // Owned when `owned`; the previous owned object is deleted.
    void SetCustomContent(YCustomContent* object, bool owned);
    void SetDrawFunction(DrawFunction function);
    // Takes the document.
    void SetSTML(YSTML* document);
    // Parses the markup into a new document (single-line when the text
    // format is); the markup tokenizer's YException keeps what was parsed.
    void SetSTMLText(const YString& markup);
    // Back to the defaults except borders, explicit text colour and alignment.
    void Reset();
    // Loads the content keys of an XML item; an unknown alignment raises
    // "Invalid YAlignment identifier to parse ({0})." with the keys before it kept.
    void LoadProperties(YXmlItem& item);
    bool WrapsText(intptr_t argument) const;

    uint16_t flags = 0;
    YString text;
    uint8_t textFormat = 8;
    uint8_t textOpacity = 255;
    int32_t textColourIndex = 0;
    uint32_t textColour = 0;
    TextFunction textFunction = nullptr;
    int32_t fontIndex = -1;
    uint8_t imagePlacement = 0;
    uint8_t imageOpacity = 255;
    int32_t maskColourIndex = 1;
    int32_t imageKind = ImageBitmap;
    intptr_t image = 0;
    uint32_t arrangement = ImageLeft;
    int32_t spacing = 0;
    DrawFunction drawFunction = nullptr;
    YCustomContent* custom = nullptr;
    std::unique_ptr<YSTML> richText;
    int16_t borderX = 0;
    int16_t borderY = 0;
    uint8_t alignment = AlignFill;

    const std::shared_ptr<YBitmap>& OwnedBitmap() const { return ownedBitmap; }

private:
    void DropCustom();
    std::shared_ptr<YBitmap> ownedBitmap;
};

// A handle to a shared, reference-counted content block. Copies share the
// block (atomic count); Private gives a block of its own first (copy on
// write), so a change through one holder is never seen by another. Handles
// may be copied and released on any thread; the data of a shared block is
// never written.
class YContent
{
public:
    // An empty content.
    YContent();
    // A text in a text format.
    explicit YContent(const YString& text, uint32_t textFormat = 8);
    // A text beside a bitmap that stays the caller's (null: the text alone).
    YContent(const YString& text, YBitmap* bitmap, uint32_t arrangement);
    // An 8-bit text (null counts as empty) beside a bitmap.
    YContent(const char* text, YBitmap* bitmap, uint32_t arrangement);
    // A text beside a standard icon or a standard bitmap.
    static YContent WithIcon(const YString& text, int32_t icon, uint32_t arrangement);
    static YContent WithStdBitmap(const YString& text, int32_t bitmap, uint32_t arrangement);
    // A standard icon alone, placed by YFillPlacement bits.
    static YContent Icon(int32_t icon, uint32_t placement);

    YContent(const YContent& other) noexcept;
    YContent& operator=(const YContent& other) noexcept;
    ~YContent();

    const YContentData& operator*() const { return block->data; }
    const YContentData* operator->() const { return &block->data; }
    // The data of a block of this handle's own (copied when shared).
    YContentData& Private();
    void MakePrivate() { Private(); }
    int32_t ReferenceCount() const { return block->count.load(std::memory_order_acquire); }
    bool SharesBlockWith(const YContent& other) const { return block == other.block; }

    // The text function's result when set, else the stored text.
    YString GetText() const;
    // By image kind: the bitmap or mask, the drawer's standard icon or
    // bitmap, the image function's; null for any other kind.
    YBaseBitmap* GetImage(YDrawer& drawer) const;
    // Private, then the content keys.
    void LoadProperties(YXmlItem& item) { Private().LoadProperties(item); }
    bool IsEmpty() const;

    // Sizes through the drawer's fonts and metrics, borders included.
    void Measure(YDrawer& drawer, int32_t& width, int32_t& height) const;
    int32_t GetNaturalWidth(YDrawer& drawer) const;
    int32_t GetNaturalHeight(YDrawer& drawer) const;
    int32_t GetHeightForWidth(YDrawer& drawer, int32_t width, int32_t* usedWidth = nullptr) const;
    int32_t GetWidthForHeight(YDrawer& drawer, int32_t height) const;
    // Gap between text and image: the larger of the style's and the own.
    int32_t GetSpacing(YDrawer& drawer) const;
    // Draws into the inclusive rectangle, clipped to it.
    void Draw(YDrawer& drawer, const YRect& rect) const;
    // A mask in the mask colour, any other image as it is.
    void DrawImage(YDrawer& drawer, const YRect& rect, YBaseBitmap& image, uint32_t placement, uint32_t opacity,
                   YColorOp mode) const;

private:
    struct Block
    {
        explicit Block(const YContentData& source) : data(source) {}
        Block() = default;
        std::atomic<int32_t> count{1};
        YContentData data;
    };
    static void Release(Block* block);

    Block* block;
};
