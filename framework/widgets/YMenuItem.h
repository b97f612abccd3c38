#pragma once

#include "framework/controls/YControl.h"
#include "framework/core/YObject.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YListBoxBase.h"

#include <memory>

class YMenuBase;
class YSTML;

// A row of a popup menu: the list state word, the identifier the menu
// reports when the row is chosen, an optional sub-menu and the rich text
// the row shows (shared between items that show the same content).
class YMenuItem : public YObject
{
public:
    // Shares the given content.
    YMenuItem(std::shared_ptr<YSTML> content, int32_t identifier);
    // A row of a standard icon (-1 for none) and a plain text.
    YMenuItem(const YString& text, int32_t icon, int32_t identifier);
    // A row of a standard icon (-1 for none), a bold title and a
    // description below it, both plain texts.
    YMenuItem(const YString& title, const YString& description, int32_t icon, int32_t identifier);
    // A row showing a control's content: a copy of its rich text, else its
    // image (a standard icon, a standard bitmap or a bitmap) beside its
    // plain text. The item keeps the content, and with it an owned bitmap.
    YMenuItem(const YContent& shown, int32_t identifier);
    // Deletes an owned sub-menu.
    ~YMenuItem() override;
    YMenuItem(const YMenuItem&) = delete;
    YMenuItem& operator=(const YMenuItem&) = delete;

    // The row markup of the icon and the text; the text is plain: markup
    // characters in it are escaped, so a file or preset name shows as written.
    static YString RowMarkup(const YString& text, int32_t icon);
    static YString DescribedRowMarkup(const YString& title, const YString& description, int32_t icon);
    // The row of RowMarkup with the image markup in its icon cell (empty:
    // no image).
    static YString ImageRowMarkup(const YString& text, const YString& imageMarkup);

    YString GetText() const { return text; }
    // A sub-menu opens from the item; with owns set the item deletes it.
    void SetSubmenu(YMenuBase* menu, bool owns);
    YMenuBase* GetSubmenu() const { return subMenu; }
    bool IsEnabled() const { return (state & YListItemState::Enabled) != 0; }
    void SetEnabled(bool enabled);

    uint32_t state = YListItemState::Default;
    int32_t identifier;
    std::shared_ptr<YSTML> content;
    // Posted with the item as sender when the item is chosen.
    YNotifyEvent OnClick;

private:
    YString text;
    YContent source;
    YMenuBase* subMenu = nullptr;
    bool ownsSubMenu = false;
};
