// Paints the panel for one appearance and set of parameter values, the way
// the editor does (memory DC, DIB back buffer, Skin::paint), and saves the
// back buffer with GDI+'s own PNG encoder.
//
//   panel-snapshot.exe [--appearance 0|1|2] [--scale S] [--set ID=VALUE ...] OUT.png
//
// Options as in snapshot_options.h. Exit code 0 on success, 1 if the PNG was
// not written, 2 for a bad command line.

#include "editor/panel_canvas.h"
#include "editor/skin.h"
#include "editor/skin/panel_layout.h"
#include "params/parameters.h"
#include "tools/panel-snapshot/snapshot_options.h"

#include <cstdio>
#include <cwchar>
#include <memory>

namespace {

using Options = Snapshot::Options<wchar_t>;

// Paints as the editor does and saves the back buffer; GDI+ must be running.
bool snapshot(Hardware::Skin& skin, const Options& o)
{
    const Hardware::PixelSize size = Hardware::panelSizeAt(o.scale);
    Hardware::PanelCanvas canvas(size.width, size.height);
    if (!canvas.valid())
        return false;
    skin.paint(canvas.context(), o.appearance, o.values, o.scale);
    return canvas.savePng(o.output);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    Options o;
    if (!Snapshot::parse(argc, argv, o))
    {
        std::fprintf(stderr, "%s\n", Snapshot::kUsage);
        return 2;
    }
    // As the editor view does: GDI+ started for this painter, the token
    // handed to it, and shut down by the painter when it goes.
    auto skin = std::make_unique<Hardware::Skin>();
    Gdiplus::GdiplusStartupInput startup;
    Gdiplus::GdiplusStartup(&skin->gdiplusToken, &startup, nullptr);
    const bool saved = snapshot(*skin, o);
    skin.reset();
    if (!saved)
    {
        std::fwprintf(stderr, L"panel-snapshot: could not write %ls\n", o.output);
        return 1;
    }
    return 0;
}
