// The panel's drawing list over the surface.

#include "editor/skin/panel_painting.h"

#include "editor/skin/lettering.h"
#include "editor/skin/palette.h"
#include "editor/skin/panel_layout.h"
#include "params/presets.h"

namespace Hardware {

namespace {

// Slotted screw head with a soft shadow one pixel below it.
void screw(Drawing& d, const Palette& p, float cx, float cy)
{
    // Radii 7, 6 and 5 share one centre and each adds the same faint black (alpha 0x14), so the
    // shadow is one layer deep at its rim and three deep under the head. That gives the soft edge
    // without a gradient.
    for (int n = 7; n >= 5; --n)
    {
        const float r = static_cast<float>(n);
        d.fillEllipse(0x14000000, {cx - r, cy - r + 1.0f, 2.0f * r, 2.0f * r});
    }
    // The head's brush is held until the screw is done.
    d.holdBrush({p.screwLight, p.screwDark}, {cx - 4.5f, cy - 4.5f}, {cx + 1.8f, cy + 4.5f});
    // This fill takes its colours from the brush set just above, so it has to stay between
    // holdBrush and releaseBrush. The gradient ends at cx + 1.8, which is 70 % across the 9-px
    // head (-4.5 + 6.3).
    d.heldFillEllipse({cx - 4.5f, cy - 4.5f, 9.0f, 9.0f});
    d.drawEllipse(0xFF181D1B, 0.6f, {cx - 4.5f, cy - 4.5f, 9.0f, 9.0f});
    d.line(0xFF101514, 1.4f, {cx - 2.8f, cy + 1.5f}, {cx + 2.8f, cy - 1.5f});
    // The thin light line lies just below the dark slot and reads as its lit lower edge. It is
    // drawn second so that the wider slot line doesn't cover it.
    d.line(0xFFECEBD5, 0.55f, {cx - 2.3f, cy + 2.2f}, {cx + 2.8f, cy - 0.6f});
    d.releaseBrush();
}

void titlePlate(Drawing& d, const Palette& p)
{
    // The shadow goes down first, 2 px right and 3 px below the plate. The plate then covers all
    // but a strip along the right and bottom.
    d.fillRect(0x46000000, {42.0f, 23.0f, 492.0f, 76.0f});
    fillRectVertical(d, {p.plateTop, p.plateBottom}, {40.0f, 20.0f, 492.0f, 75.0f});
    d.line(p.plateHighlight, 1.0f, {41.0f, 21.0f}, {531.0f, 21.0f});
    d.line(0x91030F13, 1.0f, {41.0f, 94.0f}, {531.0f, 94.0f});
    // The hairlines run from y = 22 to 22 + 3 * 23 = 91, so the last one stays above the plate's
    // dark bottom edge at 94.
    for (int i = 0; i < 24; ++i)
    {
        const float y = 22.0f + 3.0f * static_cast<float>(i);
        d.line(p.plateHairline, 0.5f, {42.0f, y}, {531.0f, y});
    }

    // The shadow copy is set one pixel lower and must come before the title, because the lettering
    // is opaque and the later copy wins where they overlap.
    paintText(d, L"SUNDRAX", 58.0f, 26.0f, 320.0f, 43.0f, 34, p.titleShadow, true, false,
              kSansFace);
    paintText(d, L"SUNDRAX", 58.0f, 25.0f, 320.0f, 43.0f, 34, p.title, true, false, kSansFace);
    paintText(d, L"SCHMITT TRIGGER  /  FOUR-STAGE FREQUENCY DIVIDER", 60.0f, 70.0f, 449.0f, 17.0f,
              9, p.title, false, false, kSansFace);
    paintText(d, L"RV", 431.0f, 31.0f, 72.0f, 28.0f, 22, p.title, true, true, kSansFace);
    paintText(d, L"1984 / 1.1", 431.0f, 57.0f, 72.0f, 14.0f, 8, p.title, false, true, kSansFace);
}

void appearanceSelector(Drawing& d, const Palette& p, int appearance)
{
    paintText(d, L"APPEARANCE", 600.0f, 21.0f, 170.0f, 15.0f, 9, p.ink, true, false, kSansFace);
    paintText(d, L"VST EFFECT", 774.0f, 21.0f, 85.0f, 15.0f, 9, p.legend, false, true, kSansFace);
    // The lit key is found with the raw index, while the colours go through the palette's own
    // rules. An appearance outside 0..2 therefore lights no key, although the panel takes the
    // ORIGINAL palette.
    for (int i = 0; i < kLookCount; ++i)
        paintKey(d, appearanceKeyLeft(i), kAppearanceKeyY, kAppearanceKeyWidth,
                 appearanceLabels[i], i == appearance, appearance);
    paintText(d, L"FUNCTIONAL DIGITAL INTERPRETATION", 592.0f, 83.0f, 274.0f, 14.0f, 8, p.legend,
              false, true, kSansFace);
}

void presetStrip(Drawing& d, int appearance, const double (&values)[8])
{
    // The match is looked up once from the current values, so the lit key follows the parameters
    // and not the last key pressed. A result that equals no index leaves the whole strip unlit.
    const int lit = Mini::matchedPreset(values);
    for (int i = 0; i < Mini::kPresetCount; ++i)
    {
        wchar_t label[kTextCapacity];
        // The preset label is UTF-8 and the drawing calls take wide text, so it is decoded into a
        // local buffer. A label longer than 63 units would be cut there.
        utf8ToUtf16(Mini::presets[i].label, label);
        paintKey(d, presetKeyLeft(i), kPresetKeyY, kPresetKeyWidth, label, i == lit, appearance);
    }
}

void mixerBracket(Drawing& d, const Palette& p)
{
    // The bracket spans columns 1 to 5, whose edges are at 156 and 724. Its top line is broken
    // from 288 to 594 to leave room for the caption box, 290 to 592.
    d.line(p.legend, 0.65f, {162.0f, 177.0f}, {288.0f, 177.0f});
    d.line(p.legend, 0.65f, {594.0f, 177.0f}, {726.0f, 177.0f});
    d.line(p.legend, 0.65f, {162.0f, 177.0f}, {162.0f, 183.0f});
    d.line(p.legend, 0.65f, {726.0f, 177.0f}, {726.0f, 183.0f});
    paintText(d, L"FIVE-VOICE RESISTIVE MIXER", 290.0f, 166.0f, 302.0f, 17.0f, 8, p.ink, true,
              true, kSansFace);
}

// Draws one column from its left edge x; everything but the fader or knob height is placed
// relative to that. `j` indexes columnLegends unchecked, so it must be 0..6.
void controlColumn(Drawing& d, const Palette& p, int appearance, int j, double value)
{
    const float x = columnLeft(j);
    const ColumnLegend& legend = columnLegends[j];
    paintText(d, legend.label, x, 196.0f, kColumnWidth, 21.0f, 10, p.columnLabelShadow, true, true,
              kSansFace);
    paintText(d, legend.label, x, 195.0f, kColumnWidth, 21.0f, 10, p.ink, true, true, kSansFace);
    paintText(d, legend.subLabel, x, 216.0f, kColumnWidth, 15.0f, 8, p.legend, false, true,
              kSansFace);

    // Grooves set the trigger and the output trim apart from the mixer.
    if (j == 0 || j == kColumnCount - 1)
    {
        // A dark line with a faint light one a pixel to its right looks like a cut groove. Column
        // 0 starts at x = 40 and gets them at 35 and 36, column 6 at 731 and 732.
        d.line(0x37000000, 1.0f, {x - 5.0f, 192.0f}, {x - 5.0f, 365.0f});
        d.line(0x14FFFFFF, 1.0f, {x - 4.0f, 192.0f}, {x - 4.0f, 365.0f});
    }

    // The test goes through lookOf, so an unknown index gets a knob, in line with its ORIGINAL
    // palette. The fader is placed by the top of its travel, the knob by its centre.
    if (lookOf(appearance) == kSilver)
        paintFader(d, columnCentre(j), kFaderTopY, value, p.legend, p.accent);
    else
        paintKnob(d, columnCentre(j), kKnobCentreY, value, appearance, p.legend, p.accent);

    // The window runs from x + 5 to x + 99, which is where the underline ends too. The underline's
    // y of 367 is kReadoutTop + kReadoutHeight, so a change to those constants must be carried
    // over to the literals below.
    const float rx = x + kReadoutInset;
    d.fillRect(0xFF081215, {rx, kReadoutTop, kReadoutWidth, kReadoutHeight});
    d.line(p.readoutUnderline, 0.8f, {rx, 367.0f}, {x + 99.0f, 367.0f});
    fillRectVertical(d, {0xFF0E1E20, 0xFF1F302D}, {x + 7.0f, 344.0f, 90.0f, 20.0f});
    // This sheen fades from alpha 0x18 to 0 over 8 px, so it has no visible lower edge on the
    // glass.
    fillRectVertical(d, {0x1883A593, 0x0018302B}, {x + 8.0f, 345.0f, 88.0f, 8.0f});

    wchar_t readout[kTextCapacity];
    // The text is made from the clamped value, but the knob and fader above take the value as it
    // is. At 1.2 the pointer goes past its end mark while the readout shows the text for 1.
    readoutText(j, value, readout);
    paintText(d, readout, rx, 343.0f, kReadoutWidth, 23.0f, 11, p.readoutText, false, true,
              kMonoFace);
}

void legends(Drawing& d, const Palette& p)
{
    // Both lines stop at 690, short of the rocker's caption box, which starts at 706.
    d.line(0x5F000000, 1.0f, {41.0f, 384.0f}, {690.0f, 384.0f});
    d.line(0x19FFFFFF, 1.0f, {41.0f, 385.0f}, {690.0f, 385.0f});
    paintText(d, L"f0   +   f0/2   +   f0/4   +   f0/8   +   f0/16", 47.0f, 399.0f, 400.0f, 22.0f,
              13, p.ink, false, false, kMonoFace);
    paintText(d, L"MONO PROCESSING  /  STEREO BYPASS", 47.0f, 425.0f, 420.0f, 15.0f, 9, p.legend,
              false, false, kSansFace);
    paintText(d, L"* OUTPUT: DIGITAL ADDITION", 451.0f, 425.0f, 240.0f, 15.0f, 8, p.legend, false,
              false, kSansFace);
}

void footer(Drawing& d, const Palette& p)
{
    fillRectVertical(d, {p.footerTop, p.footerBottom}, {40.0f, 457.0f, 820.0f, 29.0f});
    d.line(0x50000000, 1.0f, {40.0f, 457.0f}, {860.0f, 457.0f});
    d.line(0x2DFFFFFF, 1.0f, {40.0f, 486.0f}, {860.0f, 486.0f});
    paintText(d, kFooterLine, 49.0f, 461.0f, 802.0f, 20.0f, 11, p.footerText, false, true,
              kSansFace);
}

} // namespace

// Later calls paint over earlier ones, so the order here is part of the picture. The raw
// appearance is passed on beside the palette because keys, knobs and lamp choose their colours by
// rules of their own.
void paintPanel(Drawing& d, int appearance, const double (&values)[8])
{
    const Palette& p = paletteOf(appearance);

    d.line(0x3CDEE1CA, 1.0f, {25.0f, 5.0f}, {25.0f, 494.0f});
    d.line(0x96000000, 1.0f, {874.0f, 5.0f}, {874.0f, 494.0f});

    // The plate must precede its two screws: both lie inside its area, and its gradient fill would
    // cover them.
    titlePlate(d, p);
    screw(d, p, 49.0f, 29.0f);
    screw(d, p, 522.0f, 85.0f);

    appearanceSelector(d, p, appearance);

    d.line(0x64000000, 1.0f, {40.0f, 112.0f}, {859.0f, 112.0f});
    d.line(0x14FFFFFF, 1.0f, {40.0f, 113.0f}, {859.0f, 113.0f});

    presetStrip(d, appearance, values);
    mixerBracket(d, p);
    for (int j = 0; j < kColumnCount; ++j)
        controlColumn(d, p, appearance, j, values[j]);
    legends(d, p);
    // Bypass is the one parameter without a column. It is turned into an on/off state here, so
    // 0.49 shows ON and 0.5 shows BYPASS.
    paintRocker(d, processing(values[Mini::kBypass]), appearance, p.ink);
    footer(d, p);

    // The corner screws mirror each other about the panel's middle: 34 + 866 = 900 and 12 + 488 =
    // 500.
    screw(d, p, 34.0f, 12.0f);
    screw(d, p, 34.0f, 488.0f);
    screw(d, p, 866.0f, 12.0f);
    screw(d, p, 866.0f, 488.0f);
}

} // namespace Hardware
