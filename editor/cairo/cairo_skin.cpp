/*
 * Paints the panel in two layers: a cached image of the background is copied first, then the
 * controls and lettering are drawn over it through a CairoDrawing. Each paint goes through
 * background, which leaves the image alone while appearance and scale are unchanged. The image,
 * fonts and knob layers outlive a single paint, while the CairoDrawing that borrows them lasts for
 * one.
 */
#include "editor/cairo/cairo_skin.h"

#include "editor/skin/background.h"
#include "editor/skin/panel_layout.h"
#include "editor/skin/panel_painting.h"

#include <cstring>

namespace Hardware {

CairoSkin::~CairoSkin()
{
    if (surface)
        cairo_surface_destroy(surface);
}

void CairoSkin::background(int appearance, double scale)
{
    // The surface test covers the first call: appearance -1 at scale 1.0 would match the initial
    // cached values with nothing built yet.
    if (appearance == cached && scale == cachedAt && surface)
        return;
    const PixelSize size = panelSizeAt(scale);
    buildBackground(pixels, appearance, size.width, size.height, scale);
    // An image of the right size is kept and overwritten, so changing only the appearance
    // allocates no new surface.
    if (surface && (cairo_image_surface_get_width(surface) != size.width ||
                    cairo_image_surface_get_height(surface) != size.height))
    {
        cairo_surface_destroy(surface);
        surface = nullptr;
    }
    if (!surface)
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
    // RGB24 keeps 0x00RRGGBB words in native byte order: the generator's
    // pixels as they are, the alpha byte ignored.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
    {
        // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards.
        // Otherwise it may go on using stale contents.
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const size_t rowBytes = static_cast<size_t>(size.width) * sizeof(uint32_t);
        // Rows are copied singly because Cairo's stride may be longer than a row of pixels.
        for (int y = 0; y < size.height; ++y)
            std::memcpy(data + static_cast<size_t>(y) * stride, &pixels[static_cast<size_t>(y) * size.width],
                        rowBytes);
        cairo_surface_mark_dirty(surface);
    }
    cached = appearance;
    cachedAt = scale;
}

void CairoSkin::paint(cairo_t* cr, int appearance, const double (&values)[8], double scale)
{
    background(appearance, scale);
    const PixelSize size = panelSizeAt(scale);

    cairo_save(cr);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
    {
        // A 1:1 copy at whole pixels: the generator's pixels, exactly.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, surface, 0.0, 0.0);
        cairo_rectangle(cr, 0.0, 0.0, size.width, size.height);
        cairo_fill(cr);
    }
    cairo_restore(cr);

    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    {
        // The inner block destroys the CairoDrawing before cairo_restore, so its own restoring of
        // the context nests inside this save.
        CairoDrawing d(cr, fonts, &layers);
        paintPanel(d, appearance, values);
    }
    cairo_restore(cr);
}

} // namespace Hardware
