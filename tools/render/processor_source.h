#pragma once
// Where the renderer gets its processor from: the one place to change when
// the processor comes out of the built plug-in binary instead.

#include "vst3/funknown.h"
#include "vst3/ivstcomponent.h"

#include <string>

namespace Render {

// A new, uninitialized processor component holding one reference for the
// caller; empty with a message in `error` when none can be had.
Steinberg::IPtr<Steinberg::Vst::IComponent> openProcessor(std::string& error);

} // namespace Render
