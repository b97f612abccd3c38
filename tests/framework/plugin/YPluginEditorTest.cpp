// The editors of both host adapters over the test effect, with the headless
// window system: the editor opens inside a host window, paints, takes a
// click, resizes on the host's and on its own request, passes keys, closes
// and leaves nothing registered when the plug-in goes.
// With the headless back end, which is built for targets without Win32 only.
#ifndef _WIN32

#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "framework/plugin/YPluginEditorKeys.h"
#include "framework/plugin/YPluginEditorWindow.h"
#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"
#include "framework/plugin/vst3/YAudioPluginVST3Adapter.h"
#include "tests/framework/plugin/effect/YTestEffect.h"
#include "tools/yhost/YHostVst3Objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Steinberg::kResultFalse;
using Steinberg::kResultTrue;

// Stands for the host's window: the headless back end keeps it as a token.
int hostWindowToken = 0;
// The address of a static variable is a unique handle that is not null. A second one lets the
// tests see that a reopened editor really moved to another parent.
void* const HostWindow = &hostWindowToken;
int otherWindowToken = 0;
void* const OtherHostWindow = &otherWindowToken;

// Usable only while a plug-in instance keeps the window manager alive; after the last one has
// closed, YWindows::Get() returns null.
YWindowSystemHeadless& Headless()
{
    YWindows* windows = YWindows::Get();
    EXPECT_NE(windows, nullptr);
    auto* system = dynamic_cast<YWindowSystemHeadless*>(windows->WindowSystem());
    EXPECT_NE(system, nullptr);
    return *system;
}

// Runs the pump until nothing waits (paints included).
void Pump(YWindowSystemHeadless& system, YWindowClient* window)
{
    // Handling one message may queue another, such as a paint, so one round may not be enough. The
    // limit of 8 keeps a window that goes on posting messages from hanging the test.
    for (int i = 0; i < 8 && system.ProcessMessages(window) > 0; ++i) {
    }
}

// Pumps after the release, so a caller can check the click count and the repainted surface at
// once.
void Click(YWindowSystemHeadless& system, YWindowClient* window, int32_t x, int32_t y)
{
    system.InjectMouse(window, YWindowSystemHeadless::MsgLeftButtonDown, x, y);
    system.InjectMouse(window, YWindowSystemHeadless::MsgLeftButtonUp, x, y);
    Pump(system, window);
}

// Moves to the target in a single step, which is why the tests expect one size request for each
// drag of the grip.
void Drag(YWindowSystemHeadless& system, YWindowClient* window, YPoint from, YPoint to)
{
    system.InjectMouse(window, YWindowSystemHeadless::MsgLeftButtonDown, from.x, from.y);
    system.InjectMouse(window, YWindowSystemHeadless::MsgMouseMove, to.x, to.y);
    system.InjectMouse(window, YWindowSystemHeadless::MsgLeftButtonUp, to.x, to.y);
    Pump(system, window);
}

// The host of the VST 2.4 tests: answers the version and sizes its window
// when asked (unless told not to).
struct SizingHost {
    bool agrees = true;
    std::vector<std::pair<int, int>> sizeRequests;
};
// The host callback is a plain function and gets no fixture pointer, so it reaches the current
// test's host through this variable. SetUp and TearDown keep it in step with the fixture.
SizingHost* sizingHost = nullptr;

Vst2::VstIntPtr Y_VST2_CALL Vst2Host(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32 index,
                                     Vst2::VstIntPtr value, void*, float)
{
    switch (opcode) {
    case Vst2::audioMasterVersion:
        return Vst2::kVstVersion;
    case Vst2::audioMasterSizeWindow:
        // The width arrives in the index and the height in the value. The request is noted before
        // the answer is chosen, so refused requests count too.
        sizingHost->sizeRequests.push_back({index, static_cast<int>(value)});
        return sizingHost->agrees ? 1 : 0;
    default:
        return 0;
    }
}

