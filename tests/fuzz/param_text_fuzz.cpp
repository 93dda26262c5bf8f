// The controller's conversions for any parameter id and any value: value to
// text, text to value, normalized to plain and back, and setting a value.
//
// Input: an id (mostly 0-9, sometimes any 32-bit number), a double of any
// bit pattern, and up to 128 UTF-16 units of text (not necessarily
// terminated).
//
// Properties: a value text is what printf("%.1f %s") writes in the "C"
// locale (On/Off for Bypass), terminated within the host's 128 units, and
// reads back to the value within its display precision; a typed text is read
// exactly as strtod reads its narrowed form in the "C" locale, and a text
// with no number leaves the output untouched; conversions stay within the
// row's range and pass ids above 7 through unchanged; a value that is not
// finite is refused by setParamNormalized and the parameter keeps its value.
// Nothing is written outside the host's buffers. Every call is made as a
// host that runs with the invalid-operation exception unmasked makes it,
// and raises no exception (SIGFPE ends the run).

#include "tests/fuzz/fuzz_support.h"
#include "vst3/ustring.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace SundraxFuzz;

namespace {
struct Row
{
    const char* unit;
    double min, max;
};
// The parameter table as hosts see it, written out here so that the checks
// do not use the code they check.
const Row kRows[8] = {{"dBFS", -60.0, -6.0}, {"%", 0.0, 100.0}, {"%", 0.0, 100.0}, {"%", 0.0, 100.0},
                      {"%", 0.0, 100.0},     {"%", 0.0, 100.0}, {"dB", -36.0, 6.0}, {"", 0.0, 1.0}};

double clamp01(double v)
{
    if (!std::isfinite(v) || v < 0.0)
        return 0.0;
    return v < 1.0 ? v : 1.0;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

constexpr char16_t kGuard = 0xEEEE;
constexpr int kGuardUnits = 8;

// A host string of 128 units with guard units on both sides.
struct GuardedString
{
    GuardedString()
    {
        for (char16_t& u : units)
            u = kGuard;
    }
    TChar* text() { return units + kGuardUnits; }
    bool guardsIntact() const
    {
        for (int i = 0; i < kGuardUnits; ++i)
            if (units[i] != kGuard || units[kGuardUnits + 128 + i] != kGuard)
                return false;
        return true;
    }
    bool untouched() const
    {
        for (char16_t u : units)
            if (u != kGuard)
                return false;
        return true;
    }
    char16_t units[kGuardUnits + 128 + kGuardUnits];
};

// The 8-bit text a host's UTF-16 text narrows to: the low byte of each unit,
// up to the first zero unit, at most 127 units.
std::string narrowed(const TChar* text)
{
    char bytes[128];
    int i = 0;
    for (; i < 127; ++i)
    {
        bytes[i] = static_cast<char>(text[i] & 0xFF);
        if (text[i] == 0)
            break;
    }
    bytes[i < 127 ? i : 127] = 0;
    return std::string(bytes);
}

void valueTexts(IEditController* c, ParamID id, double v)
{
    GuardedString out;
    const tresult result = asTrappingHost([&] { return c->getParamStringByValue(id, v, out.text()); });
    if (id > 7)
    {
        FUZZ_CHECK(result == kResultFalse && out.untouched(), "id %u: a text for no parameter", id);
        return;
    }
    FUZZ_CHECK(result == kResultOk, "id %u: no text for %g", id, v);
    FUZZ_CHECK(out.guardsIntact(), "id %u: written outside the host's string", id);
    int length = 0;
    while (length < 128 && out.text()[length] != 0)
    {
        FUZZ_CHECK(out.text()[length] < 0x80, "id %u: a unit beyond ASCII in the text", id);
        ++length;
    }
    FUZZ_CHECK(length < 128, "id %u: text not terminated", id);
    const std::string shown = narrowed(out.text());

    char expected[64];
    if (id == 7)
        std::snprintf(expected, sizeof expected, "%s", v >= 0.5 ? "On" : "Off");
    else
        std::snprintf(expected, sizeof expected, "%.1f %s",
                      kRows[id].min + (kRows[id].max - kRows[id].min) * clamp01(v), kRows[id].unit);
    FUZZ_CHECK(shown == expected, "id %u, value %.17g: \"%s\", expected \"%s\"", id, v, shown.c_str(), expected);

    // What is shown reads back to the value within the display's precision
    // (0.05 in the row's unit), as a user would retype it.
    double back = -1.0;
    FUZZ_CHECK(asTrappingHost([&] { return c->getParamValueByString(id, out.text(), back); }) == kResultOk,
               "id %u: \"%s\" does not read back", id, shown.c_str());
    const double tolerance = id == 7 ? 0.0 : 0.05 / (kRows[id].max - kRows[id].min) + 1e-12;
    const double target = id == 7 ? (v >= 0.5 ? 1.0 : 0.0) : clamp01(v);
    FUZZ_CHECK(std::fabs(back - target) <= tolerance, "id %u: \"%s\" reads back as %.17g, not %.17g", id, shown.c_str(),
               back, target);
}

void typedTexts(IEditController* c, ParamID id, GuardedString& typed)
{
    const GuardedString before = typed;
    const double kSentinel = 12345.0;
    double value = kSentinel;
    const tresult result = asTrappingHost([&] { return c->getParamValueByString(id, typed.text(), value); });
    FUZZ_CHECK(std::memcmp(before.units, typed.units, sizeof typed.units) == 0, "id %u: the typed text was changed", id);
    if (id > 7)
    {
        FUZZ_CHECK(result == kResultFalse && sameBits(value, kSentinel), "id %u: a value for no parameter", id);
        return;
    }
    const std::string text = narrowed(typed.text());
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    const bool read = end != text.c_str();
    if (id == 7)
    {
        const double expected = (text == "On" || (read && number > 0.0)) ? 1.0 : 0.0;
        FUZZ_CHECK(result == kResultOk && value == expected, "Bypass: \"%s\" reads as %g", text.c_str(), value);
        return;
    }
    if (!read)
    {
        FUZZ_CHECK(result == kResultFalse && sameBits(value, kSentinel), "id %u: \"%s\" has no number but was read",
                   id, text.c_str());
        return;
    }
    const double expected = clamp01((number - kRows[id].min) / (kRows[id].max - kRows[id].min));
    FUZZ_CHECK(result == kResultOk, "id %u: the number in \"%s\" was not read", id, text.c_str());
    FUZZ_CHECK(sameBits(value, expected), "id %u: \"%s\" reads as %.17g, strtod as %.17g", id, text.c_str(), value,
               expected);
}

void conversions(IEditController* c, ParamID id, double v)
{
    const double plain = asTrappingHost([&] { return c->normalizedParamToPlain(id, v); });
    const double normalized = asTrappingHost([&] { return c->plainParamToNormalized(id, v); });
    if (id > 7)
    {
        FUZZ_CHECK(sameBits(plain, v) && sameBits(normalized, v), "id %u: not passed through", id);
        return;
    }
    const Row& r = kRows[id];
    FUZZ_CHECK(sameBits(plain, r.min + (r.max - r.min) * clamp01(v)), "id %u: %.17g gives plain %.17g", id, v, plain);
    FUZZ_CHECK(plain >= r.min && plain <= r.max, "id %u: plain %.17g outside the range", id, plain);
    FUZZ_CHECK(sameBits(normalized, clamp01((v - r.min) / (r.max - r.min))), "id %u: plain %.17g gives %.17g", id, v,
               normalized);
}

void settingValues(IEditController* c, ParamID id, double v)
{
    const double before = c->getParamNormalized(id);
    const tresult result = asTrappingHost([&] { return c->setParamNormalized(id, v); });
    const double after = c->getParamNormalized(id);
    if (id > 7)
    {
        FUZZ_CHECK(result == kResultFalse && after == 0.0, "id %u: a value for no parameter", id);
        return;
    }
    if (!std::isfinite(v))
    {
        FUZZ_CHECK(result == kInvalidArgument && sameBits(after, before), "id %u: %g was taken", id, v);
        return;
    }
    FUZZ_CHECK(result == kResultOk, "id %u: %g was refused", id, v);
    FUZZ_CHECK(after == (v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v), "id %u: %g is kept as %g", id, v, after);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static IPtr<IEditController> controller = newController();
    Input in(data, size);
    const uint8_t pick = in.byte();
    const ParamID id = pick < 240 ? pick % 10 : in.u32();
    const double v = in.f64();
    GuardedString typed;
    for (int i = 0; i < 128; ++i)
        typed.text()[i] = in.u16();

    valueTexts(controller.get(), id, v);
    typedTexts(controller.get(), id, typed);
    conversions(controller.get(), id, v);
    settingValues(controller.get(), id, v);
    return 0;
}
