/*
 * Places points about a centre and shades knurl ridges, tinting a grey taken from one cosine.
 */
#include "editor/skin/knob_geometry.h"

#include <algorithm>
#include <cmath>

namespace Hardware {

PanelPoint polarPoint(float px, float py, double radius, double radians)
{
    // Angle 0 points up and y grows downward, so the cosine is subtracted.
    return {px + static_cast<float>(radius * std::sin(radians)),
            py - static_cast<float>(radius * std::cos(radians))};
}

int knurlGrey(int k)
{
    const double angle = k * kPi / 24.0;
    // Truncated: ridge 0 gives 68.49, so 68, which knurlShade makes (78, 74, 65) or (68, 75, 77).
    return static_cast<int>(20.0 + 54.0 * (std::cos(angle + 0.65) + 1.0) / 2.0);
}

Rgb knurlShade(int k, int appearance)
{
    const int w = knurlGrey(k);
    auto channel = [](int v) { return std::clamp(v, 0, 255); };
    if (appearance == 1)
        return {channel(w + 10), channel(w + 6), channel(w - 3)};
    return {channel(w), channel(w + 7), channel(w + 9)};
}

} // namespace Hardware
