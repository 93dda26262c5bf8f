#pragma once
// The host side of an X11 editor view, for the Linux editor host and the
// window tests: a top-level window to embed the view in, the view's window
// found in it, and its pixels read back from the server.

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace SundraxHost {

// Counts the X errors of every connection instead of ending the process (the
// default); a host sets it once. The plug-in's own trap passes errors of
// other connections on to it.
void countXErrors();
int xErrorCount();

// A mapped top-level window of `width` x `height` at root (x, y) with a title
// and the window manager's close protocol (WM_DELETE_WINDOW); 0 on failure.
Window openHostWindow(Display* display, int x, int y, int width, int height, const char* title);

// The first child of `parent` (the embedded view's window), or 0.
Window firstChild(Display* display, Window parent);

// Whether the window (and so every ancestor) is mapped and on screen.
bool viewable(Display* display, Window window);

// The window's pixels as 0x00RRGGBB, row by row from the top; false (and
// nothing read) when the server cannot give them.
bool readWindow(Display* display, Window window, int width, int height, std::vector<uint32_t>& rgb);

// Saves 0x00RRGGBB pixels as a PNG file.
bool writePng(const std::string& path, const std::vector<uint32_t>& rgb, int width, int height);

} // namespace SundraxHost
