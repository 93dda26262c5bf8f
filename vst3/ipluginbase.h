#pragma once
#include "vst3/funknown.h"

namespace Steinberg {

// Start and end of a plug-in object's life inside a host.
class IPluginBase : public FUnknown
{
public:
    virtual tresult PLUGIN_API initialize(FUnknown* context) = 0;
    virtual tresult PLUGIN_API terminate() = 0;
    SUNDRAX_INTERFACE_ID(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625)
};

} // namespace Steinberg
