#pragma once
// The five factory presets of the front panel's preset keys. The editor lights
// the key of a matched preset; the render tool loads them by number or name.

#include "params/parameters.h"

namespace Mini {

constexpr int kPresetCount = 5;

struct Preset
{
    const char* label;   // key label, e.g. "02  OCTAVE" (two spaces after the number)
    const char* name;    // short lower-case name for command lines, e.g. "octave"
    double values[kParamCount];
};

extern const Preset presets[kPresetCount];

// Index of the preset whose values 0..5 are all within 1e-5 of `values`,
// provided Output is within 1e-5 of 5/7 and Bypass within 1e-5 of 0;
// -1 when none matches.
int matchedPreset(const double (&values)[kParamCount]);

// Preset index for "1".."5" or a name (case-insensitive); -1 if unknown.
int findPreset(const char* numberOrName);

} // namespace Mini
