#pragma once
// X11Editor: the editor view of the Linux build, a fixed 900 x 500 child of
// the host's X11 window, on a display connection of its own. It works the
// panel exactly as the Windows editor does (PanelInput), paints it with its
// CairoSkin into an image and copies that to the window. The host's run loop
// (IRunLoop, from the IPlugFrame) calls it when its connection has events
// and every 100 ms; it starts no thread and never waits on the X server in
// an unbounded loop.
//
// The timer repaints only when the values or the appearance differ from
// what was last painted (or after an expose), so an idle panel costs next to
// nothing.

#include "controller/controller.h"
#include "editor/cairo/cairo_skin.h"
#include "editor/input/desktop_input.h"
#include "editor/panel_input.h"
#include "vst3/irunloop.h"
#include "vst3/pluginview.h"

#include <cairo.h>

// Xlib stays out of this header (its macros would leak into every includer).
struct _XDisplay;
union _XEvent;

namespace Sundrax {

class X11Editor : public Steinberg::Vst::EditorView,
                  public Steinberg::Linux::IEventHandler,
                  public Steinberg::Linux::ITimerHandler,
                  private PanelInput::Window
{
public:
    using tresult = Steinberg::tresult;
    using FIDString = Steinberg::FIDString;

    // A detached view of 900 x 500.
    explicit X11Editor(Controller* controller);
    // Does what removed() does if still attached (with or without its window).
    ~X11Editor() override;

    // "X11EmbedWindowID" only.
    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override;
    // Opens the view's display connection, creates the child window of the
    // X11 window id `parent`, and registers the connection and a 100 ms timer
    // with the frame's run loop. kResultFalse, with nothing left behind, for
    // another platform type, a null parent, a view already attached, a frame
    // without a run loop, no display, or a parent the server does not know.
    tresult PLUGIN_API attached(void* parent, FIDString type) override;
    // Unregisters from the run loop, ends a drag under way, destroys the
    // window and closes the connection. Harmless after the host destroyed
    // its own window first.
    tresult PLUGIN_API removed() override;

    // The connection is readable: handles what the server sent.
    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;
    // The 100 ms tick: handles pending events, then repaints if the panel
    // would show something new and no drag is under way.
    void PLUGIN_API onTimer() override;

    tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return EditorView::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return EditorView::release(); }

private:
    Controller* owner() const { return static_cast<Controller*>(controller); }
    // Takes what the server sent, a bounded number of events per call.
    void drain();
    void handle(const _XEvent& event);
    void paint();
    void invalidate() override { paintPending = true; }
    // The window was destroyed under us (the host destroyed its own window
    // first): leave the run loop, end a drag, forget the window.
    void windowDestroyed();
    void leaveRunLoop();
    // Frees the window's surfaces, the window (when it still exists) and the
    // connection.
    void closeConnection();

    _XDisplay* display = nullptr;
    unsigned long window = 0; // X11 window id; 0 when none
    void* visual = nullptr;   // the window's Visual, for the window surface
    Steinberg::IPtr<Steinberg::Linux::IRunLoop> runLoop; // while registered
    PanelInput input;
    Panel::DoubleClick clicks;
    Panel::ShownPanel shown;
    bool paintPending = false;
    Hardware::CairoSkin skin;
    cairo_surface_t* image = nullptr;  // the panel, painted off screen
    cairo_surface_t* screen = nullptr; // the window, which the image is copied to
};

} // namespace Sundrax
