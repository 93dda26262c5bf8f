/*
 * Serves the host's parameter calls from one container and passes the editor's edits to the host's
 * handler. Calls that name a parameter by id look it up through getParameterObject, and the edit
 * calls go the other way, through the handler that setComponentHandler stored. The second handler
 * is an optional interface obtained from the first, so the two are replaced and released together.
 */
#include "vst3/editcontroller.h"

#include <cmath>

namespace Steinberg {
namespace Vst {

// Static, so all controllers in the loaded module share it, and the last setKnobMode call wins.
KnobMode EditController::hostKnobMode = kCircularMode;

EditController::~EditController()
{
    // Covers a controller destroyed without terminate; after terminate both pointers are null and
    // nothing is released twice.
    if (componentHandler)
        componentHandler->release();
    if (componentHandler2)
        componentHandler2->release();
}

tresult PLUGIN_API EditController::terminate()
{
    parameters.removeAll();
    if (componentHandler)
    {
        componentHandler->release();
        componentHandler = nullptr;
    }
    if (componentHandler2)
    {
        componentHandler2->release();
        componentHandler2 = nullptr;
    }
    return ComponentBase::terminate();
}

tresult PLUGIN_API EditController::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    Parameter* p = parameters.getParameterByIndex(paramIndex);
    if (p == nullptr)
        return kResultFalse;
    info = p->getInfo();
    return kResultTrue;
}

tresult PLUGIN_API EditController::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    // The lookup is virtual: a subclass that overrides getParameterObject changes this call and
    // the other calls by id as well, but not getParameterInfo, which goes by index.
    Parameter* p = getParameterObject(id);
    if (p == nullptr)
        return kResultFalse;
    p->toString(valueNormalized, string);
    return kResultTrue;
}

tresult PLUGIN_API EditController::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    Parameter* p = getParameterObject(id);
    if (p == nullptr)
        return kResultFalse;
    return p->fromString(string, valueNormalized) ? kResultTrue : kResultFalse;
}

ParamValue PLUGIN_API EditController::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    Parameter* p = getParameterObject(id);
    // An unknown id gives the value back unconverted, because the return type has no room for an
    // error.
    return p ? p->toPlain(valueNormalized) : valueNormalized;
}

ParamValue PLUGIN_API EditController::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    Parameter* p = getParameterObject(id);
    return p ? p->toNormalized(plainValue) : plainValue;
}

ParamValue PLUGIN_API EditController::getParamNormalized(ParamID id)
{
    Parameter* p = getParameterObject(id);
    // An unknown id reads as 0.0, the same as a parameter that stands at zero.
    return p ? p->getNormalized() : 0.0;
}

tresult PLUGIN_API EditController::setParamNormalized(ParamID id, ParamValue value)
{
    Parameter* p = getParameterObject(id);
    if (p == nullptr)
        return kResultFalse;
    // NaN compares false with any bound, so clamping by comparison cannot be relied on to catch
    // it.
    if (!std::isfinite(value))
        return kInvalidArgument;
    p->setNormalized(value);
    return kResultTrue;
}

tresult PLUGIN_API EditController::setComponentHandler(IComponentHandler* handler)
{
    // The same handler again changes nothing, so its references are neither dropped nor doubled.
    // Setting null twice ends here too.
    if (handler == componentHandler)
        return kResultTrue;
    if (componentHandler)
        componentHandler->release();
    componentHandler = handler;
    if (componentHandler)
        componentHandler->addRef();
    // This pointer came from the previous handler, so it goes even when the new handler is null or
    // lacks the second interface.
    if (componentHandler2)
    {
        componentHandler2->release();
        componentHandler2 = nullptr;
    }
    // detach leaves the queried reference with componentHandler2, to be released by terminate, the
    // destructor or the next change of handler. A host without IComponentHandler2 leaves the
    // pointer null.
    if (componentHandler)
        componentHandler2 = queryTo<IComponentHandler2>(componentHandler).detach();
    return kResultTrue;
}

tresult PLUGIN_API EditController::setKnobMode(KnobMode mode)
{
    hostKnobMode = mode;
    return kResultTrue;
}

tresult EditController::beginEdit(ParamID id)
{
    return componentHandler ? componentHandler->beginEdit(id) : kResultFalse;
}

tresult EditController::performEdit(ParamID id, ParamValue valueNormalized)
{
    // Only the host is told; the parameter in the container keeps its value until
    // setParamNormalized is called.
    return componentHandler ? componentHandler->performEdit(id, valueNormalized) : kResultFalse;
}

tresult EditController::endEdit(ParamID id)
{
    return componentHandler ? componentHandler->endEdit(id) : kResultFalse;
}

tresult EditController::startGroupEdit()
{
    // Without the optional second handler the answer is kNotImplemented, where the three edit
    // calls above give kResultFalse for a missing handler.
    return componentHandler2 ? componentHandler2->startGroupEdit() : kNotImplemented;
}

tresult EditController::finishGroupEdit()
{
    return componentHandler2 ? componentHandler2->finishGroupEdit() : kNotImplemented;
}

tresult EditController::setDirty(TBool state)
{
    return componentHandler2 ? componentHandler2->setDirty(state) : kNotImplemented;
}

tresult EditController::requestOpenEditor(FIDString name)
{
    return componentHandler2 ? componentHandler2->requestOpenEditor(name) : kNotImplemented;
}

tresult PLUGIN_API EditController::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    // IEditController and IEditController2 are separate bases, so each needs its own cast; other
    // ids go on to ComponentBase.
    if (answer<IEditController>(iid, static_cast<IEditController*>(this), obj) ||
        answer<IEditController2>(iid, static_cast<IEditController2*>(this), obj))
        return kResultOk;
    return ComponentBase::queryInterface(iid, obj);
}

} // namespace Vst
} // namespace Steinberg
