/*
 * Drives a colour editor and the button that opens it in a window, in the way a user would: slider
 * values are changed and posted, hex text is entered, mouse events hit the plane, and clipboard,
 * preset and XML data are loaded. Each route has to end in the same place, with one colour that
 * the hex field, the sliders and the plane agree on. A counter watches the notifications, because
 * a user's change has to post and a change made by code must not. The second fixture binds a
 * button to a colour variable and runs the modal window in scripted steps, so that live changes
 * can be seen before OK or Escape ends it.
 */
#include "framework/controls/YCaptionButton.h"
#include "framework/core/YClipboard.h"
#include "framework/graphics/YClipboardTransfer.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YValueNumber.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YColorButton.h"
#include "framework/widgets/YColorEditor.h"
#include "framework/widgets/YColorEditorField.h"
#include "framework/widgets/YColorSelectButton.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YPresetBarHook.h"
#include "framework/widgets/YTracker.h"
#include "tests/framework/dialogs/YDialogTestSupport.h"
#include "tests/framework/widgets/YPaneTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <string>
#include <vector>

namespace
{
using C = YColorEditor;
using E = YSystemEvent;

// Gives a colour as eight hex digits with the alpha last: red at alpha 0x40 reads "FF000040".
// Comparing text makes a failed check readable.
std::string Hex(const YColor& colour)
{
    return Text(colour.ToText());
}

class ColorEditorTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        window.SetSizeX(700);
        window.SetSizeY(500);
        // Sizes from the style, so that the layouts place the children.
        window.SetFlag(YControl::FlagAutoMinimalSize, true);
        // The order matters here: the editor has to be the client control before PlaceTree gives
        // it and its children their places, and the drag test reads the plane's window position.
        // Watching comes last, so the count belongs to the test body.
        editor = new YColorEditor(&window, "editor");
        window.SetClientControl(editor);
        window.PlaceTree();
        notified.Watch(*editor);
    }
    struct Components
    {
        int32_t r, g, b, a, h, s, v;
        bool operator==(const Components&) const = default;
    };
    // Reads the seven components in the order in which Components declares them. The initialiser
    // is positional, so both lists have to change together.
    Components Now() const
    {
        return Components{editor->GetComponent(C::Red),        editor->GetComponent(C::Green),
                          editor->GetComponent(C::Blue),       editor->GetComponent(C::Alpha),
                          editor->GetComponent(C::Hue),        editor->GetComponent(C::Saturation),
                          editor->GetComponent(C::Value)};
    }
    // A slider moved by the user: its value changes, then it posts.
    void MoveSlider(C::Component component, int32_t number)
    {
        // Writing through Number() changes the value without telling anybody. PostNotify then
        // announces it, and ProcessEvents delivers what was posted, so the caller can check the
        // editor straight afterwards.
        YTracker& slider = editor->GetSlider(component);
        static_cast<YValueInt*>(slider.GetValue())->Number() = number;
        slider.PostNotify();
        windows->ProcessEvents();
    }
    // Stands for typing a text and pressing Enter. SetText alone is not taken as an edit; the
    // posted OnEnter is what makes the editor parse the field.
    void Enter(const char* text)
    {
        editor->GetHexField().SetText(YString(text));
        editor->GetHexField().OnEnter.Post(windows, YOnNotifyParams{nullptr, 0});
        windows->ProcessEvents();
    }

    YColorEditor* editor = nullptr;
};

