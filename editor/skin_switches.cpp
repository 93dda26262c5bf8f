// Lettering, selector keys and the process/bypass rocker.
//
// All lettering is GDI text on the device context borrowed from GDI+: flush
// what GDI+ has drawn, borrow the DC, draw with a ClearType font made for
// this one piece of text, restore the DC and give it back.

#include "editor/skin.h"

#include "editor/skin/lettering.h"
#include "editor/skin/palette.h"
#include "editor/skin_drawing.h"

namespace Hardware {

using Draw::colour;

namespace {

// The size is a character height in the device context's own units. GDI+ refuses calls on a
// Graphics whose DC is lent out, so g must not be drawn on between GetHDC and ReleaseHDC, and
// nothing in between may return early.
void lettering(Gdiplus::Graphics& g, wchar_t const* string, wchar_t const* face, int size,
               int weight, Gdiplus::Color c, RECT box, unsigned flags)
{
    // Waits for GDI+ to finish; shapes still queued could otherwise land on top of the letters.
    g.Flush(Gdiplus::FlushIntentionSync);
    HDC dc = g.GetHDC();
    // A negative height asks for the height of the characters, a positive one for the cell with
    // its internal leading, so passing size 10 as +10 would give smaller letters.
    HFONT font = CreateFontW(-size, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, 0, face);
    HGDIOBJ previousFont = SelectObject(dc, font);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColour = SetTextColor(dc, gdiColour(c.GetValue()));
    DrawTextW(dc, string, -1, &box, flags);
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);
    // The font has to leave the DC before it is deleted, as GDI does not delete a selected object.
    SelectObject(dc, previousFont);
    DeleteObject(font);
    g.ReleaseHDC(dc);
}

RECT gdiRect(TextBox b)
{
    return RECT{b.left, b.top, b.right, b.bottom};
}

} // namespace

void Skin::text(Gdiplus::Graphics& g, wchar_t const* string, float x, float y, float w, float h,
                int size, Gdiplus::Color c, bool bold, bool centred, wchar_t const* face)
{
    lettering(g, string, face, size, bold ? kFontWeightBold : kFontWeightNormal, c,
              gdiRect(textBox(x, y, w, h)), centred ? kTextFlagsCentred : kTextFlagsLeft);
}

void Skin::key(Gdiplus::Graphics& g, float x, float y, float width, wchar_t const* label,
               bool selected, int appearance)
{
    const KeyColours kc = keyColoursOf(appearance, selected);
    // Painted back to front. With x 100, y 50 and width 40 the dark surround covers 99 to 141 by
    // 49 to 82, the translucent shadow reaches down to 83, and the face covers 100 to 140 by 50 to
    // 79, leaving a thin rim above and a deeper one below.
    Draw::fillRect(g, colour(0xFF091012), x - 1.0f, y - 1.0f, width + 2.0f, 33.0f);
    Draw::fillRect(g, colour(0x50000000), x + 1.0f, y + 3.0f, width, 30.0f);
    Draw::fillRectVertical(g, kc.face, x, y, width, 29.0f);
    Draw::line(g, colour(kc.topHighlight), 1.0f, x + 1.0f, y + 1.0f, x + width - 1.0f, y + 1.0f);
    Draw::line(g, colour(0xFF0F1A1D), 1.0f, x + 1.0f, y + 28.0f, x + width - 1.0f, y + 28.0f);
    if (selected)
    {
        Draw::fillRectVertical(g, kc.litInset, x + 2.0f, y + 2.0f, width - 4.0f, 25.0f);
        Draw::line(g, colour(0xFFDAAE51), 1.8f, x + 4.0f, y + 25.0f, x + width - 4.0f, y + 25.0f);
    }
    // The label's box is 27 high against a face of 29, so it stays clear of the dark edge at y +
    // 28.
    lettering(g, label, L"Arial", 10, kFontWeightBold, colour(kc.label),
              gdiRect(textBox(x, y, width, 27.0f)), kTextFlagsCentred);
}

void Skin::rocker(Gdiplus::Graphics& g, bool on, int appearance, Gdiplus::Color label)
{
    lettering(g, L"PROCESS", L"Arial", 9, kFontWeightBold, label, RECT{706, 374, 851, 390},
              kTextFlagsCentred);

    Draw::fillRect(g, colour(0xFF080F10), 720.0f, 395.0f, 59.0f, 36.0f);
    Draw::fillRectVertical(g, {0xFF879595, 0xFF161F21}, 721.0f, 396.0f, 57.0f, 34.0f);
    Draw::fillRectVertical(g, {0xFF151F22, 0xFF495555}, 723.0f, 398.0f, 53.0f, 29.0f);

    // The pressed-in paddle is short and dark, the raised one tall and light:
    // "I" raised while processing, "O" raised while bypassed.
    if (on)
    {
        Draw::fillRectVertical(g, {0xFF121A1C, 0xFF252C2B}, 725.0f, 400.0f, 24.0f, 24.0f);
        Draw::fillRectVertical(g, {0xFF7B887A, 0xFF202C2A}, 750.0f, 399.0f, 24.0f, 27.0f);
    }
    else
    {
        Draw::fillRectVertical(g, {0xFF788279, 0xFF252C2B}, 725.0f, 399.0f, 24.0f, 27.0f);
        Draw::fillRectVertical(g, {0xFF1B2422, 0xFF202C2A}, 750.0f, 400.0f, 24.0f, 24.0f);
    }
    // The two halves leave x 749 to 750 open; the seam is drawn over that gap once both are down.
    Draw::line(g, colour(0xFF050A09), 1.5f, 749.0f, 399.0f, 749.0f, 425.0f);
    lettering(g, L"O", L"Arial", 11, kFontWeightBold, colour(0xFFB4C1B4), RECT{725, 400, 748, 422},
              kTextFlagsCentred);
    lettering(g, L"I", L"Arial", 11, kFontWeightBold, colour(0xFFDEE5CD), RECT{750, 400, 773, 422},
              kTextFlagsCentred);

    const LampColours lamp = lampColoursOf(on, appearance);
    if (on)
    {
        // Six discs centred on 801, 411, from 18 across down to 8. Where the glow colour is
        // translucent the overlaps add up, so the halo thickens towards the lamp.
        for (int n = 9; n >= 4; --n)
        {
            const float r = static_cast<float>(n);
            Draw::fillEllipse(g, colour(lamp.glow), 801.0f - r, 411.0f - r, 2.0f * r, 2.0f * r);
        }
    }
    // Bezel and lens share the glow's centre (796.5 + 4.5 = 801, 798 + 3 = 801) and come after it,
    // so only the glow beyond radius 4.5 stays visible.
    Draw::fillRound(g, {0xFF0C1312, 0xFF8A9690}, 796.5f, 406.5f, 9.0f, 9.0f);
    Draw::fillRound(g, lamp.lens, 798.0f, 408.0f, 6.0f, 6.0f);
    if (on)
        Draw::fillRound(g, {0xFFFFFFDA, 0xFFEFEEAB}, 799.1f, 409.0f, 2.6f, 1.8f);

    lettering(g, on ? L"ON" : L"BYPASS", L"Arial", 10, kFontWeightBold, label,
              RECT{810, 398, 858, 426}, kTextFlagsCentred);
}

} // namespace Hardware
