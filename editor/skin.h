#pragma once
// Hardware::Skin, the front-panel painter of one editor view. It caches the
// procedural surface of the current appearance and draws the whole panel over
// it on every repaint. The static primitives use no object state.
//
// GDI+ is started by the view that owns the Skin, which stores the start-up
// token in `gdiplusToken`; the Skin shuts GDI+ down when it is destroyed.

#include <windows.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Hardware {

class Skin
{
public:
    Skin() = default;
    // Deletes the bitmap, then shuts GDI+ down (if a token was given), then
    // frees the pixel buffer: the bitmap never outlives GDI+ or its memory.
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    // Makes `backgroundBitmap` show the surface of `appearance` (1 VINTAGE,
    // 2 SILVER, anything else ORIGINAL) at `scale` screen pixels per panel
    // pixel, panelSizeAt(scale) large; rebuilds only when either changes.
    void background(int appearance, double scale = 1.0);

    // Paints the whole panel on `dc` at `scale` screen pixels per panel
    // pixel, panelSizeAt(scale) large (900 x 500 at 1): surface, title plate,
    // keys, the seven controls with readouts, legends, rocker, footer and
    // screws. `values` are the eight normalized parameter values, not
    // clamped. Shapes are scaled by the Graphics' transform, lettering is
    // laid out in screen pixels (scaledTextBox, scaledFontSize).
    void paint(HDC dc, int appearance, const double (&values)[8], double scale = 1.0);

    // Rotary knob centred on (cx, cy); pointer at value * 270 - 135 degrees.
    static void knob(Gdiplus::Graphics& g, float cx, float cy, double value, int appearance,
                     Gdiplus::Color tick, Gdiplus::Color pointer);
    // Vertical fader, travel from y (value 1) down to y + 86 (value 0).
    static void fader(Gdiplus::Graphics& g, float x, float y, double value, Gdiplus::Color tick,
                      Gdiplus::Color indicator);
    // Selector or preset key, face (x, y, width x 29).
    static void key(Gdiplus::Graphics& g, float x, float y, float width, wchar_t const* label,
                    bool selected, int appearance);
    // Process/bypass rocker at its fixed place in the lower right.
    static void rocker(Gdiplus::Graphics& g, bool on, int appearance, Gdiplus::Color label);
    // One line of GDI text in (x, y, w, h), vertically centred; size in pixels,
    // colour drawn opaque.
    static void text(Gdiplus::Graphics& g, wchar_t const* string, float x, float y, float w,
                     float h, int size, Gdiplus::Color colour, bool bold, bool centred,
                     wchar_t const* face);

    ULONG_PTR gdiplusToken = 0;              // from GdiplusStartup; 0 if none
    int cachedAppearance = -1;               // surface shown by backgroundBitmap
    double cachedScale = 1.0;                // and the scale it was built for
    std::vector<uint32_t> pixels;            // ARGB at the panel's size, the bitmap's memory
    std::unique_ptr<Gdiplus::Bitmap> backgroundBitmap;   // over `pixels`, no copy
};

} // namespace Hardware
