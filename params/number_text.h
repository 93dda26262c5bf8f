#pragma once
// Numbers as text in one fixed form, whatever C locale the host process has
// switched to: '.' as the decimal point, no digit grouping. Hosts that set a
// locale with a decimal comma would otherwise change what printf writes and
// what strtod reads inside the plug-in.

#include <cstdint>

namespace Mini {

// Writes `value` with `decimals` digits after the point, as printf's "%.Nf"
// writes it in the "C" locale, terminated. False, with an empty text, when
// it does not fit in `size` bytes.
bool printFixed(double value, int decimals, char* text, int32_t size);

// Reads a number from the start of `text` exactly as strtod reads it in the
// "C" locale: white space skipped, an optional sign, decimal or "0x"
// hexadecimal digits with an optional exponent, "inf", "infinity" or "nan";
// a magnitude too large gives an infinity, one too small a zero. Returns the
// end of the number, or `text` itself when none begins there (`value` is
// then left as it was).
const char* scanNumber(const char* text, double& value);

} // namespace Mini
