#pragma once
// The editor's mouse zones and drag arithmetic, in panel pixels of the
// 900 x 500 panel (origin top left, y downward, every bound inclusive). A
// window showing the panel at another scale turns its own pixels into panel
// pixels first (panelPixel). Pure logic with no window calls, so both builds
// compile and test it.

namespace Panel {

enum class ZoneKind
{
    none,
    appearanceKey, // index 0 ORIGINAL, 1 VINTAGE, 2 SILVER
    presetKey,     // index 0..4, left to right
    rocker,        // process / bypass; index 7, the Bypass id
    channel,       // index = parameter id 0..6
};

struct Zone
{
    ZoneKind kind = ZoneKind::none;
    int index = -1;
    bool operator==(const Zone& o) const { return kind == o.kind && index == o.index; }
};

// The zone under (x, y), tested in the order appearance keys, preset keys,
// rocker, channel controls. A key's zone takes the gap to its right; the
// 12-px gaps between channel controls belong to nothing.
Zone hitTest(int x, int y);

// Parameter id 0..6 of the channel control under (x, y), or -1.
int channelAt(int x, int y);

// Normalized units per pixel of vertical travel: Shift first (2000 px for the
// full range), then the SILVER faders (their 86-px travel), else knobs.
constexpr double kFineStepPerPixel = 0.0005;
constexpr double kFaderStepPerPixel = 1.0 / 86.0;
constexpr double kKnobStepPerPixel = 0.006;
double dragStep(bool shift, int appearance);

// The value after the mouse went `travelUp` panel pixels up (negative:
// down), applied to the control's current value and clamped.
double dragValue(double current, double travelUp, bool shift, int appearance);

// The panel pixel under window pixel `i` of a panel shown at `scale` window
// pixels per panel pixel: the one holding the pixel's centre. i at scale 1.
int panelPixel(int i, double scale);

// The value after a wheel turn of `delta` units (120 a notch), clamped.
constexpr double kWheelStepPerNotch = 0.025;
constexpr double kWheelDeltaPerNotch = 120.0;
double wheelValue(double current, int delta);

// Bypass after a click on the rocker: off from 0.5 up, on below (NaN: on).
double rockerValue(double current);

} // namespace Panel
