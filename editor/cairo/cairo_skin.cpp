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

void CairoSkin::background(int appearance)
{
    if (appearance == cached && surface)
        return;
    buildBackground(pixels, appearance);
    if (!surface)
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSurfaceWidth, kSurfaceHeight);
    // RGB24 keeps 0x00RRGGBB words in native byte order: the generator's
    // pixels as they are, the alpha byte ignored.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < kSurfaceHeight; ++y)
            std::memcpy(data + static_cast<size_t>(y) * stride, &pixels[static_cast<size_t>(y) * kSurfaceWidth],
                        kSurfaceStrideBytes);
        cairo_surface_mark_dirty(surface);
    }
    cached = appearance;
}

void CairoSkin::paint(cairo_t* cr, int appearance, const double (&values)[8])
{
    background(appearance);

    cairo_save(cr);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
    {
        // A 1:1 copy at whole pixels: the generator's pixels, exactly.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, surface, 0.0, 0.0);
        cairo_rectangle(cr, 0.0, 0.0, kPanelWidth, kPanelHeight);
        cairo_fill(cr);
    }
    cairo_restore(cr);

    CairoDrawing d(cr, fonts, &layers);
    paintPanel(d, appearance, values);
}

} // namespace Hardware
