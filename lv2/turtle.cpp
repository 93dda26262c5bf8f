/*
 * Builds the bundle's three Turtle texts by appending strings, each starting from the same
 * prefixes. The manifest names the plug-ins, the panel and the presets and points to the other two
 * files; the plug-in text is put together from one block a port; the preset text gives a value for
 * each parameter by symbol. Symbols and preset URIs come from the same functions wherever they
 * appear, which is what lets a host match the files to each other.
 */
#include "lv2/turtle.h"

#include "editor/skin/panel_layout.h"
#include "lv2/ports.h"
#include "params/plain_floats.h"
#include "params/presets.h"
#include "params/state_records.h"
#include "version.h"

#include <cstring>
#include <stdexcept>

namespace SundraxLv2 {

namespace {

// Prefixes do not carry over from one Turtle file to another, so each text begins with this block.
// The options and urid URIs have no prefix here, so the manifest writes them in full.
constexpr const char* kPrefixes = "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                                  "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                                  "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                                  "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n\n";

// Adds the brackets and escapes nothing, so the text must already be a valid URI, without spaces
// or angle brackets.
std::string uri(const char* text)
{
    return std::string("<") + text + ">";
}

std::string number(float value)
{
    char text[Mini::kFloatTextSize];
    // std::to_string serves the message only: it prints six decimals, which would turn a small
    // value into zeros.
    if (!Mini::shortestFloatText(value, text))
        throw std::runtime_error("no exact decimal text for " + std::to_string(value));
    return text;
}

// A Turtle string literal. Only the quote and the backslash are escaped, so the text must stay on
// one line.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The preset's name goes into the URI as it is, so it may hold only characters that a URI allows.
// Renaming a preset changes its URI too.
std::string presetUri(const Mini::Preset& preset)
{
    return uri((std::string(kPresetUriBase) + preset.name).c_str());
}

std::string presetLabel(const Mini::Preset& preset)
{
    std::string label = preset.name;
    // Only ASCII letters change, whatever the locale; digits and signs stay as they are.
    for (char& c : label)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return label;
}

// LV2's own units where it has one; others named by their symbol.
std::string unitOf(const char* unit)
{
    if (std::strcmp(unit, "%") == 0)
        return "units:pc";
    if (std::strcmp(unit, "dB") == 0)
        return "units:db";
    // For "Hz" this describes a unit with label and symbol "Hz" and render text "%f Hz", where the
    // host puts the value in place of %f.
    return std::string("[\n            a units:Unit ;\n            rdfs:label ") + quoted(unit) +
           " ;\n            units:symbol " + quoted(unit) + " ;\n            units:render " +
           quoted(std::string("%f ") + unit) + "\n        ]";
}

std::string parameterPort(uint32_t id)
{
    const Mini::Spec& spec = Mini::specs[id];
    std::string port = "[\n        a lv2:InputPort, lv2:ControlPort ;\n";
    port += "        lv2:index " + std::to_string(id) + " ;\n";
    port += "        lv2:symbol " + quoted(parameterSymbol(id)) + " ;\n";
    port += "        lv2:name " + quoted(spec.name) + " ;\n";
    // The table keeps the default normalized but the range plain, so only the default is
    // converted. Presets go through the same plainFloat.
    port += "        lv2:default " + number(Mini::plainFloat(id, spec.defaultNormalized)) + " ;\n";
    port += "        lv2:minimum " + number(static_cast<float>(spec.min)) + " ;\n";
    // No separator after the maximum: each optional property below brings its own, and otherwise
    // the closing bracket follows directly.
    port += "        lv2:maximum " + number(static_cast<float>(spec.max));
    // One step means two positions, which a host can show as a switch.
    if (spec.stepCount == 1)
        port += " ;\n        lv2:portProperty lv2:toggled";
    if (spec.unit[0] != 0)
        port += " ;\n        units:unit " + unitOf(spec.unit);
    return port + "\n    ]";
}

// appearancePort() reads a label for each appearance, so a missing one would be read past the
// array's end.
static_assert(sizeof Hardware::appearanceLabels / sizeof Hardware::appearanceLabels[0] == Mini::kAppearanceCount,
              "one label an appearance");

std::string appearancePort()
{
    std::string port = "[\n        a lv2:InputPort, lv2:ControlPort ;\n";
    port += "        lv2:index " + std::to_string(kAppearancePort) + " ;\n";
    port += std::string("        lv2:symbol ") + quoted(kAppearanceSymbol) + " ;\n";
    port += "        lv2:name \"Appearance\" ;\n";
    port += "        rdfs:comment \"The look of the plug-in's panel; it does not change the sound.\" ;\n";
    port += "        lv2:default 0 ;\n        lv2:minimum 0 ;\n";
    // Values count from 0, so three appearances give a maximum of 2.
    port += "        lv2:maximum " + std::to_string(Mini::kAppearanceCount - 1) + " ;\n";
    port += "        lv2:portProperty lv2:integer, lv2:enumeration, pprops:notAutomatic";
    for (int i = 0; i < Mini::kAppearanceCount; ++i)
    {
        std::string label;
        // The labels are wide strings cut down to one byte a character, which is right for ASCII
        // labels only.
        for (const wchar_t* c = Hardware::appearanceLabels[i]; *c != 0; ++c)
            label += static_cast<char>(*c);
        // The property is named once and its further values follow after commas.
        port += i == 0 ? " ;\n        lv2:scalePoint " : " ,\n            ";
        port += "[ rdfs:label " + quoted(label) + " ; rdf:value " + std::to_string(i) + " ]";
    }
    return port + "\n    ]";
}

std::string audioPort(const Layout& layout, bool input, uint32_t c)
{
    std::string name = input ? "Input" : "Output";
    if (layout.channels > 1)
        name += c == 0 ? " L" : " R";
    std::string port = std::string("[\n        a lv2:AudioPort, ") + (input ? "lv2:InputPort" : "lv2:OutputPort") + " ;\n";
    // For the second stereo channel, c = 1, this gives 10 for the input and 12 for the output; the
    // mono output, c = 0, is 10.
    port += "        lv2:index " + std::to_string(input ? layout.audioIn(c) : layout.audioOut(c)) + " ;\n";
    port += "        lv2:symbol " + quoted(audioSymbol(layout, input, c)) + " ;\n";
    port += "        lv2:name " + quoted(name) + "\n    ]";
    return port;
}

std::string plugin(const Layout& layout)
{
    std::string text = uri(layout.uri) + "\n";
    text += "    a lv2:Plugin, lv2:DistortionPlugin, doap:Project ;\n";
    text += "    doap:name " + quoted(layout.name) + " ;\n";
    text += "    doap:maintainer [ foaf:name \"Sundrax DSP\" ] ;\n";
    text += "    rdfs:comment \"Digital octave-divider fuzz: a Schmitt trigger clocks a four-stage divider, "
            "five voices are mixed and filtered. The input is summed to mono.\" ;\n";
    // LV2 counts stable releases with even minor and micro numbers.
    text += "    lv2:minorVersion " + std::to_string(2 * SUNDRAX_VERSION_MINOR) + " ;\n";
    // Doubling keeps the number even and the releases in order: patch 3 is written as 6, patch 4
    // as 8.
    text += "    lv2:microVersion " + std::to_string(2 * SUNDRAX_VERSION_PATCH) + " ;\n";
    // A promise to the host that run() keeps to real-time rules, such as no locks and no
    // allocation; a change to the DSP must keep it.
    text += "    lv2:optionalFeature lv2:hardRTCapable ;\n";
    text += "    ui:ui " + uri(kUiUri) + " ;\n";
    text += "    lv2:port ";
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        text += parameterPort(id) + " , ";
    text += appearancePort();
    // Inputs come before outputs, so the blocks stand in index order: 9, 10, 11, 12 for stereo.
    for (int input = 1; input >= 0; --input)
        for (uint32_t c = 0; c < layout.channels; ++c)
            text += " , " + audioPort(layout, input == 1, c);
    return text + " .\n";
}

} // namespace

std::string manifestTurtle(const std::string& binary, const std::string& uiBinary)
{
    // The binaries are written as relative URIs, which a host resolves against the manifest's own
    // place in the bundle.
    std::string text = kPrefixes;
    for (const Layout& layout : kLayouts)
        text += uri(layout.uri) + "\n    a lv2:Plugin ;\n    lv2:binary <" + binary + "> ;\n    rdfs:seeAlso <" +
                kPluginsFile + "> .\n\n";
    // The host must give the window to embed in and call the panel's idle
    // function, its only clock; the rest it may give.
    text += uri(kUiUri) + "\n    a ui:X11UI ;\n    ui:binary <" + uiBinary + "> ;\n";
    text += "    lv2:requiredFeature ui:parent , ui:idleInterface ;\n";
    text += "    lv2:optionalFeature ui:resize , ui:touch , <http://lv2plug.in/ns/ext/options#options> , "
            "<http://lv2plug.in/ns/ext/urid#map> ;\n";
    // Tells the host that it can ask the panel's extension data for the idle function.
    text += "    lv2:extensionData ui:idleInterface .\n\n";
    // Only enough for a host to list the presets; their values are in the file that seeAlso names.
    for (const Mini::Preset& preset : Mini::presets)
        text += presetUri(preset) + "\n    a pset:Preset ;\n    lv2:appliesTo " + uri(kStereo.uri) + " , " +
                uri(kMono.uri) + " ;\n    rdfs:seeAlso <" + kPresetsFile + "> .\n\n";
    return text;
}

std::string pluginsTurtle()
{
    std::string text = kPrefixes;
    for (const Layout& layout : kLayouts)
        text += plugin(layout) + "\n";
    return text;
}

std::string presetsTurtle()
{
    std::string text = kPrefixes;
    for (const Mini::Preset& preset : Mini::presets)
    {
        text += presetUri(preset) + "\n    a pset:Preset ;\n";
        text += "    lv2:appliesTo " + uri(kStereo.uri) + " , " + uri(kMono.uri) + " ;\n";
        text += "    rdfs:label " + quoted(presetLabel(preset)) + " ;\n    lv2:port\n        ";
        // The appearance port is left out, so a preset carries no look for the panel.
        for (uint32_t id = 0; id < Mini::kParamCount; ++id)
            text += std::string(id == 0 ? "" : " ,\n        ") + "[ lv2:symbol " + quoted(parameterSymbol(id)) +
                    " ; pset:value " + number(Mini::plainFloat(id, preset.values[id])) + " ]";
        text += " .\n\n";
    }
    return text;
}

} // namespace SundraxLv2
