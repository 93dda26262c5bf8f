#pragma once
// EditController: the base of a plug-in's controller, holding its parameters
// and the host's component handler.

#include "vst3/componentbase.h"
#include "vst3/iplugview.h"
#include "vst3/ivsteditcontroller.h"
#include "vst3/parameters.h"

namespace Steinberg {
namespace Vst {

class EditorView;

class EditController : public ComponentBase, public IEditController, public IEditController2
{
public:
    SUNDRAX_OBJECT_CLASS(EditController, ComponentBase)
    EditController() = default;
    ~EditController() override;

    tresult PLUGIN_API initialize(FUnknown* context) override { return ComponentBase::initialize(context); }
    // Removes the parameters and lets go of the host's handlers.
    tresult PLUGIN_API terminate() override;

    tresult PLUGIN_API setComponentState(IBStream*) override { return kNotImplemented; }
    tresult PLUGIN_API setState(IBStream*) override { return kNotImplemented; }
    tresult PLUGIN_API getState(IBStream*) override { return kNotImplemented; }
    int32 PLUGIN_API getParameterCount() override { return parameters.getParameterCount(); }
    tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
    tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
    tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue PLUGIN_API getParamNormalized(ParamID id) override;
    // Clamps a finite value into [0, 1]; a value that is not finite is refused
    // with kInvalidArgument and the parameter keeps its value. Nothing is sent
    // to the host.
    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) override;
    tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) override;
    IPlugView* PLUGIN_API createView(FIDString) override { return nullptr; }

    tresult PLUGIN_API setKnobMode(KnobMode mode) override;
    tresult PLUGIN_API openHelp(TBool) override { return kResultFalse; }
    tresult PLUGIN_API openAboutBox(TBool) override { return kResultFalse; }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

    // Edits made by the plug-in's own editor, passed to the host's handler.
    virtual tresult beginEdit(ParamID id);
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized);
    virtual tresult endEdit(ParamID id);
    virtual tresult startGroupEdit();
    virtual tresult finishGroupEdit();
    virtual tresult setDirty(TBool state);
    virtual tresult requestOpenEditor(FIDString name = "editor");

    // Told by editor views as they come and go.
    virtual void editorAttached(EditorView*) {}
    virtual void editorRemoved(EditorView*) {}
    virtual void editorDestroyed(EditorView*) {}

    virtual Parameter* getParameterObject(ParamID id) { return parameters.getParameter(id); }
    static KnobMode getHostKnobMode() { return hostKnobMode; }

protected:
    ParameterContainer parameters;
    IComponentHandler* componentHandler = nullptr;
    IComponentHandler2* componentHandler2 = nullptr;
    static KnobMode hostKnobMode;
};

} // namespace Vst
} // namespace Steinberg
