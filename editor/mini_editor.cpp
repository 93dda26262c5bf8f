#include "editor/mini_editor.h"

#include "editor/input/zones.h"
#include "editor/skin/panel_layout.h"
#include "module/module.h"
#include "params/parameters.h"
#include "params/presets.h"

#include <windowsx.h>

#include <cstring>

namespace Sundrax {

using namespace Steinberg;

namespace {
constexpr wchar_t kWindowClass[] = L"SundraxEditor_vst3";
constexpr int kWidth = Hardware::kPanelWidth;
constexpr int kHeight = Hardware::kPanelHeight;
constexpr UINT_PTR kRepaintTimer = 1;
constexpr UINT kRepaintPeriodMs = 100;

ViewRect editorRect()
{
    ViewRect r;
    r.right = kWidth;
    r.bottom = kHeight;
    return r;
}
} // namespace

MiniEditor::MiniEditor(Controller* controller) : EditorView(controller)
{
    rect = editorRect();
}

MiniEditor::~MiniEditor()
{
    if (window)
        removed();
}

tresult PLUGIN_API MiniEditor::isPlatformTypeSupported(FIDString type)
{
    return type != nullptr && std::strcmp(type, kPlatformTypeHWND) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API MiniEditor::attached(void* parent, FIDString type)
{
    if (isPlatformTypeSupported(type) != kResultTrue || parent == nullptr || window != nullptr)
        return kResultFalse;

    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &MiniEditor::proc;
    wc.hInstance = ghInst;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc); // fails while another editor's class is registered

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
        endDrag();
        if (GetCapture() == window)
            ReleaseCapture();
        DestroyWindow(window);
        window = nullptr;
    }
    UnregisterClassW(kWindowClass, ghInst); // fails while another editor's window uses it
    return CPluginView::removed();
}

LRESULT CALLBACK MiniEditor::proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* editor = reinterpret_cast<MiniEditor*>(GetWindowLongPtrW(window, GWLP_USERDATA));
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
        if (dragParam < 0)
            invalidate();
        return 0;
    case WM_LBUTTONDOWN:
        press(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        if (dragParam >= 0)
        {
            // Captured: y may lie outside the window, even negative.
            const int y = GET_Y_LPARAM(lParam);
            const double current = controller->getParamNormalized(static_cast<Vst::ParamID>(dragParam));
            const double v = Panel::dragValue(current, dragLastY, y, (wParam & MK_SHIFT) != 0, owner()->appearance);
            controller->setParamNormalized(static_cast<Vst::ParamID>(dragParam), v);
            controller->performEdit(static_cast<Vst::ParamID>(dragParam), v);
            invalidate();
            dragLastY = y;
        }
        return 0;
    case WM_LBUTTONUP:
        if (dragParam >= 0)
        {
            endDrag();
            if (GetCapture() == hwnd)
                ReleaseCapture(); // sends WM_CAPTURECHANGED, which finds no drag
        }
        return 0;
    case WM_CAPTURECHANGED:
        endDrag();
        return 0;
    case WM_LBUTTONDBLCLK:
    {
        const int id = Panel::channelAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (id >= 0)
            edit(id, Mini::specs[id].defaultNormalized);
        return 0;
    }
    case WM_MOUSEWHEEL:
    {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hwnd, &at);
        const int id = Panel::channelAt(at.x, at.y);
        if (id >= 0)
        {
            const double current = controller->getParamNormalized(static_cast<Vst::ParamID>(id));
            edit(id, Panel::wheelValue(current, GET_WHEEL_DELTA_WPARAM(wParam)));
        }
        return 0; // never passed on to the host
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void MiniEditor::paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP buffer = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HGDIOBJ previous = SelectObject(memory, buffer);

    double values[Mini::kParamCount];
    for (uint32 id = 0; id < Mini::kParamCount; ++id)
        values[id] = controller->getParamNormalized(id);
    skin.paint(memory, owner()->appearance, values);
    BitBlt(dc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);

    SelectObject(memory, previous);
    DeleteObject(buffer);
    DeleteDC(memory);
    EndPaint(hwnd, &ps);
}

void MiniEditor::press(int x, int y)
{
    const Panel::Zone zone = Panel::hitTest(x, y);
    switch (zone.kind)
    {
    case Panel::ZoneKind::appearanceKey:
        owner()->appearance = zone.index;
        controller->setDirty(true);
        invalidate();
        break;
    case Panel::ZoneKind::presetKey:
    {
        const Mini::Preset& preset = Mini::presets[zone.index];
        for (int32 id = 0; id < static_cast<int32>(Mini::kBypass); ++id)
            edit(id, Mini::clampNormalized(preset.values[id]));
        edit(Mini::kBypass, 0.0);
        break;
    }
    case Panel::ZoneKind::rocker:
        edit(Mini::kBypass, Panel::rockerValue(controller->getParamNormalized(Mini::kBypass)));
        break;
    case Panel::ZoneKind::channel:
        dragLastY = y;
        dragParam = zone.index;
        controller->beginEdit(static_cast<Vst::ParamID>(dragParam));
        SetCapture(window);
        break;
    case Panel::ZoneKind::none:
        break;
    }
}

void MiniEditor::edit(int32 id, double value)
{
    const auto param = static_cast<Vst::ParamID>(id);
    controller->beginEdit(param);
    controller->setParamNormalized(param, value);
    controller->performEdit(param, value);
    invalidate();
    controller->endEdit(param);
}

void MiniEditor::endDrag()
{
    if (dragParam < 0)
        return;
    const auto param = static_cast<Vst::ParamID>(dragParam);
    dragParam = -1;
    controller->endEdit(param);
}

void MiniEditor::invalidate()
{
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
