/*
 * Keeps the two references a plug-in half holds, on the host context and on its peer, and turns
 * text messages from the peer into UTF-8. initialize and connect take the references; terminate
 * gives both back, and the destructor releases what is left if terminate was not called. Incoming
 * messages go through notify to receiveText, which a subclass overrides.
 */
#include "vst3/componentbase.h"

#include <string>

namespace Steinberg {
namespace Vst {

ComponentBase::~ComponentBase()
{
    if (hostContext)
        hostContext->release();
    // Only the reference is dropped here; unlike terminate, the destructor does not call the
    // peer's disconnect.
    if (peerConnection)
        peerConnection->release();
}

tresult PLUGIN_API ComponentBase::initialize(FUnknown* context)
{
    if (initialized)
        return kResultFalse;
    initialized = true;
    hostContext = context;
    if (hostContext)
        hostContext->addRef();
    return kResultOk;
}

tresult PLUGIN_API ComponentBase::terminate()
{
    // Clearing the flag lets the object be initialized again.
    initialized = false;
    if (hostContext)
    {
        hostContext->release();
        hostContext = nullptr;
    }
    // The peer is let go before it is told: whatever its disconnect does in
    // turn (call ours back, as symmetric proxies and an object connected to
    // itself do), our one reference on it is released once, here.
    if (IConnectionPoint* peer = peerConnection)
    {
        peerConnection = nullptr;
        peer->disconnect(this);
        peer->release();
    }
    return kResultOk;
}

tresult PLUGIN_API ComponentBase::connect(IConnectionPoint* other)
{
    if (other == nullptr)
        return kInvalidArgument;
    // One peer at a time: a second connect is refused, even with the same object, so no extra
    // reference is taken.
    if (peerConnection)
        return kResultFalse;
    peerConnection = other;
    peerConnection->addRef();
    return kResultOk;
}

tresult PLUGIN_API ComponentBase::disconnect(IConnectionPoint* other)
{
    if (peerConnection == nullptr || other != peerConnection)
        return kResultFalse;
    peerConnection->release();
    peerConnection = nullptr;
    return kResultOk;
}

tresult PLUGIN_API ComponentBase::notify(IMessage* message)
{
    if (message == nullptr)
        return kInvalidArgument;
    const char* id = message->getMessageID();
    if (id == nullptr || std::strcmp(id, "TextMessage") != 0)
        return kResultFalse;
    IAttributeList* attributes = message->getAttributes();
    TChar text[256] = {};
    // The size is passed in bytes, 512 for the 256 units.
    if (attributes == nullptr || attributes->getString("Text", text, sizeof(text)) != kResultOk)
        return kResultFalse;
    // Guarantees that the loop below ends, and that text[i + 1] stays inside the array, since a
    // nonzero unit has an index of 254 at most.
    text[255] = 0;
    std::string utf8;
    for (int i = 0; text[i] != 0; ++i)
    {
        uint32 c = text[i];
        // Joins a surrogate pair into one code point and skips its second half: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32>(text[++i]) - 0xDC00);
        if (c < 0x80)
            utf8 += static_cast<char>(c);
        else if (c < 0x800)
        {
            // Two bytes up to 0x7FF: U+00E9 becomes C3 A9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            // Three bytes up to 0xFFFF: U+20AC becomes E2 82 AC.
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            // Four bytes for joined pairs: U+1F600 becomes F0 9F 98 80.
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // The pointer is valid only during this call; a receiver that keeps the text must copy it.
    return receiveText(utf8.c_str());
}

tresult PLUGIN_API ComponentBase::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (answer<IPluginBase>(iid, static_cast<IPluginBase*>(this), obj) ||
        answer<IConnectionPoint>(iid, static_cast<IConnectionPoint*>(this), obj))
        return kResultOk;
    return FObject::queryInterface(iid, obj);
}

} // namespace Vst
} // namespace Steinberg
