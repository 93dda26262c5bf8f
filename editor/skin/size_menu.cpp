/*
 * Matches a zoom to one of seven fixed sizes, and places, hit-tests and paints a popup that lists
 * them. Opening the menu fixes its corner and clears the highlight; pointer moves then go through
 * hover, which stores the row that paintSizeMenu later lights. Hit testing and painting share the
 * same corner and row heights, so the row seen is the row hit. The menu keeps no zoom of its own:
 * the current choice is handed to the painter, and entryAt only reports an index.
 */
#include "editor/skin/size_menu.h"

#include "editor/skin/lettering.h"
#include "editor/skin/palette.h"
#include "editor/skin/panel_layout.h"
#include "editor/skin/panel_painting.h"

#include <algorithm>
#include <cmath>

namespace Hardware {

namespace {
constexpr const wchar_t* kLabels[kSizeChoiceCount] = {L"75 %", L"100 %", L"125 %", L"150 %",
                                                      L"200 %", L"250 %", L"300 %"};
constexpr uint32_t kMarkColour = 0xFFDAAE51;   // the lit keys' amber underline
} // namespace

int sizeChoiceOf(double zoom)
{
    // The tolerance absorbs small rounding in a computed zoom: 1.2505 gives choice 2, 1.26 gives
    // -1. NaN fails each comparison and also ends at -1.
    for (int i = 0; i < kSizeChoiceCount; ++i)
        if (std::fabs(zoom - sizeChoiceZoom(i)) <= 0.001)
            return i;
    return -1;
}

const wchar_t* sizeChoiceLabel(int i)
{
    // The range check lets the -1 of sizeChoiceOf or entryAt be passed straight in; it gives an
    // empty text.
    return i >= 0 && i < kSizeChoiceCount ? kLabels[i] : L"";
}

void SizeMenu::open(double x, double y)
{
    // The menu is 18 + 7 * 20 + 3 = 161 px high, so the limits are 803 and 338, and opening at
    // (880, 400) lands there. The spare pixel on each side holds the frame painted just outside
    // the box.
    const double maxLeft = kPanelWidth - kWidth - 1.0, maxTop = kPanelHeight - kHeight - 1.0;
    // NaN (from no usable position) goes to the corner.
    left = static_cast<float>(std::isnan(x) ? 1.0 : std::clamp(std::floor(x), 1.0, maxLeft));
    top = static_cast<float>(std::isnan(y) ? 1.0 : std::clamp(std::floor(y), 1.0, maxTop));
    lit = -1;
    shown = true;
}

PanelRect SizeMenu::entryBox(int i) const
{
    return {left, top + kTitleHeight + kEntryHeight * static_cast<float>(i), kWidth, kEntryHeight};
}

bool SizeMenu::contains(double x, double y) const
{
    return shown && x >= left && x < left + kWidth && y >= top && y < top + kHeight;
}

int SizeMenu::entryAt(double x, double y) const
{
    if (!contains(x, y))
        return -1;
    // floor, not a plain cast, keeps the title out of row 0: 10 px below the top gives -8 / 20 =
    // -0.4, which floors to -1 but would truncate to 0. The padding under the last row gives 7 and
    // is rejected too.
    const double row = std::floor((y - top - kTitleHeight) / kEntryHeight);
    return row >= 0.0 && row < kSizeChoiceCount ? static_cast<int>(row) : -1;
}

bool SizeMenu::hover(double x, double y)
{
    // Leaving the menu gives -1, which counts as a change if a row was lit. Moves within one row
    // return false, so a caller can skip the repaint.
    const int now = entryAt(x, y);
    const bool changed = now != lit;
    lit = now;
    return changed;
}

void paintSizeMenu(Drawing& d, const SizeMenu& menu, int appearance, int current)
{
    if (!menu.isOpen())
        return;
    const PanelRect b = menu.box();
    const Palette& p = paletteOf(appearance);
    const KeyColours plain = keyColoursOf(appearance, false);
    const KeyColours lit = keyColoursOf(appearance, true);

    d.fillRect(0x50000000, {b.x + 2.0f, b.y + 3.0f, b.w, b.h});
    // One pixel larger than the box on every side; the face painted next leaves it showing as a
    // frame.
    d.fillRect(0xFF091012, {b.x - 1.0f, b.y - 1.0f, b.w + 2.0f, b.h + 2.0f});
    fillRectVertical(d, plain.face, b);
    d.line(plain.topHighlight, 1.0f, {b.x + 1.0f, b.y + 1.0f}, {b.x + b.w - 1.0f, b.y + 1.0f});
    paintText(d, L"PANEL SIZE", b.x, b.y + 2.0f, b.w, SizeMenu::kTitleHeight - 2.0f, 8, p.legend, true,
              true, kSansFace);
    d.line(0xFF0F1A1D, 1.0f, {b.x + 4.0f, b.y + SizeMenu::kTitleHeight - 1.0f},
           {b.x + b.w - 4.0f, b.y + SizeMenu::kTitleHeight - 1.0f});

    for (int i = 0; i < kSizeChoiceCount; ++i)
    {
        const PanelRect e = menu.entryBox(i);
        const bool highlighted = i == menu.highlighted();
        if (highlighted)
            fillRectVertical(d, lit.litInset, {e.x + 2.0f, e.y + 1.0f, e.w - 4.0f, e.h - 2.0f});
        // The mark is drawn after the highlight fill, so it stays visible when the pointer is on
        // the current size. With `current` at -1 no row matches.
        if (i == current)
            d.fillEllipse(kMarkColour, {e.x + 10.0f, e.y + e.h / 2.0f - 2.5f, 5.0f, 5.0f});
        paintText(d, sizeChoiceLabel(i), e.x, e.y, e.w, e.h, 10, highlighted ? lit.label : plain.label,
                  true, true, kSansFace);
    }
}

} // namespace Hardware
