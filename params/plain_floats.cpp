#include "params/plain_floats.h"

#include "params/parameters.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace Mini {

namespace {

// 10^0 .. 10^22: every one exact in a double, so k / 10^p and k x 10^p are
// the correctly rounded values of the decimals they stand for.
constexpr int kMaxPower = 22;
constexpr double kPowersOfTen[kMaxPower + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// A float has at most 9 significant decimal digits that matter.
constexpr int kFloatDigits = 9;
// Normalized decimals are tried up to 15 places: every numerator up to
// 10^15 is an exact integer in a double, and counting on from it by one
// always moves.
constexpr int kMaxNormalizedPlaces = 15;

// A decimal k x 10^-places (places may be negative), its value as a double
// and its count of significant digits.
struct Decimal
{
    double k = 0.0;
    int places = 0;
    double value = 0.0;
    int digits = 0;
};

double decimalValue(double k, int places)
{
    return places >= 0 ? k / kPowersOfTen[places] : k * kPowersOfTen[-places];
}

int significantDigits(double k)
{
    int digits = 0;
    for (double rest = k; rest >= 1.0; rest = std::floor(rest / 10.0))
        ++digits;
    return digits;
}

// The shortest decimal that a double-then-float reading turns into `f`
// (nonzero, finite); false where its powers of ten are not exact.
bool shortestPlainDecimal(float f, Decimal& out)
{
    const double magnitude = std::fabs(static_cast<double>(f));
    int e = -kMaxPower - 1;
    for (int i = kMaxPower; i >= -kMaxPower; --i)
        if (magnitude >= (i >= 0 ? kPowersOfTen[i] : 1.0 / kPowersOfTen[-i]))
        {
            e = i;
            break;
        }
    if (e < -kMaxPower)
        return false;
    const double sign = f < 0.0f ? -1.0 : 1.0;
    for (int d = 1; d <= kFloatDigits; ++d)
    {
        const int places = d - 1 - e;
        if (places > kMaxPower || places < -kMaxPower)
            return false;
        const double scaled = places >= 0 ? magnitude * kPowersOfTen[places] : magnitude / kPowersOfTen[-places];
        const double nearest = std::floor(scaled + 0.5);
        bool found = false;
        for (const double k : {nearest - 1.0, nearest, nearest + 1.0})
        {
            if (k <= 0.0)
                continue;
            const double value = sign * decimalValue(k, places);
            if (static_cast<float>(value) != f)
                continue;
            if (!found || std::fabs(value - static_cast<double>(f)) < std::fabs(out.value - static_cast<double>(f)))
                out = {k, places, value, significantDigits(k)};
            found = true;
        }
        if (found)
            return true;
    }
    return false;
}

// The normalized decimal with the fewest places whose plain value, as a
// float, is `f`; of several, the one nearest to `exact`.
bool shortestNormalizedDecimal(uint32_t id, float f, double exact, Decimal& out)
{
    for (int places = 1; places <= kMaxNormalizedPlaces; ++places)
    {
        const double nearest = std::floor(exact * kPowersOfTen[places] + 0.5);
        bool found = false;
        for (const double k : {nearest - 1.0, nearest, nearest + 1.0})
        {
            if (k < 0.0 || k > kPowersOfTen[places])
                continue;
            const double n = k / kPowersOfTen[places];
            if (static_cast<float>(normalizedParamToPlain(id, n)) != f)
                continue;
            if (!found || std::fabs(n - exact) < std::fabs(out.value - exact))
                out = {k, places, n, significantDigits(k)};
            found = true;
        }
        if (found)
            return true;
    }
    return false;
}

} // namespace

double normalizedFromPlainFloat(uint32_t id, float plain)
{
    const double p = static_cast<double>(plain);
    if (id >= kParamCount || !std::isfinite(p))
        return plainParamToNormalized(id, p);
    const Spec& s = specs[id];
    if (p <= s.min || p >= s.max)
        return plainParamToNormalized(id, p);

    Decimal inPlain;
    const bool hasPlain = p != 0.0 && shortestPlainDecimal(plain, inPlain);
    if (p == 0.0 || (hasPlain && inPlain.value == p))
        return plainParamToNormalized(id, p);

    const double exact = (p - s.min) / (s.max - s.min);
    double fromPlain = 0.0;
    const bool plainFits =
        hasPlain && static_cast<float>(normalizedParamToPlain(id, fromPlain = plainParamToNormalized(id, inPlain.value))) ==
                        plain;
    Decimal inNormalized;
    const bool hasNormalized = shortestNormalizedDecimal(id, plain, exact, inNormalized);
    if (plainFits && (!hasNormalized || inPlain.digits <= inNormalized.digits))
        return fromPlain;
    if (hasNormalized)
        return inNormalized.value;
    return plainParamToNormalized(id, p);
}

float plainFloat(uint32_t id, double normalized)
{
    return static_cast<float>(normalizedParamToPlain(id, normalized));
}

bool shortestFloatText(float value, char (&text)[kFloatTextSize])
{
    constexpr double kSmallest = 1e-13;
    constexpr double kLargest = 1e21;
    const double magnitude = std::fabs(static_cast<double>(value));
    Decimal d;
    text[0] = 0;
    if (value != 0.0f && !(magnitude >= kSmallest && magnitude <= kLargest && shortestPlainDecimal(value, d)))
        return false;
    // The digits of k, then the point placed `places` from the right.
    char digits[32];
    int count = 0;
    for (double rest = d.k; rest >= 1.0 && count < 24; rest = std::floor(rest / 10.0))
        digits[count++] = static_cast<char>('0' + static_cast<int>(std::fmod(rest, 10.0)));
    char* out = text;
    if (value < 0.0f)
        *out++ = '-';
    const int intDigits = count - d.places; // digits before the point (may be <= 0)
    if (intDigits <= 0)
        *out++ = '0';
    for (int i = 0; i < intDigits; ++i)
        *out++ = i < count ? digits[count - 1 - i] : '0';
    *out++ = '.';
    if (d.places <= 0)
        *out++ = '0';
    for (int i = intDigits; i < count; ++i)
        *out++ = i < 0 ? '0' : digits[count - 1 - i];
    *out = 0;
    return true;
}

} // namespace Mini
