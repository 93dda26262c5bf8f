#pragma once
// The LV2 plug-ins' ports and URIs: the one place that numbers them, for the
// DSP binary, the panel's binary, the Turtle they are described by and their
// tests.
//
// Control ports come first, the same in both plug-ins, so a UI writes the
// same index in either:
//   0..7  the parameters of the table, in id order, plain values
//   8     the panel's appearance, 0 ORIGINAL, 1 VINTAGE, 2 SILVER; not
//         automatable, ignored by the DSP, saved with the host's project
// then the audio ports: stereo 9 in L, 10 in R, 11 out L, 12 out R; mono
// 9 in, 10 out.

#include "params/parameters.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace SundraxLv2 {

constexpr const char* kStereoUri = "http://sundrax.invalid/lv2/sundrax";
constexpr const char* kMonoUri = "http://sundrax.invalid/lv2/sundrax-mono";
// The panel, one X11 UI for both plug-ins.
constexpr const char* kUiUri = "http://sundrax.invalid/lv2/sundrax#panel";
// Factory presets: kPresetUriBase followed by the preset's short name.
constexpr const char* kPresetUriBase = "http://sundrax.invalid/lv2/presets/";

constexpr uint32_t kAppearancePort = Mini::kParamCount;
constexpr uint32_t kControlPortCount = kAppearancePort + 1;
constexpr const char* kAppearanceSymbol = "appearance";

struct Layout
{
    const char* uri;
    const char* name;
    uint32_t channels; // audio inputs, and as many outputs

    uint32_t portCount() const { return kControlPortCount + 2 * channels; }
    uint32_t audioIn(uint32_t c) const { return kControlPortCount + c; }
    uint32_t audioOut(uint32_t c) const { return kControlPortCount + channels + c; }
};

constexpr Layout kStereo{kStereoUri, "Sundrax", 2};
constexpr Layout kMono{kMonoUri, "Sundrax Mono", 1};
constexpr Layout kLayouts[] = {kStereo, kMono};

// A control port value's bits: how the DSP and the panel tell that a value
// changed (a NaN compares unequal to itself, so floats are not compared).
inline uint32_t portBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The port symbol of a parameter: its name in lower case, each run of other
// characters as one underscore ("Divide 16" -> "divide_16"). Saved sessions
// and presets name ports by symbol.
std::string parameterSymbol(uint32_t id);

// Audio port symbols: "in", "out" (mono), "in_l", "in_r", "out_l", "out_r".
std::string audioSymbol(const Layout& layout, bool input, uint32_t c);

} // namespace SundraxLv2
