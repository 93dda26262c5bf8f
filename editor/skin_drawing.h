#pragma once
// Shape helpers shared by the painter's files. Each creates its pen or brush
// for the one shape it draws and deletes it on return. GDI+ status codes are
// left in the Graphics object: a failed shape never stops a repaint.

#include <windows.h>
#include <gdiplus.h>

#include "editor/skin/knob_geometry.h"
#include "editor/skin/palette.h"

#include <cstdint>

namespace Hardware::Draw {

inline Gdiplus::Color colour(uint32_t argb)
{
    return Gdiplus::Color(static_cast<Gdiplus::ARGB>(argb));
}

inline Gdiplus::PointF point(PanelPoint p)
{
    return Gdiplus::PointF(p.x, p.y);
}

inline void line(Gdiplus::Graphics& g, Gdiplus::Color c, float width, float x1, float y1, float x2,
                 float y2)
{
    Gdiplus::Pen pen(c, width);
    g.DrawLine(&pen, x1, y1, x2, y2);
}

inline void line(Gdiplus::Graphics& g, Gdiplus::Color c, float width, PanelPoint a, PanelPoint b)
{
    line(g, c, width, a.x, a.y, b.x, b.y);
}

inline void fillRect(Gdiplus::Graphics& g, Gdiplus::Color c, float x, float y, float w, float h)
{
    Gdiplus::SolidBrush brush(c);
    g.FillRectangle(&brush, x, y, w, h);
}

// Rectangle filled with a gradient from `from` (colour a) to `to` (colour b).
inline void fillRect(Gdiplus::Graphics& g, Gradient colours, PanelPoint from, PanelPoint to,
                     float x, float y, float w, float h)
{
    Gdiplus::LinearGradientBrush brush(point(from), point(to), colour(colours.from),
                                       colour(colours.to));
    g.FillRectangle(&brush, x, y, w, h);
}

// Rectangle with a vertical gradient over its own height.
inline void fillRectVertical(Gdiplus::Graphics& g, Gradient colours, float x, float y, float w,
                             float h)
{
    fillRect(g, colours, {x, y}, {x, y + h}, x, y, w, h);
}

inline void fillEllipse(Gdiplus::Graphics& g, Gdiplus::Color c, float x, float y, float w, float h)
{
    Gdiplus::SolidBrush brush(c);
    g.FillEllipse(&brush, x, y, w, h);
}

// Round part lit from the upper left: gradient from the box's top-left
// corner to 70 % across its bottom edge.
inline void fillRound(Gdiplus::Graphics& g, Gradient colours, float x, float y, float w, float h)
{
    Gdiplus::LinearGradientBrush brush(Gdiplus::PointF(x, y), point(roundGradientEnd(x, y, w, h)),
                                       colour(colours.from), colour(colours.to));
    g.FillEllipse(&brush, x, y, w, h);
}

inline void drawEllipse(Gdiplus::Graphics& g, Gdiplus::Color c, float width, float x, float y,
                        float w, float h)
{
    Gdiplus::Pen pen(c, width);
    g.DrawEllipse(&pen, x, y, w, h);
}

} // namespace Hardware::Draw
