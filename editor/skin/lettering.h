#pragma once
// Pure parts of the panel's lettering: the GDI rectangle of a text box, the
// GDI colour of an ARGB colour, the DrawTextW flags and the value readouts.

#include <cstdint>

namespace Hardware {

// GDI rectangle, (left, top, right, bottom) in whole pixels.
struct TextBox
{
    int left;
    int top;
    int right;
    int bottom;
};

// The float box (x, y, w, h) as GDI takes it: every edge truncated toward zero.
TextBox textBox(float x, float y, float w, float h);

// GDI colour (0x00BBGGRR) of an ARGB colour; alpha is dropped, so text is opaque.
constexpr uint32_t gdiColour(uint32_t argb)
{
    return ((argb >> 16) & 0xFFu) | (argb & 0xFF00u) | ((argb & 0xFFu) << 16);
}

// DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, and with DT_CENTER.
constexpr unsigned kTextFlagsLeft = 0x824;
constexpr unsigned kTextFlagsCentred = 0x825;

constexpr int kFontWeightNormal = 400;
constexpr int kFontWeightBold = 700;

// Readout and label texts are at most 63 UTF-16 units plus the terminator.
constexpr int kTextCapacity = 64;

// Decodes UTF-8 into UTF-16 units stored in wchar_t, always terminated;
// cuts at a whole character when the buffer is full. A malformed or
// overlong sequence becomes U+FFFD.
void utf8ToUtf16(const char* text, wchar_t (&out)[kTextCapacity]);

// Readout of column j (parameter j, 0..6): the host's display text of the
// value, e.g. "-34.1 dBFS" for Threshold at 0.48. Out-of-range values show
// the text of the clamped value.
void readoutText(int j, double value, wchar_t (&out)[kTextCapacity]);

} // namespace Hardware
