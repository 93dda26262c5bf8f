// sundrax-editor-host (Linux): the same small host as the Windows one, for
// the X11 editor. It loads the built Sundrax.vst3, opens its editor in a
// top-level window of its own and runs a poll() run loop that the editor
// registers with through the plug frame (IRunLoop); every edit the panel
// makes goes to the processor as a parameter change in the next block of a
// running test tone, and the window title shows the output level.
//
//   sundrax-editor-host [--plugin BUNDLE] [--script FILE] [--screenshot FILE] [--edits FILE]
//
// With --script the mouse actions of FILE (see script.h) are sent to the
// editor's window as X events (XSendEvent, the window's own events as the
// server would report them), then the program writes the screenshot and the
// edit list, if asked, and exits. Without it the window stays open until it
// is closed.

#include "editor/skin/panel_layout.h"
#include "host/host_objects.h"
#include "host/loaded_effect.h"
#include "host/run_loop.h"
#include "host/tool_folder.h"
#include "host/x11_host.h"
#include "tools/editor-host/session.h"
#include "tools/editor-host/view_frame.h"
#include "vst3/iplugview.h"

#include <X11/Xutil.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace SundraxHost;

namespace {

using namespace EditorHost;
using Hardware::kPanelHeight;
using Hardware::kPanelWidth;
constexpr int kHostX = 40, kHostY = 40; // where the host window asks to be
constexpr int kTitleEveryTicks = 5;     // a new level in the title every 250 ms
constexpr int kMapTimeoutMs = 5000;     // for a window manager to show the window
constexpr int kWheelUnitsPerNotch = 120;
// Script times: a press comes this long after anything before it, so that
// only a scripted dblclick makes a double-click (as the script table says).
constexpr Time kPressGapMs = 1000;

// The audio blocks and the title's level, on the run loop.
class AudioTick : public FObject, public Linux::ITimerHandler
{
public:
    AudioTick(AudioSide& audio, Display* display, Window window) : audio(audio), display(display), window(window) {}
    void PLUGIN_API onTimer() override
    {
        audio.tick();
        if (++ticks % kTitleEveryTicks == 0)
        {
            XStoreName(display, window, ("Sundrax editor host - " + levelText(audio.peak())).c_str());
            XFlush(display);
        }
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj && answer<Linux::ITimerHandler>(iid, static_cast<Linux::ITimerHandler*>(this), obj))
            return kResultOk;
        return FObject::queryInterface(iid, obj);
    }
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

private:
    AudioSide& audio;
    Display* display;
    Window window;
    int ticks = 0;
};

// The host window's own events: closing it ends the program.
class HostEvents : public FObject, public Linux::IEventHandler
{
public:
    HostEvents(Display* display, Window window) : display(display), window(window)
    {
        closeAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    }
    void PLUGIN_API onFDIsSet(Linux::FileDescriptor) override
    {
        while (XPending(display) > 0)
        {
            XEvent e;
            XNextEvent(display, &e);
            if ((e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == closeAtom) ||
                (e.type == DestroyNotify && e.xdestroywindow.window == window))
                closed = true;
        }
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj && answer<Linux::IEventHandler>(iid, static_cast<Linux::IEventHandler*>(this), obj))
            return kResultOk;
        return FObject::queryInterface(iid, obj);
    }
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

    bool closed = false;

private:
    Display* display;
    Window window;
    Atom closeAtom;
};

