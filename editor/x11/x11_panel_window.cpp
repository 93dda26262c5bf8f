#include "editor/x11/x11_panel_window.h"

#include "editor/panel_size.h"
#include "editor/skin/panel_layout.h"
#include "params/parameters.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <cairo-xlib.h>

#include <cstdint>

namespace Sundrax {

namespace {
// At most this many events are taken per call; the rest wait for the next
// call (the tick's at the latest), so a flood cannot hold the GUI thread.
constexpr int kEventsPerCall = 1024;
constexpr long kEventMask =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask | StructureNotifyMask;
constexpr int kNotchUnits = 120; // one wheel button press, in the Windows wheel's units

// Xlib reports a failed request (a window id the server does not know, a
// window destroyed under us) to one process-wide handler, and the default one
// ends the process. While a trap is set, errors of the window's own
// connection are counted instead; errors of any other connection (the
// host's) still go to the handler that was there before. Every Xlib call on
// the window's connection runs inside a trap, so errors that arrive late are
// read inside one too.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display) : display(display)
    {
        outer = active;
        active = this;
        previous = XSetErrorHandler(&ErrorTrap::onError);
    }
    ~ErrorTrap()
    {
        XSetErrorHandler(previous);
        active = outer;
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    bool failed() const { return errors > 0; }

private:
    static int onError(Display* d, XErrorEvent* e)
    {
        for (ErrorTrap* t = active; t != nullptr; t = t->outer)
            if (t->display == d)
            {
                ++t->errors;
                return 0;
            }
        ErrorTrap* first = active;
        while (first != nullptr && first->outer != nullptr)
            first = first->outer;
        return first != nullptr && first->previous != nullptr ? first->previous(d, e) : 0;
    }

    static ErrorTrap* active;
    Display* display;
    ErrorTrap* outer = nullptr;
    XErrorHandler previous = nullptr;
    int errors = 0;
};

ErrorTrap* ErrorTrap::active = nullptr;

// Xft.dpi / 96 from the connection's resource database; 1 without it.
double resourceScale(Display* display)
{
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr)
        return 1.0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    double scale = 1.0;
    char* type = nullptr;
    XrmValue value{};
    if (database && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr)
        scale = scaleOfDpi(parseDpi(value.addr));
    if (database)
        XrmDestroyDatabase(database);
    return scale;
}
} // namespace

X11PanelWindow::X11PanelWindow(PanelModel& model) : model(model), input(model, *this) {}

X11PanelWindow::~X11PanelWindow()
{
    close();
}

double X11PanelWindow::systemScale()
{
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return 1.0;
    const double scale = resourceScale(d);
    XCloseDisplay(d);
    return scale;
}

int X11PanelWindow::connectionNumber() const
{
    return display ? ConnectionNumber(display) : -1;
}

bool X11PanelWindow::open(unsigned long parent, double scale)
{
    if (window != 0 || parent == 0)
        return false;
    closeConnection(); // left over from a window the host destroyed

    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    input.setScale(scale);
    const Hardware::PixelSize size = Hardware::panelSizeAt(scale);
    {
        ErrorTrap trap(display);
        const auto parentWindow = static_cast<::Window>(parent);
        XWindowAttributes parentAttributes;
        if (XGetWindowAttributes(display, parentWindow, &parentAttributes) != 0 && !trap.failed())
        {
            XSetWindowAttributes attributes{};
            attributes.event_mask = kEventMask;
            attributes.background_pixmap = None; // the image covers every pixel: no flicker
            window = XCreateWindow(display, parentWindow, 0, 0, static_cast<unsigned>(size.width),
                                   static_cast<unsigned>(size.height), 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWEventMask | CWBackPixmap, &attributes);
            visual = parentAttributes.visual;
            // Hosts that embed with XEmbed read this (protocol 0, mapped).
            const Atom info = XInternAtom(display, "_XEMBED_INFO", False);
            const long embedInfo[2] = {0, 1};
            XChangeProperty(display, window, info, info, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(embedInfo), 2);
            XMapWindow(display, window);
            XSync(display, False); // one round trip: did the server take it all?
        }
        if (trap.failed())
            window = 0; // never created, or gone with a parent that went away meanwhile
    }
    if (window == 0)
    {
        closeConnection();
        return false;
    }
    makeSurfaces();
    // The round trips above may have queued events (the first expose) that
    // the descriptor will not announce again.
    handleEvents();
    return true;
}

void X11PanelWindow::close()
{
    if (display == nullptr)
        return;
    input.endDrag();
    menu.close();
    closeConnection();
}

void X11PanelWindow::makeSurfaces()
{
    if (screen)
        cairo_surface_destroy(screen);
    if (image)
        cairo_surface_destroy(image);
    const Hardware::PixelSize size = Hardware::panelSizeAt(input.scale());
    image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
    screen = cairo_xlib_surface_create(display, window, static_cast<Visual*>(visual), size.width, size.height);
    shown.forget();
    paintPending = true;
}

