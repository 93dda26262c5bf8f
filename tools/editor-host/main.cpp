// sundrax-editor-host: a small VST 3 host for the editor. It loads the built
// Sundrax.vst3, opens its editor in a window of its own and runs a message
// loop; every edit the panel makes goes to the processor as a parameter
// change in the next block of a running test tone, and the window title
// shows the output level.
//
//   sundrax-editor-host [--plugin BUNDLE] [--script FILE] [--screenshot FILE] [--edits FILE]
//
// With --script the mouse actions of FILE (see script.h) are sent to the
// editor's window as the system would send them, then the program writes the
// screenshot and the edit list, if asked, and exits. Without it the window
// stays open until it is closed.
//
// The program is per-monitor DPI aware (its manifest says so, as DAWs'
// do), so the editor finds the screen's DPI in its parent window; the host
// window follows the size the view asks for (IPlugFrame::resizeView) and
// lets the user resize it within the view's constraints.

#include "editor/panel_canvas.h"
#include "editor/skin/panel_layout.h"
#include "host/host_objects.h"
#include "host/loaded_effect.h"
#include "tools/editor-host/session.h"
#include "tools/editor-host/view_frame.h"
#include "vst3/iplugview.h"

#include <windows.h>
#include <gdiplus.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace SundraxHost;

namespace {

using namespace EditorHost;
using Hardware::kPanelHeight;
using Hardware::kPanelWidth;
constexpr UINT_PTR kAudioTimer = 1;
constexpr int kTitleEveryTicks = 5; // a new level in the title every 250 ms

std::string narrow(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 1), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// The bundle next to the build tree's plug-in, found from this program's folder.
std::wstring defaultBundle()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    folder.resize(folder.find_last_of(L"\\/") + 1);
    return folder + L"" SUNDRAX_BUNDLE_FROM_TOOL;
}

AudioSide* audio = nullptr;
IPlugView* view = nullptr;
constexpr DWORD kHostStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME;

// The host window's outer size for a client area of `width` x `height`.
SIZE outerSize(int width, int height)
{
    RECT r{0, 0, width, height};
    AdjustWindowRect(&r, kHostStyle, FALSE);
    return {r.right - r.left, r.bottom - r.top};
}

// The view's size as the host sees it.
ViewRect sizeOf(IPlugView* v)
{
    ViewRect r;
    r.right = kPanelWidth;
    r.bottom = kPanelHeight;
    if (v)
        v->getSize(&r);
    return r;
}

// The user drags the host window's frame: its client area is snapped to a
// size the view takes (checkSizeConstraint), and the view is told (onSize).
void constrainDrag(RECT& outer, WPARAM edge)
{
    const SIZE frame = outerSize(0, 0);
    ViewRect r{0, 0, outer.right - outer.left - frame.cx, outer.bottom - outer.top - frame.cy};
    if (view == nullptr || view->checkSizeConstraint(&r) != kResultTrue)
        return;
    const SIZE want = outerSize(r.getWidth(), r.getHeight());
    if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
        outer.left = outer.right - want.cx;
    else
        outer.right = outer.left + want.cx;
    if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
        outer.top = outer.bottom - want.cy;
    else
        outer.bottom = outer.top + want.cy;
}

// The title shows the output level; it is set only when its text changes
// (each new title is a round trip to the window system).
void showLevel(HWND window)
{
    static std::string shown;
    const std::string text = "Sundrax editor host - " + levelText(audio ? audio->peak() : 0.0);
    if (text == shown)
        return;
    shown = text;
    SetWindowTextW(window, std::wstring(text.begin(), text.end()).c_str());
}

