// The Linux painter: a whole-panel paint into the view's 900 x 500 RGB24
// image surface, as on every repaint, and the surface rebuild on an
// appearance change. The reference is a plain copy of one 900 x 500 RGB24
// surface onto another, the least any repaint costs.

#include "editor/cairo/cairo_skin.h"
#include "editor/skin/panel_layout.h"
#include "params/parameters.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

namespace {

const char* const kLooks[] = {"ORIGINAL", "VINTAGE", "SILVER"};

struct Target
{
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, Hardware::kPanelWidth, Hardware::kPanelHeight);
    cairo_t* cr = cairo_create(surface);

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

} // namespace
