#pragma once
// The procedural panel surface: 900 x 500 pixels computed from a fixed
// pseudo-random sequence, so every build of an appearance is identical.
// Costly (an exp and up to four sines per pixel); the painter caches it.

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

} // namespace Hardware
