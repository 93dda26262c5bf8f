#pragma once
// The host's frame around an editor view (IPlugFrame), for the editor hosts
// and the window tests: resizeView hands the size to the host's own resize
// function, which resizes the host's window and answers with the view's
// onSize; without one the frame refuses. On Linux the frame also offers the
// host's run loop, as a host's frame does.

#include "vst3/fobject.h"
#include "vst3/iplugview.h"

#include <functional>

namespace EditorHost {

using namespace Steinberg;

class ViewFrame : public FObject, public IPlugFrame
{
public:
    using Resize = std::function<tresult(IPlugView* view, ViewRect& size)>;

    // `runLoop`, when given, is what the frame answers for IRunLoop.
    explicit ViewFrame(FUnknown* runLoop = nullptr) : loop(runLoop) {}

    // kInvalidArgument for a null view or size; kResultFalse without a
    // resize function; otherwise what it answers.
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

    Resize resize;

private:
    IPtr<FUnknown> loop;
};

} // namespace EditorHost
