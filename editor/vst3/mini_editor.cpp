/*
 * Binds the panel's Win32 window to the life cycle of the plug-in view. Creation starts GDI+
 * before the host can attach the view, attaching opens the child window and then negotiates its
 * size, and removal closes the window, saves a zoom still waiting to be kept and lets the base
 * class finish.
 */
#include "editor/vst3/mini_editor.h"

namespace Sundrax {

using namespace Steinberg;

MiniEditor::MiniEditor(Controller* controller)
    : PanelEditorView(controller, Win32PanelWindow::dpiScale(nullptr)), panel(*this, skin)
{
}

MiniEditor::~MiniEditor()
{
    // Also after the host destroyed its window first: the class goes too.
    if (panel.isOpen() || isAttached())
        removed();
}

tresult PLUGIN_API MiniEditor::isPlatformTypeSupported(FIDString type)
{
    return answerPlatformType(type, kPlatformTypeHWND);
}

tresult PLUGIN_API MiniEditor::attached(void* parent, FIDString type)
{
    if (isPlatformTypeSupported(type) != kResultTrue || parent == nullptr || panel.isOpen())
        return kResultFalse;
    const auto parentWindow = static_cast<HWND>(parent);
    takeSystemScale(Win32PanelWindow::dpiScale(parentWindow));
    if (!panel.open(parentWindow, shownScale()))
        return kResultFalse;
    // The base has to count the view as attached before requestSize, which otherwise only updates
    // its own rectangle and asks the host nothing.
    const tresult result = CPluginView::attached(parent, type);
    requestSize();
    return result;
}

tresult PLUGIN_API MiniEditor::removed()
{
    panel.close();
    keepPendingZoom();
    return CPluginView::removed();
}

IPlugView* createEditorView(Controller* controller)
{
    auto* editor = new MiniEditor(controller);
    Gdiplus::GdiplusStartupInput startup; // version 1, no callback, no suppression
    Gdiplus::GdiplusStartup(&editor->skin.gdiplusToken, &startup, nullptr);
    return editor;
}

} // namespace Sundrax
