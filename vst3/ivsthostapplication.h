#pragma once
#include "vst3/funknown.h"

namespace Steinberg {
namespace Vst {

// The host's own object, offered as the context of initialize.
class IHostApplication : public FUnknown
{
public:
    virtual tresult PLUGIN_API getName(String128 name) = 0;
    virtual tresult PLUGIN_API createInstance(TUID cid, TUID iid, void** obj) = 0;
    SUNDRAX_INTERFACE_ID(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5)
};

} // namespace Vst
} // namespace Steinberg
