#pragma once
// Expected edit calls for the editor window tests of both platforms (the
// calls the recording component handler saw, compared in order), and the
// tables of cases both walk through.

#include "host/host_objects.h"
#include "params/presets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace EditorTests {

using SundraxHost::EditEvent;
using Steinberg::Vst::ParamID;

constexpr double kKnobStep = 0.006;
constexpr double kFineStep = 0.0005;
constexpr double kFaderStep = 1.0 / 86.0;
constexpr double kOutputDefault = 0.7142857142857143; // 5/7, -6 dB

// Compares edits by kind and id exactly and values to 1e-12 (the expected
// values here are written as the arithmetic a reader checks by hand).
inline void expectEvents(const std::vector<EditEvent>& actual, const std::vector<EditEvent>& expected)
{
    bool same = actual.size() == expected.size();
    for (size_t i = 0; same && i < actual.size(); ++i)
        same = actual[i].kind == expected[i].kind && actual[i].id == expected[i].id &&
               std::fabs(actual[i].value - expected[i].value) <= 1e-12;
    std::string a, e;
    for (const EditEvent& x : actual)
        a += "  " + SundraxHost::describe(x) + "\n";
    for (const EditEvent& x : expected)
        e += "  " + SundraxHost::describe(x) + "\n";
    EXPECT_TRUE(same) << "recorded:\n" << a << "expected:\n" << e;
}

inline EditEvent begin(ParamID id) { return {EditEvent::begin, id, 0.0}; }
inline EditEvent perform(ParamID id, double v) { return {EditEvent::perform, id, v}; }
inline EditEvent end(ParamID id) { return {EditEvent::end, id, 0.0}; }
inline EditEvent dirty() { return {EditEvent::dirty, 0, 1.0}; }

inline std::vector<EditEvent> oneEdit(ParamID id, double v)
{
    return {begin(id), perform(id, v), end(id)};
}

// The eight edits of a preset key: identifiers 0..6 to the row, Bypass off.
inline std::vector<EditEvent> presetEdits(int preset)
{
    std::vector<EditEvent> edits;
    for (ParamID id = 0; id < Mini::kBypass; ++id)
    {
        const auto e = oneEdit(id, Mini::presets[preset].values[id]);
        edits.insert(edits.end(), e.begin(), e.end());
    }
    const auto b = oneEdit(Mini::kBypass, 0.0);
    edits.insert(edits.end(), b.begin(), b.end());
    return edits;
}

// Ten pixels up on Fundamental in each look, with and without Shift.
struct DragStepCase
{
    int appearance;
    bool shift;
    double step;
};
constexpr DragStepCase dragStepCases[] = {
    {0, false, kKnobStep}, {1, false, kKnobStep}, {2, false, kFaderStep},
    {0, true, kFineStep},  {1, true, kFineStep},  {2, true, kFineStep},
};

// A press and what it drags: a parameter, or -1 for nothing.
struct PressCase
{
    int x, y;
    int drag;
};
constexpr PressCase pressCases[] = {
    {150, 250, -1}, {143, 369, 0}, {144, 369, -1}, {40, 203, 0},   {39, 250, -1},  {92, 202, -1},
    {92, 370, -1},  {156, 203, 1}, {259, 369, 1},  {272, 250, 2},  {491, 250, 3},  {504, 250, 4},
    {723, 250, 5},  {736, 250, 6}, {839, 369, 6},  {840, 250, -1}, {705, 396, -1}, {852, 433, -1},
    {500, 30, -1},  {30, 140, -1}, {860, 140, -1}, {599, 50, -1},  {864, 50, -1},  {700, 75, -1},
};

// A press on the appearance keys and the look it selects.
struct LookCase
{
    int x, y;
    int look;
};
constexpr LookCase lookCases[] = {{775, 50, 1}, {776, 50, 2}, {863, 74, 2}, {600, 44, 0}, {687, 74, 0}, {688, 44, 1}};

// A press on the preset strip and the preset it applies.
struct PresetCase
{
    int x, y;
    int preset;
};
constexpr PresetCase presetCases[] = {{40, 128, 0}, {203, 157, 0}, {204, 140, 1}, {368, 140, 2},
                                      {532, 140, 3}, {696, 140, 4}, {859, 157, 4}};

// Bypass before a click on the rocker, and after it.
constexpr double rockerCases[][2] = {{0.5, 0.0}, {0.3, 1.0}, {0.0, 1.0}, {1.0, 0.0}, {0.4999, 1.0}};

} // namespace EditorTests
