// The VST 2.4 editor with the Win32 back end inside real host windows: the
// editor's window becomes a child of the host's window and leaves it again,
// and a host that does not size its window on request has its window chain
// sized by the plug-in. Built for Windows targets only; without a display
// (under Wine: an X server) the tests are skipped.
#ifdef _WIN32

#include "framework/plugin/YPluginEditorWindow.h"
#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"
#include "tests/framework/plugin/effect/YTestEffect.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

const wchar_t* const HostClass = L"YPluginEditorTestHost";
constexpr int HostWidth = YPluginEditorWindow::DefaultWidth;
constexpr int HostHeight = YPluginEditorWindow::DefaultHeight;
constexpr DWORD FrameStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

Vst2::VstIntPtr Y_VST2_CALL RefusingHost(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr,
                                         void*, float)
{
    // Answers the version; never sizes its window on request.
    return opcode == Vst2::audioMasterVersion ? Vst2::kVstVersion : 0;
}

SIZE ClientSize(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    return SIZE{r.right, r.bottom};
}

SIZE OuterSize(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

class Vst2EditorMSWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = HostClass;
        RegisterClassW(&wc);
        // A frame whose client area is just the host window.
        RECT outer{0, 0, HostWidth, HostHeight};
        AdjustWindowRectEx(&outer, FrameStyle, FALSE, 0);
        frame = CreateWindowExW(0, HostClass, L"host", FrameStyle, 0, 0, outer.right - outer.left,
                                outer.bottom - outer.top, nullptr, nullptr, wc.hInstance, nullptr);
        if (frame == nullptr)
            GTEST_SKIP() << "no display to create windows on";
        host = CreateWindowExW(0, HostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, HostWidth, HostHeight,
                               frame, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(host, nullptr);
        ShowWindow(frame, SW_SHOWNORMAL);
        effect = Vst2::YCreateVSTPlugin(&RefusingHost, &YTestEffect::Create, YTestEffect::UniqueId);
        ASSERT_NE(effect, nullptr);
    }
    void TearDown() override
    {
        if (effect != nullptr)
            effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
        if (frame != nullptr)
            DestroyWindow(frame);
    }
    Vst2::VstIntPtr Dispatch(Vst2::VstInt32 opcode, void* ptr = nullptr)
    {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
    }
    YAudioPlugin& Plugin() { return *static_cast<Vst2::YAudioPluginVSTAdapter*>(effect->object)->GetPlugin(); }
    void Pump()
    {
        MSG message;
        for (int i = 0; i < 20; ++i)
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
    }

    HWND frame = nullptr;
    HWND host = nullptr;
    Vst2::AEffect* effect = nullptr;
};

TEST_F(Vst2EditorMSWindowsTest, TheEditorWindowIsAChildOfTheHostWindowWhileOpen)
{
    ASSERT_EQ(Dispatch(Vst2::effEditOpen, host), 1);
    Pump();
    HWND editor = static_cast<HWND>(Plugin().GetEditorWindow()->GetNativeHandle());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(GetParent(editor), host);
    EXPECT_EQ(GetWindow(host, GW_CHILD), editor);
    EXPECT_NE(GetWindowLongPtrW(editor, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_TRUE(IsWindowVisible(editor));
    RECT r{};
    GetWindowRect(editor, &r);
    RECT h{};
    GetWindowRect(host, &h);
    EXPECT_EQ(r.left, h.left);
    EXPECT_EQ(r.top, h.top);
    EXPECT_EQ(ClientSize(editor).cx, HostWidth);

    Dispatch(Vst2::effEditClose);
    Pump();
    EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr);
    EXPECT_FALSE(IsWindowVisible(editor));
}

TEST_F(Vst2EditorMSWindowsTest, AHostThatDoesNotSizeItsWindowIsSizedByThePlugin)
{
    ASSERT_EQ(Dispatch(Vst2::effEditOpen, host), 1);
    Pump();
    const SIZE frameBefore = OuterSize(frame), hostBefore = OuterSize(host);
    const int width = HostWidth + 50, height = HostHeight + 40;
    ASSERT_TRUE(Plugin().ChangeEditorSize(YEditorSize{width, height}));
    Pump();
    // The host window takes the size (and one more pixel), the frame grows
    // by as much, and the editor has the size it asked for.
    EXPECT_EQ(OuterSize(host).cx, width + 1);
    EXPECT_EQ(OuterSize(host).cy, height + 1);
    EXPECT_EQ(OuterSize(frame).cx - frameBefore.cx, OuterSize(host).cx - hostBefore.cx);
    EXPECT_EQ(OuterSize(frame).cy - frameBefore.cy, OuterSize(host).cy - hostBefore.cy);
    HWND editor = static_cast<HWND>(Plugin().GetEditorWindow()->GetNativeHandle());
    EXPECT_EQ(ClientSize(editor).cx, width);
    EXPECT_EQ(ClientSize(editor).cy, height);
    Dispatch(Vst2::effEditClose);
}

} // namespace

#endif
