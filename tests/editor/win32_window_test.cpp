// What only the Windows editor window has: its window class, registered at
// each attach and gone with the last window, its style, the wheel message
// kept from the host, and the double-click message itself. The scenarios
// both platforms share are in window_scenarios.cpp.

#include "tests/editor/win32_window_driver.h"
#include "tests/editor/window_fixture.h"

#include "params/parameters.h"

#include <windows.h>

namespace EditorTests {

namespace {

constexpr wchar_t kEditorClass[] = L"SundraxEditor_vst3";

bool classRegistered(HINSTANCE module)
{
    WNDCLASSW wc;
    return GetClassInfoW(module, kEditorClass, &wc) != FALSE;
}

LPARAM packed(int x, int y)
{
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

using Win32EditorWindow = EditorWindow;

HWND editorOf(Host host)
{
    return Win32Driver::editor(host);
}

HINSTANCE moduleOf(HWND window)
{
    return reinterpret_cast<HINSTANCE>(GetClassLongPtrW(window, GCLP_HMODULE));
}

TEST_F(Win32EditorWindow, ChildWindowThatTakesDoubleClicks)
{
    const HWND e = editorOf(host());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(GetWindowLongW(e, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    EXPECT_TRUE(GetClassLongW(e, GCL_STYLE) & CS_DBLCLKS);
}

TEST_F(Win32EditorWindow, ClassIsRegisteredAtEachAttachAndGoesWithTheLastWindow)
{
    const HINSTANCE module = moduleOf(editorOf(host()));
    ASSERT_TRUE(classRegistered(module));
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_FALSE(classRegistered(module));
    ASSERT_EQ(view->attached(host(), "HWND"), kResultOk);
    EXPECT_TRUE(classRegistered(module));

    IPlugView* second = open(980, 100);
    ASSERT_NE(second, nullptr);
    close(view);
    view = nullptr;
    EXPECT_TRUE(classRegistered(module)) << "the second window still uses it";
    close(second);
    EXPECT_FALSE(classRegistered(module));

    // A view whose window went with the host's, released without removed(),
    // still takes the class with it.
    IPlugView* third = open(60, 900);
    ASSERT_NE(third, nullptr);
    driver->destroyHost(hosts.back());
    hosts.back() = nullptr;
    driver->run(50);
    views.pop_back();
    third->release();
    EXPECT_FALSE(classRegistered(module));
}

TEST_F(Win32EditorWindow, WheelMessageIsNeverPassedToTheHost)
{
    for (const POINT p : {POINT{92, 300}, POINT{250, 140}, POINT{450, 30}})
    {
        POINT s = p;
        ClientToScreen(editorOf(host()), &s);
        const WPARAM w = static_cast<WPARAM>(static_cast<uint16_t>(120)) << 16;
        EXPECT_EQ(SendMessageW(editorOf(host()), WM_MOUSEWHEEL, w, packed(s.x, s.y)), 0);
    }
    driver->run(20);
    EXPECT_EQ(Win32Driver::hostWheelMessages, 0);
}

// The double-click message itself, away from the channel controls, changes
// nothing; on one it resets the control.
TEST_F(Win32EditorWindow, DoubleClickMessageActsOnChannelControlsOnly)
{
    for (POINT p : {POINT{450, 140}, POINT{780, 410}, POINT{700, 60}, POINT{150, 250}})
        SendMessageW(editorOf(host()), WM_LBUTTONDBLCLK, MK_LBUTTON, packed(p.x, p.y));
    expectEvents(events(), {});
    set(0, 0.1);
    SendMessageW(editorOf(host()), WM_LBUTTONDBLCLK, MK_LBUTTON, packed(92, 369));
    expectEvents(events(), oneEdit(0, Mini::specs[0].defaultNormalized));
}

} // namespace
} // namespace EditorTests
