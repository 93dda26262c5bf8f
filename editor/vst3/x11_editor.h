#pragma once
// X11Editor: the VST 3 editor view of the Linux build, a thin wrapper of the
// panel's X11 window (X11PanelWindow). It hands the window the host's X11
// window as parent, registers the window's connection and a repaint timer
// with the run loop the host's IPlugFrame offers (IRunLoop), and calls the
// window from there; sizes and edits are the shared view's
// (PanelEditorView).

#include "controller/controller.h"
#include "editor/vst3/panel_editor_view.h"
#include "editor/x11/x11_panel_window.h"
#include "vst3/irunloop.h"

namespace Sundrax {

class X11Editor : public PanelEditorView, public Steinberg::Linux::IEventHandler, public Steinberg::Linux::ITimerHandler
{
public:
    using FIDString = Steinberg::FIDString;

    // A detached view at the scale of the display's Xft.dpi and the user's zoom.
    explicit X11Editor(Controller* controller);
    // Does what removed() does if still attached (with or without its window).
    ~X11Editor() override;

    // "X11EmbedWindowID" only.
    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override;
    // Opens the panel's window in the X11 window id `parent` and registers
    // its connection and a 100 ms timer with the frame's run loop.
    // kResultFalse, with nothing left behind, for another platform type, a
    // null parent, a view already attached, a frame without a run loop, no
    // display, or a parent the server does not know.
    tresult PLUGIN_API attached(void* parent, FIDString type) override;
    // Unregisters from the run loop, ends a drag under way, destroys the
    // window and closes the connection. Harmless after the host destroyed
    // its own window first.
    tresult PLUGIN_API removed() override;

    // The connection is readable: the window handles what the server sent.
    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;
    // The repaint tick.
    void PLUGIN_API onTimer() override;

    tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return PanelEditorView::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return PanelEditorView::release(); }

protected:
    void showScale(double scale) override { panel.setScale(scale); }

private:
    // After a call into the window: if its window went with the host's, the
    // run loop has nothing more to tell it.
    void leaveRunLoopIfGone();
    void leaveRunLoop();

    X11PanelWindow panel;
    Steinberg::IPtr<Steinberg::Linux::IRunLoop> runLoop; // while registered
};

} // namespace Sundrax