TEST_F(ColorEditorTest, BuildsItsTreeWithPaletteSlidersAndModeBoxes)
{
    // The unset colour is opaque white.
    EXPECT_EQ(Hex(editor->GetColor()), "FFFFFFFF");
    EXPECT_EQ(Text(editor->GetHexField().GetText()), "FFFFFFFF");
    EXPECT_EQ(Text(editor->GetField().GetID()), "field");
    const char* ids[] = {"Red", "Green", "Blue", "Alpha", "Hue", "Saturation", "Value"};
    // The component numbers double as indexes into ids, from Red at 0 to Value at 6. Reordering
    // the enumeration breaks this loop and the mode boxes below.
    for (int32_t i = 0; i < C::ComponentCount; ++i) {
        YTracker& slider = editor->GetSlider(static_cast<C::Component>(i));
        EXPECT_EQ(Text(slider.GetID()), ids[i]);
        EXPECT_EQ(slider.GetMinimalClientWidth(), 64);
        EXPECT_TRUE(slider.GetFlag(YControl::FlagUseParentHelp));
        auto* value = static_cast<YValueInt*>(slider.GetValue());
        EXPECT_EQ(value->minimum, 0);
        EXPECT_EQ(value->maximum, 255);
        EXPECT_EQ(value->defaultNumber, 128);
    }
    for (int32_t mode = 0; mode < 3; ++mode) {
        // The modes follow the last three components, so mode 0 looks up ids[4] and expects
        // "Huelabel", and mode 2 expects "Valuelabel".
        EXPECT_EQ(Text(editor->GetModeBox(mode).GetID()), std::string(ids[4 + mode]) + "label");
        // A box carries its mode number in property 0, which ties the box to the mode it selects.
        EXPECT_EQ(editor->GetModeBox(mode).Properties().Get(0), mode);
    }
    EXPECT_EQ(editor->GetModeGroup().GetSelected(), &editor->GetModeBox(0));
    EXPECT_EQ(editor->GetModeBox(1).GetCheck(), YCheckBox::Off);
    const char* palette[] = {"808080FF", "FF0000FF", "FFFF00FF", "00FF00FF", "00FFFFFF", "0000FFFF",
                             "FF00FFFF", "FFFFFFFF", "000000FF", "800000FF", "808000FF", "008000FF",
                             "008080FF", "000080FF", "800080FF", "404040FF"};
    for (int32_t i = 0; i < C::PaletteSize; ++i)
        EXPECT_EQ(Hex(editor->GetPaletteButton(i).GetColor()), palette[i]);
    std::vector<std::string> captions;
    for (const auto& button : editor->GetCaptionButtons())
        captions.push_back(Text(button->identifier) + ":" + std::to_string(button->icon));
    // The icon numbers are looked up by name, so the check survives a renumbering of the icons.
    // The order, copy before paste, is relied on by the clipboard test, which picks the buttons by
    // index.
    EXPECT_EQ(captions, (std::vector<std::string>{"copy:" + std::to_string(YParseStdIcon("clipboardcopy")),
                                                  "paste:" + std::to_string(YParseStdIcon("clipboardpaste"))}));
    EXPECT_FALSE(editor->GetFlag(YControl::FlagTabStop));
    EXPECT_FALSE(editor->GetFlag(YControl::FlagSaveSubControlState));
    EXPECT_EQ(editor->GetCaptionOptions() & YControl::CaptionHelpButton, 0);
}

// A grey has no hue and black has neither hue nor saturation, so recomputing them from the RGB
// values would make the sliders jump to 0. The editor keeps the last meaningful numbers instead.
TEST_F(ColorEditorTest, SetColorKeepsHueForGreysAndHueAndSaturationForBlack)
{
    editor->SetColor(YValueRef<YColor>(YColor(0xFF, 0, 0, 0xFF)));
    const Components red = Now();
    EXPECT_EQ(red, (Components{255, 0, 0, 255, 0, 255, 255}));
    // Red has hue 0, which looks the same as a hue that was lost. Green gives a hue above 0, so
    // the cases below can tell keeping from resetting.
    editor->SetColor(YValueRef<YColor>(YColor(0, 0xFF, 0, 0xFF)));
    const int32_t greenHue = editor->GetComponent(C::Hue);
    EXPECT_GT(greenHue, 0);
    struct Case
    {
        const char* colour;
        Components after;
    } cases[] = {
        {"000000FF", {0, 0, 0, 255, greenHue, 255, 0}},
        {"808080FF", {128, 128, 128, 255, greenHue, 0, 128}},
        {"00000040", {0, 0, 0, 0x40, greenHue, 0, 0}},
    };
    // The cases build on each other. Black after green keeps saturation 255; the grey sets
    // saturation to 0 but keeps green's hue; the last black then keeps that 0. Another order would
    // need other numbers.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.colour);
        editor->SetColor(YValueRef<YColor>(YColor::ParseHex(YString(k.colour))));
        EXPECT_EQ(Now(), k.after);
        EXPECT_EQ(Text(editor->GetHexField().GetText()), k.colour);
        // The plane follows the same rule.
        EXPECT_EQ(editor->GetField().GetHue(), greenHue);
    }
    // Setting a colour posts nothing.
    EXPECT_EQ(Notified(), 0);
}

