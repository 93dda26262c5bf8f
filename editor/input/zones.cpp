#include "editor/input/zones.h"

#include "params/parameters.h"

namespace Panel {

namespace {
constexpr int kAppearanceTop = 44, kAppearanceBottom = 74;
constexpr int kAppearanceLeft = 600, kAppearanceRight = 863, kAppearancePitch = 88;
constexpr int kSilverFrom = 776; // the last key ends at the zone's right edge
constexpr int kPresetTop = 128, kPresetBottom = 157;
constexpr int kPresetLeft = 40, kPresetRight = 859, kPresetPitch = 164;
constexpr int kRockerTop = 396, kRockerBottom = 433, kRockerLeft = 706, kRockerRight = 851;
constexpr int kChannelTop = 203, kChannelBottom = 369;
constexpr int kChannelLeft = 40, kChannelWidth = 104, kChannelPitch = 116, kChannelCount = 7;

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
        const int left = kChannelLeft + kChannelPitch * j;
        if (within(x, left, left + kChannelWidth - 1))
            return j;
    }
    return -1;
}

Zone hitTest(int x, int y)
{
    if (within(y, kAppearanceTop, kAppearanceBottom) && within(x, kAppearanceLeft, kAppearanceRight))
        return {ZoneKind::appearanceKey, x >= kSilverFrom ? 2 : (x - kAppearanceLeft) / kAppearancePitch};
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

double dragValue(double current, int lastY, int y, bool shift, int appearance)
{
    return Mini::clampNormalized(current + (lastY - y) * dragStep(shift, appearance));
}

double wheelValue(double current, int delta)
{
    return Mini::clampNormalized(current + (delta / kWheelDeltaPerNotch) * kWheelStepPerNotch);
}

double rockerValue(double current)
{
    return current >= 0.5 ? 0.0 : 1.0;
}

} // namespace Panel
