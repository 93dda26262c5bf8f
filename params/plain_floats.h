#pragma once
// Parameter values carried as 32-bit floats in plain units, as formats with
// float control ports hand them over (LV2), and the normalized doubles the
// effect runs on.
//
// Most plain values are not exact in a float: Threshold's default, normalized
// 0.48, is -34.08 dBFS, which a float holds as -34.0800018. Read back with
// plainParamToNormalized, that float gives 0.4799999661, and even its shortest
// decimal, -34.08, gives a double one ulp above 0.48. So a float is read as
// the simplest value it can stand for:
//
// 1. If the float holds its shortest decimal exactly (0, 50, 100 %; -6 dB;
//    -60, -33, -6 dBFS; -33.5 dBFS), it is that plain value, converted as a
//    host's text entry converts it: plainParamToNormalized. A value set in
//    plain units this way gives the same double in every format.
// 2. Otherwise two decimals compete: the float's shortest decimal in plain
//    units (-34.08), and the normalized decimal with the fewest digits whose
//    plain value rounds to the float (0.48). The one with fewer significant
//    digits wins; on a tie the plain one, as the user typed plain units.
//    Each candidate must map back to the same float, so the value written is
//    always the one the host shows.
//
// So the table's defaults and the factory presets, written as plain floats,
// come back as exactly the normalized doubles they were written from.
//
// Pure arithmetic on exact powers of ten: no allocation, no library call, no
// locale; safe on an audio thread.

#include <cstdint>

namespace Mini {

// The normalized value a plain float stands for, in [0, 1]. Not finite
// gives what plainParamToNormalized gives (0); outside the row's range, 0 or
// 1. Ids above 7 pass the value through, as plainParamToNormalized does.
double normalizedFromPlainFloat(uint32_t id, float plain);

// The plain value of a normalized one, as the float a port carries.
float plainFloat(uint32_t id, double normalized);

// The shortest decimal text that reads back as exactly `value` when read as
// a double and then narrowed to a float, in plain notation with at least one
// digit after the point ("-34.08", "65.0", "0.0"). Written for 0 and for
// magnitudes from 1e-13 to 1e21; false, with an empty text, for any other
// value.
constexpr int kFloatTextSize = 48;
bool shortestFloatText(float value, char (&text)[kFloatTextSize]);

} // namespace Mini
