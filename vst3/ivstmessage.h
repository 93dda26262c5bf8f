/*
 * Carries named values between two connected objects: the sender sets a message's id, fills the
 * list from getAttributes and hands the message to notify, where the receiver checks the id and
 * reads the values back under the same keys.
 */
#pragma once
#include "vst3/funknown.h"

namespace Steinberg {
namespace Vst {

class IAttributeList : public FUnknown
{
public:
    using AttrID = const char*;
    virtual tresult PLUGIN_API setInt(AttrID id, int64 value) = 0;
    virtual tresult PLUGIN_API getInt(AttrID id, int64& value) = 0;
    virtual tresult PLUGIN_API setFloat(AttrID id, double value) = 0;
    virtual tresult PLUGIN_API getFloat(AttrID id, double& value) = 0;
    virtual tresult PLUGIN_API setString(AttrID id, const TChar* string) = 0;
    // The size is in bytes, not characters: a buffer of 128 two-byte TChars is passed as 256.
    virtual tresult PLUGIN_API getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
    virtual tresult PLUGIN_API setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
    // Both out parameters are references: the call hands back a pointer and its byte count, where
    // getString fills a buffer the caller provides.
    virtual tresult PLUGIN_API getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;
    SUNDRAX_INTERFACE_ID(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4)
};

class IMessage : public FUnknown
{
public:
    virtual FIDString PLUGIN_API getMessageID() = 0;
    virtual void PLUGIN_API setMessageID(FIDString id) = 0;
    virtual IAttributeList* PLUGIN_API getAttributes() = 0;
    SUNDRAX_INTERFACE_ID(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613)
};

// Lets a processor and its controller exchange messages through the host.
class IConnectionPoint : public FUnknown
{
public:
    virtual tresult PLUGIN_API connect(IConnectionPoint* other) = 0;
    virtual tresult PLUGIN_API disconnect(IConnectionPoint* other) = 0;
    virtual tresult PLUGIN_API notify(IMessage* message) = 0;
    SUNDRAX_INTERFACE_ID(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1)
};

} // namespace Vst
} // namespace Steinberg
