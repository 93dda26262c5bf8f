/*
 * Matches parameter values against a fixed table of presets and looks presets up by text,
 * returning a table index or -1 without changing any state.
 */
#include "params/presets.h"

#include <cmath>
#include <cctype>
#include <cstring>

namespace Mini {

namespace {
constexpr double kO = kOutputDefaultNormalized;
// Absolute and inclusive: around 0.48, a value of 0.480009 still matches and 0.48002 does not.
constexpr double kMatchTolerance = 1e-5;

bool sameTextIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // The loop stops at the first terminator, so this holds only when both strings end together:
    // "oct" against "octave" compares 0 with 'a' and fails.
    return *a == *b;
}

bool near(double a, double b)
{
    return std::fabs(a - b) <= kMatchTolerance;
}
} // namespace

const Preset presets[kPresetCount] = {
    {"01  SUNDRAX", "sundrax", {0.48, 0.65, 0.45, 0.2, 0.0, 0.0, kO, 0.0}},
    {"02  OCTAVE", "octave", {0.48, 0.0, 1.0, 0.0, 0.0, 0.0, kO, 0.0}},
    {"03  DEEP", "deep", {0.48, 0.0, 0.0, 0.8, 0.4, 0.2, kO, 0.0}},
    {"04  FUZZ", "fuzz", {0.48, 1.0, 0.0, 0.0, 0.0, 0.0, kO, 0.0}},
    {"05  STAIRCASE", "staircase", {0.48, 0.5, 0.5, 0.5, 0.5, 0.5, kO, 0.0}},
};

int matchedPreset(const double (&values)[kParamCount])
{
    // Every row holds the same Output and Bypass, so both are tested once here and the loop
    // compares only the ids below kOutput.
    if (!near(values[kOutput], kO) || !near(values[kBypass], 0.0))
        return -1;
    int matched = -1;
    for (int i = 0; i < kPresetCount; ++i)
    {
        bool all = true;
        for (uint32_t p = 0; p < kOutput; ++p)
            all = all && near(values[p], presets[i].values[p]);
        if (all)
            matched = i;
    }
    return matched;
}

int findPreset(const char* numberOrName)
{
    if (numberOrName == nullptr)
        return -1;
    // "3" gives index 2; "03" is two characters long, goes on to the names and ends as -1.
    if (std::strlen(numberOrName) == 1 && numberOrName[0] >= '1' && numberOrName[0] <= '5')
        return numberOrName[0] - '1';
    for (int i = 0; i < kPresetCount; ++i)
        if (sameTextIgnoringCase(numberOrName, presets[i].name))
            return i;
    return -1;
}

} // namespace Mini
