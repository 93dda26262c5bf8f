#pragma once
// The eight parameters of the effect: one constant table and the pure
// conversions between normalized values, plain values and display texts.
// Everything that needs to know a range, a unit or a default reads it here.

#include <cstdint>

namespace Mini {

// One row of the parameter table. The row index is the VST parameter id.
struct Spec
{
    const char* name;         // title shown by hosts
    const char* unit;         // unit label, empty for Bypass
    double min;               // plain value at normalized 0
    double max;               // plain value at normalized 1
    double defaultNormalized; // the one default parameter set of the plug-in
    int64_t stepCount;        // 0: continuous, 1: two-state switch
};

enum ParamId : uint32_t
{
    kThreshold = 0,
    kFundamental,
    kDivide2,
    kDivide4,
    kDivide8,
    kDivide16,
    kOutput,
    kBypass,
    kParamCount
};

extern const Spec specs[kParamCount];

// Output trim default: -6 dB on a -36..+6 dB range, 30/42 = 5/7.
constexpr double kOutputDefaultNormalized = 0.7142857142857143;

// Brings any value into [0, 1]. Not finite or below 0 gives 0 (so +inf gives
// 0, not 1); above 1 gives 1.
double clampNormalized(double value);

// Linear mapping over the row's range, the normalized side clamped first.
// Ids above 7 are passed through unchanged.
double normalizedParamToPlain(uint32_t id, double normalized);
double plainParamToNormalized(uint32_t id, double plain);

// Capacity of the 8-bit display text, terminator included.
constexpr int kValueTextSize = 64;

// Display text of a value for ids 0..7: "On"/"Off" for Bypass (on from 0.5),
// otherwise the plain value as "%.1f <unit>" with a decimal point whatever
// the process's locale. Returns false for ids above 7.
bool formatValue(uint32_t id, double normalized, char (&text)[kValueTextSize]);

// Reads a display text typed by the user. Bypass: "On" exactly, or a leading
// number above 0, means on; anything else off, always true. Other rows: a
// leading number in the row's unit (read as strtod reads it in the "C"
// locale, whatever the process's locale; trailing text ignored); false, with
// `normalized` untouched, when no number can be read or the id is above 7.
bool parseValue(uint32_t id, const char* text, double& normalized);

} // namespace Mini
