#pragma once
// Hardware::CairoSkin, the front-panel painter of one Linux editor view: the
// same panel as the Windows painter (the same surface, drawing list,
// geometry and colours), drawn with Cairo. It caches the procedural surface
// of the current appearance and scale as an image surface and draws the
// whole panel over it on every paint; the parts of the knobs that do not move
// are drawn once and copied.

#include "editor/cairo/cairo_drawing.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace Hardware {

class CairoSkin
{
public:
    CairoSkin() = default;
    // Frees the cached surface and the font faces.
    ~CairoSkin();
    CairoSkin(const CairoSkin&) = delete;
    CairoSkin& operator=(const CairoSkin&) = delete;

    // Makes the cached surface show the surface of `appearance` (1 VINTAGE,
    // 2 SILVER, anything else ORIGINAL) at `scale` screen pixels per panel
    // pixel, panelSizeAt(scale) large; rebuilds only when either changes.
    void background(int appearance, double scale = 1.0);

    // Paints the whole panel on `cr`, at the context's origin, at `scale`
    // screen pixels per panel pixel (panelSizeAt(scale) large): surface,
    // title plate, keys, the seven controls with readouts, legends, rocker,
    // footer and screws. `values` are the eight normalized parameter values,
    // not clamped. The context's state is left as it was.
    void paint(cairo_t* cr, int appearance, const double (&values)[8], double scale = 1.0);

    // The fonts, for drawing more over the panel at the same scale.
    const CairoFonts& fontFaces() const { return fonts; }

    // The appearance the cached surface shows, -1 before the first build.
    int cachedAppearance() const { return cached; }
    // The scale it was built for.
    double cachedScale() const { return cachedAt; }
    // The cached surface (RGB24, panelSizeAt(cachedScale())); null before
    // the first build.
    cairo_surface_t* backgroundSurface() const { return surface; }

private:
    int cached = -1;
    double cachedAt = 1.0;
    std::vector<uint32_t> pixels;
    cairo_surface_t* surface = nullptr;
    CairoFonts fonts;
    CairoLayers layers;            // the knobs' fixed parts, drawn once per look and scale
};

} // namespace Hardware
