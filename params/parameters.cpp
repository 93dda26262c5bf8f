/*
 * Converts parameter values between the normalized 0 to 1 range, plain units and display text,
 * driven by one constant table. Both numeric directions pass through clampNormalized, and the text
 * functions build on them and on the locale-independent number reader and printer.
 */
#include "params/parameters.h"

#include "params/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Mini {

// Rows stand in ParamId order, since the id is used directly as the index.
const Spec specs[kParamCount] = {
    {"Threshold", "dBFS", -60.0, -6.0, 0.48, 0},
    {"Fundamental", "%", 0.0, 100.0, 0.65, 0},
    {"Divide 2", "%", 0.0, 100.0, 0.45, 0},
    {"Divide 4", "%", 0.0, 100.0, 0.2, 0},
    {"Divide 8", "%", 0.0, 100.0, 0.0, 0},
    {"Divide 16", "%", 0.0, 100.0, 0.0, 0},
    {"Output", "dB", -36.0, 6.0, kOutputDefaultNormalized, 0},
    {"Bypass", "", 0.0, 1.0, 0.0, 1},
};

double clampNormalized(double value)
{
    // NaN must be caught here: it fails every comparison, so the last line would turn it into 1.
    if (!std::isfinite(value) || value < 0.0)
        return 0.0;
    return value < 1.0 ? value : 1.0;
}

double normalizedParamToPlain(uint32_t id, double normalized)
{
    if (id >= kParamCount)
        return normalized;
    const Spec& s = specs[id];
    return s.min + (s.max - s.min) * clampNormalized(normalized);
}

double plainParamToNormalized(uint32_t id, double plain)
{
    if (id >= kParamCount)
        return plain;
    const Spec& s = specs[id];
    // -33 dBFS on Threshold gives 27 / 54 = 0.5; 12 dB on Output gives 48 / 42, clamped to 1.
    return clampNormalized((plain - s.min) / (s.max - s.min));
}

bool formatValue(uint32_t id, double normalized, char (&text)[kValueTextSize])
{
    if (id >= kParamCount)
        return false;
    if (id == kBypass)
    {
        std::snprintf(text, sizeof(text), "%s", normalized >= 0.5 ? "On" : "Off");
        return true;
    }
    // The plain value is within the row's range, so number and unit fit.
    printFixed(normalizedParamToPlain(id, normalized), 1, text, sizeof(text));
    const size_t length = std::strlen(text);
    std::snprintf(text + length, sizeof(text) - length, " %s", specs[id].unit);
    return true;
}

bool parseValue(uint32_t id, const char* text, double& normalized)
{
    if (id >= kParamCount || text == nullptr)
        return false;
    if (id == kBypass)
    {
        double number = 0.0;
        scanNumber(text, number);
        // "On" holds no number and leaves number at 0, so it needs its own comparison; "0.3" and
        // "1" both switch on.
        normalized = (std::strcmp(text, "On") == 0 || number > 0.0) ? 1.0 : 0.0;
        return true;
    }
    double plain = 0.0;
    if (scanNumber(text, plain) == text)
        return false;
    normalized = plainParamToNormalized(id, plain);
    return true;
}

} // namespace Mini
