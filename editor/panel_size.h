#pragma once
// The size the panel is shown at: the screen's scale times the user's zoom.
//
// The screen's scale is the host's content scale once the host gave one;
// until then it is the system's own setting (a window's DPI / 96 on Windows,
// Xft.dpi / 96 on Linux), so that the two never multiply. The zoom is the
// user's: a size chosen from the panel's size menu or by dragging the
// host's window. Shown scale and size in screen pixels follow from both.
// Pure arithmetic, the same for every platform and format.

#include "editor/skin/panel_layout.h"

namespace Sundrax {

using Hardware::PixelSize;

// Content scales a host may give: 50 % to 400 %.
constexpr double kMinScreenScale = 0.5;
constexpr double kMaxScreenScale = 4.0;
// The user's zoom, 75 % to 400 % of the screen scale's size.
constexpr double kMinZoom = 0.75;
constexpr double kMaxZoom = 4.0;
// The panel is never shown larger than four times 900 x 500 (3600 x 2000, a
// 4K screen's width), whatever scale and zoom multiply to: the painter's
// surfaces stay below 30 MB each.
constexpr double kMaxShownScale = 4.0;

// The system's scale for a DPI (96 is 1); 1 for a DPI outside what a host
// may give (none, zero, absurd, not a number).
double scaleOfDpi(double dpi);

// The DPI an X resource value such as Xft.dpi gives ("192", "96.0"): a plain
// decimal number, read whatever the locale; not a number when malformed.
double parseDpi(const char* text);

class PanelSize
{
public:
    // A content scale from the host: taken when finite and within
    // [0.5, 4], and from then on it replaces the system's. False, with
    // nothing changed, for any other value.
    bool setHostScale(double factor);
    bool hostScaleGiven() const { return hostGiven; }
    // The system's own setting; used only until the host gives a scale.
    // Values a host could not give count as 1.
    void setSystemScale(double scale);

    // The user's zoom, clamped to [0.75, 4]; not a number gives 1.
    void setZoom(double zoom);
    double zoom() const { return userZoom; }

    double screenScale() const { return hostGiven ? hostScale : systemScale; }
    // Screen pixels per panel pixel: screen scale times zoom, at most 4.
    double scale() const;
    // round(900 s) x round(500 s) for the shown scale s.
    PixelSize size() const { return Hardware::panelSizeAt(scale()); }

    // The size nearest to `width` x `height` that the panel can take: its
    // 9 : 5 shape at a zoom in range. The dimension that differs more from
    // the present size decides, so dragging one edge of a window grows or
    // shrinks the panel either way. Any numbers are safe.
    PixelSize constrain(int width, int height) const;
    // Takes a size the host gave the view: the zoom becomes the one
    // `constrain` picks for it, unless that size is the present one (so a
    // size the view asked for itself changes nothing). True when the zoom
    // changed.
    bool takeSize(int width, int height);

private:
    double zoomFor(int width, int height) const;

    bool hostGiven = false;
    double hostScale = 1.0;
    double systemScale = 1.0;
    double userZoom = 1.0;
};

} // namespace Sundrax
