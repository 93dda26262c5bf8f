// Times whole panel paints into a 900 x 500 DIB back buffer, as the editor
// does on every WM_PAINT, and surface rebuilds (appearance changes); then
// ORIGINAL painted at 150, 200 and 300 % into a back buffer of that size,
// each as a ratio to the paint at 100 % of the same run. Times are the
// thread's CPU time. Under Wine the figures are only indicative.
//
//   skin_paint_bench.exe [PAINTS_PER_APPEARANCE]

#include "editor/panel_canvas.h"
#include "editor/skin.h"
#include "editor/skin/panel_layout.h"
#include "params/parameters.h"

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <memory>

namespace {

// CPU time of this thread, in ms: on a shared, busy machine the wall clock
// counts other programs' time too.
double nowMs()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) {
        return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-4;
    };
    return ms(kernel) + ms(user);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int paints = argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 40;
    if (paints <= 0)
        return 2;

    auto skin = std::make_unique<Hardware::Skin>();
    Gdiplus::GdiplusStartupInput startup;
    Gdiplus::GdiplusStartup(&skin->gdiplusToken, &startup, nullptr);

    Hardware::PanelCanvas canvas;
    HDC dc = canvas.context();

    double values[Mini::kParamCount];
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        values[id] = Mini::specs[id].defaultNormalized;

    static const char* const names[] = {"ORIGINAL", "VINTAGE", "SILVER"};
    for (int appearance = 0; appearance < 3; ++appearance)
    {
        skin->paint(dc, appearance, values);   // builds the surface once
        const double start = nowMs();
        for (int i = 0; i < paints; ++i)
        {
            values[Mini::kThreshold] = (i % 100) / 100.0;   // a knob moving, as in a drag
            skin->paint(dc, appearance, values);
        }
        GdiFlush();
        std::printf("paint %-8s  %8.3f ms per paint (%d paints, surface cached)\n", names[appearance],
                    (nowMs() - start) / paints, paints);
    }

    const int rebuilds = 6;
    const double start = nowMs();
    for (int i = 0; i < rebuilds; ++i)
        skin->background(i % 3);
    std::printf("surface rebuild   %8.3f ms per appearance change\n", (nowMs() - start) / rebuilds);

    double atOne = 0.0;
    for (const double scale : {1.0, 1.5, 2.0, 3.0})
    {
        const Hardware::PixelSize size = Hardware::panelSizeAt(scale);
        Hardware::PanelCanvas scaled(size.width, size.height);
        skin->paint(scaled.context(), 0, values, scale); // builds the surface at this size
        const double begin = nowMs();
        for (int i = 0; i < paints; ++i)
        {
            values[Mini::kThreshold] = (i % 100) / 100.0;
            skin->paint(scaled.context(), 0, values, scale);
        }
        GdiFlush();
        const double perPaint = (nowMs() - begin) / paints;
        if (scale == 1.0)
            atOne = perPaint;
        std::printf("paint at %3.0f %%    %8.3f ms per paint, %.2f x the paint at 100 %%\n", scale * 100.0, perPaint,
                    perPaint / atOne);
    }

    skin.reset();
    return 0;
}
