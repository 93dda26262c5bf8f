#include "editor/skin/background.h"

#include "editor/skin/knob_geometry.h"
#include "editor/skin/palette.h"

#include <algorithm>
#include <cmath>

namespace Hardware {

namespace {

struct Channels
{
    double red;
    double green;
    double blue;
};

// Dark rounded rail of ORIGINAL and SILVER: one grey b, greens and blues
// a little higher. b is truncated before the offsets are added.
Channels roundedRail(int m, double n)
{
    const int b = static_cast<int>(std::sin(m * kPi / 25.0) * 12.0 + 21.0 + 2.0 * n);
    return {static_cast<double>(b), static_cast<double>(b + 3), static_cast<double>(b + 5)};
}

// VINTAGE wooden cheek, fading to black over four pixels at both sides.
Channels woodenCheek(int m, int y, double n)
{
    const double e = 0.4 * std::sin(0.032 * y + 7.2 * m) +
                     std::sin(2.1 * m + 2.0 * std::sin(0.026 * y) + 4.0 * std::sin(0.003 * y));
    const double f = std::min(0.25 * std::min(24 - m, m), 1.0);
    return {(19.0 * e + 105.0 + 8.0 * n) * f, (11.0 * e + 56.0 + 5.0 * n) * f,
            (6.0 * e + 27.0 + 3.0 * n) * f};
}

Channels panel(int look, int x, int y, double g, double n)
{
    switch (look)
    {
    case kVintage:
    {
        const double v = 9.0 * g - 8.0 * y / 500.0 + 3.0 * n;
        return {54.0 + v, 60.0 + v, 45.0 + v};
    }
    case kSilver:
    {
        // Brushed metal: fine slanted streaks over a slower ripple.
        const double v = 15.0 * g - 19.0 * y / 500.0 +
                         (0.8 * std::sin(11.3 * y + 0.12 * x) + 1.7 * std::sin(3.7 * y)) + 3.0 * n;
        return {198.0 + v, 207.0 + v, 212.0 + v};
    }
    default:
    {
        const double v = 12.0 * g - 9.0 * y / 500.0 + 3.0 * n;
        return {27.0 + v, 41.0 + v, 47.0 + v};
    }
    }
}

// Darkening of the five rows at the top and at the bottom edge; 1 elsewhere.
bool edgeFactor(int y, double& f)
{
    if (y <= 4)
    {
        f = 0.1 * y + 0.5;
        return true;
    }
    if (y >= kSurfaceHeight - 5)
    {
        f = (kSurfaceHeight - 1 - y) * 0.1 + 0.4;
        return true;
    }
    return false;
}

uint32_t channelByte(int v)
{
    return static_cast<uint32_t>(std::clamp(v, 0, 255));
}

} // namespace

void buildBackground(std::vector<uint32_t>& pixels, int appearance)
{
    const int look = lookOf(appearance);
    pixels.resize(kSurfacePixels);
    SurfaceNoise noise;
    for (int y = 0; y < kSurfaceHeight; ++y)
    {
        double f = 1.0;
        const bool edge = edgeFactor(y, f);
        for (int x = 0; x < kSurfaceWidth; ++x)
        {
            const double n = noise.next();
            // Soft light spot at the top, left of the middle.
            const double dx = (x - 320) / 430.0;
            const double dy = (y - 15) / 390.0;
            const double g = std::exp(-dx * dx - dy * dy);
            Channels c;
            if (x < kRailWidth || x > kSurfaceWidth - 1 - kRailWidth)
            {
                const int m = x % kRailWidth;
                c = look == kVintage ? woodenCheek(m, y, n) : roundedRail(m, n);
            }
            else
            {
                c = panel(look, x, y, g, n);
            }
            int red = static_cast<int>(c.red);
            int green = static_cast<int>(c.green);
            int blue = static_cast<int>(c.blue);
            if (edge)
            {
                red = static_cast<int>(red * f);
                green = static_cast<int>(green * f);
                blue = static_cast<int>(blue * f);
            }
            pixels[static_cast<size_t>(y) * kSurfaceWidth + x] =
                0xFF000000u | channelByte(red) << 16 | channelByte(green) << 8 | channelByte(blue);
        }
    }
}

} // namespace Hardware