// Sends scripted actions to the editor's window as the server reports
// pointer input: button events with the pointer's position and modifiers,
// one button-4/5 press and release per wheel notch. Script positions are
// panel pixels: on a panel shown larger or smaller they are scaled to the
// window's pixels.
class ScriptInput
{
public:
    ScriptInput(Display* display, Window editor, double scale) : display(display), editor(editor), scale(scale)
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display, editor, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        rootX = x;
        rootY = y;
    }

    void perform(const Step& step)
    {
        Step s = step;
        s.x = static_cast<int>(std::lround((s.x + 0.5) * scale - 0.5));
        s.y = static_cast<int>(std::lround((s.y + 0.5) * scale - 0.5));
        const unsigned shift = s.shift ? ShiftMask : 0;
        switch (s.kind)
        {
        case Step::press:
            time += kPressGapMs;
            button(ButtonPress, Button1, s.x, s.y, shift);
            break;
        case Step::move:
            motion(s.x, s.y, Button1Mask | shift);
            break;
        case Step::release:
            button(ButtonRelease, Button1, s.x, s.y, Button1Mask);
            break;
        case Step::wheel:
        {
            const unsigned wheelButton = s.amount > 0 ? Button4 : Button5;
            for (int n = 0; n < (s.amount < 0 ? -s.amount : s.amount) / kWheelUnitsPerNotch; ++n)
            {
                button(ButtonPress, wheelButton, s.x, s.y, 0);
                button(ButtonRelease, wheelButton, s.x, s.y, 0);
            }
            break;
        }
        case Step::dblclick:
            time += kPressGapMs;
            for (int n = 0; n < 2; ++n)
            {
                button(ButtonPress, Button1, s.x, s.y, 0);
                button(ButtonRelease, Button1, s.x, s.y, Button1Mask);
            }
            break;
        case Step::wait:
            break;
        }
        XFlush(display);
    }

private:
    void fill(XEvent& e, int type, int x, int y, unsigned state)
    {
        e.type = type;
        e.xbutton.display = display;
        e.xbutton.window = editor;
        e.xbutton.root = DefaultRootWindow(display);
        e.xbutton.time = time;
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.x_root = rootX + x;
        e.xbutton.y_root = rootY + y;
        e.xbutton.state = state;
        e.xbutton.same_screen = True;
    }
    void button(int type, unsigned which, int x, int y, unsigned state)
    {
        XEvent e{};
        fill(e, type, x, y, state);
        e.xbutton.button = which;
        // An empty mask sends the event to the window's creator: the editor.
        XSendEvent(display, editor, False, 0, &e);
    }
    void motion(int x, int y, unsigned state)
    {
        XEvent e{};
        fill(e, MotionNotify, x, y, state);
        XSendEvent(display, editor, False, 0, &e);
    }

    Display* display;
    Window editor;
    double scale;
    int rootX = 0, rootY = 0;
    Time time = 0;
};

// The view's size as the host sees it.
ViewRect sizeOf(IPlugView* view)
{
    ViewRect r;
    r.right = kPanelWidth;
    r.bottom = kPanelHeight;
    view->getSize(&r);
    return r;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: sundrax-editor-host [--plugin BUNDLE] [--script FILE] [--screenshot FILE] "
                 "[--edits FILE]\n");
    return 2;
}