LRESULT CALLBACK hostProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static int ticks = 0;
    switch (msg)
    {
    case WM_TIMER:
        if (audio)
            audio->tick();
        if (++ticks % kTitleEveryTicks == 0)
            showLevel(window);
        return 0;
    case WM_SIZING:
        constrainDrag(*reinterpret_cast<RECT*>(lParam), wParam);
        return TRUE;
    case WM_SIZE:
        if (view && wParam != SIZE_MINIMIZED)
        {
            const ViewRect now = sizeOf(view);
            ViewRect r{0, 0, LOWORD(lParam), HIWORD(lParam)};
            if (r.getWidth() != now.getWidth() || r.getHeight() != now.getHeight())
                view->onSize(&r);
        }
        return 0;
    case WM_CLOSE:
        if (view)
            view->removed(); // the editor goes before its parent window
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, msg, wParam, lParam);
    }
}

HWND makeHostWindow(int width, int height)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = hostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"SundraxEditorHost";
    RegisterClassW(&wc);
    const SIZE outer = outerSize(width, height);
    return CreateWindowExW(0, L"SundraxEditorHost", L"Sundrax editor host", kHostStyle | WS_VISIBLE, 40, 40,
                           outer.cx, outer.cy, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Runs the message loop for `ms` milliseconds; false once the window is
// closed. The deadline holds even when the queue never empties: under Wine a
// paint takes longer than the editor's 100 ms timer, so a tick is always
// waiting when a paint ends.
bool pump(int ms)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        MSG m;
        if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        {
            if (m.message == WM_QUIT)
                return false;
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        if (GetTickCount() - start >= static_cast<DWORD>(ms))
            return true;
    }
}

LPARAM packed(int x, int y)
{
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

// Posts one scripted action to the editor's window, as the input queue would.
// Script positions are panel pixels, scaled to the window's pixels on a
// panel shown larger or smaller.
void perform(HWND editor, const Step& step, double scale)
{
    Step s = step;
    s.x = static_cast<int>(std::lround((s.x + 0.5) * scale - 0.5));
    s.y = static_cast<int>(std::lround((s.y + 0.5) * scale - 0.5));
    const WPARAM keys = s.shift ? MK_SHIFT : 0;
    switch (s.kind)
    {
    case Step::press:
        PostMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON | keys, packed(s.x, s.y));
        break;
    case Step::move:
        PostMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON | keys, packed(s.x, s.y));
        break;
    case Step::release:
        PostMessageW(editor, WM_LBUTTONUP, 0, packed(s.x, s.y));
        break;
    case Step::wheel:
    {
        POINT p{s.x, s.y};
        ClientToScreen(editor, &p); // the wheel message carries screen coordinates
        const WPARAM delta = static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(s.amount))) << 16;
        PostMessageW(editor, WM_MOUSEWHEEL, delta, packed(p.x, p.y));
        break;
    }
    case Step::dblclick:
        PostMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, packed(s.x, s.y));
        PostMessageW(editor, WM_LBUTTONUP, 0, packed(s.x, s.y));
        PostMessageW(editor, WM_LBUTTONDBLCLK, MK_LBUTTON, packed(s.x, s.y));
        PostMessageW(editor, WM_LBUTTONUP, 0, packed(s.x, s.y));
        break;
    case Step::wait:
        break;
    }
}

// The editor's window as shown on screen, read back from its device context.
bool screenshot(HWND editor, const std::wstring& path)
{
    RECT r{};
    GetClientRect(editor, &r);
    Hardware::PanelCanvas canvas(r.right, r.bottom);
    HDC dc = GetDC(editor);
    const bool copied = canvas.copyFrom(dc);
    ReleaseDC(editor, dc);
    return copied && canvas.savePng(path.c_str());
}

int usage()
{
    std::fprintf(stderr,
                 "usage: sundrax-editor-host [--plugin BUNDLE] [--script FILE] [--screenshot FILE] "
                 "[--edits FILE]\n");
    return 2;
}

