#pragma once
// A controller's parameters: their host-visible information, current value
// and default text conversions.

#include "vst3/fobject.h"
#include "vst3/ivsteditcontroller.h"

#include <map>
#include <vector>

namespace Steinberg {
namespace Vst {

class Parameter : public FObject
{
public:
    SUNDRAX_OBJECT_CLASS(Parameter, FObject)
    explicit Parameter(const ParameterInfo& info);

    const ParameterInfo& getInfo() const { return info; }
    ParameterInfo& getInfo() { return info; }

    // Clamps to [0, 1] (a NaN passes); true when the stored value changed.
    virtual bool setNormalized(ParamValue v);
    ParamValue getNormalized() const { return valueNormalized; }

    // Default texts: "On"/"Off" for a two-state parameter, otherwise the
    // normalized value with four decimals.
    virtual void toString(ParamValue valueNormalized, String128 string) const;
    virtual bool fromString(const TChar* string, ParamValue& valueNormalized) const;
    virtual ParamValue toPlain(ParamValue valueNormalized) const { return valueNormalized; }
    virtual ParamValue toNormalized(ParamValue plainValue) const { return plainValue; }

private:
    ParameterInfo info;
    ParamValue valueNormalized;
};

class ParameterContainer
{
public:
    ParameterContainer() = default;
    ~ParameterContainer() { removeAll(); }
    ParameterContainer(const ParameterContainer&) = delete;
    ParameterContainer& operator=(const ParameterContainer&) = delete;

    // A negative tag takes the current count as the id. Null without a title.
    Parameter* addParameter(const TChar* title, const TChar* units = nullptr, int32 stepCount = 0,
                            ParamValue defaultValueNormalized = 0.0,
                            int32 flags = ParameterInfo::kCanAutomate, int32 tag = -1,
                            UnitID unitID = kRootUnitId, const TChar* shortTitle = nullptr);
    Parameter* addParameter(const ParameterInfo& info);
    // Takes over the caller's reference.
    Parameter* addParameter(Parameter* p);

    int32 getParameterCount() const { return static_cast<int32>(params.size()); }
    Parameter* getParameterByIndex(int32 index) const;
    Parameter* getParameter(ParamID id) const;
    void removeAll();

private:
    std::vector<Parameter*> params;
    std::map<ParamID, size_t> idToIndex;
};

} // namespace Vst
} // namespace Steinberg
