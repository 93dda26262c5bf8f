#pragma once
// The panel's size choices, and the small popup of them that the Linux
// editor draws over the panel itself (Windows shows the same choices in the
// system's own popup menu). Geometry and hit testing in panel pixels; the
// popup is drawn through the panel's drawing calls, in the panel's palette,
// so it scales with the panel.

#include "editor/skin/drawing.h"

namespace Hardware {

// The sizes offered, in percent of the size the screen's scale gives.
constexpr int kSizeChoiceCount = 7;
constexpr int kSizeChoicePercent[kSizeChoiceCount] = {75, 100, 125, 150, 200, 250, 300};

// The zoom of choice i (0.75 ... 3).
inline double sizeChoiceZoom(int i)
{
    return kSizeChoicePercent[i] / 100.0;
}

// The choice that `zoom` is (to within a tenth of a percent), or -1 for a
// size that is none of them (one the user dragged the window to).
int sizeChoiceOf(double zoom);

// "125 %" and so on.
const wchar_t* sizeChoiceLabel(int i);

class SizeMenu
{
public:
    static constexpr float kWidth = 96.0f;
    static constexpr float kTitleHeight = 18.0f;
    static constexpr float kEntryHeight = 20.0f;
    static constexpr float kPadding = 3.0f;
    static constexpr float kHeight = kTitleHeight + kEntryHeight * kSizeChoiceCount + kPadding;

    // Opens with its top-left corner at the panel point (x, y), moved as far
    // as needed to lie wholly on the panel; nothing is highlighted.
    void open(double x, double y);
    void close() { shown = false; }
    bool isOpen() const { return shown; }

    PanelRect box() const { return {left, top, kWidth, kHeight}; }
    PanelRect entryBox(int i) const;
    bool contains(double x, double y) const;
    // The choice under the panel point; -1 for none, or when closed.
    int entryAt(double x, double y) const;

    // Highlights the entry under the pointer; true when that changed what
    // the menu shows.
    bool hover(double x, double y);
    int highlighted() const { return lit; }

private:
    bool shown = false;
    float left = 0.0f;
    float top = 0.0f;
    int lit = -1;
};

// Draws an open menu over the panel: a key-like plate of the appearance with
// a title, one row per choice, the highlighted row lit as a selected key,
// and a mark at the choice `current` (from sizeChoiceOf; -1 for none).
void paintSizeMenu(Drawing& d, const SizeMenu& menu, int appearance, int current);

} // namespace Hardware