int run(int argc, wchar_t** argv)
{
    std::wstring bundle = defaultBundle(), scriptPath, shotPath, editsPath;
    for (int i = 1; i < argc; ++i)
    {
        const std::wstring arg = argv[i];
        if (i + 1 >= argc)
            return usage();
        if (arg == L"--plugin")
            bundle = argv[++i];
        else if (arg == L"--script")
            scriptPath = argv[++i];
        else if (arg == L"--screenshot")
            shotPath = argv[++i];
        else if (arg == L"--edits")
            editsPath = argv[++i];
        else
            return usage();
    }

    std::vector<Step> steps;
    if (!scriptPath.empty())
    {
        std::FILE* file = _wfopen(scriptPath.c_str(), L"rb");
        if (file == nullptr)
        {
            std::fprintf(stderr, "cannot read %s\n", narrow(scriptPath).c_str());
            return 1;
        }
        std::string error;
        if (!EditorHost::parseScript(readAll(file), steps, error))
        {
            std::fprintf(stderr, "%s: %s\n", narrow(scriptPath).c_str(), error.c_str());
            return 1;
        }
    }

    std::string error;
    std::unique_ptr<LoadedEffect> effect = LoadedEffect::load(narrow(bundle), error);
    if (!effect)
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    IEditController* controller = effect->controller();
    AudioSide audioSide(effect->component());
    audio = &audioSide;

    IPtr<RecordingComponentHandler> handler = IPtr<RecordingComponentHandler>::adopt(new RecordingComponentHandler);
    handler->onEvent = [](const EditEvent& e) {
        if (e.kind == EditEvent::perform)
            audio->edit(e.id, e.value);
    };
    controller->setComponentHandler(handler.get());

    int status = 0;
    view = controller->createView("editor");
    const ViewRect size = sizeOf(view);
    HWND host = view ? makeHostWindow(size.getWidth(), size.getHeight()) : nullptr;
    // The view asks for another size (the screen's scale, the user's size
    // menu): the host window's client area takes it, then the view.
    IPtr<ViewFrame> frame = IPtr<ViewFrame>::adopt(new ViewFrame);
    frame->resize = [host](IPlugView* v, ViewRect& r) -> tresult {
        const SIZE outer = outerSize(r.getWidth(), r.getHeight());
        SetWindowPos(host, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return v->onSize(&r);
    };
    if (view)
        view->setFrame(frame.get());
    if (view == nullptr || host == nullptr || view->attached(host, "HWND") != kResultOk)
    {
        std::fprintf(stderr, "cannot open the editor (is there a display?)\n");
        status = 1;
    }
    else
    {
        SetTimer(host, kAudioTimer, kAudioPeriodMs, nullptr);
        HWND editor = GetWindow(host, GW_CHILD);
        if (scriptPath.empty() && shotPath.empty())
        {
            MSG m;
            while (GetMessageW(&m, nullptr, 0, 0) > 0)
            {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
        }
        else
        {
            // Keep the real pointer off the window: only the script moves the mouse.
            SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
            const double scale = sizeOf(view).getWidth() / static_cast<double>(kPanelWidth);
            playScript(
                controller, steps, [editor, scale](const Step& s) { perform(editor, s, scale); },
                [](int ms) { pump(ms); }, *handler.get(), audioSide);
            if (!shotPath.empty() && !screenshot(editor, shotPath))
            {
                std::fprintf(stderr, "cannot write %s\n", narrow(shotPath).c_str());
                status = 1;
            }
            SendMessageW(host, WM_CLOSE, 0, 0);
            pump(0);
        }
    }
    if (view)
    {
        if (IsWindow(host))
        {
            view->removed();
            DestroyWindow(host);
        }
        view->setFrame(nullptr);
        view->release();
        view = nullptr;
    }
    if (!editsPath.empty() && !writeEdits(_wfopen(editsPath.c_str(), L"wb"), handler->events))
    {
        std::fprintf(stderr, "cannot write %s\n", narrow(editsPath).c_str());
        status = 1;
    }
    controller->setComponentHandler(nullptr);
    audio = nullptr;
    return status;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    const int status = run(argc, argv);
    Gdiplus::GdiplusShutdown(token);
    return status;
}