class Vst2EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the plug-in is created, so the callback finds a valid host however early the
        // plug-in asks for something.
        sizingHost = &host;
        effect = Vst2::YCreateVSTPlugin(&Vst2Host, &YTestEffect::Create, YTestEffect::UniqueId);
        ASSERT_NE(effect, nullptr);
        Dispatch(Vst2::effOpen);
    }
    void TearDown() override
    {
        // Null when creation failed, since TearDown still runs after a fatal failure in SetUp, or
        // when the test has closed the instance itself and cleared the pointer.
        if (effect != nullptr)
            Dispatch(Vst2::effClose);
        // The last instance took the module and with it the window manager.
        EXPECT_EQ(YWindows::Get(), nullptr);
        sizingHost = nullptr;
    }
    // Sends an opcode the way a host does, through the function pointer in the effect structure.
    // It needs an instance that has not been closed yet.
    Vst2::VstIntPtr Dispatch(Vst2::VstInt32 opcode, Vst2::VstInt32 index = 0, Vst2::VstIntPtr value = 0,
                             void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    // The object field has no type of its own, so this cast is right only for effects made by
    // YCreateVSTPlugin, whose adapter is stored there.
    YAudioPlugin& Plugin() { return *static_cast<Vst2::YAudioPluginVSTAdapter*>(effect->object)->GetPlugin(); }
    YPluginEditorWindow* Window() { return Plugin().GetEditorWindow(); }
    Vst2::ERect Rect()
    {
        // The plug-in hands out a pointer to a rectangle of its own. Returning a copy keeps an
        // earlier result unchanged when the editor is resized later.
        Vst2::ERect* rect = nullptr;
        EXPECT_EQ(Dispatch(Vst2::effEditGetRect, 0, 0, &rect), 1);
        return rect != nullptr ? *rect : Vst2::ERect{};
    }

    SizingHost host;
    Vst2::AEffect* effect = nullptr;
};

TEST_F(Vst2EditorTest, OffersAnEditorAndReportsItsSizeBeforeOpening)
{
    EXPECT_NE(effect->flags & Vst2::effFlagsHasEditor, 0);
    Vst2::ERect rect = Rect();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, YPluginEditorWindow::DefaultWidth);
    EXPECT_EQ(rect.bottom, YPluginEditorWindow::DefaultHeight);
    // getRect prepared the editor; open embeds that same window.
    YPluginEditorWindow* made = Window();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(Plugin().IsEditorReady());
    EXPECT_EQ(Dispatch(Vst2::effEditOpen, 0, 0, HostWindow), 1);
    EXPECT_EQ(Window(), made);
    Dispatch(Vst2::effEditClose);
}

TEST_F(Vst2EditorTest, OpensInTheHostWindowPaintsTakesAClickAndCloses)
{
    ASSERT_EQ(Dispatch(Vst2::effEditOpen, 0, 0, HostWindow), 1);
    YWindowSystemHeadless& system = Headless();
    YPluginEditorWindow* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(system.GetNativeParent(window), HostWindow);
    EXPECT_TRUE(system.IsNativeWindowVisible(window));
    EXPECT_TRUE(Plugin().IsEditorShown());
    Dispatch(Vst2::effEditIdle);
    Pump(system, window);
    // The surface is read only after the pump, because painting happens while messages are
    // processed.
    const YBitmap* surface = system.GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->Width(), YPluginEditorWindow::DefaultWidth);
    EXPECT_EQ(surface->GetPixel(100, 100), YPluginEditorWindow::BackgroundColour);

    Click(system, window, 100, 100);
    EXPECT_EQ(window->ClickCount(), 1);
    EXPECT_EQ(system.GetWindowSurface(window)->GetPixel(100, 100), YPluginEditorWindow::ClickColour);

    Dispatch(Vst2::effEditClose);
    EXPECT_FALSE(Plugin().IsEditorShown());
    EXPECT_FALSE(system.IsNativeWindowVisible(window));
    EXPECT_EQ(system.GetNativeParent(window), nullptr);
    // The window outlives the close; a new open shows it in the new parent.
    ASSERT_EQ(Dispatch(Vst2::effEditOpen, 0, 0, OtherHostWindow), 1);
    EXPECT_EQ(Window(), window);
    EXPECT_EQ(system.GetNativeParent(window), OtherHostWindow);
    // The count from before the close is still there, so reopening did not reset the window's
    // state.
    EXPECT_EQ(window->ClickCount(), 1);
    Dispatch(Vst2::effEditClose);
}

