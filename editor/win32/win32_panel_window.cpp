/*
 * Hosts the panel in a child window: mouse messages become calls on the input object, and painting
 * goes through a back buffer filled by the skin. A timer compares the model's values with those
 * last painted and invalidates the window when they differ. The window can end in two ways, by
 * close() or by the host destroying it, and both stop the timer, end a drag and clear the handle.
 * The object's address travels through window creation into the window's user data, where the
 * static procedure finds it.
 */
#include "editor/win32/win32_panel_window.h"

#include "editor/skin/panel_layout.h"
#include "editor/skin/size_menu.h"
#include "params/parameters.h"

#include <windowsx.h>

namespace Sundrax {

namespace {
constexpr wchar_t kWindowClass[] = L"SundraxEditor_vst3";
constexpr UINT_PTR kRepaintTimer = 1;
constexpr double kBaseDpi = 96.0;

// The module this code is part of (the plug-in's library): its window class
// is registered for it.
HINSTANCE ownModule()
{
    HMODULE module = nullptr;
    // Looks the module up by an address inside it, because a null module name would give the
    // host's executable. The reference count stays unchanged, so there is nothing to free.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ownModule), &module);
    return module;
}

// A user32 function that older Windows lacks, found at run time.
template <typename Function>
Function user32Function(const char* name)
{
    // The library is already loaded, so asking for its handle is enough. A missing function comes
    // back as a null pointer, which callers must test before calling.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const FARPROC found = user32 ? GetProcAddress(user32, name) : nullptr;
    // Through void (*)(), which converts to any function pointer type.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}
} // namespace

Win32PanelWindow::Win32PanelWindow(PanelModel& model, Hardware::Skin& skin)
    : model(model), skin(skin), input(model, *this)
{
}

Win32PanelWindow::~Win32PanelWindow()
{
    if (window)
        close();
}

double Win32PanelWindow::dpiScale(HWND of)
{
    UINT dpi = 0;
    if (of)
    {
        if (auto dpiForWindow = user32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow"))
            dpi = dpiForWindow(of);
    }
    else if (auto dpiForSystem = user32Function<UINT(WINAPI*)()>("GetDpiForSystem"))
        dpi = dpiForSystem();
    // Reached when the newer function is missing or answered 0; the screen's horizontal DPI serves
    // instead. A DPI of 144 gives 144 / 96 = 1.5.
    if (dpi == 0)
    {
        HDC screen = GetDC(nullptr);
        dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
        ReleaseDC(nullptr, screen);
    }
    return dpi / kBaseDpi;
}

bool Win32PanelWindow::open(HWND parent, double scale)
{
    if (window != nullptr || parent == nullptr)
        return false;

    WNDCLASSW wc{};
    // Without this style Windows sends no WM_LBUTTONDBLCLK, and the second click would arrive as
    // another plain press.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Win32PanelWindow::proc;
    wc.hInstance = ownModule();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc); // fails while another editor's class is registered

    // Both are set before CreateWindowExW, which already sends messages to proc before it returns;
    // paint takes its size from input.scale().
    input.setScale(scale);
    shown.forget();
    const Hardware::PixelSize size = Hardware::panelSizeAt(scale);
    window = CreateWindowExW(0, kWindowClass, L"Sundrax", WS_CHILD | WS_VISIBLE, 0, 0, size.width, size.height,
                             parent, nullptr, ownModule(), this);
    if (window == nullptr)
        return false;
    SetTimer(window, kRepaintTimer, Panel::kRepaintPeriodMs, nullptr);
    return true;
}

void Win32PanelWindow::close()
{
    if (window)
    {
        KillTimer(window, kRepaintTimer);
        input.endDrag();
        if (GetCapture() == window)
            ReleaseCapture();
        HWND ours = window;
        window = nullptr; // our own destruction: WM_DESTROY finds nothing to forget
        DestroyWindow(ours);
    }
    // Runs even when the host has already destroyed the window, since the class outlives its
    // windows.
    UnregisterClassW(kWindowClass, ownModule()); // fails while another editor's window uses it
}

void Win32PanelWindow::setScale(double scale)
{
    // Compared before the next line overwrites the old scale; an unchanged scale causes no resize
    // or repaint.
    const bool changed = scale != input.scale();
    input.setScale(scale);
    if (!window || !changed)
        return;
    const Hardware::PixelSize size = Hardware::panelSizeAt(scale);
    SetWindowPos(window, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    invalidate();
}

LRESULT CALLBACK Win32PanelWindow::proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* panel = reinterpret_cast<Win32PanelWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE)
    {
        // WM_NCCREATE carries the pointer given to CreateWindowExW. Messages that come before it
        // find no user data and take the default path below.
        panel = static_cast<Win32PanelWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(panel));
    }
    if (panel)
        return panel->message(hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Win32PanelWindow::message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the back buffer covers every pixel
    case WM_TIMER:
        if (!input.dragging())
            repaintIfChanged();
        return 0;
    case WM_LBUTTONDOWN:
        if (input.press(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
            SetCapture(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        // Captured during a drag: y may lie outside the window, even negative.
        input.move(GET_Y_LPARAM(lParam), (wParam & MK_SHIFT) != 0);
        return 0;
    case WM_LBUTTONUP:
        if (input.endDrag() && GetCapture() == hwnd)
            ReleaseCapture(); // sends WM_CAPTURECHANGED, which finds no drag
        return 0;
    case WM_CAPTURECHANGED:
        input.endDrag();
        return 0;
    case WM_LBUTTONDBLCLK:
        input.doubleClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEWHEEL:
    {
        // Wheel positions arrive in screen coordinates, unlike those of the button messages, so
        // they are converted first.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hwnd, &at);
        input.wheel(at.x, at.y, GET_WHEEL_DELTA_WPARAM(wParam));
        return 0; // never passed on to the host
    }
    case WM_CONTEXTMENU:
    {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (lParam == -1) // from the keyboard: at the window's corner
        {
            at = {0, 0};
            ClientToScreen(hwnd, &at);
        }
        if (!input.dragging())
            sizeMenu(hwnd, at);
        return 0; // the host's own menu does not open over the panel
    }
    case WM_DESTROY:
        windowDestroyed(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void Win32PanelWindow::sizeMenu(HWND hwnd, POINT at)
{
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr)
        return;
    const int current = Hardware::sizeChoiceOf(model.zoom());
    // Item ids start at 1 because TrackPopupMenu returns 0 when nothing is chosen. The first
    // choice has id 1 and is turned back into index 0 below.
    for (int i = 0; i < Hardware::kSizeChoiceCount; ++i)
        AppendMenuW(menu, MF_STRING | (i == current ? MF_CHECKED : MF_UNCHECKED), static_cast<UINT_PTR>(i + 1),
                    Hardware::sizeChoiceLabel(i));
    const int chosen = static_cast<int>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr));
    DestroyMenu(menu);
    // The menu runs its own message loop: the window may be gone by now.
    if (chosen > 0 && chosen <= Hardware::kSizeChoiceCount && window == hwnd)
        model.zoomTo(Hardware::sizeChoiceZoom(chosen - 1));
}

void Win32PanelWindow::repaintIfChanged()
{
    // Polling catches changes made outside this window, such as host automation, without a
    // notification from the model.
    double values[Mini::kParamCount];
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        values[id] = model.value(id);
    if (shown.differs(values, model.appearance()))
        invalidate();
}

void Win32PanelWindow::paint(HWND hwnd)
{
    const Hardware::PixelSize size = Hardware::panelSizeAt(input.scale());
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HDC memory = CreateCompatibleDC(dc);
    // Made compatible with the window's DC, not the memory DC: a new memory DC holds a one-pixel
    // monochrome bitmap, and the buffer would be monochrome too.
    HBITMAP buffer = CreateCompatibleBitmap(dc, size.width, size.height);
    HGDIOBJ previous = SelectObject(memory, buffer);

    double values[Mini::kParamCount];
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        values[id] = model.value(id);
    const int appearance = model.appearance();
    skin.paint(memory, appearance, values, input.scale());
    BitBlt(dc, 0, 0, size.width, size.height, memory, 0, 0, SRCCOPY);

    // The buffer must be deselected before it can be deleted.
    SelectObject(memory, previous);
    DeleteObject(buffer);
    DeleteDC(memory);
    EndPaint(hwnd, &ps);
    // Remembers the very values that were painted, not a fresh reading, so a change made meanwhile
    // still shows as a difference at a later tick.
    shown.remember(values, appearance);
}

void Win32PanelWindow::windowDestroyed(HWND hwnd)
{
    // During close() the member is already null, so this returns and the cleanup below runs only
    // when the window was destroyed from elsewhere.
    if (hwnd != window)
        return;
    KillTimer(hwnd, kRepaintTimer);
    input.endDrag();
    if (GetCapture() == hwnd)
        ReleaseCapture();
    window = nullptr;
    // Nothing that still arrives for the dying handle reaches this window object.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
}

void Win32PanelWindow::invalidate()
{
    if (window)
        InvalidateRect(window, nullptr, FALSE);
}

} // namespace Sundrax