TEST_F(ColorEditorTest, TypedHexTextIsParsedOnEnter)
{
    // Six digits get an opaque alpha, and eight digits carry their own, so "80FF0000" ends with
    // alpha 00. Seven or three characters that do not fit give opaque black, while the eight
    // letters of "nonsense" give zero in all channels, alpha included. Each result differs from
    // the one before it, so an Enter without effect would show.
    struct Case
    {
        const char* typed;
        const char* colour;
    } cases[] = {
        {"FF0000", "FF0000FF"},
        {"#FF0000", "000000FF"},
        {"80FF0000", "80FF0000"},
        {"xyz", "000000FF"},
        {"nonsense", "00000000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        Enter(k.typed);
        EXPECT_EQ(Hex(editor->GetColor()), k.colour);
        // The field is rewritten with the colour that was understood, so a rejected text does not
        // stay on display.
        EXPECT_EQ(Text(editor->GetHexField().GetText()), k.colour);
        // Bad text notifies as well. Reading the count has to clear it too, or the second round
        // would find 2.
        EXPECT_EQ(Notified(), 1);
    }
}

TEST_F(ColorEditorTest, DraggingThePlaneChangesRgbButNeverAlpha)
{
    editor->SetColor(YValueRef<YColor>(YColor(0x20, 0x40, 0x80, 0x33)));
    const YColorEditorField& field = editor->GetField();
    const int32_t x = field.GetWindowX(), y = field.GetWindowY();
    // In the plane, x is the saturation and y counts down from value 255. The press at (200, 10)
    // is overtaken by the move to (250, 5), which gives saturation 250 and value 255 - 5 = 250.
    window.DispatchEvent(WidgetMouse(E::LeftButtonDown, x + 200, y + 10));
    window.DispatchEvent(WidgetMouse(E::MouseMove, x + 250, y + 5, 1));
    window.DispatchEvent(WidgetMouse(E::LeftButtonUp, x + 250, y + 5));
    // Empties the counter without a check, as the number of notifications during a drag is left
    // open.
    Notified();
    YColor expected(0, 0, 0, 0x33);
    // The hue is taken from the plane and not worked out again from the colour, because a drag in
    // this mode moves saturation and value alone.
    expected.SetHSV(field.GetHue(), 250, 250);
    EXPECT_EQ(Hex(editor->GetColor()), Hex(expected));
    EXPECT_EQ(editor->GetComponent(C::Saturation), 250);
    EXPECT_EQ(editor->GetComponent(C::Value), 250);
    EXPECT_EQ(editor->GetComponent(C::Alpha), 0x33);
    EXPECT_EQ(Text(editor->GetHexField().GetText()), Hex(expected));
}

TEST_F(ColorEditorTest, SlidersChangeTheColourAndNotify)
{
    editor->SetColor(YValueRef<YColor>(YColor(0xFF, 0, 0, 0xFF)));
    // Alpha alone leaves hue, saturation and value.
    MoveSlider(C::Alpha, 0x40);
    EXPECT_EQ(Hex(editor->GetColor()), "FF000040");
    EXPECT_EQ(Now(), (Components{255, 0, 0, 0x40, 0, 255, 255}));
    EXPECT_EQ(Notified(), 1);
    // Only green changes: FF000040 becomes FF800040. The largest channel is still 255 and the
    // smallest 0, so the saturation stays 255, which the check after the value slider builds on.
    MoveSlider(C::Green, 0x80);
    EXPECT_EQ(Hex(editor->GetColor()), "FF800040");
    EXPECT_EQ(Notified(), 1);
    // Value 0 makes black of the same alpha and keeps hue and saturation.
    const int32_t hue = editor->GetComponent(C::Hue);
    // The hue was read after the green slider had moved it, and just before this step, so the
    // comparison below is about the value slider alone.
    MoveSlider(C::Value, 0);
    EXPECT_EQ(Hex(editor->GetColor()), "00000040");
    EXPECT_EQ(editor->GetComponent(C::Hue), hue);
    EXPECT_EQ(editor->GetComponent(C::Saturation), 255);
    EXPECT_EQ(Notified(), 1);
    // The plane follows the sliders.
    EXPECT_EQ(editor->GetField().GetValue(), 0);
}

TEST_F(ColorEditorTest, PaletteClickAndModeBoxes)
{
    YColorButton& yellow = editor->GetPaletteButton(2);
    // Posts the click that the button would send, so no mouse position is needed. Index 2 is the
    // yellow of the palette table in the first test.
    yellow.OnButtonClick.Post(windows, YOnClickParams{nullptr, 0, &yellow, 0, 0});
    EXPECT_EQ(Notified(), 1);
    EXPECT_EQ(Hex(editor->GetColor()), "FFFF00FF");
    // Choosing "Value" switches the strip, without a colour change or notification.
    editor->GetModeBox(2).Toggle();
    EXPECT_EQ(Notified(), 0);
    EXPECT_EQ(editor->GetField().GetSliderMode(), 2);
    // The group allows one choice: toggling box 2 has to clear box 0, which was selected from the
    // start.
    EXPECT_EQ(editor->GetModeGroup().GetSelected(), &editor->GetModeBox(2));
    EXPECT_EQ(editor->GetModeBox(0).GetCheck(), YCheckBox::Off);
    EXPECT_EQ(Hex(editor->GetColor()), "FFFF00FF");
}

TEST_F(ColorEditorTest, CopyAndPasteCarryTheAlphaAndBadClipboardDataChangesNothing)
{
    // Four different bytes, so that swapped channels or a lost alpha cannot pass unnoticed.
    editor->SetColor(YValueRef<YColor>(YColor::ParseHex(YString("12345678"))));
    editor->Copy();
    auto* other = new YColorEditor(&window, "other");
    window.PlaceTree();
    notified.Watch(*other);
    other->Paste();
    EXPECT_EQ(Hex(other->GetColor()), "12345678");
    // Pasting counts as a user's change and posts once, unlike SetColor.
    EXPECT_EQ(Notified(), 1);
    // A malformed document of the format: the colour stays, no message, no event.
    const uint32_t format = YRegisterClipboardFormat(YString("Tarnwell Color"));
    const char junk[] = "<YColor";
    // The array holds seven characters and a closing zero. The size less one puts just the seven
    // on the clipboard, which is a tag that never ends.
    YClipboardPutData(format, YByteData::Copy(reinterpret_cast<const uint8_t*>(junk), sizeof junk - 1));
    other->Paste();
    EXPECT_EQ(Hex(other->GetColor()), "12345678");
    EXPECT_EQ(Notified(), 0);
    // The caption buttons reach the same handlers.
    editor->SetColor(YValueRef<YColor>(YColor::ParseHex(YString("ABCDEF01"))));
    // Call runs the handler at once, without the event queue. The copy also replaces the broken
    // data on the clipboard, so the paste that follows has a colour to read.
    editor->GetCaptionButtons()[0]->OnClick.Call(YOnItemParams<YCaptionButton*>{nullptr, 0, nullptr});
    other->GetCaptionButtons()[1]->OnClick.Call(YOnItemParams<YCaptionButton*>{nullptr, 0, nullptr});
    EXPECT_EQ(Hex(other->GetColor()), "ABCDEF01");
}

TEST_F(ColorEditorTest, PresetsPropertiesAndState)
{
    editor->SetColor(YValueRef<YColor>(YColor::ParseHex(YString("11223344"))));
    YXmlItem preset("preset");
    ASSERT_TRUE(editor->StorePreset(preset));
    EXPECT_EQ(Text(preset.GetAttribute("value")), "11223344");
    YXmlItem missing("preset");
    // A preset without "value" loads opaque black, whereas LoadProperties without "color", further
    // down, leaves the colour as it is.
    editor->LoadPreset(missing);
    EXPECT_EQ(Hex(editor->GetColor()), "000000FF");
    editor->LoadPreset(preset);
    EXPECT_EQ(Hex(editor->GetColor()), "11223344");

    YXmlItem properties("coloreditor");
    properties.SetAttribute("color", "FF8000FF");
    editor->LoadProperties(properties);
    EXPECT_EQ(Hex(editor->GetColor()), "FF8000FF");
    YXmlItem none("coloreditor");
    editor->LoadProperties(none);
    EXPECT_EQ(Hex(editor->GetColor()), "FF8000FF");

    // The colour is always written; read back only with "savesubcontrolstate".
    YXmlItem state("editor");
    EXPECT_TRUE(editor->SaveState(state));
    EXPECT_EQ(Text(state.GetAttribute("color")), "FF8000FF");
    // Another colour is set between saving and loading. Without it, a state that was ignored and a
    // state that was read would look alike.
    editor->SetColor(YValueRef<YColor>(YColor::ParseHex(YString("00FF00FF"))));
    editor->LoadState(state);
    EXPECT_EQ(Hex(editor->GetColor()), "00FF00FF");
    editor->SetFlag(YControl::FlagSaveSubControlState, true);
    editor->LoadState(state);
    EXPECT_EQ(Hex(editor->GetColor()), "FF8000FF");
    // Presets, properties and states are loaded by code, so none of the steps above may have
    // posted.
    EXPECT_EQ(Notified(), 0);
}

TEST_F(ColorEditorTest, BoundColourIsEditedInPlaceAndPaintedAsThePreview)
{
    YColor owned(1, 2, 3, 4);
    // At() binds the editor to the variable itself, so an edit writes into owned. The other tests
    // hand over a colour by value.
    editor->SetColor(YValueRef<YColor>::At(&owned));
    EXPECT_EQ(Hex(editor->GetColor()), "01020304");
    Enter("0A0B0C0D");
    EXPECT_EQ(Hex(owned), "0A0B0C0D");
    YShapeDrawer drawer;
    editor->PaintContent(drawer);
    const YRect c = editor->GetClientRect();
    ASSERT_EQ(drawer.calls.size(), 1u);
    // The drawer takes the alpha in the top byte while the text has it last, so 0A0B0C0D is filled
    // as 0x0D0A0B0C.
    EXPECT_EQ(drawer.calls[0], (YShapeDrawer::Call{"fill", c.left, c.top, c.right, c.bottom, 0x0D0A0B0Cu,
                                                   YColorOp::Alphablend}));
    int32_t w = 0, h = 0;
    editor->GetContentSize(w, h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
}

TEST_F(ColorEditorTest, InstalledPresetBarGetsTheColourKeyAndForwardsLoads)
{
    std::vector<YPresetBarOwner> owners;
    // The maker is a global hook that an editor calls while it is being constructed. The lambda
    // refers to the local list, so the hook is taken out again right after the one construction
    // that needs it.
    YSetPresetBarMaker([&](YControl&, const YPresetBarOwner& owner) { owners.push_back(owner); });
    auto* withBar = new YColorEditor(&window, "withbar");
    YSetPresetBarMaker(YPresetBarMaker());
    window.PlaceTree();
    notified.Watch(*withBar);
    ASSERT_EQ(owners.size(), 1u);
    EXPECT_EQ(Text(owners[0].key), "ycolor");
    YXmlItem preset("preset");
    preset.SetAttribute("value", "C0FFEEFF");
    // The bar loads in two steps: load sets the colour and reports success, then loaded follows.
    // Both together may post one notification, which is counted below.
    EXPECT_TRUE(owners[0].load(preset));
    owners[0].loaded();
    EXPECT_EQ(Hex(withBar->GetColor()), "C0FFEEFF");
    EXPECT_EQ(Notified(), 1);
    YXmlItem stored("preset");
    EXPECT_TRUE(owners[0].store(stored));
    EXPECT_EQ(Text(stored.GetAttribute("value")), "C0FFEEFF");
}

class ColorSelectButtonTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The button edits the fixture's colour in place through At(), so Seen() shows what the
        // owner's variable holds at that moment.
        button = new YColorSelectButton(&owner, "pick", YValueRef<YColor>::At(&colour));
        button->SetSizeX(40);
        button->SetSizeY(24);
        owner.PlaceTree();
        seen.Watch(*button);
        // Keeps the window that the button opens, for use in the modal steps. The pointer is not
        // cleared when the window closes, so use it only while the window is open.
        button->onWindowOpen = [this](YColorSelectWindow& window) { opened = &window; };
    }
    std::string Seen() const { return Hex(colour); }

    YColor colour = YColor::ParseHex(YString("336699FF"));
    YColorSelectButton* button = nullptr;
    YColorSelectWindow* opened = nullptr;
    NotifyCounter seen;
};

