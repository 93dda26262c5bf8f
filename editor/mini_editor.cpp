/*
 * Runs the panel as a child window inside the host's window. attached() creates the window and its
 * timer, and proc() recovers the editor from the window's user data and hands each message to
 * message(), which passes mouse events to `input` and paints on request. Edits come back only as
 * repaint requests through invalidate(), and the next paint reads the values afresh from the
 * controller. The window can go in two ways, through removed() or by the host destroying its
 * parent, and `window` being null tells the rest of the code that it is gone.
 */
#include "editor/mini_editor.h"

#include "editor/panel_view.h"
#include "editor/skin/panel_layout.h"
#include "module/module.h"
#include "params/parameters.h"

#include <windowsx.h>


namespace Sundrax {

using namespace Steinberg;

namespace {
constexpr wchar_t kWindowClass[] = L"SundraxEditor_vst3";
constexpr int kWidth = Hardware::kPanelWidth;
constexpr int kHeight = Hardware::kPanelHeight;
constexpr UINT_PTR kRepaintTimer = 1;
} // namespace

MiniEditor::MiniEditor(Controller* controller) : EditorView(controller), input(controller, *this)
{
    rect = panelViewRect();
}

MiniEditor::~MiniEditor()
{
    // Also after the host destroyed its window first: the class goes too.
    if (window || isAttached())
        removed();
}

tresult PLUGIN_API MiniEditor::isPlatformTypeSupported(FIDString type)
{
    return answerPlatformType(type, kPlatformTypeHWND);
}

tresult PLUGIN_API MiniEditor::attached(void* parent, FIDString type)
{
    if (isPlatformTypeSupported(type) != kResultTrue || parent == nullptr || window != nullptr)
        return kResultFalse;

    WNDCLASSW wc{};
    // Without this style Windows sends no WM_LBUTTONDBLCLK. With it the second press of a
    // double-click arrives as that message instead of WM_LBUTTONDOWN, so it starts no drag.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &MiniEditor::proc;
    wc.hInstance = ghInst;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc); // fails while another editor's class is registered

    // `this` travels as the creation parameter and reaches proc() in WM_NCCREATE. Messages sent
    // during creation arrive before `window` is assigned, so message() works with the handle it is
    // given.
    window = CreateWindowExW(0, kWindowClass, L"Sundrax", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight,
                             static_cast<HWND>(parent), nullptr, ghInst, this);
    if (window == nullptr)
        return kResultFalse;
    SetTimer(window, kRepaintTimer, kRepaintPeriodMs, nullptr);
    return CPluginView::attached(parent, type);
}

tresult PLUGIN_API MiniEditor::removed()
{
    if (window)
    {
        KillTimer(window, kRepaintTimer);
        // The drag ends before the capture is released, so that the host gets its endEdit once and
        // the resulting WM_CAPTURECHANGED finds nothing to end.
        input.endDrag();
        if (GetCapture() == window)
            ReleaseCapture();
        HWND ours = window;
        window = nullptr; // our own destruction: WM_DESTROY finds nothing to forget
        DestroyWindow(ours);
    }
    UnregisterClassW(kWindowClass, ghInst); // fails while another editor's window uses it
    return CPluginView::removed();
}

LRESULT CALLBACK MiniEditor::proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* editor = reinterpret_cast<MiniEditor*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // WM_NCCREATE stores the pointer for all later messages. Messages that come before it find
    // null user data and get the default handling.
    if (message == WM_NCCREATE)
    {
        editor = static_cast<MiniEditor*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(editor));
    }
    if (editor)
        return editor->message(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT MiniEditor::message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the back buffer covers every pixel
    case WM_TIMER:
        // A drag requests its own repaint with each move, so the timer only has to act between
        // drags.
        if (!input.dragging())
            invalidate();
        return 0;
    case WM_LBUTTONDOWN:
        // Only a drag on a channel control returns true. The capture keeps moves and the button's
        // release coming here when the mouse leaves the window.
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
        // Covers a capture lost to another window in mid-drag: without this the edit would stay
        // open at the host.
        input.endDrag();
        return 0;
    case WM_LBUTTONDBLCLK:
        input.doubleClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEWHEEL:
    {
        // Wheel messages carry screen coordinates, unlike the other mouse messages here, and are
        // converted before the hit test.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hwnd, &at);
        input.wheel(at.x, at.y, GET_WHEEL_DELTA_WPARAM(wParam));
        return 0; // never passed on to the host
    }
    case WM_DESTROY:
        windowDestroyed(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void MiniEditor::paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    // BeginPaint also validates the window's update region; without it WM_PAINT would keep coming
    // back.
    HDC dc = BeginPaint(hwnd, &ps);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP buffer = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HGDIOBJ previous = SelectObject(memory, buffer);

    double values[Mini::kParamCount];
    for (uint32 id = 0; id < Mini::kParamCount; ++id)
        values[id] = controller->getParamNormalized(id);
    skin.paint(memory, owner()->appearance, values);
    BitBlt(dc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);

    // A bitmap cannot be deleted properly while it is selected into a device context, so the old
    // one goes back first.
    SelectObject(memory, previous);
    DeleteObject(buffer);
    DeleteDC(memory);
    EndPaint(hwnd, &ps);
}

void MiniEditor::windowDestroyed(HWND hwnd)
{
    // removed() clears `window` before it destroys the window, so its WM_DESTROY stops here and
    // the cleanup is not done twice.
    if (hwnd != window)
        return;
    KillTimer(hwnd, kRepaintTimer);
    input.endDrag();
    if (GetCapture() == hwnd)
        ReleaseCapture();
    window = nullptr;
    // Nothing that still arrives for the dying handle reaches this editor.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
}

void MiniEditor::invalidate()
{
    // Windows merges pending requests into one WM_PAINT, so the several edits of a preset key need
    // not cost one paint each.
    if (window)
        InvalidateRect(window, nullptr, FALSE);
}

IPlugView* createEditorView(Controller* controller)
{
    auto* editor = new MiniEditor(controller);
    Gdiplus::GdiplusStartupInput startup; // version 1, no callback, no suppression
    Gdiplus::GdiplusStartup(&editor->skin.gdiplusToken, &startup, nullptr);
    return editor;
}

} // namespace Sundrax
