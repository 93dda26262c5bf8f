/*
 * Plays the host and the mouse for the editor window tests on Windows. Each action looks the
 * editor's window up again under its host, so it follows a view that was removed or attached anew.
 * Most mouse actions are sent straight to that window and are handled before the call returns;
 * double-clicks and menu keys go through the queue. Waiting goes through one message loop with a
 * deadline, and pixels are read from or drawn on the window's own device context.
 */
#include "tests/editor/win32_window_driver.h"

#include "editor/panel_canvas.h"

namespace EditorTests {

namespace {
constexpr wchar_t kEditorClass[] = L"SundraxEditor_vst3";
constexpr wchar_t kHostClass[] = L"EditorTestHost";
constexpr int kQuietMs = 20;
constexpr UINT_PTR kMenuKeysTimer = 0x5A17;

// DefWindowProcW passes an unhandled wheel message from a child to its parent, so a wheel the
// editor lets through is counted here.
LRESULT CALLBACK hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MOUSEWHEEL)
        ++Win32Driver::hostWheelMessages;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Casting through 16 bits keeps a negative y out of the upper bits and lets the receiver recover
// its sign: (92, -12) becomes 0xFFF4005C.
LPARAM packed(int x, int y)
{
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

HWND hwndOf(Host host)
{
    return static_cast<HWND>(host);
}

// The keys that choose entry `menuEntry` of the popup menu open on this
// thread: the menu's own loop reads them from the queue.
int menuEntry = -1;
// A timer repeats until killed, so it is stopped before the keys are posted. The first Down
// highlights entry 0, hence entry 3 takes four Downs and then Return.
void CALLBACK pressMenuKeys(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    KillTimer(hwnd, id);
    for (int i = 0; i <= menuEntry; ++i)
        PostMessageW(hwnd, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0);
}
} // namespace

int Win32Driver::hostWheelMessages = 0;

Win32Driver::Win32Driver()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = hostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kHostClass;
    RegisterClassW(&wc);
    hostWheelMessages = 0;
    // Keep the pointer off the windows so no stray input reaches them.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}

HWND Win32Driver::editor(Host host)
{
    // A null parent would make FindWindowExW search the top-level windows, so a missing host is
    // answered first.
    return host ? FindWindowExW(hwndOf(host), nullptr, kEditorClass, nullptr) : nullptr;
}

Host Win32Driver::openHost(int x, int y, int width, int height)
{
    return CreateWindowExW(0, kHostClass, L"host", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

void Win32Driver::resizeHost(Host host, int width, int height)
{
    SetWindowPos(hwndOf(host), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Driver::destroyHost(Host host)
{
    DestroyWindow(hwndOf(host));
}

int Win32Driver::takeMouseAway(Host host, int, int)
{
    // Taking the capture tells the editor it has lost the mouse. The button-up sent next therefore
    // reaches a drag already interrupted, and the pointer has not moved, hence the 0.
    SetCapture(hwndOf(host));
    SendMessageW(editor(host), WM_LBUTTONUP, 0, packed(0, 0));
    ReleaseCapture();
    return 0;
}

bool Win32Driver::holdsMouse(Host host)
{
    // Without the null test, no capture and no editor window would compare equal and count as
    // holding the mouse.
    return GetCapture() != nullptr && GetCapture() == editor(host);
}

PixelSize Win32Driver::editorSize(Host host)
{
    RECT r{};
    const HWND e = editor(host);
    if (e == nullptr || !GetClientRect(e, &r))
        return {0, 0};
    return {r.right, r.bottom};
}

void Win32Driver::press(Host host, int x, int y, bool shift)
{
    SendMessageW(editor(host), WM_LBUTTONDOWN, MK_LBUTTON | (shift ? MK_SHIFT : 0), packed(x, y));
}

void Win32Driver::move(Host host, int x, int y, bool shift)
{
    SendMessageW(editor(host), WM_MOUSEMOVE, MK_LBUTTON | (shift ? MK_SHIFT : 0), packed(x, y));
}

void Win32Driver::release(Host host, int x, int y)
{
    // The window may be gone by now, as when the view is removed in mid-drag.
    if (HWND e = editor(host))
        SendMessageW(e, WM_LBUTTONUP, 0, packed(x, y));
}

void Win32Driver::wheel(Host host, int x, int y, int delta)
{
    POINT p{x, y};
    ClientToScreen(editor(host), &p);
    // Wheel messages carry screen coordinates, unlike button messages, and the signed turn in the
    // high word: -120 gives 0xFF880000.
    const WPARAM w = static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16;
    SendMessageW(editor(host), WM_MOUSEWHEEL, w, packed(p.x, p.y));
}

void Win32Driver::doubleClick(Host host, int x, int y)
{
    const HWND e = editor(host);
    POINT p{x, y};
    ClientToScreen(e, &p);
    SetCursorPos(p.x, p.y);
    // Lets the pointer's arrival be handled before the clicks are queued.
    run(30);
    INPUT in[4] = {};
    const DWORD flags[4] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 4; ++i)
    {
        in[i].type = INPUT_MOUSE;
        in[i].mi.dwFlags = flags[i];
    }
    // The four button messages, counted as they are dispatched.
    int buttons = 0;
    SendInput(4, in, sizeof(INPUT));
    const DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps to zero.
    while (buttons < 4 && GetTickCount() - start < static_cast<DWORD>(kPatienceMs))
    {
        MSG m;
        if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
            continue;
        }
        // The second press arrives as WM_LBUTTONDBLCLK in a window class that takes double-clicks,
        // so three message kinds make up the four.
        if (m.hwnd == e && (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP || m.message == WM_LBUTTONDBLCLK))
            ++buttons;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    run(30);
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}

// The system's popup menu runs its own loop inside the message; a timer of
// this thread, which fires inside that loop, gives it the keys.
void Win32Driver::chooseSize(Host host, int x, int y, int entry, int, int)
{
    const HWND e = editor(host);
    POINT p{x, y};
    ClientToScreen(e, &p);
    menuEntry = entry;
    // The timer must be set first, because the message below does not return until the menu has
    // closed.
    SetTimer(e, kMenuKeysTimer, 50, &pressMenuKeys);
    SendMessageW(e, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(e), packed(p.x, p.y));
    // If no menu ran, the timer may still be pending and would post its keys into a later step.
    KillTimer(e, kMenuKeysTimer);
}

bool Win32Driver::pump(const std::function<bool()>& done, DWORD ms)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        // The condition is tested before the deadline, so one that comes true during the last
        // message still counts.
        if (done && done())
            return true;
        if (GetTickCount() - start >= ms)
            return false;
        MSG m;
        if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
            continue;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

void Win32Driver::run(int ms)
{
    // An empty function never ends the loop early, so the whole time is spent dispatching.
    pump({}, static_cast<DWORD>(ms));
}

bool Win32Driver::runUntil(const std::function<bool()>& done)
{
    return pump(done, kPatienceMs);
}

// The editors have painted what they were asked to and the queue is empty.
void Win32Driver::settle()
{
    run(kQuietMs);
    pump(
        [] {
            MSG m;
            // Peeking without removing leaves the message for pump to dispatch. An area still to
            // be painted also shows up here as a message.
            return PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE) == FALSE;
        },
        kPatienceMs);
}

std::vector<uint32_t> Win32Driver::pixels(Host host, int x, int y, int width, int height)
{
    std::vector<uint32_t> out;
    const HWND e = editor(host);
    if (e == nullptr || width <= 0 || height <= 0)
        return out;
    UpdateWindow(e); // a paint asked for is made now
    Hardware::PanelCanvas canvas(width, height);
    HDC dc = GetDC(e);
    const bool copied = canvas.copyFrom(dc, x, y);
    ReleaseDC(e, dc);
    // A failed copy leaves the result empty, which callers can tell from real pixels.
    if (copied)
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                out.push_back(canvas.rgb(col, row));
    return out;
}

void Win32Driver::scribble(Host host, int x, int y, int width, int height)
{
    const HWND e = editor(host);
    UpdateWindow(e); // a paint still owed would cover the mark at once
    HDC dc = GetDC(e);
    // RGB takes red, green and blue separately because a COLORREF holds red in its low byte, the
    // reverse of kScribble's layout.
    HBRUSH brush = CreateSolidBrush(RGB((kScribble >> 16) & 0xFF, (kScribble >> 8) & 0xFF, kScribble & 0xFF));
    RECT r{x, y, x + width, y + height};
    // FillRect leaves out the right and bottom edges, so exactly width by height pixels are
    // covered. Nothing is invalidated, so the mark itself asks for no repaint.
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(e, dc);
    // GDI may batch drawing calls; flushing puts the mark on the window before a test reads it
    // back.
    GdiFlush();
}

std::unique_ptr<WindowDriver> makeWindowDriver()
{
    return std::make_unique<Win32Driver>();
}

} // namespace EditorTests
