#pragma once
// The window tests' driver on Windows (the DLL under Wine): top-level host
// windows of the test process, mouse messages sent to the editor's window
// with the flags and positions the system gives them, and real input
// (SendInput) where only the input queue makes the message (double-clicks).
// Under Wine a paint can outlast the 100 ms timer, so every loop has a
// deadline rather than waiting for an empty queue.

#include "tests/editor/window_driver.h"

#include <windows.h>

#include <cstdint>

namespace EditorTests {

class Win32Driver final : public WindowDriver
{
public:
    Win32Driver();

    const char* platformType() const override { return "HWND"; }
    const char* foreignPlatformType() const override { return "X11EmbedWindowID"; }
    Steinberg::FUnknown* runLoop() override { return nullptr; }

    Host openHost(int x, int y, int width, int height) override;
    void resizeHost(Host host, int width, int height) override;
    void destroyHost(Host host) override;
    int takeMouseAway(Host host, int x, int y) override;
    bool capturesMouse() const override { return true; }
    bool holdsMouse(Host host) override;
    PixelSize editorSize(Host host) override;

    void press(Host host, int x, int y, bool shift) override;
    void move(Host host, int x, int y, bool shift) override;
    void release(Host host, int x, int y) override;
    void wheel(Host host, int x, int y, int delta) override;
    void doubleClick(Host host, int x, int y) override;
    void chooseSize(Host host, int x, int y, int entry, int entryX, int entryY) override;

    void run(int ms) override;
    bool runUntil(const std::function<bool()>& done) override;
    void settle() override;

    std::vector<uint32_t> pixels(Host host, int x, int y, int width, int height) override;
    void scribble(Host host, int x, int y, int width, int height) override;

    // The editor's window in `host`, or null.
    static HWND editor(Host host);
    // Wheel messages that reached any host window.
    static int hostWheelMessages;

private:
    // Dispatches messages until `done` holds (checked before each message)
    // or `ms` milliseconds have passed.
    bool pump(const std::function<bool()>& done, DWORD ms);
};

} // namespace EditorTests
