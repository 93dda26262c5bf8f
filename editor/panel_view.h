#pragma once
// What every editor window tells the host about itself, whatever its
// platform: a fixed 900 x 500 view, and one platform type; and the period of
// the timer that brings host changes onto the panel.

#include "editor/skin/panel_layout.h"
#include "vst3/iplugview.h"

#include <cstring>

namespace Sundrax {

constexpr unsigned kRepaintPeriodMs = 100;

inline Steinberg::ViewRect panelViewRect()
{
    Steinberg::ViewRect r;
    r.right = Hardware::kPanelWidth;
    r.bottom = Hardware::kPanelHeight;
    return r;
}

// kResultTrue for exactly the platform type `ours`; kResultFalse for null or
// any other.
inline Steinberg::tresult answerPlatformType(Steinberg::FIDString type, Steinberg::FIDString ours)
{
    return type != nullptr && std::strcmp(type, ours) == 0 ? Steinberg::kResultTrue : Steinberg::kResultFalse;
}

} // namespace Sundrax
