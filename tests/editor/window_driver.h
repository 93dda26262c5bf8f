#pragma once
// The platform's part of the editor window tests. window_scenarios.cpp plays
// one set of scenarios against the built plug-in's real editor windows, on
// Windows (the DLL under Wine, win32_window_driver.cpp) and on Linux (the
// bundle natively on a private Xvfb, x11_window_driver.cpp); a driver gives
// the host's windows to embed the view in, the mouse as the platform
// delivers it, the host's loop, and the pixels on screen.
//
// Every wait has a hard deadline.

#include "editor/skin/panel_layout.h"
#include "vst3/funknown.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace EditorTests {

// A host window: an HWND, or an X11 window id carried in the pointer, as
// IPlugView::attached takes it.
using Host = void*;
using Hardware::PixelSize;

constexpr int kPatienceMs = 20000; // deadline for what must happen

class WindowDriver
{
public:
    virtual ~WindowDriver() = default;

    virtual const char* platformType() const = 0;
    // A platform type the views of this build refuse.
    virtual const char* foreignPlatformType() const = 0;
    // What the host's frame answers for IRunLoop; null where there is none.
    virtual Steinberg::FUnknown* runLoop() = 0;

    // A host window of `width` x `height` at screen (x, y); null on failure.
    virtual Host openHost(int x, int y, int width, int height) = 0;
    // The host's window takes a new size, as a host does before onSize.
    virtual void resizeHost(Host host, int width, int height) = 0;
    // The host destroys its window (and the editor's with it).
    virtual void destroyHost(Host host) = 0;
    // While the left button is held at window (x, y), the mouse is taken
    // from the editor: another window takes the capture (Windows), or the
    // host hides its window once the pointer has left it upward (X11: the
    // server ends the implicit grab). Ends with the button released.
    // Answers how many window pixels the mouse moved up before it was
    // taken.
    virtual int takeMouseAway(Host host, int x, int y) = 0;
    // Whether the platform lets the test see the editor holding the mouse.
    virtual bool capturesMouse() const = 0;
    virtual bool holdsMouse(Host host) = 0;

    // The editor's window inside `host`: its size, 0 x 0 when there is none.
    virtual PixelSize editorSize(Host host) = 0;

    // The left button at window pixels of the editor in `host`, delivered
    // as the platform delivers input and handled before they return (what
    // the editor paints in answer may come later). A release goes where the
    // mouse is, also after its window went.
    virtual void press(Host host, int x, int y, bool shift = false) = 0;
    virtual void move(Host host, int x, int y, bool shift = false) = 0;
    virtual void release(Host host, int x, int y) = 0;
    // A wheel turn of whole notches of 120.
    virtual void wheel(Host host, int x, int y, int delta) = 0;
    // Two quick clicks at the same place, as real input.
    virtual void doubleClick(Host host, int x, int y) = 0;
    // A right click at window pixel (x, y), then choice `entry` of the size
    // menu that opens: a menu of the system's is worked with the keyboard, a
    // menu drawn in the panel is clicked at window pixel (entryX, entryY).
    virtual void chooseSize(Host host, int x, int y, int entry, int entryX, int entryY) = 0;

    // Runs the host's loop for `ms`, or until `done` holds (false at the
    // deadline).
    virtual void run(int ms) = 0;
    virtual bool runUntil(const std::function<bool()>& done) = 0;
    // Lets the editor take everything sent to it so far.
    virtual void settle() = 0;

    // The editor's pixels as shown, once it has painted what it was asked
    // to, 0x00RRGGBB row by row; empty when they cannot be read.
    virtual std::vector<uint32_t> pixels(Host host, int x, int y, int width, int height) = 0;
    // Draws a colour the panel never shows over an area of the editor's
    // window, from outside: it stays until the editor paints again.
    virtual void scribble(Host host, int x, int y, int width, int height) = 0;
};

std::unique_ptr<WindowDriver> makeWindowDriver();

constexpr uint32_t kScribble = 0xFF00FF;

} // namespace EditorTests
