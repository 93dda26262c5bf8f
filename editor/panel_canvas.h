#pragma once
// An off-screen panel, 900 x 500 or the panel's size at another scale: a
// top-down 32-bit DIB section selected into a memory device context, as the
// editor's back buffer, with its pixels readable and savable as PNG. For
// tools, tests and benchmarks.

#include <windows.h>

#include <cstdint>

namespace Hardware {

class PanelCanvas
{
public:
    explicit PanelCanvas(int width = 900, int height = 500);
    ~PanelCanvas();
    PanelCanvas(const PanelCanvas&) = delete;
    PanelCanvas& operator=(const PanelCanvas&) = delete;

    bool valid() const { return dc != nullptr && bits != nullptr; }
    HDC context() const { return dc; }
    // Pixels as 0x00RRGGBB, row by row from the top; flush GDI before reading.
    const uint32_t* pixels() const { return bits; }
    uint32_t* pixels() { return bits; }
    uint32_t rgb(int x, int y) const;

    int width() const { return w; }
    int height() const { return h; }

    // Copies the canvas-sized area of `source` (e.g. a window's DC) whose
    // top-left corner is at (x, y).
    bool copyFrom(HDC source, int x = 0, int y = 0);

    // Saves the pixels with GDI+'s PNG encoder; GDI+ must be running.
    bool savePng(const wchar_t* path) const;

private:
    int w;
    int h;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    uint32_t* bits = nullptr;
};

} // namespace Hardware