TEST_F(ColorSelectButtonTest, WindowHoldsAnEditorWithOkAndCancel)
{
    // The window is built directly and not run, so its parts can be checked without a modal loop.
    // The given ID goes to the editor inside it, and the owner is the button's window, not the
    // button.
    YColorSelectWindow window(button, "pickEditor");
    EXPECT_EQ(Text(window.GetCaption()), "Select a color");
    EXPECT_EQ(Text(window.GetEditor().GetID()), "pickEditor");
    EXPECT_EQ(Text(window.GetOk().GetID()), "buttonok");
    EXPECT_EQ(window.GetOk().modalValue, YButton::ModalOk);
    EXPECT_TRUE(window.GetOk().IsDefault());
    EXPECT_EQ(Text(window.GetCancel().GetID()), "buttoncancel");
    EXPECT_EQ(window.GetCancel().modalValue, YButton::ModalCancel);
    EXPECT_EQ(window.GetOwner(), &owner);
}

#ifndef _WIN32
// Four steps run while the window is open: type a colour, let a round of events pass, record the
// owner's colour, then press the closing key. The steps are handed over before OnClick opens the
// window.
TEST_F(ColorSelectButtonTest, EditsApplyLiveAndOkOrCancelDecide)
{
    struct Case
    {
        const char* name;
        // Enter is the key code here, not the method of the same name in ColorEditorTest.
        uint32_t endKey;
        const char* after;
    } cases[] = {
        {"OK keeps the edited colour", Enter, "FF0000FF"},
        {"Escape restores the colour", Escape, "336699FF"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The OK row leaves red behind, so the starting colour is put back before every row.
        colour = YColor::ParseHex(YString("336699FF"));
        std::vector<std::string> live;
        WhileModal({
            [&](YWindowClient* native) {
                ASSERT_NE(opened, nullptr);
                EXPECT_EQ(Hex(opened->GetEditor().GetColor()), "336699FF");
                // The user types a colour over the hex field's text and presses Enter there.
                YEdit& field = opened->GetEditor().GetHexField();
                field.SetFocus();
                // Selects the whole text, so that typing replaces "336699FF" instead of adding to
                // it.
                field.SetSelection(0, field.GetText().Length());
                Type(native, u"FF0000");
                Key(native, Enter);
                System().ProcessMessages(native);
                Continue();
            },
            [&](YWindowClient*) { Continue(); },
            [&](YWindowClient*) {
                // The button and its owner's variable follow at once.
                live.push_back(Seen());
                Continue();
            },
            [&](YWindowClient* native) {
                // Enter in the hex field would apply the text again. With the focus on OK it
                // closes the window instead.
                opened->GetOk().SetFocus();
                Key(native, k.endKey);
            },
        });
        seen.count = 0;
        button->OnClick(0, 0);
        windows->ProcessEvents();
        EXPECT_EQ(live, std::vector<std::string>{"FF0000FF"});
        EXPECT_EQ(Seen(), k.after);
        EXPECT_EQ(Hex(button->GetColor()), k.after);
        // One notification for the live change and one at the end.
        EXPECT_EQ(seen.count, 2);
    }
}

TEST_F(ColorSelectButtonTest, DragOnTheFieldInTheOpenWindowAppliesLiveAndCancelRestores)
{
    // Dragging to the plane's top right corner in hue mode: full saturation and value.
    uint32_t h = 0, s = 0, v = 0;
    colour.GetHSV(h, s, v);
    // The alpha is 0xFF because the starting colour is opaque and a drag on the plane leaves the
    // alpha alone.
    YColor dragged(0, 0, 0, 0xFF);
    dragged.SetHSV(h, 255, 255);
    std::string live;
    WhileModal({
        [&](YWindowClient* native) {
            YColorEditorField& field = opened->GetEditor().GetField();
            const int32_t x = field.GetWindowX(), y = field.GetWindowY();
            System().InjectMouse(native, Headless::MsgLeftButtonDown, x + 10, y + 40);
            // The end point (255, 0) means saturation 255 and value 255 - 0 = 255, the corner that
            // the expected colour was built from.
            System().InjectMouse(native, Headless::MsgMouseMove, x + 255, y + 0);
            System().InjectMouse(native, Headless::MsgLeftButtonUp, x + 255, y + 0);
            System().ProcessMessages(native);
            Continue();
        },
        [&](YWindowClient*) { Continue(); },
        [&](YWindowClient* native) {
            // The colour has to be recorded before Escape is sent, because Escape puts the old one
            // back.
            live = Seen();
            Key(native, Escape);
        },
    });
    button->OnClick(0, 0);
    windows->ProcessEvents();
    EXPECT_EQ(live, Hex(dragged));
    EXPECT_EQ(Seen(), "336699FF");
    EXPECT_EQ(Hex(button->GetColor()), "336699FF");
}
#endif
} // namespace
