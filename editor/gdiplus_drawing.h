#pragma once
// The panel's drawing calls on a GDI+ surface: each shape makes its pen or
// brush on the stack and deletes it on return, lettering is GDI text on the
// device context borrowed from GDI+. GDI+ status codes are left in the
// Graphics object: a failed shape never stops a repaint. On a panel shown at
// another scale the Graphics' transform scales the shapes; GDI text knows no
// such transform, so its box and size are taken to screen pixels here.

#include <windows.h>
#include <gdiplus.h>

#include "editor/skin/drawing.h"

#include <optional>

namespace Hardware {

class GdiplusDrawing final : public Drawing
{
public:
    explicit GdiplusDrawing(Gdiplus::Graphics& graphics, double scale = 1.0) : g(graphics), scale(scale) {}

    void line(uint32_t argb, float width, PanelPoint a, PanelPoint b) override;
    void fillRect(uint32_t argb, PanelRect r) override;
    void fillRect(Gradient colours, PanelPoint from, PanelPoint to, PanelRect r) override;
    void fillEllipse(uint32_t argb, PanelRect box) override;
    void fillEllipse(Gradient colours, PanelPoint from, PanelPoint to, PanelRect box) override;
    void drawEllipse(uint32_t argb, float width, PanelRect box) override;
    void holdPen(uint32_t argb, float width) override;
    void heldLine(PanelPoint a, PanelPoint b) override;
    void heldArc(PanelRect box, float startDegrees, float sweepDegrees) override;
    void releasePen() override;
    void holdBrush(Gradient colours, PanelPoint from, PanelPoint to) override;
    void heldFillEllipse(PanelRect box) override;
    void releaseBrush() override;
    void lettering(const wchar_t* text, const wchar_t* face, int size, int weight, uint32_t argb,
                   TextBox box, unsigned flags) override;

private:
    Gdiplus::Graphics& g;
    double scale;
    std::optional<Gdiplus::Pen> held;
    std::optional<Gdiplus::LinearGradientBrush> heldBrush;
};

} // namespace Hardware