void X11PanelWindow::setScale(double scale)
{
    if (window == 0 || scale == input.scale())
    {
        input.setScale(scale);
        return;
    }
    input.setScale(scale);
    menu.close();
    const Hardware::PixelSize size = Hardware::panelSizeAt(scale);
    {
        ErrorTrap trap(display);
        XResizeWindow(display, window, static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
        makeSurfaces();
        XFlush(display);
    }
    paint();
}

void X11PanelWindow::tick()
{
    if (window == 0)
        return;
    handleEvents();
    if (window == 0 || input.dragging())
        return;
    double values[Mini::kParamCount];
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        values[id] = model.value(id);
    if (paintPending || shown.differs(values, model.appearance()))
        paint();
}

void X11PanelWindow::handleEvents()
{
    if (display == nullptr || window == 0)
        return;
    {
        ErrorTrap trap(display);
        for (int n = 0; n < kEventsPerCall && window != 0 && XPending(display) > 0; ++n)
        {
            XEvent event;
            XNextEvent(display, &event);
            handle(event);
        }
    }
    // Everything the events asked for, in one paint (as Windows merges its
    // invalidations); drags repaint here, the tick does not.
    if (window != 0 && paintPending)
        paint();
}

void X11PanelWindow::buttonPress(const XEvent& event)
{
    const XButtonEvent& b = event.xbutton;
    const double s = input.scale();
    const double px = b.x / s, py = b.y / s;
    if (menu.isOpen())
    {
        // The open size menu takes every press: a choice, or closing it.
        if (b.button == Button1 && menu.contains(px, py) && menu.entryAt(px, py) < 0)
            return;
        const int choice = b.button == Button1 ? menu.entryAt(px, py) : -1;
        menu.close();
        clicks.forget();
        paintPending = true;
        if (choice >= 0)
            model.zoomTo(Hardware::sizeChoiceZoom(choice));
        return;
    }
    if (b.button == Button1)
    {
        // A press while a drag is still under way means its release went
        // elsewhere (another client's grab): that drag ends first.
        input.endDrag();
        if (clicks.secondPress(static_cast<uint32_t>(b.time), px, py))
            input.doubleClick(b.x, b.y);
        else
            input.press(b.x, b.y);
    }
    else if (b.button == Button4 || b.button == Button5)
        input.wheel(b.x, b.y, b.button == Button4 ? kNotchUnits : -kNotchUnits);
    else
    {
        clicks.forget();
        if (b.button == Button3 && !input.dragging())
        {
            menu.open(px, py);
            menu.hover(px, py);
            paintPending = true;
        }
    }
}

void X11PanelWindow::handle(const XEvent& event)
{
    switch (event.type)
    {
    case Expose:
        paintPending = true;
        break;
    case ButtonPress:
        buttonPress(event);
        break;
    case ButtonRelease:
        if (event.xbutton.button == Button1)
            input.endDrag();
        break;
    case MotionNotify:
        // While the button is held the server keeps sending motion here, also
        // from outside the window (y may be negative). Motion with the button
        // up means its release went elsewhere: the drag is over.
        if (event.xmotion.state & Button1Mask)
            input.move(event.xmotion.y, (event.xmotion.state & ShiftMask) != 0);
        else
        {
            input.endDrag();
            if (menu.isOpen() &&
                menu.hover(event.xmotion.x / input.scale(), event.xmotion.y / input.scale()))
                paintPending = true;
        }
        break;
    case LeaveNotify:
        // The pointer was taken from us while the button was held, the way
        // Windows takes the capture: another client's grab, or the server
        // ending ours (the window was hidden). A normal release comes first
        // and has ended the drag already.
        if (event.xcrossing.mode == NotifyGrab || event.xcrossing.mode == NotifyUngrab)
            input.endDrag();
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == window)
            windowDestroyed();
        break;
    default:
        break;
    }
}

void X11PanelWindow::paint()
{
    double values[Mini::kParamCount];
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        values[id] = model.value(id);
    const int appearance = model.appearance();
    const double scale = input.scale();

    cairo_t* cr = cairo_create(image);
    skin.paint(cr, appearance, values, scale);
    if (menu.isOpen())
    {
        cairo_scale(cr, scale, scale);
        Hardware::CairoDrawing d(cr, skin.fontFaces());
        Hardware::paintSizeMenu(d, menu, appearance, Hardware::sizeChoiceOf(model.zoom()));
    }
    cairo_destroy(cr);
    cairo_surface_flush(image);

    ErrorTrap trap(display);
    cairo_t* out = cairo_create(screen);
    cairo_set_operator(out, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(out, image, 0, 0);
    cairo_paint(out);
    cairo_destroy(out);
    cairo_surface_flush(screen);
    XFlush(display);

    shown.remember(values, appearance);
    paintPending = false;
}

void X11PanelWindow::windowDestroyed()
{
    input.endDrag();
    menu.close();
    if (screen)
    {
        cairo_surface_destroy(screen);
        screen = nullptr;
    }
    window = 0;
    // The connection stays open until close() (or a new open()): the host
    // may still be polling its descriptor in the call we are in.
}

void X11PanelWindow::closeConnection()
{
    if (display == nullptr)
        return;
    ErrorTrap trap(display);
    if (screen)
        cairo_surface_destroy(screen);
    if (image)
        cairo_surface_destroy(image);
    screen = image = nullptr;
    if (window != 0)
        XDestroyWindow(display, window);
    window = 0;
    visual = nullptr;
    XCloseDisplay(display); // runs the trap over the last round trip
    display = nullptr;
}

} // namespace Sundrax
