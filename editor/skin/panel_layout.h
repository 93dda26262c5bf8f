#pragma once
// Where things sit on the 900 x 500 front panel. Panel pixels, origin top
// left, x to the right, y downward. The editor's mouse zones are laid over
// the same keys and columns.

#include "params/parameters.h"

#include <cmath>

namespace Hardware {

constexpr int kPanelWidth = 900;
constexpr int kPanelHeight = 500;

// The panel's size in screen pixels when shown at `scale` screen pixels per
// panel pixel: round(900 s) x round(500 s).
struct PixelSize
{
    int width;
    int height;
    bool operator==(const PixelSize& o) const { return width == o.width && height == o.height; }
    bool operator!=(const PixelSize& o) const { return !(*this == o); }
};

inline PixelSize panelSizeAt(double scale)
{
    return {static_cast<int>(std::lround(kPanelWidth * scale)), static_cast<int>(std::lround(kPanelHeight * scale))};
}

// Seven control columns, one per parameter 0..6 (Bypass has the rocker).
constexpr int kColumnCount = 7;
constexpr float kColumnWidth = 104.0f;
constexpr float kColumnPitch = 116.0f;   // width plus a 12-px gap
constexpr float kFirstColumnX = 40.0f;

constexpr float columnLeft(int j)
{
    return kFirstColumnX + kColumnPitch * static_cast<float>(j);
}

constexpr float columnCentre(int j)
{
    return columnLeft(j) + kColumnWidth / 2.0f;
}

constexpr float kKnobCentreY = 279.0f;   // knobs in ORIGINAL and VINTAGE
constexpr float kFaderTopY = 240.0f;     // top of the fader travel in SILVER

struct ColumnLegend
{
    const wchar_t* label;
    const wchar_t* subLabel;
};

constexpr ColumnLegend columnLegends[kColumnCount] = {
    {L"THRESHOLD", L"P1 / TRIGGER"},
    {L"FUNDAMENTAL", L"P2 / f0"},
    {L"DIVIDE 2", L"P3 / -1 OCT"},
    {L"DIVIDE 4", L"P4 / -2 OCT"},
    {L"DIVIDE 8", L"P5 / -3 OCT"},
    {L"DIVIDE 16", L"P6 / -4 OCT"},
    {L"OUTPUT", L"DIGITAL TRIM *"},
};

// Value readout window under each control, relative to the column's left edge.
constexpr float kReadoutInset = 5.0f;
constexpr float kReadoutTop = 342.0f;
constexpr float kReadoutWidth = 94.0f;
constexpr float kReadoutHeight = 25.0f;

// Appearance selector: three keys, 82 px wide, one every 88 px.
constexpr float kAppearanceKeyY = 44.0f;
constexpr float kAppearanceKeyWidth = 82.0f;
constexpr float kAppearanceKeyPitch = 88.0f;

constexpr float appearanceKeyLeft(int i)
{
    return 600.0f + kAppearanceKeyPitch * static_cast<float>(i);
}

constexpr const wchar_t* appearanceLabels[3] = {L"ORIGINAL", L"VINTAGE", L"SILVER"};

// Preset strip: five keys, 156 px wide, one every 164 px; labels come from
// Mini::presets.
constexpr float kPresetKeyY = 128.0f;
constexpr float kPresetKeyWidth = 156.0f;
constexpr float kPresetKeyPitch = 164.0f;

constexpr float presetKeyLeft(int i)
{
    return 40.0f + kPresetKeyPitch * static_cast<float>(i);
}

// Every key face is 29 px high.
constexpr float kKeyHeight = 29.0f;

// Footer line: dedication, two spaces, a middle dot, two spaces, credit.
// 36 + 5 + 37 = 78 characters, one line of the 802-px footer at 11 px.
constexpr const wchar_t* kFooterLine =
    L"FOR THE PLAYERS OF OLD OCTAVE FUZZES  \u00B7  SUNDRAX / DIGITAL OCTAVE-DIVIDER FUZZ";

// Rocker state: on (processing) while Bypass is below 0.5; NaN counts as off.
inline bool processing(double bypass)
{
    return bypass < 0.5;
}

} // namespace Hardware