TEST_F(Vst2EditorTest, TheSizeGripAsksTheHostAndFollowsOnlyItsAnswer)
{
    ASSERT_EQ(Dispatch(Vst2::effEditOpen, 0, 0, HostWindow), 1);
    YWindowSystemHeadless& system = Headless();
    YPluginEditorWindow* window = Window();
    const int32_t w = YPluginEditorWindow::DefaultWidth, h = YPluginEditorWindow::DefaultHeight;
    Pump(system, window);

    // Grabs the grip 4 pixels inside the corner. The size follows the distance moved, +50 across
    // and -20 down, and not the pointer position itself.
    Drag(system, window, YPoint{w - 4, h - 4}, YPoint{w + 46, h - 24});
    ASSERT_EQ(host.sizeRequests.size(), 1u);
    EXPECT_EQ(host.sizeRequests[0], std::make_pair(w + 50, h - 20));
    EXPECT_EQ(window->GetSize(), (YPoint{w + 50, h - 20}));
    // The rectangle must follow the accepted size, otherwise the host would go on laying out its
    // window for the default one.
    Vst2::ERect rect = Rect();
    EXPECT_EQ(rect.right, w + 50);
    EXPECT_EQ(rect.bottom, h - 20);
    EXPECT_EQ(system.GetWindowSurface(window)->Width(), w + 50);
    EXPECT_EQ(window->ClickCount(), 0);  // a drag of the grip is no click

    // A host that does not size its window (and no host window the plug-in
    // may size here) leaves the editor as it was.
    host.agrees = false;
    // The grip has moved with the corner, so the drag starts 4 pixels inside the new size. It
    // would take 100 off both sides; the request reaches the host, but its refusal leaves the size
    // alone.
    Drag(system, window, YPoint{w + 46, h - 24}, YPoint{w - 54, h - 124});
    EXPECT_EQ(host.sizeRequests.size(), 2u);
    EXPECT_EQ(window->GetSize(), (YPoint{w + 50, h - 20}));

    // Closed: the plug-in asks nothing of the host.
    Dispatch(Vst2::effEditClose);
    EXPECT_FALSE(Plugin().ChangeEditorSize(YEditorSize{300, 300}));
    EXPECT_EQ(host.sizeRequests.size(), 2u);
}

// For the key opcodes the index carries the character and the value carries the host's virtual key
// number: (0, 11) is a bare left arrow and (32, 7) is a space. An answer of 1 tells the host that
// the key was used.
TEST_F(Vst2EditorTest, HostKeysBecomeCharacterAndKeyEvents)
{
    ASSERT_EQ(Dispatch(Vst2::effEditOpen, 0, 0, HostWindow), 1);
    YWindowSystemHeadless& system = Headless();
    YPluginEditorWindow* window = Window();

    // The left arrow without a character: only a key event, code 37.
    EXPECT_EQ(Dispatch(Vst2::effEditKeyDown, 0, 11), 1);
    EXPECT_EQ(window->KeyEventCount(), 1);
    EXPECT_EQ(window->LastKeyEvent().type, YSystemEvent::KeyDown);
    EXPECT_EQ(window->LastKeyEvent().keyCode, 37u);
    // Space: a character event and nothing else.
    EXPECT_EQ(Dispatch(Vst2::effEditKeyDown, 32, 7), 1);
    EXPECT_EQ(window->KeyEventCount(), 2);
    EXPECT_EQ(window->LastKeyEvent().type, YSystemEvent::Character);
    EXPECT_EQ(window->LastKeyEvent().character, 32);
    // Shift and 2: the character 64 only.
    system.InjectKey(window, YWindowSystemHeadless::MsgKeyDown, YKeys::Shift);
    Pump(system, window);
    // Counted afresh, because the injected Shift may itself have reached the window as a key
    // event.
    int32_t before = window->KeyEventCount();
    EXPECT_EQ(Dispatch(Vst2::effEditKeyDown, '2', 0), 1);
    EXPECT_EQ(window->KeyEventCount(), before + 1);
    // 64 is the code of the @ sign, which a US keyboard has on Shift and 2.
    EXPECT_EQ(window->LastKeyEvent().character, 64);
    // Shift and a: the character A, then the key 65.
    EXPECT_EQ(Dispatch(Vst2::effEditKeyDown, 'a', 0), 1);
    // One event came from the digit and two from the letter, which makes three since the count was
    // taken.
    EXPECT_EQ(window->KeyEventCount(), before + 3);
    EXPECT_EQ(window->LastKeyEvent().type, YSystemEvent::KeyDown);
    EXPECT_EQ(window->LastKeyEvent().keyCode, 65u);
    // Key up sends no character: only the key event.
    EXPECT_EQ(Dispatch(Vst2::effEditKeyUp, 'a', 0), 1);
    EXPECT_EQ(window->KeyEventCount(), before + 4);
    EXPECT_EQ(window->LastKeyEvent().type, YSystemEvent::KeyUp);
    Dispatch(Vst2::effEditClose);
}

