#pragma once
// What the front panel works on, in no plug-in format's terms: the eight
// parameter values and the appearance it shows, the edits the user makes on
// them, and the size the user asks for. Each format's editor implements it
// over its own objects (the VST 3 views over the edit controller); the
// panel's windows and gestures know nothing else of the plug-in.
//
// Called on the user-interface thread only, as the windows run there.

#include <cstdint>

namespace Sundrax {

class PanelModel
{
public:
    // Normalized value of parameter `id` (0..7), as stored: not clamped.
    virtual double value(uint32_t id) const = 0;
    // 0 ORIGINAL, 1 VINTAGE, 2 SILVER; the painter shows any other value as
    // ORIGINAL.
    virtual int32_t appearance() const = 0;

    // One edit of parameter `id`: begin, any number of performs (each sets
    // the value the panel shows next and tells the host), end. Every begin
    // is followed by exactly one end.
    virtual void beginEdit(uint32_t id) = 0;
    virtual void performEdit(uint32_t id, double normalized) = 0;
    virtual void endEdit(uint32_t id) = 0;

    // The user chose an appearance (also the one already shown): it is kept
    // with the project, which is marked as changed.
    virtual void setAppearance(int32_t appearance) = 0;

    // The user's zoom: the panel's size as a multiple of the size the
    // screen's scale gives (1 for 100 %).
    virtual double zoom() const = 0;
    // The user chose a size: the view remembers the zoom and asks its host
    // for the new size.
    virtual void zoomTo(double zoom) = 0;

protected:
    ~PanelModel() = default;
};

} // namespace Sundrax
