/*
 * Works out how large the panel is shown from a screen scale and the user's zoom. Scales and zooms
 * are checked or limited as they are stored, so scale() and size() can combine them without
 * further tests. Sizes from the host go the other way, through zoomFor(), which turns a width and
 * height back into a zoom.
 */
#include "editor/panel_size.h"

#include <algorithm>
#include <cmath>

namespace Sundrax {

namespace {
bool screenScaleInRange(double s)
{
    return std::isfinite(s) && s >= kMinScreenScale && s <= kMaxScreenScale;
}
} // namespace

double scaleOfDpi(double dpi)
{
    // 144 DPI gives 1.5, while 0 or 24 DPI falls below the range and gives 1.
    const double s = dpi / 96.0;
    return screenScaleInRange(s) ? s : 1.0;
}

double parseDpi(const char* text)
{
    const double bad = std::nan("");
    if (text == nullptr)
        return bad;
    while (*text == ' ' || *text == '\t')
        ++text;
    double value = 0.0, unit = 1.0;
    bool digits = false, point = false;
    for (; *text; ++text)
    {
        if (*text >= '0' && *text <= '9')
        {
            digits = true;
            // Each decimal digit counts a tenth of the one before: "96.5" reaches 96, then adds 5
            // * 0.1. Whole digits stop counting once the value reaches a million, so a long string
            // cannot overflow it.
            if (point)
                value += (*text - '0') * (unit /= 10.0);
            else if (value < 1e6)
                value = value * 10.0 + (*text - '0');
        }
        else if (*text == '.' && !point)
            point = true;
        else
            break;
    }
    while (*text == ' ' || *text == '\t')
        ++text;
    // Leftover text, a second point or a lack of digits makes the result not a number.
    return digits && *text == 0 ? value : bad;
}

bool PanelSize::setHostScale(double factor)
{
    if (!screenScaleInRange(factor))
        return false;
    hostScale = factor;
    hostGiven = true;
    return true;
}

void PanelSize::setSystemScale(double scale)
{
    systemScale = screenScaleInRange(scale) ? scale : 1.0;
}

void PanelSize::setZoom(double zoom)
{
    // Not a number is tested first because std::clamp would let it through.
    userZoom = std::isnan(zoom) ? 1.0 : std::clamp(zoom, kMinZoom, kMaxZoom);
}

double PanelSize::scale() const
{
    return std::min(screenScale() * userZoom, kMaxShownScale);
}

double PanelSize::zoomFor(int width, int height) const
{
    const double screen = screenScale();
    // At screen scale 2 the zoom may reach 4 / 2 = 2. Even at screen scale 4 the limit is 1, still
    // above kMinZoom, so the clamp below keeps its bounds in order.
    const double most = std::min(kMaxZoom, kMaxShownScale / screen);
    const double now = scale() / screen;
    if (PixelSize{width, height} == size())
        return now;
    // A size the panel can take exactly stays as it is, so that constraining
    // a constrained size changes nothing.
    const double byWidth = width / (Hardware::kPanelWidth * screen);
    const double byHeight = height / (Hardware::kPanelHeight * screen);
    for (double zoom : {byWidth, byHeight})
        if (zoom >= kMinZoom && zoom <= most && Hardware::panelSizeAt(screen * zoom) == PixelSize{width, height})
            return zoom;
    const bool widthUsable = width > 0, heightUsable = height > 0;
    double zoom = now;
    // From 900 x 500 at scale 1, a request for 1200 x 510 gives 1.33 by width and 1.02 by height;
    // the width is further from 1 and decides. A dimension of zero or less is ignored, and with
    // both unusable the present zoom stays.
    if (widthUsable && (!heightUsable || std::fabs(byWidth - now) >= std::fabs(byHeight - now)))
        zoom = byWidth;
    else if (heightUsable)
        zoom = byHeight;
    return std::clamp(zoom, kMinZoom, most);
}

PixelSize PanelSize::constrain(int width, int height) const
{
    return Hardware::panelSizeAt(screenScale() * zoomFor(width, height));
}

bool PanelSize::takeSize(int width, int height)
{
    // Keeps a stored zoom that the shown limit has capped: with screen scale 2 and zoom 3 the
    // panel shows at 4, and being given that same size must not turn the 3 into 2.
    if (PixelSize{width, height} == size())
        return false;
    const double zoom = zoomFor(width, height);
    const bool changed = zoom != userZoom;
    userZoom = zoom;
    return changed;
}

} // namespace Sundrax
