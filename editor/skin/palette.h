#pragma once
// Colours of the front panel, chosen by appearance. Every colour is ARGB,
// 0xAARRGGBB, as Gdiplus::Color takes it; nothing here includes a platform
// header, so the table builds and is tested natively as well.

#include <cstdint>

namespace Hardware {

// The three looks of the panel. The painter treats every other index as
// ORIGINAL; `lookOf` is the one place that rule is written down.
enum Look : int
{
    kOriginal = 0,
    kVintage = 1,
    kSilver = 2,
    kLookCount = 3
};

constexpr int lookOf(int appearance)
{
    return appearance == kVintage || appearance == kSilver ? appearance : kOriginal;
}

// Colours of the panel's own drawing (the painter's list), per look.
struct Palette
{
    uint32_t ink;               // main labels, rocker caption and status word
    uint32_t legend;            // small legends, mixer bracket, knob and fader ticks
    uint32_t accent;            // knob pointer, fader indicator
    uint32_t title;
    uint32_t titleShadow;
    uint32_t plateTop;          // title plate gradient, top
    uint32_t plateBottom;       // title plate gradient, bottom
    uint32_t plateHighlight;
    uint32_t plateHairline;
    uint32_t screwLight;
    uint32_t screwDark;
    uint32_t columnLabelShadow;
    uint32_t readoutText;
    uint32_t readoutUnderline;
    uint32_t footerTop;
    uint32_t footerBottom;
    uint32_t footerText;        // drawn opaque: GDI text has no alpha
};

extern const Palette palettes[kLookCount];

inline const Palette& paletteOf(int appearance)
{
    return palettes[lookOf(appearance)];
}

// A two-colour vertical or diagonal gradient: `from` at the start point.
struct Gradient
{
    uint32_t from;
    uint32_t to;
};

// Knob body, cap and rings; VINTAGE has its own set, every other look the
// ORIGINAL one.
struct KnobColours
{
    Gradient body;
    Gradient cap;
    uint32_t rings;
};

KnobColours knobColoursOf(int appearance);

// One selector or preset key.
struct KeyColours
{
    Gradient face;
    uint32_t topHighlight;
    Gradient litInset;      // drawn only when selected
    uint32_t label;
};

KeyColours keyColoursOf(int appearance, bool selected);

// The rocker's status lamp: lens gradient, and the glow drawn around a lit lamp.
struct LampColours
{
    Gradient lens;
    uint32_t glow;          // 0 when the lamp is dark (no glow, no glint)
};

LampColours lampColoursOf(bool on, int appearance);

} // namespace Hardware
