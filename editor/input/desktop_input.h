#pragma once
// Input rules of desktops that report raw button presses only (X11): when two
// presses make a double-click, and when a repaint tick has anything new to
// show. Pure logic, tested natively.

#include "params/parameters.h"

#include <cstdint>

namespace Panel {

// Two left-button presses make a double-click when the second comes at most
// kDoubleClickMs after the first and at most kDoubleClickPx panel pixels away
// from it along each axis: the usual desktop settings (GTK's double-click
// time and distance). The press after a double-click starts a new count, as
// on Windows, so three quick presses are a double-click and a single press.
constexpr uint32_t kDoubleClickMs = 400;
constexpr int kDoubleClickPx = 5;

class DoubleClick
{
public:
    // A left-button press at server time `timeMs` (a 32-bit millisecond clock
    // that wraps) and panel position (x, y). True when it is the second press
    // of a double-click.
    bool secondPress(uint32_t timeMs, double x, double y);
    // The next press starts a new count (a press of another button, a drag).
    void forget() { armed = false; }

private:
    bool armed = false;
    uint32_t lastTime = 0;
    double lastX = 0.0;
    double lastY = 0.0;
};

// The repaint tick of every editor window: how soon changes made by the
// host (automation, a loaded project) show on the panel.
constexpr unsigned kRepaintPeriodMs = 100;

// What the panel last showed: the eight values and the appearance it was
// painted with. Values compare by their bits, so a value that stays NaN is
// unchanged and does not repaint on every tick.
class ShownPanel
{
public:
    // True when painting now would show something other than the last paint
    // (or nothing was painted yet).
    bool differs(const double (&values)[Mini::kParamCount], int appearance) const;
    void remember(const double (&values)[Mini::kParamCount], int appearance);
    void forget() { valid = false; }

private:
    bool valid = false;
    double shown[Mini::kParamCount] = {};
    int shownAppearance = 0;
};

} // namespace Panel
