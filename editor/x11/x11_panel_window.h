#pragma once
// X11PanelWindow: the front panel in an X11 child window, in no plug-in
// format's terms. It opens a display connection of its own, creates its
// window inside a window the host gives, turns the server's events into
// panel gestures (PanelInput) on its model, paints the panel with its
// CairoSkin at any scale into an image and copies that to the window, and
// draws its own right-click size menu. A format's wrapper gives it a parent,
// watches its connection for the host's loop (handleEvents) and calls tick()
// every kRepaintPeriodMs; it starts no thread and never waits on the X
// server in an unbounded loop.
//
// The tick repaints only when the values or the appearance differ from what
// was last painted (or after an expose), so an idle panel costs next to
// nothing.

#include "editor/cairo/cairo_skin.h"
#include "editor/input/desktop_input.h"
#include "editor/panel_input.h"
#include "editor/panel_model.h"
#include "editor/skin/size_menu.h"

#include <cairo.h>

// Xlib stays out of this header (its macros would leak into every includer).
struct _XDisplay;
union _XEvent;

namespace Sundrax {

class X11PanelWindow : private PanelInput::Window
{
public:
    explicit X11PanelWindow(PanelModel& model);
    // Does what close() does.
    ~X11PanelWindow();
    X11PanelWindow(const X11PanelWindow&) = delete;
    X11PanelWindow& operator=(const X11PanelWindow&) = delete;

    // Opens the connection and maps a child of the X11 window `parent` at
    // (0, 0), panelSizeAt(scale) large. False, with nothing left behind, when
    // a window is open already, there is no display, or the server does not
    // know the parent. A connection left from a window destroyed under us is
    // closed first.
    bool open(unsigned long parent, double scale);
    // Ends a drag under way (its one endEdit comes before the window goes),
    // destroys the window unless it is gone already, and closes the
    // connection. Harmless when nothing is open.
    void close();

    // The connection's descriptor for the host's loop to watch; -1 when none.
    int connectionNumber() const;
    // False once the window is gone: never opened, closed, or destroyed with
    // the host's window (its wrapper then stops calling; the connection
    // stays open until close()).
    bool isOpen() const { return window != 0; }
    unsigned long windowId() const { return window; }

    // The connection is readable: handles what the server sent, a bounded
    // number of events per call, and paints once if anything asked for it.
    void handleEvents();
    // The repaint tick: handles pending events, then repaints if the panel
    // would show something new and no drag is under way.
    void tick();
    // Shows the panel at `scale` screen pixels per panel pixel: the window
    // takes panelSizeAt(scale) and is painted again.
    void setScale(double scale);
    double scale() const { return input.scale(); }

    // The system's scale: Xft.dpi / 96 from the X resource database of the
    // display DISPLAY names (96 is 1); 1 without a display or a setting.
    static double systemScale();

private:
    // Drops the pixels painted so far and makes surfaces of the window's size.
    void makeSurfaces();
    void handle(const _XEvent& event);
    void buttonPress(const _XEvent& event);
    void paint();
    void invalidate() override { paintPending = true; }
    // The window was destroyed under us (the host destroyed its own window
    // first): end a drag, forget the window.
    void windowDestroyed();
    // Frees the window's surfaces, the window (when it still exists) and the
    // connection.
    void closeConnection();

    PanelModel& model;
    _XDisplay* display = nullptr;
    unsigned long window = 0; // X11 window id; 0 when none
    void* visual = nullptr;   // the window's Visual, for the window surface
    PanelInput input;
    Panel::DoubleClick clicks;
    Panel::ShownPanel shown;
    Hardware::SizeMenu menu;
    bool paintPending = false;
    Hardware::CairoSkin skin;
    cairo_surface_t* image = nullptr;  // the panel, painted off screen
    cairo_surface_t* screen = nullptr; // the window, which the image is copied to
};

} // namespace Sundrax
