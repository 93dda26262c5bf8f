#pragma once
// The front panel's drawing list, written once for both painters: every
// coordinate, colour, pen width and gradient end point of the panel lives
// here and in the files this includes. A painter draws the cached surface
// first, then hands its Drawing to paintPanel.

#include "editor/skin/drawing.h"

namespace Hardware {

// Everything over the surface, in order: frame lines, title plate, screws,
// appearance selector, divider, preset strip, mixer bracket, the seven
// control columns with readouts, legends, rocker, footer and corner screws.
// `values` are the eight normalized parameter values, not clamped.
void paintPanel(Drawing& d, int appearance, const double (&values)[8]);

// Rotary knob centred on (cx, cy); pointer at value * 270 - 135 degrees,
// not clamped. Appearance 1 takes the VINTAGE colours, any other ORIGINAL.
void paintKnob(Drawing& d, float cx, float cy, double value, int appearance, uint32_t tick,
               uint32_t pointer);

// Vertical fader on the line x, travel from y (value 1) down to y + 86
// (value 0), not clamped.
void paintFader(Drawing& d, float x, float y, double value, uint32_t tick, uint32_t indicator);

// Selector or preset key, face (x, y, width x 29).
void paintKey(Drawing& d, float x, float y, float width, const wchar_t* label, bool selected,
              int appearance);

// Process/bypass rocker at its fixed place in the lower right; `on` while
// processing. `label` colours the caption and the status word.
void paintRocker(Drawing& d, bool on, int appearance, uint32_t label);

// One line of text in the float box (x, y, w, h), truncated to whole pixels;
// size in pixels, colour drawn opaque.
void paintText(Drawing& d, const wchar_t* text, float x, float y, float w, float h, int size,
               uint32_t colour, bool bold, bool centred, const wchar_t* face);

} // namespace Hardware
