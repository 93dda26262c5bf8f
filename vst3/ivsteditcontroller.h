/*
 * Parameters are described by ParameterInfo and addressed by id, with values exchanged in
 * normalized form from 0 to 1. Edits made in the plug-in's interface travel to the host through
 * IComponentHandler, while changes from the host arrive through setParamNormalized. Both
 * controller interfaces are implemented by the plug-in and both handler interfaces by the host.
 */
#pragma once
// The edit controller: the host-facing parameter object of a plug-in, and the
// host's component handler that receives its edits.

#include "vst3/ibstream.h"
#include "vst3/ipluginbase.h"

namespace Steinberg {

// A declaration is enough because createView only returns a pointer.
class IPlugView;

namespace Vst {

struct ParameterInfo
{
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // Number of steps, one less than the number of states: 0 is continuous, 1 a switch, 3 a choice
    // of four.
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    // ParameterFlags bits joined with OR; kCanAutomate with kIsBypass, for example, gives 0x10001.
    int32 flags;
    enum ParameterFlags : int32
    {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };
};

constexpr UnitID kRootUnitId = 0;

enum KnobModes : int32 { kCircularMode = 0, kRelativCircularMode, kLinearMode };

class IComponentHandler : public FUnknown
{
public:
    // An edit gesture is one beginEdit, then performEdit for the new values, then endEdit with the
    // same id.
    virtual tresult PLUGIN_API beginEdit(ParamID id) = 0;
    virtual tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult PLUGIN_API endEdit(ParamID id) = 0;
    virtual tresult PLUGIN_API restartComponent(int32 flags) = 0;
    SUNDRAX_INTERFACE_ID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6)
};

class IComponentHandler2 : public FUnknown
{
public:
    virtual tresult PLUGIN_API setDirty(TBool state) = 0;
    virtual tresult PLUGIN_API requestOpenEditor(FIDString name) = 0;
    // Brackets edits of several parameters that belong together; each start needs its finish.
    virtual tresult PLUGIN_API startGroupEdit() = 0;
    virtual tresult PLUGIN_API finishGroupEdit() = 0;
    SUNDRAX_INTERFACE_ID(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC)
};

class IEditController : public IPluginBase
{
public:
    // Receives the state written by the component, so the controller can match its parameters to
    // it. The setState and getState pair below carries the controller's own data.
    virtual tresult PLUGIN_API setComponentState(IBStream* state) = 0;
    virtual tresult PLUGIN_API setState(IBStream* state) = 0;
    virtual tresult PLUGIN_API getState(IBStream* state) = 0;
    virtual int32 PLUGIN_API getParameterCount() = 0;
    // Takes a position from 0 to getParameterCount() - 1, unlike the methods below, which take the
    // parameter's id.
    virtual tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    virtual tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue PLUGIN_API getParamNormalized(ParamID id) = 0;
    virtual tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) = 0;
    // The caller receives a reference it must release, or null when there is no view of that name.
    virtual IPlugView* PLUGIN_API createView(FIDString name) = 0;
    SUNDRAX_INTERFACE_ID(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E)
};

class IEditController2 : public FUnknown
{
public:
    virtual tresult PLUGIN_API setKnobMode(KnobMode mode) = 0;
    virtual tresult PLUGIN_API openHelp(TBool onlyCheck) = 0;
    virtual tresult PLUGIN_API openAboutBox(TBool onlyCheck) = 0;
    SUNDRAX_INTERFACE_ID(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038)
};

} // namespace Vst
} // namespace Steinberg
