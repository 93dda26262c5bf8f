#pragma once
// Where the renderer gets its processor from: the built plug-in bundle,
// loaded through its factory as a host loads it.

#include "host/loaded_effect.h"

#include <memory>
#include <string>

namespace Render {

// Loads the bundle at `path` or, when `path` is empty, the installed one
// (lib/vst3/ beside the tool's bin/) or the one built beside the tool. Null with a one-line message in `error` when it cannot.
std::unique_ptr<SundraxHost::LoadedEffect> openPlugin(const std::string& path, std::string& error);

// The class id of the processor class that openPlugin() created, as 32 hex
// digits (the form preset files carry); empty if the factory names none.
std::string processorClassId(const SundraxHost::LoadedEffect& effect);

// Prints what a host shows for each parameter: id, title, units, default
// and current value as text, step count and flags.
void listParameters(Steinberg::Vst::IEditController* controller, FILE* out);

} // namespace Render
