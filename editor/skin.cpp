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

void Skin::background(int appearance, double scale)
{
    if (appearance == cachedAppearance && scale == cachedScale)
        return;
    // The bitmap reads the buffer in place: drop it before the buffer changes.
    backgroundBitmap.reset();
    const PixelSize size = panelSizeAt(scale);
    buildBackground(pixels, appearance, size.width, size.height, scale);
    backgroundBitmap.reset(new Gdiplus::Bitmap(size.width, size.height, size.width * 4, PixelFormat32bppARGB,
                                               reinterpret_cast<BYTE*>(pixels.data())));
    cachedAppearance = appearance;
    cachedScale = scale;
}

void Skin::paint(HDC dc, int appearance, const double (&values)[8], double scale)
{
    background(appearance, scale);
    const PixelSize size = panelSizeAt(scale);

    Gdiplus::Graphics g(dc);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    if (backgroundBitmap)
        g.DrawImage(backgroundBitmap.get(), Gdiplus::Rect(0, 0, size.width, size.height));
    if (scale != 1.0)
    {
        // Pixel centres lie at whole coordinates in GDI+: panel pixel p
        // covers screen pixels s p to s (p + 1), whose middle is
        // s p + (s - 1) / 2.
        const auto s = static_cast<Gdiplus::REAL>(scale);
        g.TranslateTransform((s - 1.0f) / 2.0f, (s - 1.0f) / 2.0f);
        g.ScaleTransform(s, s);
    }
    GdiplusDrawing d(g, scale);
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
