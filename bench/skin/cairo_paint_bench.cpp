// The Linux painter: a whole-panel paint into the view's 900 x 500 RGB24
// image surface, as on every repaint, and the surface rebuild on an
// appearance change. The reference is a plain copy of one 900 x 500 RGB24
// surface onto another, the least any repaint costs. The panel shown at
// 150, 200 and 300 % (HiDPI screens, the user's zoom) paints into a surface
// of its size: read those against the paint at 100 % of the same run.

#include "editor/cairo/cairo_skin.h"
#include "editor/skin/panel_layout.h"
#include "params/parameters.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <string>

namespace {

const char* const kLooks[] = {"ORIGINAL", "VINTAGE", "SILVER"};

struct Target
{
    explicit Target(double scale = 1.0)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, Hardware::panelSizeAt(scale).width,
                                             Hardware::panelSizeAt(scale).height)),
          cr(cairo_create(surface))
    {
    }
    cairo_surface_t* surface;
    cairo_t* cr;

    ~Target()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

void surfaceCopy(benchmark::State& state)
{
    Target target;
    Hardware::CairoSkin skin;
    skin.background(0);
    for (auto _ : state)
    {
        cairo_set_source_surface(target.cr, skin.backgroundSurface(), 0.0, 0.0);
        cairo_paint(target.cr);
        cairo_surface_flush(target.surface);
        benchmark::ClobberMemory();
    }
}

// A knob moving, as in a drag: the surface stays cached.
void paint(benchmark::State& state)
{
    const int appearance = static_cast<int>(state.range(0));
    Target target;
    Hardware::CairoSkin skin;
    double values[Mini::kParamCount];
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        values[id] = Mini::specs[id].defaultNormalized;
    skin.paint(target.cr, appearance, values);
    int i = 0;
    for (auto _ : state)
    {
        values[Mini::kThreshold] = (i++ % 100) / 100.0;
        skin.paint(target.cr, appearance, values);
        cairo_surface_flush(target.surface);
        benchmark::ClobberMemory();
    }
    state.SetLabel(kLooks[appearance]);
}

// As `paint`, in ORIGINAL, with the panel shown at state.range(0) percent.
void scaledPaint(benchmark::State& state)
{
    const double scale = state.range(0) / 100.0;
    Target target(scale);
    Hardware::CairoSkin skin;
    double values[Mini::kParamCount];
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        values[id] = Mini::specs[id].defaultNormalized;
    skin.paint(target.cr, 0, values, scale);
    int i = 0;
    for (auto _ : state)
    {
        values[Mini::kThreshold] = (i++ % 100) / 100.0;
        skin.paint(target.cr, 0, values, scale);
        cairo_surface_flush(target.surface);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(state.range(0)) + " %");
}

// The surface made at the size shown, once per scale and appearance.
void scaledSurfaceBuild(benchmark::State& state)
{
    const double scale = state.range(0) / 100.0;
    int i = 0;
    for (auto _ : state)
    {
        Hardware::CairoSkin skin;
        skin.background(i++ % 3, scale);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(state.range(0)) + " %");
}

// Every iteration switches the appearance, so every paint rebuilds the surface.
void surfaceRebuild(benchmark::State& state)
{
    Hardware::CairoSkin skin;
    int i = 0;
    for (auto _ : state)
    {
        skin.background(i++ % 3);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(surfaceCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(paint)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(surfaceRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(scaledPaint)->Arg(100)->Arg(150)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(scaledSurfaceBuild)->Arg(100)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace
