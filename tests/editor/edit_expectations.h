#pragma once
// Expected edit calls for the editor window tests of both platforms: the
// calls the recording component handler saw, compared in order.

#include "host/host_objects.h"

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

} // namespace EditorTests
