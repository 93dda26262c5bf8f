#pragma once
// Geometry of the knobs and faders: pointer angle, polar points, knurl
// shades and fader positions. Angles on a knob are measured clockwise from
// 12 o'clock; the scale runs from -135 to +135 degrees.

#include <cstdint>

namespace Hardware {

struct PanelPoint
{
    float x;
    float y;
};

constexpr double kPi = 3.14159265358979323846;

constexpr double kScaleStartDegrees = -135.0;
constexpr double kScaleSweepDegrees = 270.0;
constexpr int kScaleTickCount = 21;            // every 13.5 degrees
constexpr double kScaleTickStepDegrees = kScaleSweepDegrees / (kScaleTickCount - 1);
constexpr int kKnurlCount = 48;                // every 7.5 degrees

inline double radiansOf(double degrees)
{
    return degrees * (kPi / 180.0);
}

// Pointer angle in degrees: 0 -> -135 (lower left), 0.5 -> 0 (up),
// 1 -> +135 (lower right). Not clamped.
inline double pointerDegrees(double value)
{
    return value * kScaleSweepDegrees + kScaleStartDegrees;
}

// Tick i (0..20) of the scale, in degrees.
inline double tickDegrees(int i)
{
    return i * kScaleTickStepDegrees + kScaleStartDegrees;
}

inline bool isMajorTick(int i)
{
    return i % 5 == 0;
}

// Point at `radius` and `radians` about (px, py). The offsets are computed in
// double and rounded to float before they are added to the centre.
PanelPoint polarPoint(float px, float py, double radius, double radians);

// Grey level of knurl ridge k (0..47), light from about -0.65 rad: 20..74.
int knurlGrey(int k);

struct Rgb
{
    int red;
    int green;
    int blue;
};

// Opaque colour of knurl ridge k: warm in VINTAGE (appearance 1), cool otherwise.
Rgb knurlShade(int k, int appearance);

inline uint32_t argbOf(Rgb c)
{
    return 0xFF000000u | static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 |
           static_cast<uint32_t>(c.blue);
}

// Everything a knob draws about its centre lies within this box, moved to
// the centre: the scale (radius 46) and the drop shadow (radius 43 about a
// point 2 right of and 5 below the centre).
constexpr float kKnobReachLeft = 47.0f;
constexpr float kKnobReachUp = 47.0f;
constexpr float kKnobReachRight = 47.0f;
constexpr float kKnobReachDown = 49.0f;

// End point of the diagonal gradient over a round part's bounding box at
// (left, top): the bottom edge, 70 % of the way across. The start point is
// the box's top-left corner.
inline PanelPoint roundGradientEnd(float left, float top, float width, float height)
{
    return {left + 0.7f * width, top + height};
}

constexpr float kFaderTravel = 86.0f;          // pixels from value 0 to value 1
constexpr int kFaderTickCount = 11;            // ten steps of 8.6 px

// The fader's back plate, which holds its scale and slot, about the top of
// the travel: 34 px to each side, from 11 px above to 99 px below.
constexpr float kFaderPlateSide = 34.0f;
constexpr float kFaderPlateAbove = 11.0f;
constexpr float kFaderPlateBelow = 99.0f;

// Centre line of the fader cap for the travel starting at `top`: top + 86 at
// value 0, top at value 1. Single precision, not clamped.
inline float faderPosition(float top, double value)
{
    return (top + kFaderTravel) - kFaderTravel * static_cast<float>(value);
}

inline float faderTickY(float top, int i)
{
    return top + 8.6f * static_cast<float>(i);
}

} // namespace Hardware
