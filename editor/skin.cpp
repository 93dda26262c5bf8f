// The painter object: cached surface, and the panel drawn over it through the
// shared drawing list.

#include "editor/skin.h"

#include "editor/gdiplus_drawing.h"
#include "editor/skin/background.h"
#include "editor/skin/panel_layout.h"
#include "editor/skin/panel_painting.h"

namespace Hardware {

Skin::~Skin()
{
    backgroundBitmap.reset();
    if (gdiplusToken != 0)
        Gdiplus::GdiplusShutdown(gdiplusToken);
    // `pixels` is freed after this body, once GDI+ is gone.
}

void Skin::background(int appearance)
{
    if (appearance == cachedAppearance)
        return;
    // The bitmap reads the buffer in place: drop it before the buffer changes.
    backgroundBitmap.reset();
    buildBackground(pixels, appearance);
    backgroundBitmap.reset(new Gdiplus::Bitmap(kSurfaceWidth, kSurfaceHeight, kSurfaceStrideBytes,
                                               PixelFormat32bppARGB,
                                               reinterpret_cast<BYTE*>(pixels.data())));
    cachedAppearance = appearance;
}

void Skin::paint(HDC dc, int appearance, const double (&values)[8])
{
    background(appearance);

    Gdiplus::Graphics g(dc);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    if (backgroundBitmap)
        g.DrawImage(backgroundBitmap.get(), Gdiplus::Rect(0, 0, kPanelWidth, kPanelHeight));
    GdiplusDrawing d(g);
    paintPanel(d, appearance, values);
}

void Skin::knob(Gdiplus::Graphics& g, float cx, float cy, double value, int appearance,
                Gdiplus::Color tick, Gdiplus::Color pointer)
{
    GdiplusDrawing d(g);
    paintKnob(d, cx, cy, value, appearance, tick.GetValue(), pointer.GetValue());
}

void Skin::fader(Gdiplus::Graphics& g, float x, float y, double value, Gdiplus::Color tick,
                 Gdiplus::Color indicator)
{
    GdiplusDrawing d(g);
    paintFader(d, x, y, value, tick.GetValue(), indicator.GetValue());
}

void Skin::key(Gdiplus::Graphics& g, float x, float y, float width, wchar_t const* label,
               bool selected, int appearance)
{
    GdiplusDrawing d(g);
    paintKey(d, x, y, width, label, selected, appearance);
}

void Skin::rocker(Gdiplus::Graphics& g, bool on, int appearance, Gdiplus::Color label)
{
    GdiplusDrawing d(g);
    paintRocker(d, on, appearance, label.GetValue());
}

void Skin::text(Gdiplus::Graphics& g, wchar_t const* string, float x, float y, float w, float h,
                int size, Gdiplus::Color colour, bool bold, bool centred, wchar_t const* face)
{
    GdiplusDrawing d(g);
    paintText(d, string, x, y, w, h, size, colour.GetValue(), bold, centred, face);
}

} // namespace Hardware