TEST_F(Vst2EditorTest, TheTimerRefreshesTheDisplaysOnlyWhileShown)
{
    ASSERT_EQ(Dispatch(Vst2::effEditOpen, 0, 0, HostWindow), 1);
    YWindowSystemHeadless& system = Headless();
    YPluginEditorWindow* window = Window();
    // This local hides the fixture's member of the same name inside the test body; Dispatch still
    // uses the member.
    auto& effect = *static_cast<YTestEffect::YTestEffectPlugin&>(Plugin()).Effect();
    // With the manual clock, time moves only through AdvanceClock, so the number of ticks does not
    // depend on how fast the machine runs.
    system.SetManualClock(true);
    auto tick = [&] {
        system.AdvanceClock(YPluginEditorWindow::TimerPeriod);
        Pump(system, window);
    };
    const int32_t before = effect.DisplayRefreshCount();
    for (int i = 0; i < 3; ++i)
        tick();
    // Three periods must bring at least two refreshes; the exact number is left open.
    EXPECT_GE(effect.DisplayRefreshCount(), before + 2);

    Dispatch(Vst2::effEditClose);
    // Both counts are taken after the close, so that refreshes made while the editor was still
    // shown do not blur the comparison.
    const int32_t closed = effect.DisplayRefreshCount(), ticks = window->TimerTicks();
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_GT(window->TimerTicks(), ticks);  // the timer keeps running
    EXPECT_EQ(effect.DisplayRefreshCount(), closed);
    // Done before TearDown, which closes the instance and with it the window system.
    system.SetManualClock(false);
}

TEST_F(Vst2EditorTest, AClosedInstanceLeavesNothingRegistered)
{
    // A second instance keeps the module and the window manager alive.
    Vst2::AEffect* other = Vst2::YCreateVSTPlugin(&Vst2Host, &YTestEffect::Create, YTestEffect::UniqueId);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(Dispatch(Vst2::effEditOpen, 0, 0, HostWindow), 1);
    YWindowSystemHeadless& system = Headless();
    // Two instances exist but only one window and one timer: the second instance was never asked
    // for an editor, so the zeros below can be checked exactly.
    EXPECT_EQ(system.WindowHandles().Count(), 1);
    EXPECT_EQ(system.TimerHandles().Count(), 1);
    // The host closes the plug-in with its editor still open.
    Dispatch(Vst2::effClose);
    // The instance is gone after effClose; clearing the pointer keeps TearDown from sending the
    // opcode a second time.
    effect = nullptr;
    ASSERT_NE(YWindows::Get(), nullptr);
    EXPECT_EQ(system.WindowHandles().Count(), 0);
    EXPECT_EQ(system.TimerHandles().Count(), 0);
    EXPECT_TRUE(YWindows::Get()->Windows().empty());
    // Has to close here, because TearDown expects that no instance keeps the window manager alive.
    other->dispatcher(other, Vst2::effClose, 0, 0, nullptr, 0.0f);
}

// Each pair is the host's key number and the expected Windows key code, with 0 for no translation.
// Several numbers may share a code, as 4 and 19 both give 13. The entries -1 and 200 check that
// numbers outside the table give 0 as well.
TEST(PluginEditorKeys, TranslatesTheVirtualKeysOfTheTable)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {1, 8},   {2, 9},   {4, 13},  {19, 13}, {6, 27},  {7, 32},  {8, 34},  {16, 34}, {9, 35},  {10, 36},
        {11, 37}, {12, 38}, {13, 39}, {14, 40}, {15, 33}, {18, 42}, {21, 45}, {22, 46}, {23, 47}, {0, 0},
        {3, 0},   {5, 0},   {17, 0},  {20, 0},  {24, 0},  {-1, 0},  {200, 0},
    };
    for (auto [vst, windows] : cases)
        EXPECT_EQ(YTranslateVSTVirtualKey(vst), windows) << vst;
}

// The VST 3 host's frame: sizes its window (calls onSize) when asked.
class Frame : public Steinberg::IPlugFrame {
public:
    Steinberg::tresult Y_VST3_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        return Steinberg::queryInterfaces<Frame, Steinberg::IPlugFrame>(this, iid, obj);
    }
    // The frame lives on the test's stack, so reference counting must not delete it; the constant
    // 1 makes both calls harmless.
    Steinberg::uint32 Y_VST3_API addRef() override { return 1; }
    Steinberg::uint32 Y_VST3_API release() override { return 1; }
    Steinberg::tresult Y_VST3_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* rect) override
    {
        // Noted before the decision, so a refused request can be counted too.
        requests.push_back(*rect);
        if (!agrees)
            return kResultFalse;
        // Calls back into the view before returning, so the plug-in receives its new size while
        // its own resize request is still running.
        view->onSize(rect);
        return kResultTrue;
    }
    bool agrees = true;
    std::vector<Steinberg::ViewRect> requests;
};

