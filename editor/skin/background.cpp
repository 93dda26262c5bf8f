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

// The surface's fastest waves, per panel pixel, written at the lowest of
// their aliases on the panel's pixel grid: at whole panel pixels they take
// the same values as the waves first drawn (11.3, 3.7 and 7.2 radians per
// pixel), and between them, at larger scales, they stay the smooth streaks
// and grain seen at 100 % instead of new, faster patterns.
constexpr double kStreakRadiansPerRow = 11.3 - 4.0 * kPi; // brushed metal, slanted
constexpr double kRippleRadiansPerRow = 3.7 - 2.0 * kPi;  // brushed metal, slower
constexpr double kCheekRadiansPerColumn = 7.2 - 2.0 * kPi; // wood grain across a cheek

// Dark rounded rail of ORIGINAL and SILVER: one grey b, greens and blues
// a little higher. b is truncated before the offsets are added.
Channels roundedRail(double m, double n)
{
    const int b = static_cast<int>(std::sin(m * kPi / 25.0) * 12.0 + 21.0 + 2.0 * n);
    return {static_cast<double>(b), static_cast<double>(b + 3), static_cast<double>(b + 5)};
}

// VINTAGE wooden cheek, fading to black over four pixels at both sides.
Channels woodenCheek(double m, double y, double n)
{
    const double e = 0.4 * std::sin(0.032 * y + kCheekRadiansPerColumn * m) +
                     std::sin(2.1 * m + 2.0 * std::sin(0.026 * y) + 4.0 * std::sin(0.003 * y));
    const double f = std::clamp(0.25 * std::min(24.0 - m, m), 0.0, 1.0);
    return {(19.0 * e + 105.0 + 8.0 * n) * f, (11.0 * e + 56.0 + 5.0 * n) * f,
            (6.0 * e + 27.0 + 3.0 * n) * f};
}

Channels panel(int look, double x, double y, double g, double n)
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
                         (0.8 * std::sin(kStreakRadiansPerRow * y + 0.12 * x) +
                          1.7 * std::sin(kRippleRadiansPerRow * y)) +
                         3.0 * n;
        return {198.0 + v, 207.0 + v, 212.0 + v};
    }
    default:
    {
        const double v = 12.0 * g - 9.0 * y / 500.0 + 3.0 * n;
        return {27.0 + v, 41.0 + v, 47.0 + v};
    }
    }
}

// Darkening of the five panel rows at the top and at the bottom edge; false
// (no factor) elsewhere.
bool edgeFactor(int row, double& f)
{
    if (row <= 4)
    {
        f = 0.1 * row + 0.5;
        return true;
    }
    if (row >= kSurfaceHeight - 5)
    {
        f = (kSurfaceHeight - 1 - row) * 0.1 + 0.4;
        return true;
    }
    return false;
}

uint32_t channelByte(int v)
{
    return static_cast<uint32_t>(std::clamp(v, 0, 255));
}

// Panel coordinate of the centre of screen pixel `i` (pixel centres at whole
// panel coordinates): i itself at scale 1.
double panelAt(int i, double scale)
{
    return (i + 0.5) / scale - 0.5;
}

} // namespace

void buildBackground(std::vector<uint32_t>& pixels, int appearance)
{
    buildBackground(pixels, appearance, kSurfaceWidth, kSurfaceHeight, 1.0);
}

void buildBackground(std::vector<uint32_t>& pixels, int appearance, int width, int height, double scale)
{
    const int look = lookOf(appearance);
    width = std::max(width, 1);
    height = std::max(height, 1);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // The rails: panel columns 0..24 and 875..899, split at the pixel edges.
    constexpr double kLeftRailEnd = kRailWidth - 0.5;
    constexpr double kRightRailStart = kSurfaceWidth - kRailWidth - 0.5;
    SurfaceNoise noise;
    for (int row = 0; row < height; ++row)
    {
        const double y = panelAt(row, scale);
        double f = 1.0;
        const bool edge = edgeFactor(static_cast<int>(std::floor(y + 0.5)), f);
        for (int column = 0; column < width; ++column)
        {
            const double x = panelAt(column, scale);
            const double n = noise.next();
            // Soft light spot at the top, left of the middle.
            const double dx = (x - 320) / 430.0;
            const double dy = (y - 15) / 390.0;
            const double g = std::exp(-dx * dx - dy * dy);
            Channels c;
            if (x < kLeftRailEnd || x > kRightRailStart)
            {
                // Position across the rail, 0..24 from its left edge.
                const double m = x < kLeftRailEnd ? x : x - (kSurfaceWidth - kRailWidth);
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
            pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)] =
                0xFF000000u | channelByte(red) << 16 | channelByte(green) << 8 | channelByte(blue);
        }
    }
}

} // namespace Hardware
