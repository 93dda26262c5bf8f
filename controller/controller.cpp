/*
 * Connects the host's edit-controller calls to the shared parameter table and state records.
 * Initialization registers one parameter per table entry, and later calls use the same ids to
 * format, parse and convert values. The processor's state flows one way, into the parameters,
 * while the controller's own record carries just the appearance. Calls that handle parameter
 * values hold a FloatModeScope while they work, and text for ids the table code does not handle
 * falls back to the base class.
 */
#include "controller/controller.h"

#include "params/parameters.h"
#include "processor/float_mode.h"
#include "vst3/state_streams.h"
#include "vst3/ustring.h"

#include <cstring>

namespace Sundrax {

using namespace Steinberg;
using namespace Steinberg::Vst;

FUnknown* Controller::create(void*)
{
    // The cast picks one base interface, since the class reaches FUnknown by more than one path.
    return static_cast<IEditController*>(new Controller);
}

tresult PLUGIN_API Controller::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    // Each cast yields the address of that interface's own subobject, which is what the caller
    // will use the pointer as.
    if (answer<IEditController>(iid, static_cast<IEditController*>(this), obj) ||
        answer<IEditController2>(iid, static_cast<IEditController2*>(this), obj) ||
        answer<IPluginBase>(iid, static_cast<ComponentBase*>(this), obj) ||
        answer<IConnectionPoint>(iid, static_cast<IConnectionPoint*>(this), obj))
        return kResultOk;
    return FObject::queryInterface(iid, obj);
}

tresult PLUGIN_API Controller::initialize(FUnknown* context)
{
    const tresult result = EditController::initialize(context);
    if (result != kResultOk)
        return result;
    for (uint32 id = 0; id < Mini::kParamCount; ++id)
    {
        // The table index doubles as the parameter id, so the order of specs must match the id
        // constants such as kBypass.
        const Mini::Spec& spec = Mini::specs[id];
        UString128 title(spec.name);
        UString128 units(spec.unit);
        const int32 flags = id == Mini::kBypass ? (ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass)
                                                : ParameterInfo::kCanAutomate;
        parameters.addParameter(title, units, static_cast<int32>(spec.stepCount), spec.defaultNormalized, flags,
                                static_cast<int32>(id), kRootUnitId, nullptr);
    }
    return kResultOk;
}

// Every call that takes a double from the host, as a value or inside a
// record or a text, runs in the processor's floating-point mode: a host may
// call with the invalid-operation exception unmasked, and a NaN it hands
// over must not raise it in a comparison.

tresult PLUGIN_API Controller::setComponentState(IBStream* state)
{
    if (state == nullptr)
        return kResultFalse;
    FloatModeScope plainMode;
    double values[Mini::kParamCount];
    // Values are read into a local array first, so a failed read leaves every parameter as it was.
    if (!Mini::readState(state, values))
        return kResultFalse;
    for (uint32 id = 0; id < Mini::kParamCount; ++id)
        EditController::setParamNormalized(id, values[id]);
    return kResultOk;
}

tresult PLUGIN_API Controller::getState(IBStream* state)
{
    if (state == nullptr)
        return kInvalidArgument;
    return Mini::writeControllerRecord(state, appearance) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Controller::setState(IBStream* state)
{
    if (state == nullptr)
        return kInvalidArgument;
    // Starts from the current look; the member changes only after a valid record. With appearance
    // 2, an empty record returns kResultOk and leaves 2, and an invalid one returns kResultFalse
    // and also leaves 2.
    int32 stored = appearance;
    switch (Mini::readControllerRecord(state, stored))
    {
    case Mini::ControllerRecord::empty:
        return kResultOk;
    case Mini::ControllerRecord::invalid:
        return kResultFalse;
    case Mini::ControllerRecord::valid:
        break;
    }
    appearance = stored;
    return kResultOk;
}

tresult PLUGIN_API Controller::setParamNormalized(ParamID id, ParamValue value)
{
    FloatModeScope plainMode;
    return EditController::setParamNormalized(id, value);
}

tresult PLUGIN_API Controller::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    FloatModeScope plainMode;
    char text[Mini::kValueTextSize];
    if (!Mini::formatValue(id, valueNormalized, text))
        return EditController::getParamStringByValue(id, valueNormalized, string);
    UString(string, 128).fromAscii(text);
    return kResultOk;
}

tresult PLUGIN_API Controller::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    // Checked before any text is converted, so parseValue sees only ids from the table.
    if (id >= Mini::kParamCount)
        return EditController::getParamValueByString(id, string, valueNormalized);
    FloatModeScope plainMode;
    char text[128];
    UString(string, 128).toAscii(text, sizeof(text));
    return Mini::parseValue(id, text, valueNormalized) ? kResultOk : kResultFalse;
}

ParamValue PLUGIN_API Controller::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    FloatModeScope plainMode;
    return Mini::normalizedParamToPlain(id, valueNormalized);
}

ParamValue PLUGIN_API Controller::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    FloatModeScope plainMode;
    return Mini::plainParamToNormalized(id, plainValue);
}

IPlugView* PLUGIN_API Controller::createView(FIDString name)
{
    // The null test must come first, as strcmp cannot take a null pointer.
    if (name == nullptr || std::strcmp(name, kEditorViewType) != 0)
        return nullptr;
    return createEditorView(this);
}

} // namespace Sundrax
