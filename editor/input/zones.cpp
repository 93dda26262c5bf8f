/*
 * Finds the control under a panel pixel and works out the new value for a drag, wheel turn or
 * rocker click. hitTest compares the point with rectangles taken largely from the painted layout
 * and leaves the columns to channelAt. The value functions hold no state: the caller passes the
 * current value in and stores the result.
 */
#include "editor/input/zones.h"

#include "editor/skin/panel_layout.h"
#include "params/parameters.h"
#include "params/presets.h"

#include <cmath>

namespace Panel {

namespace {
// The zones lie over the painted keys and columns; each key's zone is one
// pitch wide: its face and the gap to its right, the last key's included.
constexpr int kAppearanceTop = 44, kAppearanceBottom = 74;
constexpr int kAppearanceLeft = static_cast<int>(Hardware::appearanceKeyLeft(0));
constexpr int kAppearancePitch = static_cast<int>(Hardware::kAppearanceKeyPitch);
// Bounds are inclusive, so the zone ends one pixel before the place where a further key would
// begin.
constexpr int kAppearanceRight = static_cast<int>(Hardware::appearanceKeyLeft(3)) - 1;
constexpr int kPresetTop = 128, kPresetBottom = 157;
constexpr int kPresetLeft = static_cast<int>(Hardware::presetKeyLeft(0));
constexpr int kPresetPitch = static_cast<int>(Hardware::kPresetKeyPitch);
constexpr int kPresetRight = static_cast<int>(Hardware::presetKeyLeft(Mini::kPresetCount)) - 1;
constexpr int kRockerTop = 396, kRockerBottom = 433, kRockerLeft = 706, kRockerRight = 851;
constexpr int kChannelTop = 203, kChannelBottom = 369;
constexpr int kChannelWidth = static_cast<int>(Hardware::kColumnWidth);
constexpr int kChannelCount = Hardware::kColumnCount;
// Moving the keys in the layout stops the build here until these expected edges are looked at
// again.
static_assert(kAppearanceRight == 863 && kPresetRight == 859, "zones follow the keys");

bool within(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}
} // namespace

int channelAt(int x, int y)
{
    if (!within(y, kChannelTop, kChannelBottom))
        return -1;
    for (int j = 0; j < kChannelCount; ++j)
    {
        const int left = static_cast<int>(Hardware::columnLeft(j));
        if (within(x, left, left + kChannelWidth - 1))
            return j;
    }
    return -1;
}

Zone hitTest(int x, int y)
{
    // Dividing the offset by the pitch gives the key number, the gap counting with the key on its
    // left.
    if (within(y, kAppearanceTop, kAppearanceBottom) && within(x, kAppearanceLeft, kAppearanceRight))
        return {ZoneKind::appearanceKey, (x - kAppearanceLeft) / kAppearancePitch}; // SILVER from x 776
    if (within(y, kPresetTop, kPresetBottom) && within(x, kPresetLeft, kPresetRight))
        return {ZoneKind::presetKey, (x - kPresetLeft) / kPresetPitch};
    if (within(y, kRockerTop, kRockerBottom) && within(x, kRockerLeft, kRockerRight))
        return {ZoneKind::rocker, Mini::kBypass};
    const int id = channelAt(x, y);
    if (id >= 0)
        return {ZoneKind::channel, id};
    return {};
}

double dragStep(bool shift, int appearance)
{
    if (shift)
        return kFineStepPerPixel;
    if (appearance == 2)
        return kFaderStepPerPixel;
    return kKnobStepPerPixel;
}

double dragValue(double current, double travelUp, bool shift, int appearance)
{
    // From 0.5, ten pixels up give 0.56 on a knob, about 0.616 on a fader and 0.505 with Shift.
    return Mini::clampNormalized(current + travelUp * dragStep(shift, appearance));
}

int panelPixel(int i, double scale)
{
    // At scale 2, window pixel 3 gives 3.5 / 2 = 1.75, so panel pixel 1. floor keeps pixel -1
    // outside at -1, where a plain cast would pull it to 0.
    return static_cast<int>(std::floor((i + 0.5) / scale));
}

double wheelValue(double current, int delta)
{
    // The notch constant is a double, so partial notches count: a delta of 30 moves the value by
    // 0.00625.
    return Mini::clampNormalized(current + (delta / kWheelDeltaPerNotch) * kWheelStepPerNotch);
}

double rockerValue(double current)
{
    // The result is one of the two end values, even when the current value lies between them.
    return current >= 0.5 ? 0.0 : 1.0;
}

} // namespace Panel
