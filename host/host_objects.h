#pragma once
// The host's own objects that a plug-in talks to: the application context
// handed to initialize, and a component handler that records every edit.

#include "vst3/fobject.h"
#include "vst3/ivsteditcontroller.h"
#include "vst3/ivsthostapplication.h"

#include <functional>
#include <string>
#include <vector>

namespace SundraxHost {

using namespace Steinberg;
using namespace Steinberg::Vst;

class HostApplication : public FObject, public IHostApplication
{
public:
    tresult PLUGIN_API getName(String128 name) override;
    // Offers no host-made objects (no messages are exchanged).
    tresult PLUGIN_API createInstance(TUID cid, TUID iid, void** obj) override;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }
};

// One call a plug-in made on the handler.
struct EditEvent
{
    enum Kind { begin, perform, end, restart, dirty, openEditor, startGroup, finishGroup };
    Kind kind;
    ParamID id = 0;
    double value = 0.0; // performEdit's value, setDirty's state, restart's flags
    bool operator==(const EditEvent& o) const { return kind == o.kind && id == o.id && value == o.value; }
};

std::string describe(const EditEvent& e);

class RecordingComponentHandler : public FObject, public IComponentHandler, public IComponentHandler2
{
public:
    tresult PLUGIN_API beginEdit(ParamID id) override;
    tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) override;
    tresult PLUGIN_API endEdit(ParamID id) override;
    tresult PLUGIN_API restartComponent(int32 flags) override;
    tresult PLUGIN_API setDirty(TBool state) override;
    tresult PLUGIN_API requestOpenEditor(FIDString name) override;
    tresult PLUGIN_API startGroupEdit() override;
    tresult PLUGIN_API finishGroupEdit() override;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

    std::vector<EditEvent> events;
    // Called for each recorded event, e.g. to forward edits to a processor.
    std::function<void(const EditEvent&)> onEvent;

private:
    tresult record(EditEvent e);
};

} // namespace SundraxHost
