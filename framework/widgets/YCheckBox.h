#pragma once

#include "framework/controls/YControl.h"
#include "framework/io/YValue.h"
#include "framework/styles/YStyledControl.h"

#include <memory>
#include <vector>

class YRadioGroup;
class YSTML;
class YXmlItem;

// The binding of a check box to a bool field (bool and int8_t share their
// size and the values 0 and 1).
inline YValueRef<int8_t> YBoolBinding(bool& field)
{
    static_assert(sizeof(bool) == sizeof(int8_t));
    return YValueRef<int8_t>::At(reinterpret_cast<int8_t*>(&field));
}

// The check box: a text right of a mark the style draws, in one of three
// states (0 off, 1 on, 2 grayed), kept in the box or in a bound int8. A
// three-state box cycles through all three on clicks, a normal one toggles
// off and on. The box changes on the press, not on the release.
class YCheckBox : public YControl, public YStyledControl
{
public:
    static constexpr int32_t Off = 0;
    static constexpr int32_t On = 1;
    static constexpr int32_t Grayed = 2;
    // Pixels between the mark and the text.
    static constexpr int32_t TextGap = 4;

    YCheckBox(YControl* parent, const YString& identifier, const YString& text,
              const YValueRef<int8_t>& binding = YValueRef<int8_t>());
    // Leaves its group.
    ~YCheckBox() override;

    // An outside int8 binds the box to it; a self-contained set reference
    // stores its value; an unset one binds back to the own state. A change
    // repaints and, in a group, selects this box.
    void SetCheck(const YValueRef<int8_t>& binding);
    void SetCheck(int8_t state) { SetCheck(YValueRef<int8_t>(state)); }
    int32_t GetCheck() const;
    void Toggle();
    YRadioGroup* GetGroup() const { return group; }
    YString GetText() const { return text; }
    int32_t GetDefaultState() const { return defaultState; }

    // The custom image of a state and its opacity (null: the style's own).
    // Throws "Invalid checkbox state to get image to." outside 0 to 2.
    YBitmap* GetStateImage(int32_t state, uint8_t& opacity) const;
    void SetStateImage(int32_t state, YBitmap* image, uint8_t opacity);

    // YStyledControl. A bound variable outside 0 to 2 is drawn as the
    // nearest state instead of failing every paint.
    int32_t GetCheckState() override;
    bool IsInRadioGroup() override { return group != nullptr; }
    YBitmap* GetCheckIcon(int32_t state) override;

    void GetContentSize(int32_t& width, int32_t& height) override;
    void AdjustClientRects(YRect& active, YRect& client) override;
    void PaintContent(YDrawer& drawer) override;
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t, int32_t, YCursor*&) override { return CursorLink; }
    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    // The base keys, then "threestate", "default", "check" and "text".
    void LoadProperties(YXmlItem& element) override;

    bool threeState = false;

    // Rich content drawn instead of the text (null: the text).
    YSTML* GetDocument() const { return document.get(); }

    static int32_t Limited(int64_t state) { return state < 0 ? 0 : (state > 2 ? 2 : static_cast<int32_t>(state)); }

protected:
    // Parses the markup into the box's rich content.
    void SetMarkup(const YString& markup);

private:
    friend class YRadioGroup;
    int32_t MarkSize();

    std::unique_ptr<YSTML> document;

    YString text;
    int32_t defaultState = 0;
    int8_t ownState = 0;
    int8_t* stateVariable = &ownState;
    YRadioGroup* group = nullptr;
    YBitmap* images[3] = {nullptr, nullptr, nullptr};
    uint8_t opacities[3] = {255, 255, 255};
};

// A check box whose content is a bold title over an explanation. Both texts
// are plain: markup characters in them are shown, not interpreted.
class YCheckBoxWithInfo : public YCheckBox
{
public:
    YCheckBoxWithInfo(YControl* parent, const YString& identifier, const YString& title, const YString& info,
                      const YValueRef<int8_t>& binding = YValueRef<int8_t>());
};

// Check boxes of which exactly the last chosen one is on. Not owning the
// boxes; a box that is destroyed leaves its group, and a group that is
// destroyed detaches the boxes that remain.
class YRadioGroup
{
public:
    YRadioGroup() = default;
    YRadioGroup(const YRadioGroup&) = delete;
    YRadioGroup& operator=(const YRadioGroup&) = delete;
    ~YRadioGroup();

    // A box that is on while another is selected is turned off.
    void Add(YCheckBox* box);
    void Remove(YCheckBox* box);
    // The box on, every other off; null turns all off.
    void Select(YCheckBox* box);
    YCheckBox* GetSelected() const { return selected; }
    const std::vector<YCheckBox*>& Boxes() const { return boxes; }

private:
    std::vector<YCheckBox*> boxes;
    YCheckBox* selected = nullptr;
};
