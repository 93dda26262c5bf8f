#include "params/number_text.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace Mini {

namespace {
bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c, bool hex)
{
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// For a number that from_chars found out of range: whether it is too large
// rather than too small, from where its leading nonzero digit stands and its
// exponent. Out of range means beyond 1e308 or below 1e-324, so the sign of
// that rough magnitude decides.
bool tooLarge(const char* first, const char* last, bool hex)
{
    long intDigits = 0;      // from the first nonzero digit before the point
    long fractionZeros = 0;  // zeros after the point before the first nonzero digit
    bool nonzero = false;
    const char* p = first;
    for (; p < last && isDigit(*p, hex); ++p)
        if (nonzero || *p != '0')
        {
            nonzero = true;
            ++intDigits;
        }
    if (p < last && *p == '.')
        for (++p; p < last && isDigit(*p, hex); ++p)
            if (!nonzero)
            {
                if (*p == '0')
                    ++fractionZeros;
                else
                    nonzero = true;
            }
    long exponent = 0;
    if (p < last && (*p == (hex ? 'p' : 'e') || *p == (hex ? 'P' : 'E')))
    {
        ++p;
        const bool minus = p < last && *p == '-';
        if (p < last && (*p == '-' || *p == '+'))
            ++p;
        for (; p < last && isDigit(*p, false); ++p)
            if (exponent < 100000000)
                exponent = exponent * 10 + (*p - '0');
        if (minus)
            exponent = -exponent;
    }
    const long lead = intDigits > 0 ? intDigits - 1 : -(fractionZeros + 1);
    return lead * (hex ? 4 : 1) + exponent > 0;
}

// End of the hexadecimal number at `first` as strtod reads it: digits, an
// optional point and digits, then a binary exponent only when "p" is
// followed by an optional sign and at least one digit. The reader is handed
// exactly this span, since some readers take an exponent such as "p+-3".
const char* hexNumberEnd(const char* first, const char* last)
{
    const char* p = first;
    while (p < last && isDigit(*p, true))
        ++p;
    if (p < last && *p == '.')
        for (++p; p < last && isDigit(*p, true); ++p)
        {
        }
    if (p < last && (*p == 'p' || *p == 'P'))
    {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-'))
            ++q;
        if (q < last && isDigit(*q, false))
        {
            while (q < last && isDigit(*q, false))
                ++q;
            p = q;
        }
    }
    return p;
}

// Reads an unsigned number (no sign of its own) in one of the two notations.
const char* readUnsigned(const char* first, const char* last, bool hex, double& value)
{
    if (first == last || *first == '-' || *first == '+')
        return first;
    // A hexadecimal number starts with a digit or a point and a digit (the
    // reader would also take "inf" or "nan" there; strtod does not).
    if (hex && !isDigit(*first, true) && !(*first == '.' && first + 1 < last && isDigit(first[1], true)))
        return first;
    double v = 0.0;
    const auto format = hex ? std::chars_format::hex : std::chars_format::general;
    const std::from_chars_result r = std::from_chars(first, hex ? hexNumberEnd(first, last) : last, v, format);
    if (r.ptr == first)
        return first;
    if (r.ec == std::errc::result_out_of_range)
        v = tooLarge(first, r.ptr, hex) ? std::numeric_limits<double>::infinity() : 0.0;
    else if (r.ec != std::errc())
        return first;
    value = v;
    return r.ptr;
}
} // namespace

bool printFixed(double value, int decimals, char* text, int32_t size)
{
    if (text == nullptr || size <= 0)
        return false;
    const std::to_chars_result r = std::to_chars(text, text + size - 1, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
    {
        text[0] = 0;
        return false;
    }
    *r.ptr = 0;
    return true;
}

const char* scanNumber(const char* text, double& value)
{
    if (text == nullptr)
        return text;
    const char* p = text;
    while (isCSpace(*p))
        ++p;
    const bool minus = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    const char* last = p + std::strlen(p);
    double v = 0.0;
    const char* end = p;
    // "0x" followed by a hexadecimal number; otherwise the "0" alone is read.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        end = readUnsigned(p + 2, last, true, v);
    if (end == p || end == p + 2)
        end = readUnsigned(p, last, false, v);
    if (end == p)
        return text;
    value = minus ? -v : v;
    return end;
}

} // namespace Mini
