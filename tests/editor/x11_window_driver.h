#pragma once
// The window tests' driver on Linux: host windows of the test's own X
// connection on a private Xvfb, a run loop on poll() that the views
// register with through the frame, and real pointer input through XTest.
// "Handled" means the server has taken the input and the editor has read
// everything the server sent it.

#include "tests/editor/window_driver.h"

#include "host/run_loop.h"

#include <cstdint>
#include <cstdlib>

// Xlib last: its macros (None, Bool, Status) stay out of everything above.
#include "host/x11_host.h"
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace EditorTests {

using namespace SundraxHost;

constexpr int kQuietMs = 20; // the server's flush to the editor
constexpr int kAway = 3800;  // a pointer position away from every window

inline Window idOf(Host host)
{
    return static_cast<Window>(reinterpret_cast<uintptr_t>(host));
}

class X11Driver final : public WindowDriver
{
public:
    X11Driver()
    {
        countXErrors();
        display = XOpenDisplay(nullptr);
        if (display)
        {
            shiftKey = XKeysymToKeycode(display, XK_Shift_L);
            XTestFakeMotionEvent(display, -1, kAway, kAway, CurrentTime);
            XSync(display, False);
        }
        loop = IPtr<RunLoop>::adopt(new RunLoop);
    }
    ~X11Driver() override
    {
        if (display)
        {
            XTestFakeKeyEvent(display, shiftKey, False, CurrentTime);
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XSync(display, False);
            XCloseDisplay(display);
        }
    }

    const char* platformType() const override { return "X11EmbedWindowID"; }
    const char* foreignPlatformType() const override { return "HWND"; }
    FUnknown* runLoop() override { return static_cast<Linux::IRunLoop*>(loop.get()); }

    Host openHost(int x, int y, int width, int height) override
    {
        if (!display)
            return nullptr;
        const Window w = openHostWindow(display, x, y, width, height, "host");
        if (w == 0)
            return nullptr;
        XSelectInput(display, w, StructureNotifyMask | ButtonPressMask);
        XSync(display, False);
        return reinterpret_cast<Host>(static_cast<uintptr_t>(w));
    }
    void resizeHost(Host host, int width, int height) override
    {
        XResizeWindow(display, idOf(host), static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(display, False);
    }
    void destroyHost(Host host) override
    {
        XDestroyWindow(display, idOf(host));
        XSync(display, False);
    }
    int takeMouseAway(Host host, int x, int y) override
    {
        constexpr int kAbove = -60;
        shift(false);
        pointer(host, x, kAbove);
        settle();
        XUnmapWindow(display, idOf(host));
        settle();
        button(1, false);
        shift(false);
        XMapWindow(display, idOf(host));
        settle();
        return y - kAbove;
    }
    bool capturesMouse() const override { return false; }
    bool holdsMouse(Host) override { return false; }

    PixelSize editorSize(Host host) override
    {
        const Window editor = child(host);
        Window root = 0;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        if (editor == 0 || !XGetGeometry(display, editor, &root, &x, &y, &w, &h, &border, &depth))
            return {0, 0};
        return {static_cast<int>(w), static_cast<int>(h)};
    }

    // A press near the last one would make a double-click; a middle-button
    // click (which the editor ignores) between them starts a new count, as
    // on every desktop.
    void press(Host host, int x, int y, bool withShift) override
    {
        pointer(host, x, y);
        if (std::abs(x - lastPressX) <= 20 && std::abs(y - lastPressY) <= 20)
        {
            button(2, true);
            button(2, false);
        }
        lastPressX = x;
        lastPressY = y;
        shift(withShift);
        button(1, true);
        settle();
    }
    void move(Host host, int x, int y, bool withShift) override
    {
        shift(withShift);
        pointer(host, x, y);
        settle();
    }
    // Button up where the pointer is.
    void release(Host, int, int) override
    {
        button(1, false);
        shift(false);
        settle();
    }
    // One press and release of button 4 (up) or 5 (down) per notch.
    void wheel(Host host, int x, int y, int delta) override
    {
        pointer(host, x, y);
        for (int n = 0; n < std::abs(delta) / 120; ++n)
        {
            button(delta > 0 ? 4 : 5, true);
            button(delta > 0 ? 4 : 5, false);
        }
        settle();
    }
    void doubleClick(Host host, int x, int y) override { clicks(host, x, y, 0, 0); }
    void chooseSize(Host host, int x, int y, int, int entryX, int entryY) override
    {
        pointer(host, x, y);
        button(3, true);
        button(3, false);
        settle();
        pointer(host, entryX, entryY);
        button(1, true);
        button(1, false);
        lastPressX = lastPressY = -100;
        settle();
    }

    // Two clicks, the second `gapMs` after the first and `dx` pixels to the
    // right.
    void clicks(Host host, int x, int y, unsigned long gapMs, int dx)
    {
        pointer(host, x, y);
        button(2, true);
        button(2, false);
        lastPressX = lastPressY = -100;
        button(1, true);
        button(1, false);
        pointer(host, x + dx, y);
        button(1, true, gapMs);
        button(1, false);
        settle();
    }

    void run(int ms) override
    {
        XSync(display, False);
        loop->runFor(ms);
    }
    bool runUntil(const std::function<bool()>& done) override
    {
        XSync(display, False);
        return loop->runUntil(done, kPatienceMs);
    }
    void settle() override
    {
        XSync(display, False);
        loop->runFor(kQuietMs);
        loop->runUntil([this] { return loop->idle(); }, kPatienceMs);
    }

    std::vector<uint32_t> pixels(Host host, int x, int y, int width, int height) override
    {
        std::vector<uint32_t> whole, out;
        const PixelSize size = editorSize(host);
        if (size.width < x + width || size.height < y + height ||
            !readWindow(display, child(host), size.width, size.height, whole))
            return out;
        for (int row = y; row < y + height; ++row)
            for (int col = x; col < x + width; ++col)
                out.push_back(whole[static_cast<size_t>(row) * size.width + static_cast<size_t>(col)]);
        return out;
    }
    void scribble(Host host, int x, int y, int width, int height) override
    {
        const Window w = child(host);
        GC gc = XCreateGC(display, w, 0, nullptr);
        XSetForeground(display, gc, kScribble);
        XFillRectangle(display, w, gc, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XFreeGC(display, gc);
        XSync(display, False);
    }

    Display* display = nullptr;
    IPtr<RunLoop> loop;

    Window child(Host host)
    {
        if (host == nullptr)
            return 0;
        XSync(display, False);
        return firstChild(display, idOf(host));
    }
    void pointer(Host host, int x, int y)
    {
        int rx = 0, ry = 0;
        Window under = 0;
        XTranslateCoordinates(display, idOf(host), DefaultRootWindow(display), x, y, &rx, &ry, &under);
        XTestFakeMotionEvent(display, -1, rx, ry, CurrentTime);
    }
    void away() { XTestFakeMotionEvent(display, -1, kAway, kAway, CurrentTime); }
    void shift(bool down) { XTestFakeKeyEvent(display, shiftKey, down ? True : False, CurrentTime); }
    void button(unsigned which, bool down, unsigned long delayMs = CurrentTime)
    {
        XTestFakeButtonEvent(display, which, down ? True : False, delayMs);
    }

private:
    KeyCode shiftKey = 0;
    int lastPressX = -100, lastPressY = -100;
};

} // namespace EditorTests
