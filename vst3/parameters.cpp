/*
 * Keeps the parameters in order of addition, with a map from id to position for lookup by id. All
 * the addParameter overloads end in the one taking a pointer, which is where both structures are
 * updated. The container owns one reference to each parameter until removeAll.
 */
#include "vst3/parameters.h"

#include "params/number_text.h"
#include "vst3/ustring.h"

#include <cstdio>
#include <cstring>

namespace Steinberg {
namespace Vst {

Parameter::Parameter(const ParameterInfo& info) : info(info), valueNormalized(info.defaultNormalizedValue) {}

bool Parameter::setNormalized(ParamValue v)
{
    if (v > 1.0)
        v = 1.0;
    else if (v < 0.0)
        v = 0.0;
    // Compared after clamping, so setting 1.2 on a value already at 1.0 reports no change.
    if (v == valueNormalized)
        return false;
    valueNormalized = v;
    return true;
}

void Parameter::toString(ParamValue v, String128 string) const
{
    char text[64];
    // A single step means a switch; exactly 0.5 still reads "Off".
    if (info.stepCount == 1)
        std::snprintf(text, sizeof(text), "%s", v > 0.5 ? "On" : "Off");
    else
        Mini::printFixed(v, 4, text, sizeof(text));
    UString(string, 128).fromAscii(text);
}

bool Parameter::fromString(const TChar* string, ParamValue& v) const
{
    char text[128];
    UString(const_cast<TChar*>(string), 128).toAscii(text, sizeof(text));
    // The scan returns where it stopped; if that is still the start, no number was found.
    return Mini::scanNumber(text, v) != text;
}

Parameter* ParameterContainer::addParameter(const TChar* title, const TChar* units, int32 stepCount,
                                            ParamValue defaultValueNormalized, int32 flags, int32 tag,
                                            UnitID unitID, const TChar* shortTitle)
{
    if (title == nullptr)
        return nullptr;
    ParameterInfo info;
    // Leaves units and shortTitle as empty strings when their arguments are null.
    std::memset(&info, 0, sizeof(info));
    UString(info.title, 128).assign(title);
    if (units)
        UString(info.units, 128).assign(units);
    if (shortTitle)
        UString(info.shortTitle, 128).assign(shortTitle);
    info.stepCount = stepCount;
    info.defaultNormalizedValue = defaultValueNormalized;
    info.flags = flags;
    // A negative tag asks for the next position as id: with three parameters present, the new one
    // gets id 3.
    info.id = tag >= 0 ? static_cast<ParamID>(tag) : static_cast<ParamID>(getParameterCount());
    info.unitId = unitID;
    return addParameter(info);
}

Parameter* ParameterContainer::addParameter(const ParameterInfo& info)
{
    return addParameter(new Parameter(info));
}

Parameter* ParameterContainer::addParameter(Parameter* p)
{
    if (p == nullptr)
        return nullptr;
    // The size before push_back is the new element's index. If the id is already present, lookup
    // by id now finds the new parameter, and the older one remains reachable by index.
    idToIndex[p->getInfo().id] = params.size();
    // No addRef here: the container takes over the caller's reference.
    params.push_back(p);
    return p;
}

Parameter* ParameterContainer::getParameterByIndex(int32 index) const
{
    if (index < 0 || index >= getParameterCount())
        return nullptr;
    return params[static_cast<size_t>(index)];
}

Parameter* ParameterContainer::getParameter(ParamID id) const
{
    auto it = idToIndex.find(id);
    return it == idToIndex.end() ? nullptr : params[it->second];
}

void ParameterContainer::removeAll()
{
    // Gives up the container's references, so pointers handed out earlier may dangle unless their
    // holders added their own.
    for (Parameter* p : params)
        p->release();
    params.clear();
    idToIndex.clear();
}

} // namespace Vst
} // namespace Steinberg
