#pragma once
// A plug-in's editor view and the host's frame around it.

#include "vst3/funknown.h"

namespace Steinberg {

struct ViewRect
{
    int32 left = 0;
    int32 top = 0;
    int32 right = 0;
    int32 bottom = 0;
    int32 getWidth() const { return right - left; }
    int32 getHeight() const { return bottom - top; }
};

constexpr FIDString kPlatformTypeHWND = "HWND";
constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

namespace Vst {
constexpr FIDString kEditorViewType = "editor";
}

class IPlugFrame;

class IPlugView : public FUnknown
{
public:
    virtual tresult PLUGIN_API isPlatformTypeSupported(FIDString type) = 0;
    virtual tresult PLUGIN_API attached(void* parent, FIDString type) = 0;
    virtual tresult PLUGIN_API removed() = 0;
    virtual tresult PLUGIN_API onWheel(float distance) = 0;
    virtual tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult PLUGIN_API getSize(ViewRect* size) = 0;
    virtual tresult PLUGIN_API onSize(ViewRect* newSize) = 0;
    virtual tresult PLUGIN_API onFocus(TBool state) = 0;
    virtual tresult PLUGIN_API setFrame(IPlugFrame* frame) = 0;
    virtual tresult PLUGIN_API canResize() = 0;
    virtual tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) = 0;
    SUNDRAX_INTERFACE_ID(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29)
};

class IPlugFrame : public FUnknown
{
public:
    virtual tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) = 0;
    SUNDRAX_INTERFACE_ID(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3)
};

// Offered by a view that paints at the screen's scale: the host tells it the
// ratio of the screen's pixels to its own logical pixels (1.0, 1.5, 2.0 ...),
// before or after attached() and again when the window changes screens.
class IPlugViewContentScaleSupport : public FUnknown
{
public:
    using ScaleFactor = float;
    virtual tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) = 0;
    SUNDRAX_INTERFACE_ID(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F)
};

} // namespace Steinberg
