#pragma once
// The common base of a plug-in's component and controller: host context and
// the connection to the peer object.

#include "vst3/fobject.h"
#include "vst3/ipluginbase.h"
#include "vst3/ivstmessage.h"

namespace Steinberg {
namespace Vst {

class ComponentBase : public FObject, public IPluginBase, public IConnectionPoint
{
public:
    SUNDRAX_OBJECT_CLASS(ComponentBase, FObject)
    ~ComponentBase() override;

    // Stores the context (null is allowed). Any initialize after a successful
    // one is refused until terminate, also when the first context was null.
    tresult PLUGIN_API initialize(FUnknown* context) override;
    // Lets go of the host context and of the peer; the peer is told with
    // its disconnect after it was let go, so a disconnect it makes back to
    // this object in turn finds no connection (kResultFalse).
    tresult PLUGIN_API terminate() override;

    tresult PLUGIN_API connect(IConnectionPoint* other) override;
    tresult PLUGIN_API disconnect(IConnectionPoint* other) override;
    // Handles only "TextMessage" (its "Text" attribute goes to receiveText).
    tresult PLUGIN_API notify(IMessage* message) override;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

    FUnknown* getHostContext() const { return hostContext; }
    IConnectionPoint* getPeer() const { return peerConnection; }

protected:
    virtual tresult receiveText(const char* /*utf8*/) { return kResultOk; }

    FUnknown* hostContext = nullptr;
    IConnectionPoint* peerConnection = nullptr;

private:
    bool initialized = false;
};

} // namespace Vst
} // namespace Steinberg
