#pragma once
// The two class identifiers of the plug-in.

#include "vst3/fuid.h"

namespace Sundrax {

extern const Steinberg::FUID processorID;
extern const Steinberg::FUID controllerID;

} // namespace Sundrax