class Vst3EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Steinberg::FUnknown* made = YCreateVST3Plugin(&YTestEffect::Create);
        ASSERT_NE(made, nullptr);
        // The query adds a reference for the controller pointer. Releasing the first pointer
        // afterwards leaves exactly one, which is why TearDown expects its release to reach 0.
        ASSERT_EQ(made->queryInterface(Steinberg::Vst::IEditController::iid.data(), reinterpret_cast<void**>(&controller)),
                  kResultTrue);
        made->release();
        ASSERT_EQ(controller->initialize(&application), kResultTrue);
    }
    void TearDown() override
    {
        // Null when SetUp failed early or when the test has released the controller itself.
        if (controller == nullptr)
            return;
        // Terminate comes before the last release, since the object is gone once the count reaches
        // 0.
        controller->terminate();
        EXPECT_EQ(controller->release(), 0u);
        EXPECT_EQ(YWindows::Get(), nullptr);
    }
    YAudioPlugin& Plugin() { return *static_cast<YAudioPluginVST3Adapter*>(controller)->GetPlugin(); }
    YPluginEditorWindow* Window() { return Plugin().GetEditorWindow(); }

    YHostVst3::YHostApplication application;
    Steinberg::Vst::IEditController* controller = nullptr;
};

TEST_F(Vst3EditorTest, MakesAViewOnlyForTheEditorName)
{
    // The name must match exactly: null, a longer word and a different capital letter all give no
    // view.
    EXPECT_EQ(controller->createView(nullptr), nullptr);
    EXPECT_EQ(controller->createView("editors"), nullptr);
    EXPECT_EQ(controller->createView("Editor"), nullptr);
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), Steinberg::kNotImplemented);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), Steinberg::kNotImplemented);
    Steinberg::IPlugView* same = nullptr;
    EXPECT_EQ(view->queryInterface(Steinberg::IPlugView::iid.data(), reinterpret_cast<void**>(&same)), kResultTrue);
    EXPECT_EQ(same, view);
    // A successful query adds a reference; without this release the view would not reach 0 further
    // down.
    same->release();
    // Starts as its own address, which is not null, so the check below proves that a failed query
    // clears the pointer.
    void* none = &none;
    EXPECT_EQ(view->queryInterface(Steinberg::IPlugFrame::iid.data(), &none), Steinberg::kNoInterface);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(view->release(), 0u);
    // The adapter must forget the view once it is destroyed, or it would keep a dangling pointer.
    EXPECT_EQ(static_cast<YAudioPluginVST3Adapter*>(controller)->GetCurrentView(), nullptr);
}

