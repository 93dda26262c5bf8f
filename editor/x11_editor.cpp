#include "editor/x11_editor.h"

#include "editor/panel_view.h"
#include "editor/skin/panel_layout.h"
#include "params/parameters.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cairo-xlib.h>

#include <cstdint>

namespace Sundrax {

using namespace Steinberg;

namespace {
constexpr int kWidth = Hardware::kPanelWidth;
constexpr int kHeight = Hardware::kPanelHeight;
// At most this many events are taken per call; the rest wait for the next
// call (the timer's at the latest), so a flood cannot hold the GUI thread.
constexpr int kEventsPerCall = 1024;
constexpr long kEventMask =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask | StructureNotifyMask;
constexpr int kNotchUnits = 120; // one wheel button press, in the Windows wheel's units

// Xlib reports a failed request (a window id the server does not know, a
// window destroyed under us) to one process-wide handler, and the default one
// ends the process. While a trap is set, errors of the view's own connection
// are counted instead; errors of any other connection (the host's) still go
// to the handler that was there before. Every Xlib call on the view's
// connection runs inside a trap, so errors that arrive late are read inside
// one too.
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
} // namespace

X11Editor::X11Editor(Controller* controller) : EditorView(controller), input(controller, *this)
{
    rect = panelViewRect();
}

X11Editor::~X11Editor()
{
    if (display || isAttached())
        removed();
}

tresult PLUGIN_API X11Editor::isPlatformTypeSupported(FIDString type)
{
    return answerPlatformType(type, kPlatformTypeX11EmbedWindowID);
}

tresult PLUGIN_API X11Editor::attached(void* parent, FIDString type)
{
    if (isPlatformTypeSupported(type) != kResultTrue || parent == nullptr || window != 0)
        return kResultFalse;
    IPtr<Linux::IRunLoop> loop = queryTo<Linux::IRunLoop>(plugFrame);
    if (!loop)
        return kResultFalse; // no way to hear of events
    closeConnection();       // left over from a window the host destroyed

    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return kResultFalse;
    {
        ErrorTrap trap(display);
        const auto parentWindow = static_cast<::Window>(reinterpret_cast<uintptr_t>(parent));
        XWindowAttributes parentAttributes;
        if (XGetWindowAttributes(display, parentWindow, &parentAttributes) != 0 && !trap.failed())
        {
            XSetWindowAttributes attributes{};
            attributes.event_mask = kEventMask;
            attributes.background_pixmap = None; // the image covers every pixel: no flicker
            window = XCreateWindow(display, parentWindow, 0, 0, kWidth, kHeight, 0, CopyFromParent, InputOutput,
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
        return kResultFalse;
    }

    const bool registered = loop->registerEventHandler(this, ConnectionNumber(display)) == kResultOk;
    runLoop = loop;
    if (!registered || loop->registerTimer(this, kRepaintPeriodMs) != kResultOk)
    {
        leaveRunLoop();
        closeConnection();
        return kResultFalse;
    }
    image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    screen = cairo_xlib_surface_create(display, window, static_cast<Visual*>(visual), kWidth, kHeight);
    shown.forget();
    paintPending = true;
    // The round trips above may have queued events (the first expose) that
    // the descriptor will not announce again.
    drain();
    return CPluginView::attached(parent, type);
}

tresult PLUGIN_API X11Editor::removed()
{
    if (display)
    {
        leaveRunLoop();
        input.endDrag();
        closeConnection();
    }
    return CPluginView::removed();
}

void PLUGIN_API X11Editor::onFDIsSet(Linux::FileDescriptor)
{
    drain();
}

void PLUGIN_API X11Editor::onTimer()
{
    if (window == 0)
        return;
    drain();
    if (window == 0 || input.dragging())
        return;
    double values[Mini::kParamCount];
    for (uint32 id = 0; id < Mini::kParamCount; ++id)
        values[id] = controller->getParamNormalized(id);
    if (paintPending || shown.differs(values, owner()->appearance))
        paint();
}

void X11Editor::drain()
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
    // invalidations); drags repaint here, the timer does not.
    if (window != 0 && paintPending)
        paint();
}

void X11Editor::handle(const XEvent& event)
{
    switch (event.type)
    {
    case Expose:
        paintPending = true;
        break;
    case ButtonPress:
    {
        const XButtonEvent& b = event.xbutton;
        if (b.button == Button1)
        {
            // A press while a drag is still under way means its release went
            // elsewhere (another client's grab): that drag ends first.
            input.endDrag();
            if (clicks.secondPress(static_cast<uint32_t>(b.time), b.x, b.y))
                input.doubleClick(b.x, b.y);
            else
                input.press(b.x, b.y);
        }
        else if (b.button == Button4 || b.button == Button5)
            input.wheel(b.x, b.y, b.button == Button4 ? kNotchUnits : -kNotchUnits);
        else
            clicks.forget();
        break;
    }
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
            input.endDrag();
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

void X11Editor::paint()
{
    double values[Mini::kParamCount];
    for (uint32 id = 0; id < Mini::kParamCount; ++id)
        values[id] = controller->getParamNormalized(id);
    const int appearance = owner()->appearance;

    cairo_t* cr = cairo_create(image);
    skin.paint(cr, appearance, values);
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

void X11Editor::windowDestroyed()
{
    leaveRunLoop();
    input.endDrag();
    if (screen)
    {
        cairo_surface_destroy(screen);
        screen = nullptr;
    }
    window = 0;
    // The connection stays open until removed() (or a new attached()): the
    // host may still be polling its descriptor in the call we are in.
}

void X11Editor::leaveRunLoop()
{
    if (!runLoop)
        return;
    runLoop->unregisterTimer(this);
    runLoop->unregisterEventHandler(this);
    runLoop = {};
}

void X11Editor::closeConnection()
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

tresult PLUGIN_API X11Editor::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (answer<Linux::IEventHandler>(iid, static_cast<Linux::IEventHandler*>(this), obj) ||
        answer<Linux::ITimerHandler>(iid, static_cast<Linux::ITimerHandler*>(this), obj))
        return kResultOk;
    return EditorView::queryInterface(iid, obj);
}

IPlugView* createEditorView(Controller* controller)
{
    return new X11Editor(controller);
}

} // namespace Sundrax
