#pragma once
// What the mouse does on the front panel, the same in every editor window
// and every plug-in format: the zones it hits, the edits it makes on the
// panel's model and in which order, and when the panel asks to be drawn
// again. A window layer turns its platform's events into these calls, in its
// own pixels, and draws when asked; it adds nothing to what an edit does.
//
// A panel shown at another scale works in panel pixels all the same: the
// zones are hit where they are drawn, and a drag of N window pixels at scale
// s moves a control as a drag of N / s pixels does at 100 %.
//
// Runs on the user-interface thread, as the window does.

#include "editor/panel_model.h"

namespace Sundrax {

class PanelInput
{
public:
    // Where the repaint requests go: the window merges them into one paint.
    class Window
    {
    public:
        virtual void invalidate() = 0;

    protected:
        ~Window() = default;
    };

    PanelInput(PanelModel& model, Window& window) : model(model), window(window) {}

    // Window pixels per panel pixel (1 at 100 %; positive and finite).
    void setScale(double scale) { pixelsPerPanelPixel = scale; }
    double scale() const { return pixelsPerPanelPixel; }

    // Left button down at window (x, y): an appearance key, a preset key
    // (eight separate edits), the rocker, or the start of a drag on a channel
    // control (beginEdit). True when a drag started, so that the window can
    // hold on to the mouse until it ends.
    bool press(int x, int y);
    // The mouse at window y with the button held, possibly outside the
    // window: moves the dragged control from its current value. Nothing
    // happens without a drag.
    void move(int y, bool shift);
    // Ends the drag under way with its one endEdit, marking it ended first so
    // that nothing the window does next (releasing the mouse) can end it
    // again. False when there was no drag.
    bool endDrag();
    // The second press of a double-click: a channel control goes back to its
    // default as one edit; keys, rocker and gaps do nothing.
    void doubleClick(int x, int y);
    // A wheel turn of `delta` units (120 a notch, up positive) at window
    // (x, y): one edit on a channel control; nothing anywhere else.
    void wheel(int x, int y, int delta);

    bool dragging() const { return dragParam >= 0; }

    int dragParam = -1;     // parameter 0..6 being dragged; -1 when none
    double dragLastY = 0.0; // panel y last taken into the drag

private:
    // One complete edit: begin, perform, repaint, end.
    void edit(uint32_t id, double value);
    double panelY(int y) const { return y / pixelsPerPanelPixel; }

    PanelModel& model;
    Window& window;
    double pixelsPerPanelPixel = 1.0;
};

} // namespace Sundrax