int run(int argc, char** argv)
{
    std::string bundle = SundraxHost::toolFolder() + SUNDRAX_BUNDLE_FROM_TOOL, scriptPath, shotPath, editsPath;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage();
        if (arg == "--plugin")
            bundle = argv[++i];
        else if (arg == "--script")
            scriptPath = argv[++i];
        else if (arg == "--screenshot")
            shotPath = argv[++i];
        else if (arg == "--edits")
            editsPath = argv[++i];
        else
            return usage();
    }

    std::vector<Step> steps;
    if (!scriptPath.empty())
    {
        std::FILE* file = std::fopen(scriptPath.c_str(), "rb");
        if (file == nullptr)
        {
            std::fprintf(stderr, "cannot read %s\n", scriptPath.c_str());
            return 1;
        }
        std::string error;
        if (!parseScript(readAll(file), steps, error))
        {
            std::fprintf(stderr, "%s: %s\n", scriptPath.c_str(), error.c_str());
            return 1;
        }
    }

    std::string error;
    std::unique_ptr<LoadedEffect> effect = LoadedEffect::load(bundle, error);
    if (!effect)
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    IEditController* controller = effect->controller();
    AudioSide audio(effect->component());
    IPtr<RecordingComponentHandler> handler = IPtr<RecordingComponentHandler>::adopt(new RecordingComponentHandler);
    handler->onEvent = [&audio](const EditEvent& e) {
        if (e.kind == EditEvent::perform)
            audio.edit(e.id, e.value);
    };
    controller->setComponentHandler(handler.get());

    int status = 0;
    countXErrors();
    Display* display = XOpenDisplay(nullptr);
    IPtr<RunLoop> loop = IPtr<RunLoop>::adopt(new RunLoop);
    IPtr<ViewFrame> frame = IPtr<ViewFrame>::adopt(new ViewFrame(static_cast<Linux::IRunLoop*>(loop.get())));
    IPlugView* view = display ? controller->createView("editor") : nullptr;
    const ViewRect size = view ? sizeOf(view) : ViewRect{};
    const Window host =
        view ? openHostWindow(display, kHostX, kHostY, size.getWidth(), size.getHeight(), "Sundrax editor host") : 0;
    // The view asks for another size (its scale or the user's size menu):
    // the host window takes it, then the view.
    frame->resize = [display, host](IPlugView* v, ViewRect& r) -> tresult {
        XSizeHints hints{};
        hints.flags = PMinSize | PMaxSize;
        hints.min_width = hints.max_width = r.getWidth();
        hints.min_height = hints.max_height = r.getHeight();
        XSetWMNormalHints(display, host, &hints);
        XResizeWindow(display, host, static_cast<unsigned>(r.getWidth()), static_cast<unsigned>(r.getHeight()));
        XFlush(display);
        return v->onSize(&r);
    };
    if (view)
        view->setFrame(frame.get());
    if (view == nullptr || host == 0 ||
        view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(host)), "X11EmbedWindowID") != kResultOk)
    {
        std::fprintf(stderr, "cannot open the editor (is there a display?)\n");
        status = 1;
    }
    else
    {
        IPtr<AudioTick> tick = IPtr<AudioTick>::adopt(new AudioTick(audio, display, host));
        IPtr<HostEvents> events = IPtr<HostEvents>::adopt(new HostEvents(display, host));
        loop->registerTimer(tick.get(), kAudioPeriodMs);
        loop->registerEventHandler(events.get(), ConnectionNumber(display));
        if (scriptPath.empty() && shotPath.empty())
            loop->runUntil([&] { return events->closed; }, INT_MAX);
        else
        {
            // A window manager may take a moment to show the window.
            loop->runUntil([&] { return viewable(display, host); }, kMapTimeoutMs);
            const Window editor = firstChild(display, host);
            // Keep the real pointer off the window: only the script acts on it.
            XWarpPointer(display, 0, DefaultRootWindow(display), 0, 0, 0, 0,
                         DisplayWidth(display, DefaultScreen(display)) - 1,
                         DisplayHeight(display, DefaultScreen(display)) - 1);
            const ViewRect shown = sizeOf(view);
            ScriptInput input(display, editor, shown.getWidth() / static_cast<double>(kPanelWidth));
            playScript(
                controller, steps, [&input](const Step& s) { input.perform(s); },
                [&loop](int ms) { loop->runFor(ms); }, *handler.get(), audio);
            std::vector<uint32_t> pixels;
            const ViewRect now = sizeOf(view);
            if (!shotPath.empty() && !(readWindow(display, editor, now.getWidth(), now.getHeight(), pixels) &&
                                       writePng(shotPath, pixels, now.getWidth(), now.getHeight())))
            {
                std::fprintf(stderr, "cannot write %s\n", shotPath.c_str());
                status = 1;
            }
        }
        loop->unregisterTimer(tick.get());
        loop->unregisterEventHandler(events.get());
    }
    if (view)
    {
        view->removed(); // the editor goes before its parent window
        view->setFrame(nullptr);
        view->release();
    }
    if (host)
        XDestroyWindow(display, host);
    if (display)
        XCloseDisplay(display);
    if (!editsPath.empty() && !writeEdits(std::fopen(editsPath.c_str(), "wb"), handler->events))
    {
        std::fprintf(stderr, "cannot write %s\n", editsPath.c_str());
        status = 1;
    }
    controller->setComponentHandler(nullptr);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    return run(argc, argv);
}
