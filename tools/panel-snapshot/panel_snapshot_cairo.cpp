// Paints the panel for one appearance and set of parameter values, the way
// the Linux editor does (CairoSkin::paint into an RGB24 image surface of
// the panel's size at the scale asked for, 900 x 500 at 1), and saves it
// with Cairo's PNG writer.
//
//   panel-snapshot [--appearance 0|1|2] [--scale S] [--set ID=VALUE ...] OUT.png
//
// Options as in snapshot_options.h. Exit code 0 on success, 1 if the PNG was
// not written (nothing is left behind then), 2 for a bad command line.

#include "editor/cairo/cairo_skin.h"
#include "editor/skin/panel_layout.h"
#include "tools/panel-snapshot/snapshot_options.h"

#include <cairo.h>

#include <cstdio>

namespace {

using Options = Snapshot::Options<char>;

bool snapshot(const Options& o)
{
    const Hardware::PixelSize size = Hardware::panelSizeAt(o.scale);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
    cairo_t* cr = cairo_create(surface);
    {
        Hardware::CairoSkin skin;
        skin.paint(cr, o.appearance, o.values, o.scale);
    }
    const bool painted = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const bool saved = painted && cairo_surface_write_to_png(surface, o.output) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!Snapshot::parse(argc, argv, o))
    {
        std::fprintf(stderr, "%s\n", Snapshot::kUsage);
        return 2;
    }
    if (!snapshot(o))
    {
        std::remove(o.output);
        std::fprintf(stderr, "panel-snapshot: could not write %s\n", o.output);
        return 1;
    }
    return 0;
}
