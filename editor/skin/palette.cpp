#include "editor/skin/palette.h"

namespace Hardware {

const Palette palettes[kLookCount] = {
    // ORIGINAL: dark blue-grey panel, light lettering, amber pointers.
    {0xFFCBD7D6, 0xFF86A0A7, 0xFFF3B24D, 0xFFE1E8D5, 0xFF090D0D, 0xFF1E2F36, 0xFF111E26,
     0x4BCCE0E4, 0x05000000, 0xFFCCD7D8, 0xFF343F45, 0xFF090D0D, 0xFFB5D8C6, 0xFF67715E,
     0xFF161F1D, 0xFF252F28, 0xFFBEC19B},
    // VINTAGE: olive panel, cream plate with dark title, brass screws.
    {0xFFDCD2AA, 0xFFADAB89, 0xFFEFDDA7, 0xFF2A3525, 0xFFFFFFFF, 0xFFDCD1A9, 0xFFA09873,
     0xFFF4E7BB, 0x09000000, 0xFFD4BD7F, 0xFF463921, 0xFF090D0D, 0xFFD5D29A, 0xFF67715E,
     0xFF161F1D, 0xFF252F28, 0xFFBEC19B},
    // SILVER: brushed light metal, dark lettering, blue pointers.
    {0xFF2B3E46, 0xFF435A65, 0xFF1F647D, 0xFF1D3441, 0xFFFFFFFF, 0xFFD7E1E6, 0xFFA9BBC6,
     0x4BCCE0E4, 0x05000000, 0xFFCCD7D8, 0xFF343F45, 0xFFFFFFFF, 0xFFB5D8C6, 0xFFF9FDFD,
     0xFFA3B7C2, 0xFFC8D8DE, 0xFF25414D},
};

KnobColours knobColoursOf(int appearance)
{
    if (appearance == kVintage)
        return {{0xFF696350, 0xFF0F1313}, {0xFF635E4B, 0xFF1C1D17}, 0x0AB1A16E};
    return {{0xFF556367, 0xFF0F1313}, {0xFF505F67, 0xFF161F24}, 0x0CC3DAE1};
}

KeyColours keyColoursOf(int appearance, bool selected)
{
    KeyColours c{};
    switch (lookOf(appearance))
    {
    case kSilver: c.face = {0xFFE3EAEC, 0xFF80949E}; break;
    case kVintage: c.face = {0xFFCCC29B, 0xFF817856}; break;
    default: c.face = {0xFF41525A, 0xFF1C2930}; break;
    }
    // The highlight and the unlit label test for 0 itself, not for the look:
    // an unknown index gets the ORIGINAL face with the light-face details.
    c.topHighlight = appearance == kOriginal ? 0xFF6F828B : 0xFFF9F1D5;
    c.litInset = {appearance == kVintage ? 0xFF635E3F : 0xFF2B474E, 0xFF122226};
    if (selected)
        c.label = 0xFFF1DCA7;
    else
        c.label = appearance == kOriginal ? 0xFFDBE2DE : 0xFF27302B;
    return c;
}

LampColours lampColoursOf(bool on, int appearance)
{
    if (!on)
        return {{0xFF4C4524, 0xFF1A1E17}, 0};
    if (appearance == kVintage)
        return {{0xFFFFDF79, 0xFFCF6010}, 0x08F5A037};
    return {{0xFFB9FFA1, 0xFF187736}, 0x0864EB8C};
}

} // namespace Hardware
