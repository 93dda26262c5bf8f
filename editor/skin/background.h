#pragma once
// The procedural panel surface: 900 x 500 pixels computed from a fixed
// pseudo-random sequence, so every build of an appearance is identical.
// Costly (an exp and up to four sines per pixel); the painter caches it.
// At other scales the same generator makes the surface at the size shown,
// one grain step per screen pixel: it is never stretched from 900 x 500.

#include <cstdint>
#include <vector>

namespace Hardware {

constexpr int kSurfaceWidth = 900;
constexpr int kSurfaceHeight = 500;
constexpr int kSurfacePixels = kSurfaceWidth * kSurfaceHeight;
constexpr int kSurfaceStrideBytes = kSurfaceWidth * 4;
constexpr int kRailWidth = 25;                 // side rails at x < 25 and x > 874

// The grain: a 32-bit linear congruential generator, one step per pixel,
// row by row. `next` returns the noise value from -0.5 to 0.5.
struct SurfaceNoise
{
    static constexpr uint32_t kSeed = 12947;
    uint32_t state = kSeed;

    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 24) / 255.0 - 0.5;
    }
};

// Resizes `pixels` to 900 x 500 and fills it with the surface of an
// appearance (1 VINTAGE, 2 SILVER, anything else ORIGINAL). Pixel (x, y) is
// at y * 900 + x, 0xAARRGGBB with alpha 0xFF.
void buildBackground(std::vector<uint32_t>& pixels, int appearance);

// The surface as shown at `scale` screen pixels per panel pixel, `width` x
// `height` screen pixels (the panel's size at that scale; at least 1 x 1):
// each screen pixel takes the surface's formulas at the panel position of
// its centre, and its own step of the grain, row by row. The rails and the
// darkened edge rows keep their width in panel pixels. At scale 1 and
// 900 x 500 this is exactly the surface above.
void buildBackground(std::vector<uint32_t>& pixels, int appearance, int width, int height, double scale);

} // namespace Hardware
