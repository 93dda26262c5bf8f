// The painter object: cached surface, and the panel's drawing list.

#include "editor/skin.h"

#include "editor/skin/background.h"
#include "editor/skin/lettering.h"
#include "editor/skin/palette.h"
#include "editor/skin/panel_layout.h"
#include "editor/skin_drawing.h"
#include "params/presets.h"

namespace Hardware {

using Draw::colour;

Skin::~Skin()
{
    backgroundBitmap.reset();
    if (gdiplusToken != 0)
        Gdiplus::GdiplusShutdown(gdiplusToken);
    // `pixels` is freed after this body, once GDI+ is gone.
}

void Skin::background(int appearance)
{
    if (appearance == cachedAppearance)
        return;
    // The bitmap reads the buffer in place: drop it before the buffer changes.
    backgroundBitmap.reset();
    buildBackground(pixels, appearance);
    backgroundBitmap.reset(new Gdiplus::Bitmap(kSurfaceWidth, kSurfaceHeight, kSurfaceStrideBytes,
                                               PixelFormat32bppARGB,
                                               reinterpret_cast<BYTE*>(pixels.data())));
    cachedAppearance = appearance;
}

namespace {

// Slotted screw head with a soft shadow one pixel below it.
void screw(Gdiplus::Graphics& g, const Palette& p, float cx, float cy)
{
    for (int n = 7; n >= 5; --n)
    {
        const float r = static_cast<float>(n);
        Draw::fillEllipse(g, colour(0x14000000), cx - r, cy - r + 1.0f, 2.0f * r, 2.0f * r);
    }
    Gdiplus::LinearGradientBrush head(Gdiplus::PointF(cx - 4.5f, cy - 4.5f),
                                      Gdiplus::PointF(cx + 1.8f, cy + 4.5f), colour(p.screwLight),
                                      colour(p.screwDark));
    g.FillEllipse(&head, cx - 4.5f, cy - 4.5f, 9.0f, 9.0f);
    Draw::drawEllipse(g, colour(0xFF181D1B), 0.6f, cx - 4.5f, cy - 4.5f, 9.0f, 9.0f);
    Draw::line(g, colour(0xFF101514), 1.4f, cx - 2.8f, cy + 1.5f, cx + 2.8f, cy - 1.5f);
    Draw::line(g, colour(0xFFECEBD5), 0.55f, cx - 2.3f, cy + 2.2f, cx + 2.8f, cy - 0.6f);
}

void titlePlate(Gdiplus::Graphics& g, const Palette& p)
{
    Draw::fillRect(g, colour(0x46000000), 42.0f, 23.0f, 492.0f, 76.0f);
    Draw::fillRectVertical(g, {p.plateTop, p.plateBottom}, 40.0f, 20.0f, 492.0f, 75.0f);
    Draw::line(g, colour(p.plateHighlight), 1.0f, 41.0f, 21.0f, 531.0f, 21.0f);
    Draw::line(g, colour(0x91030F13), 1.0f, 41.0f, 94.0f, 531.0f, 94.0f);
    for (int i = 0; i < 24; ++i)
    {
        const float y = 22.0f + 3.0f * static_cast<float>(i);
        Draw::line(g, colour(p.plateHairline), 0.5f, 42.0f, y, 531.0f, y);
    }

    const auto title = colour(p.title);
    Skin::text(g, L"SUNDRAX", 58.0f, 26.0f, 320.0f, 43.0f, 34, colour(p.titleShadow), true, false,
               L"Arial");
    Skin::text(g, L"SUNDRAX", 58.0f, 25.0f, 320.0f, 43.0f, 34, title, true, false, L"Arial");
    Skin::text(g, L"SCHMITT TRIGGER  /  FOUR-STAGE FREQUENCY DIVIDER", 60.0f, 70.0f, 449.0f, 17.0f,
               9, title, false, false, L"Arial");
    Skin::text(g, L"RV", 431.0f, 31.0f, 72.0f, 28.0f, 22, title, true, true, L"Arial");
    Skin::text(g, L"1984 / 1.1", 431.0f, 57.0f, 72.0f, 14.0f, 8, title, false, true, L"Arial");
}

void appearanceSelector(Gdiplus::Graphics& g, const Palette& p, int appearance)
{
    Skin::text(g, L"APPEARANCE", 600.0f, 21.0f, 170.0f, 15.0f, 9, colour(p.ink), true, false,
               L"Arial");
    Skin::text(g, L"VST EFFECT", 774.0f, 21.0f, 85.0f, 15.0f, 9, colour(p.legend), false, true,
               L"Arial");
    for (int i = 0; i < kLookCount; ++i)
        Skin::key(g, appearanceKeyLeft(i), kAppearanceKeyY, kAppearanceKeyWidth,
                  appearanceLabels[i], i == appearance, appearance);
    Skin::text(g, L"FUNCTIONAL DIGITAL INTERPRETATION", 592.0f, 83.0f, 274.0f, 14.0f, 8,
               colour(p.legend), false, true, L"Arial");
}

void presetStrip(Gdiplus::Graphics& g, int appearance, const double (&values)[8])
{
    const int lit = Mini::matchedPreset(values);
    for (int i = 0; i < Mini::kPresetCount; ++i)
    {
        wchar_t label[kTextCapacity];
        utf8ToUtf16(Mini::presets[i].label, label);
        Skin::key(g, presetKeyLeft(i), kPresetKeyY, kPresetKeyWidth, label, i == lit, appearance);
    }
}

void mixerBracket(Gdiplus::Graphics& g, const Palette& p)
{
    const auto legend = colour(p.legend);
    Draw::line(g, legend, 0.65f, 162.0f, 177.0f, 288.0f, 177.0f);
    Draw::line(g, legend, 0.65f, 594.0f, 177.0f, 726.0f, 177.0f);
    Draw::line(g, legend, 0.65f, 162.0f, 177.0f, 162.0f, 183.0f);
    Draw::line(g, legend, 0.65f, 726.0f, 177.0f, 726.0f, 183.0f);
    Skin::text(g, L"FIVE-VOICE RESISTIVE MIXER", 290.0f, 166.0f, 302.0f, 17.0f, 8, colour(p.ink),
               true, true, L"Arial");
}

void controlColumn(Gdiplus::Graphics& g, const Palette& p, int appearance, int j, double value)
{
    const float x = columnLeft(j);
    const ColumnLegend& legend = columnLegends[j];
    Skin::text(g, legend.label, x, 196.0f, kColumnWidth, 21.0f, 10, colour(p.columnLabelShadow),
               true, true, L"Arial");
    Skin::text(g, legend.label, x, 195.0f, kColumnWidth, 21.0f, 10, colour(p.ink), true, true,
               L"Arial");
    Skin::text(g, legend.subLabel, x, 216.0f, kColumnWidth, 15.0f, 8, colour(p.legend), false,
               true, L"Arial");

    // Grooves set the trigger and the output trim apart from the mixer.
    if (j == 0 || j == kColumnCount - 1)
    {
        Draw::line(g, colour(0x37000000), 1.0f, x - 5.0f, 192.0f, x - 5.0f, 365.0f);
        Draw::line(g, colour(0x14FFFFFF), 1.0f, x - 4.0f, 192.0f, x - 4.0f, 365.0f);
    }

    if (lookOf(appearance) == kSilver)
        Skin::fader(g, columnCentre(j), kFaderTopY, value, colour(p.legend), colour(p.accent));
    else
        Skin::knob(g, columnCentre(j), kKnobCentreY, value, appearance, colour(p.legend),
                   colour(p.accent));

    const float rx = x + kReadoutInset;
    Draw::fillRect(g, colour(0xFF081215), rx, kReadoutTop, kReadoutWidth, kReadoutHeight);
    Draw::line(g, colour(p.readoutUnderline), 0.8f, rx, 367.0f, x + 99.0f, 367.0f);
    Draw::fillRectVertical(g, {0xFF0E1E20, 0xFF1F302D}, x + 7.0f, 344.0f, 90.0f, 20.0f);
    Draw::fillRectVertical(g, {0x1883A593, 0x0018302B}, x + 8.0f, 345.0f, 88.0f, 8.0f);

    wchar_t readout[kTextCapacity];
    readoutText(j, value, readout);
    Skin::text(g, readout, rx, 343.0f, kReadoutWidth, 23.0f, 11, colour(p.readoutText), false,
               true, L"Consolas");
}

void legends(Gdiplus::Graphics& g, const Palette& p)
{
    Draw::line(g, colour(0x5F000000), 1.0f, 41.0f, 384.0f, 690.0f, 384.0f);
    Draw::line(g, colour(0x19FFFFFF), 1.0f, 41.0f, 385.0f, 690.0f, 385.0f);
    Skin::text(g, L"f0   +   f0/2   +   f0/4   +   f0/8   +   f0/16", 47.0f, 399.0f, 400.0f, 22.0f,
               13, colour(p.ink), false, false, L"Consolas");
    Skin::text(g, L"MONO PROCESSING  /  STEREO BYPASS", 47.0f, 425.0f, 420.0f, 15.0f, 9,
               colour(p.legend), false, false, L"Arial");
    Skin::text(g, L"* OUTPUT: DIGITAL ADDITION", 451.0f, 425.0f, 240.0f, 15.0f, 8,
               colour(p.legend), false, false, L"Arial");
}

void footer(Gdiplus::Graphics& g, const Palette& p)
{
    Draw::fillRectVertical(g, {p.footerTop, p.footerBottom}, 40.0f, 457.0f, 820.0f, 29.0f);
    Draw::line(g, colour(0x50000000), 1.0f, 40.0f, 457.0f, 860.0f, 457.0f);
    Draw::line(g, colour(0x2DFFFFFF), 1.0f, 40.0f, 486.0f, 860.0f, 486.0f);
    Skin::text(g, kFooterLine, 49.0f, 461.0f, 802.0f, 20.0f, 11, colour(p.footerText), false, true,
               L"Arial");
}

} // namespace

void Skin::paint(HDC dc, int appearance, const double (&values)[8])
{
    background(appearance);

    Gdiplus::Graphics g(dc);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    if (backgroundBitmap)
        g.DrawImage(backgroundBitmap.get(), Gdiplus::Rect(0, 0, kPanelWidth, kPanelHeight));
    const Palette& p = paletteOf(appearance);

    Draw::line(g, colour(0x3CDEE1CA), 1.0f, 25.0f, 5.0f, 25.0f, 494.0f);
    Draw::line(g, colour(0x96000000), 1.0f, 874.0f, 5.0f, 874.0f, 494.0f);

    titlePlate(g, p);
    screw(g, p, 49.0f, 29.0f);
    screw(g, p, 522.0f, 85.0f);

    appearanceSelector(g, p, appearance);

    Draw::line(g, colour(0x64000000), 1.0f, 40.0f, 112.0f, 859.0f, 112.0f);
    Draw::line(g, colour(0x14FFFFFF), 1.0f, 40.0f, 113.0f, 859.0f, 113.0f);

    presetStrip(g, appearance, values);
    mixerBracket(g, p);
    for (int j = 0; j < kColumnCount; ++j)
        controlColumn(g, p, appearance, j, values[j]);
    legends(g, p);
    rocker(g, processing(values[Mini::kBypass]), appearance, colour(p.ink));
    footer(g, p);

    screw(g, p, 34.0f, 12.0f);
    screw(g, p, 34.0f, 488.0f);
    screw(g, p, 866.0f, 12.0f);
    screw(g, p, 866.0f, 488.0f);
}

} // namespace Hardware