TEST_F(Vst3EditorTest, AttachesPaintsResizesTakesAClickAndIsRemoved)
{
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    Frame frame;
    view->setFrame(&frame);
    Steinberg::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultTrue);
    EXPECT_EQ(size.right, YPluginEditorWindow::DefaultWidth);
    EXPECT_EQ(size.bottom, YPluginEditorWindow::DefaultHeight);
    // A refused platform type must leave the view unattached, so that the valid attach right after
    // it still succeeds.
    EXPECT_EQ(view->attached(HostWindow, "X11EmbedWindowID"), kResultFalse);
    ASSERT_EQ(view->attached(HostWindow, "HWND"), kResultTrue);
    YWindowSystemHeadless& system = Headless();
    YPluginEditorWindow* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(system.GetNativeParent(window), HostWindow);
    EXPECT_TRUE(Plugin().IsEditorShown());
    Pump(system, window);
    ASSERT_NE(system.GetWindowSurface(window), nullptr);
    EXPECT_EQ(system.GetWindowSurface(window)->GetPixel(20, 20), YPluginEditorWindow::BackgroundColour);

    // The host sizes the view; the constraint keeps the minimal size.
    Steinberg::ViewRect small{10, 10, 20, 20};
    ASSERT_EQ(view->checkSizeConstraint(&small), kResultTrue);
    // The minimum is added to the left and top edges, so the rectangle keeps its origin of 10, 10
    // and only right and bottom move.
    EXPECT_EQ(small.right, 10 + YPluginEditorWindow::MinimalWidth);
    EXPECT_EQ(small.bottom, 10 + YPluginEditorWindow::MinimalHeight);
    Steinberg::ViewRect wanted{0, 0, 600, 400};
    view->onSize(&wanted);
    // The window takes the new size at once, while its surface is checked only after the pump.
    EXPECT_EQ(window->GetSize(), (YPoint{600, 400}));
    Pump(system, window);
    EXPECT_EQ(system.GetWindowSurface(window)->Width(), 600);
    EXPECT_EQ(system.GetWindowSurface(window)->Height(), 400);

    // The plug-in's own request goes through the frame.
    Drag(system, window, YPoint{596, 396}, YPoint{496, 346});
    ASSERT_EQ(frame.requests.size(), 1u);
    EXPECT_EQ(frame.requests[0].right, 500);
    EXPECT_EQ(frame.requests[0].bottom, 350);
    EXPECT_EQ(window->GetSize(), (YPoint{500, 350}));
    frame.agrees = false;
    // Would give a width of 400, but the frame refuses and does not call onSize, so the size stays
    // at 500 by 350.
    Drag(system, window, YPoint{496, 346}, YPoint{396, 346});
    EXPECT_EQ(frame.requests.size(), 2u);
    EXPECT_EQ(window->GetSize(), (YPoint{500, 350}));

    Click(system, window, 30, 40);
    // Exactly one, so neither of the two grip drags above was counted as a click.
    EXPECT_EQ(window->ClickCount(), 1);
    EXPECT_EQ(system.GetWindowSurface(window)->GetPixel(30, 40), YPluginEditorWindow::ClickColour);
    // Keys: page down without a character is the key 34 only.
    EXPECT_EQ(view->onKeyDown(0, 16, 0), kResultTrue);
    EXPECT_EQ(window->LastKeyEvent().keyCode, 34u);
    EXPECT_EQ(window->KeyEventCount(), 1);

    // Removing answers success once: a view no longer attached has nothing
    // to remove.
    EXPECT_EQ(view->removed(), kResultTrue);
    EXPECT_FALSE(Plugin().IsEditorShown());
    EXPECT_FALSE(system.IsNativeWindowVisible(window));
    EXPECT_EQ(system.GetNativeParent(window), nullptr);
    EXPECT_EQ(view->removed(), kResultFalse);
    // A second attach shows the same window again.
    ASSERT_EQ(view->attached(OtherHostWindow, "HWND"), kResultTrue);
    EXPECT_EQ(Window(), window);
    EXPECT_TRUE(system.IsNativeWindowVisible(window));
    EXPECT_EQ(view->removed(), kResultTrue);
    // The frame is a local variable, so the view has to let go of it before the test returns.
    view->setFrame(nullptr);
    EXPECT_EQ(view->release(), 0u);
}

TEST_F(Vst3EditorTest, WithoutAFrameThePluginCannotResize)
{
    Steinberg::IPlugView* view = controller->createView("editor");
    // Never attached: nothing to remove.
    EXPECT_EQ(view->removed(), kResultFalse);
    ASSERT_EQ(view->attached(HostWindow, "HWND"), kResultTrue);
    YPoint before = Window()->GetSize();
    // Being attached is not enough: without a frame there is no one to ask, so the call fails and
    // the size stays as it was.
    EXPECT_FALSE(Plugin().ChangeEditorSize(YEditorSize{300, 300}));
    EXPECT_EQ(Window()->GetSize(), before);
    // Released while still attached: the editor is detached with the view.
    EXPECT_EQ(view->release(), 0u);
    EXPECT_FALSE(Plugin().IsEditorShown());
    // The window itself still exists, since the controller is alive; it is only hidden.
    EXPECT_FALSE(Headless().IsNativeWindowVisible(Window()));
}

TEST_F(Vst3EditorTest, AViewKeepsThePluginAliveUntilItIsReleased)
{
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_EQ(view->attached(HostWindow, "HWND"), kResultTrue);
    // The host lets the controller go first; the view still works.
    controller->terminate();
    // The count stays above 0 because the view holds a reference of its own to the plug-in.
    EXPECT_GT(controller->release(), 0u);
    Steinberg::ViewRect size{};
    EXPECT_EQ(view->getSize(&size), kResultTrue);
    view->removed();
    EXPECT_EQ(view->release(), 0u);
    // The view's release took the last reference, so the pointer is stale; null makes TearDown
    // skip its own terminate and release.
    controller = nullptr;
    EXPECT_EQ(YWindows::Get(), nullptr);
}

} // namespace

#endif
