#pragma once
// Pure parts of the panel's lettering: the GDI rectangle of a text box, the
// GDI colour of an ARGB colour, the DrawTextW flags, the faces, text
// encodings and the value readouts.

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

// Lettering on a panel shown at `scale` screen pixels per panel pixel is laid
// out in screen pixels, by the same rules: the box with every edge moved to
// the nearest screen pixel, and the character height rounded to whole
// pixels. At scale 1 both are as given.
TextBox scaledTextBox(TextBox box, double scale);
int scaledFontSize(int size, double scale);

// GDI colour (0x00BBGGRR) of an ARGB colour; alpha is dropped, so text is opaque.
constexpr uint32_t gdiColour(uint32_t argb)
{
    return ((argb >> 16) & 0xFFu) | (argb & 0xFF00u) | ((argb & 0xFFu) << 16);
}

// DrawTextW flags: DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, and with
// DT_CENTER (the flag that centres the line horizontally).
constexpr unsigned kTextFlagsLeft = 0x824;
constexpr unsigned kTextFlagCentre = 0x1;
constexpr unsigned kTextFlagsCentred = kTextFlagsLeft | kTextFlagCentre;

constexpr int kFontWeightNormal = 400;
constexpr int kFontWeightBold = 700;

// The two faces of the panel's lettering.
constexpr const wchar_t* kSansFace = L"Arial";
constexpr const wchar_t* kMonoFace = L"Consolas";

// Readout and label texts are at most 63 UTF-16 units plus the terminator.
constexpr int kTextCapacity = 64;

// Decodes UTF-8 into UTF-16 units stored in wchar_t, always terminated;
// cuts at a whole character when the buffer is full. A malformed or
// overlong sequence becomes U+FFFD.
void utf8ToUtf16(const char* text, wchar_t (&out)[kTextCapacity]);

// Room for any panel text encoded as UTF-8 (the longest, the footer line,
// takes 79 bytes), with the terminator.
constexpr int kUtf8Capacity = 256;

// Encodes UTF-16 units stored in wchar_t as UTF-8, always terminated; cuts
// at a whole character when the buffer is full. A lone surrogate, or a unit
// beyond U+10FFFF, becomes U+FFFD. A null text gives an empty string.
void utf16ToUtf8(const wchar_t* text, char (&out)[kUtf8Capacity]);

// Readout of column j (parameter j, 0..6): the host's display text of the
// value, e.g. "-34.1 dBFS" for Threshold at 0.48. Out-of-range values show
// the text of the clamped value.
void readoutText(int j, double value, wchar_t (&out)[kTextCapacity]);

} // namespace Hardware
