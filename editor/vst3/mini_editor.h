#pragma once
// MiniEditor: the VST 3 editor view of the Windows build, a thin wrapper of
// the panel's Win32 window (Win32PanelWindow) in the host's window. It owns
// the painter, whose GDI+ start-up it holds for its whole life; sizes and
// edits are the shared view's (PanelEditorView).

#include "controller/controller.h"
#include "editor/skin.h"
#include "editor/vst3/panel_editor_view.h"
#include "editor/win32/win32_panel_window.h"

#include <windows.h>

namespace Sundrax {

class MiniEditor : public PanelEditorView
{
public:
    using FIDString = Steinberg::FIDString;

    // A detached view at the system's DPI scale and the user's zoom; GDI+ is
    // started by createEditorView.
    explicit MiniEditor(Controller* controller);
    // Does what removed() does if still attached (with or without its
    // window); the Skin then frees its bitmap and shuts GDI+ down, and the
    // base releases the controller.
    ~MiniEditor() override;

    // "HWND" only.
    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override;
    // Takes the parent's DPI as the system scale (unless the host gave a
    // scale), creates the panel's window in it and asks the host for the
    // size if that changed the view's. kResultFalse for another platform
    // type, a null parent, a view already attached or a window that could
    // not be created.
    tresult PLUGIN_API attached(void* parent, FIDString type) override;
    // Closes the panel's window (its timer, a drag under way, the window, the
    // window class). Harmless after the host destroyed its own window first.
    tresult PLUGIN_API removed() override;

    Hardware::Skin skin; // holds this view's GDI+ token

protected:
    void showScale(double scale) override { panel.setScale(scale); }

private:
    Win32PanelWindow panel;
};

} // namespace Sundrax
