// Lettering, selector keys and the process/bypass rocker.

#include "editor/skin/panel_painting.h"

#include "editor/skin/lettering.h"
#include "editor/skin/palette.h"

namespace Hardware {

// Width and height become right and bottom edges here, so (58, 25, 320, 43) is passed on as (58,
// 25, 378, 68). Text that isn't centred is still centred vertically, as both flag sets include
// that.
void paintText(Drawing& d, const wchar_t* text, float x, float y, float w, float h, int size,
               uint32_t colour, bool bold, bool centred, const wchar_t* face)
{
    d.lettering(text, face, size, bold ? kFontWeightBold : kFontWeightNormal, colour,
                textBox(x, y, w, h), centred ? kTextFlagsCentred : kTextFlagsLeft);
}

void paintKey(Drawing& d, float x, float y, float width, const wchar_t* label, bool selected,
              int appearance)
{
    const KeyColours kc = keyColoursOf(appearance, selected);
    // The dark surround reaches y + 32 but the face only y + 29, so 3 px stay dark below the key
    // as its lower edge. The face must therefore come after both dark fills.
    d.fillRect(0xFF091012, {x - 1.0f, y - 1.0f, width + 2.0f, 33.0f});
    d.fillRect(0x50000000, {x + 1.0f, y + 3.0f, width, 30.0f});
    fillRectVertical(d, kc.face, {x, y, width, 29.0f});
    d.line(kc.topHighlight, 1.0f, {x + 1.0f, y + 1.0f}, {x + width - 1.0f, y + 1.0f});
    d.line(0xFF0F1A1D, 1.0f, {x + 1.0f, y + 28.0f}, {x + width - 1.0f, y + 28.0f});
    if (selected)
    {
        // The inset keeps 2 px of the face visible all round and ends at y + 27, clear of the dark
        // line at y + 28.
        fillRectVertical(d, kc.litInset, {x + 2.0f, y + 2.0f, width - 4.0f, 25.0f});
        d.line(0xFFDAAE51, 1.8f, {x + 4.0f, y + 25.0f}, {x + width - 4.0f, y + 25.0f});
    }
    // Drawn last so that the inset can't cover it. The box is 27 px high instead of 29, which
    // lifts the text by one pixel.
    d.lettering(label, kSansFace, 10, kFontWeightBold, kc.label, textBox(x, y, width, 27.0f),
                kTextFlagsCentred);
}

void paintRocker(Drawing& d, bool on, int appearance, uint32_t label)
{
    // Boxes given straight to lettering are left, top, right, bottom, unlike the x, y, width,
    // height of the shapes around them.
    d.lettering(L"PROCESS", kSansFace, 9, kFontWeightBold, label, {706, 374, 851, 390},
                kTextFlagsCentred);

    d.fillRect(0xFF080F10, {720.0f, 395.0f, 59.0f, 36.0f});
    fillRectVertical(d, {0xFF879595, 0xFF161F21}, {721.0f, 396.0f, 57.0f, 34.0f});
    // The well's gradient runs dark to light, against the frame's light to dark, which makes it
    // look sunk in.
    fillRectVertical(d, {0xFF151F22, 0xFF495555}, {723.0f, 398.0f, 53.0f, 29.0f});

    // The pressed-in paddle is short and dark, the raised one tall and light:
    // "I" raised while processing, "O" raised while bypassed.
    if (on)
    {
        fillRectVertical(d, {0xFF121A1C, 0xFF252C2B}, {725.0f, 400.0f, 24.0f, 24.0f});
        fillRectVertical(d, {0xFF7B887A, 0xFF202C2A}, {750.0f, 399.0f, 24.0f, 27.0f});
    }
    else
    {
        fillRectVertical(d, {0xFF788279, 0xFF252C2B}, {725.0f, 399.0f, 24.0f, 27.0f});
        fillRectVertical(d, {0xFF1B2422, 0xFF202C2A}, {750.0f, 400.0f, 24.0f, 24.0f});
    }
    // The seam fills the one-pixel gap between the paddles, 749 to 750. It and both letters keep
    // their place in either state; only the paddles beneath them change.
    d.line(0xFF050A09, 1.5f, {749.0f, 399.0f}, {749.0f, 425.0f});
    d.lettering(L"O", kSansFace, 11, kFontWeightBold, 0xFFB4C1B4, {725, 400, 748, 422},
                kTextFlagsCentred);
    d.lettering(L"I", kSansFace, 11, kFontWeightBold, 0xFFDEE5CD, {750, 400, 773, 422},
                kTextFlagsCentred);

    const LampColours lamp = lampColoursOf(on, appearance);
    if (on)
    {
        // Six discs of radius 9 down to 4 pile up their low alpha, so the glow strengthens toward
        // the lamp's centre at (801, 411). They come before the rim and lens, which would
        // otherwise be tinted.
        for (int n = 9; n >= 4; --n)
        {
            const float r = static_cast<float>(n);
            d.fillEllipse(lamp.glow, {801.0f - r, 411.0f - r, 2.0f * r, 2.0f * r});
        }
    }
    // The 9-px rim and 6-px lens share that centre, leaving a ring 1.5 px wide. The lens is drawn
    // in both states; only its colours differ.
    fillRound(d, {0xFF0C1312, 0xFF8A9690}, {796.5f, 406.5f, 9.0f, 9.0f});
    fillRound(d, lamp.lens, {798.0f, 408.0f, 6.0f, 6.0f});
    if (on)
        fillRound(d, {0xFFFFFFDA, 0xFFEFEEAB}, {799.1f, 409.0f, 2.6f, 1.8f});

    d.lettering(on ? L"ON" : L"BYPASS", kSansFace, 10, kFontWeightBold, label,
                {810, 398, 858, 426}, kTextFlagsCentred);
}

} // namespace Hardware
