#pragma once
// MiniEditor: the editor view of the Windows build, a fixed 900 x 500 child
// window of the host's window. It paints the panel through its Skin from a
// back buffer and turns mouse input into edits on the controller. It keeps
// no copy of the values: each paint reads them, and a 100 ms timer repaints
// so that the host's own changes show without any notification.
//
// Everything runs on the host's user-interface thread.

#include "controller/controller.h"
#include "editor/panel_input.h"
#include "editor/skin.h"
#include "vst3/pluginview.h"

#include <windows.h>

namespace Sundrax {

class MiniEditor : public Steinberg::Vst::EditorView, private PanelInput::Window
{
public:
    using tresult = Steinberg::tresult;
    using FIDString = Steinberg::FIDString;

    // A detached view of 900 x 500; GDI+ is started by createEditorView.
    explicit MiniEditor(Controller* controller);
    // Does what removed() does if still attached (with or without its
    // window); the Skin then frees its bitmap and shuts GDI+ down, and the
    // base releases the controller.
    ~MiniEditor() override;

    // "HWND" only.
    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override;
    // Registers the window class, creates the child window and starts the
    // repaint timer. kResultFalse for another platform type, a null parent,
    // a view already attached or a window that could not be created.
    tresult PLUGIN_API attached(void* parent, FIDString type) override;
    // Stops the timer, ends a drag under way, destroys the window and
    // unregisters the class (which fails quietly while another editor's
    // window still uses it). Harmless after the host destroyed its own
    // window first: the editor's window went with it (WM_DESTROY).
    tresult PLUGIN_API removed() override;

    // Window procedure of the "SundraxEditor_vst3" class: finds the editor in
    // the window's user data (stored at WM_NCCREATE) and calls message().
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window = nullptr;
    PanelInput input;    // zones, drags and edits, shared with the other platforms
    Hardware::Skin skin; // holds this view's GDI+ token

private:
    Controller* owner() const { return static_cast<Controller*>(controller); }
    void paint(HWND window);
    // The window is being destroyed while still ours (the host destroyed its
    // own window first): stop the timer, end a drag, forget the handle.
    void windowDestroyed(HWND window);
    void invalidate() override;
};

} // namespace Sundrax
