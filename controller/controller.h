#pragma once
// The edit controller: the eight parameters as the host sees them, the
// mirror of the processor's state, the editor's appearance, and the editor.

#include "vst3/editcontroller.h"

namespace Sundrax {

// Looks of the front panel.
enum Appearance : Steinberg::int32 { kOriginal = 0, kVintage = 1, kSilver = 2 };

class Controller : public Steinberg::Vst::EditController
{
public:
    using tresult = Steinberg::tresult;
    SUNDRAX_OBJECT_CLASS(Controller, EditController)

    // A new controller with one reference for the caller, as its IEditController.
    static Steinberg::FUnknown* create(void* context);

    tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return EditController::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return EditController::release(); }

    tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
    // The base's rule (a value that is not finite is refused), in the
    // processor's floating-point mode like every call that takes a double.
    tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized,
                                             Steinberg::Vst::String128 string) override;
    tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                                             Steinberg::Vst::ParamValue& valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue plainValue) override;
    // The editor for "editor" where the platform has one; null otherwise.
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

    // The editor's look: 0 ORIGINAL, 1 VINTAGE, 2 SILVER. Saved only in the
    // controller's own record; written by setState and the editor's keys.
    Steinberg::int32 appearance = kOriginal;
};

// Makes the platform's editor view for a controller (null where there is none).
Steinberg::IPlugView* createEditorView(Controller* controller);

} // namespace Sundrax
