#pragma once
// Win32PanelWindow: the front panel in a Win32 child window, in no plug-in
// format's terms. It registers its window class and creates its window in
// a parent the host gives, paints the panel from a back buffer through its
// Skin at any scale, turns mouse messages into panel gestures (PanelInput)
// on its model, offers the sizes in the system's popup menu on a right
// click, and repaints on a 100 ms timer only when what the panel shows has
// changed (the system's own invalidations paint as they come).
//
// Everything runs on the thread that created the window: the host's
// user-interface thread.

#include "editor/input/desktop_input.h"
#include "editor/panel_input.h"
#include "editor/panel_model.h"
#include "editor/skin.h"

#include <windows.h>

namespace Sundrax {

class Win32PanelWindow : private PanelInput::Window
{
public:
    // `skin` paints the panel; it outlives the window.
    Win32PanelWindow(PanelModel& model, Hardware::Skin& skin);
    // Does what close() does if a window is still open.
    ~Win32PanelWindow();
    Win32PanelWindow(const Win32PanelWindow&) = delete;
    Win32PanelWindow& operator=(const Win32PanelWindow&) = delete;

    // Registers the window class "SundraxEditor_vst3" (a failure, when
    // another editor's class is registered, is ignored), creates the child
    // window of `parent`, panelSizeAt(scale) large, and starts the repaint
    // timer. False when a window is open already or it cannot be created.
    bool open(HWND parent, double scale);
    // Stops the timer, ends a drag under way, destroys the window and
    // unregisters the class (which fails quietly while another editor's
    // window still uses it). Harmless after the window went with the host's.
    void close();

    HWND handle() const { return window; }
    bool isOpen() const { return window != nullptr; }

    // Shows the panel at `scale` screen pixels per panel pixel: the window
    // takes panelSizeAt(scale) and is painted again.
    void setScale(double scale);
    double scale() const { return input.scale(); }

    // The DPI scale of a window (GetDpiForWindow; 96 is 1), or of the system
    // (GetDpiForSystem) for a null window; the screen's LOGPIXELSX where
    // Windows has no such call.
    static double dpiScale(HWND window);

private:
    // Window procedure of the class: finds the window object in the
    // window's user data (stored at WM_NCCREATE) and calls message().
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HWND window);
    void repaintIfChanged();
    // The size choices in the system's popup menu at screen point `at`.
    void sizeMenu(HWND window, POINT at);
    // The window is being destroyed while still ours (the host destroyed its
    // own window first): stop the timer, end a drag, forget the handle.
    void windowDestroyed(HWND window);
    void invalidate() override;

    PanelModel& model;
    Hardware::Skin& skin;
    HWND window = nullptr;
    PanelInput input;
    Panel::ShownPanel shown;
};

} // namespace Sundrax
