/*
 * Turns the command line into one Options value, and supplies the usage text and the output names
 * that go with it. parseArguments() makes one pass over argv, checking each value as it is read,
 * then tests the combinations that can only be judged once the whole line is known. The preset and
 * the single settings are collected during the pass and applied by applySettings() afterwards, so
 * a preset never overrides a setting, wherever it stands on the line. The helpers only report
 * success or failure; parseArguments() words the messages.
 */
#include "tools/render/options.h"

#include "params/presets.h"
#include "tools/render/text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace Render {

namespace {

// The casts matter: std::tolower is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool sameTextIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both texts must end together, otherwise a mere prefix would match: "Divide" is not "Divide
    // 2".
    return i == a.size() && b[i] == '\0';
}

std::string parameterNames()
{
    std::string names;
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
    {
        if (id > 0)
            names += ", ";
        names += Mini::specs[id].name;
    }
    return names;
}

// A parameter by its title (any case) or, where `allowNumber`, by its id 0..7.
bool findParameter(const std::string& key, bool allowNumber, uint32_t& id)
{
    for (uint32_t i = 0; i < Mini::kParamCount; ++i)
        if (sameTextIgnoringCase(key, Mini::specs[i].name))
        {
            id = i;
            return true;
        }
    // Only a single digit counts as an id, so "07" is refused. Titles are tried first and would
    // win over a digit.
    if (allowNumber && key.size() == 1 && key[0] >= '0' && key[0] < static_cast<char>('0' + Mini::kParamCount))
    {
        id = static_cast<uint32_t>(key[0] - '0');
        return true;
    }
    return false;
}

// Reads a whole decimal number within [low, high]; `out` is untouched on failure. The bounds must
// fit an int, which makes the final cast lossless.
bool parseInteger(const std::string& text, long low, long high, int& out)
{
    // strtol skips leading white space and reads an empty text as 0 without an error, so both are
    // refused beforehand.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    // strtol sets errno on overflow but never clears it, so a value left by an earlier call would
    // look like a failure here.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    out = static_cast<int>(v);
    return true;
}

// Splits at the first '=', so later ones stay in the value. "=5" fails for want of a key, while
// "Threshold=" passes with an empty value that the caller has to judge.
bool splitAssignment(const std::string& text, std::string& key, std::string& value)
{
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    key = text.substr(0, eq);
    value = text.substr(eq + 1);
    return true;
}

// The field an option that takes a path fills, or null.
std::string* pathOption(Options& o, const std::string& name)
{
    if (name == "--plugin")
        return &o.pluginPath;
    if (name == "--load-state")
        return &o.loadStatePath;
    if (name == "--load-preset")
        return &o.loadPresetPath;
    if (name == "--save-state")
        return &o.saveStatePath;
    if (name == "--save-preset")
        return &o.savePresetPath;
    if (name == "--out-dir")
        return &o.outDir;
    return nullptr;
}

} // namespace

// Works on a local copy, so a failed parse leaves the caller's `options` as it was. An error ends
// the pass at once, so only the first fault is reported.
bool parseArguments(int argc, const char* const* argv, Options& options, std::string& error)
{
    Options o;
    // The table's defaults come first, as applySettings() overwrites only what the preset and the
    // settings name.
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        o.values[id] = Mini::specs[id].defaultNormalized;

    int preset = -1;
    std::vector<std::pair<uint32_t, double>> settings; // in command-line order
    // Sorted into inputs and output after the pass, because their meaning depends on --out-dir,
    // which may come later on the line.
    std::vector<std::string> positional;
    bool optionsEnded = false;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // The size test lets "-" (a standard stream) and an empty argument through as positional.
        // After "--" everything is positional, which is how a file name starting with '-' can be
        // given.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-')
        {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h")
        {
            // Starts from a fresh Options, dropping whatever was read so far. Arguments after
            // --help are not looked at, but a fault before it has already ended the parse.
            options = Options{};
            options.help = true;
            return true;
        }
        if (arg == "--version")
        {
            options = Options{};
            options.version = true;
            return true;
        }
        if (arg == "--list-params")
        {
            // Parsing goes on, since options further along can still change the values to be
            // listed.
            o.listParams = true;
            continue;
        }

        // "--name value" or "--name=value".
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        // The first '=' ends the option name, so "--set=Threshold=-30" gives "--set" and
        // "Threshold=-30", which splitAssignment() splits again. A single-dash argument is never
        // split and ends up as unknown.
        const size_t eq = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos)
        {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        // A new option that takes a value needs an entry here as well as a branch below; without a
        // branch it would be handled as --rate, the final else.
        static const char* const valueOptions[] = {"--preset",      "--set",         "--set-normalized",
                                                   "--block",       "--sample-size", "--format",
                                                   "--rate",        "--plugin",      "--load-state",
                                                   "--save-state",  "--load-preset", "--save-preset",
                                                   "--out-dir",     "--format-plugin"};
        bool known = false;
        // Only a full match counts, so abbreviations are unknown options. So is "--help=1",
        // because options without a value are compared whole above and are not in this table.
        for (const char* option : valueOptions)
            known = known || name == option;
        if (!known)
        {
            error = "unknown option " + quoted(arg) + " (see --help)";
            return false;
        }
        if (!hasValue)
        {
            if (i + 1 >= argc)
            {
                // `name` needs no quoted() here: it equals one of the table's own strings.
                error = "option " + name + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, even with a leading '-', and the
            // loop then skips it.
            value = argv[++i];
        }

        if (name == "--preset")
        {
            // A later --preset replaces an earlier one, whereas every --set is kept. A negative
            // index means no such preset, the same sign that `preset` uses for none chosen.
            preset = Mini::findPreset(value.c_str());
            if (preset < 0)
            {
                error = "unknown preset " + quoted(value) + " (1-5, sundrax, octave, deep, fuzz or staircase)";
                return false;
            }
        }
        else if (name == "--set" || name == "--set-normalized")
        {
            // Both forms end in the same `settings` list as normalized values. They differ in how
            // the value is read and in whether an id digit may stand for the title.
            const bool normalizedForm = name == "--set-normalized";
            std::string key;
            std::string text;
            uint32_t id = 0;
            if (!splitAssignment(value, key, text))
            {
                error = name + " expects " + (normalizedForm ? "ID=VALUE" : "NAME=VALUE") + ", got " + quoted(value);
                return false;
            }
            if (!findParameter(key, normalizedForm, id))
            {
                error = "unknown parameter " + quoted(key) + " (" + (normalizedForm ? "0-7 or " : "") + "one of " +
                        parameterNames() + ")";
                return false;
            }
            double normalized = 0.0;
            if (normalizedForm)
            {
                char* end = nullptr;
                normalized = std::strtod(text.c_str(), &end);
                // The empty text needs its own test because strtod returns 0 for it with `end` at
                // the terminator. The isfinite test catches "nan", which would pass both range
                // comparisons since each is false for it.
                if (text.empty() || *end != '\0' || !std::isfinite(normalized) || normalized < 0.0 || normalized > 1.0)
                {
                    error = "normalized value " + quoted(text) + " for " + Mini::specs[id].name + " is not a number in [0, 1]";
                    return false;
                }
            }
            else if (!Mini::parseValue(id, text.c_str(), normalized))
            {
                error = "cannot read " + quoted(text) + " as a value for " + Mini::specs[id].name;
                return false;
            }
            // Appended even when the id is already listed, since applySettings() lets the last
            // entry win.
            settings.emplace_back(id, normalized);
        }
        else if (name == "--block")
        {
            if (!parseInteger(value, 1, kMaxBlockSize, o.blockSize))
            {
                error = "block size " + quoted(value) + " is not a whole number from 1 to " + std::to_string(kMaxBlockSize);
                return false;
            }
        }
        else if (name == "--sample-size")
        {
            // Compared as text, so only these two spellings pass; "032" is refused.
            if (value != "32" && value != "64")
            {
                error = "sample size " + quoted(value) + " is neither 32 nor 64";
                return false;
            }
            o.sampleSize = value == "32" ? 32 : 64;
        }
        else if (name == "--format")
        {
            if (value == "f32")
                o.format = OutputFormat::Float32;
            else if (value == "f64")
                o.format = OutputFormat::Float64;
            else if (value == "pcm24")
                o.format = OutputFormat::Pcm24;
            else if (value == "pcm16")
                o.format = OutputFormat::Pcm16;
            else
            {
                error = "unknown format " + quoted(value) + " (f32, f64, pcm24 or pcm16)";
                return false;
            }
        }
        else if (name == "--format-plugin")
        {
            if (value == "vst3")
                o.pluginFormat = PluginFormat::vst3;
            else if (value == "lv2")
                o.pluginFormat = PluginFormat::lv2;
            else
            {
                error = "unknown plug-in format " + quoted(value) + " (vst3 or lv2)";
                return false;
            }
        }
        else if (std::string* path = pathOption(o, name))
        {
            // An empty path must not be stored: in Options it means that the option was not given,
            // and the request would be dropped silently.
            if (value.empty())
            {
                error = "option " + name + " needs a path";
                return false;
            }
            *path = value;
        }
        else // --rate
        {
            if (!parseInteger(value, kMinDemoRate, kMaxDemoRate, o.demoRate))
            {
                error = "rate " + quoted(value) + " is not a whole number of Hz from " + std::to_string(kMinDemoRate) +
                        " to " + std::to_string(kMaxDemoRate);
                return false;
            }
            // Noted apart from the value, because an explicit "--rate 48000" equals the default
            // and could not be told from no --rate at all.
            o.demoRateGiven = true;
        }
    }

    // Without --out-dir the last name is the output: in `"" out.wav` the empty one is called the
    // INPUT, in `in.wav ""` the OUTPUT. With --out-dir every name is an input.
    for (size_t i = 0; i < positional.size(); ++i)
        if (positional[i].empty())
        {
            const bool output = o.outDir.empty() && i + 1 == positional.size();
            error = std::string(output ? "the OUTPUT" : "the INPUT") + " path is empty";
            return false;
        }
    if (!o.outDir.empty())
    {
        // Every name is an input; each output goes into the folder.
        if (positional.empty())
        {
            error = "--out-dir needs at least one INPUT";
            return false;
        }
        for (const std::string& input : positional)
            if (input == "-")
            {
                error = "standard input has no name to write under --out-dir; give it an OUTPUT instead";
                return false;
            }
            else if (outputNameFor(input).empty())
            {
                error = "the INPUT " + quoted(input) + " names no file";
                return false;
            }
        o.inputs = positional;
    }
    else
    {
        // --list-params, --save-state and --save-preset also work on their
        // own, without audio.
        const bool audioOptional = o.listParams || !o.saveStatePath.empty() || !o.savePresetPath.empty();
        // More than two names cannot be told apart as inputs and output without a folder.
        if (positional.size() > 2)
        {
            error = "several inputs need --out-dir DIR (see --help)";
            return false;
        }
        if (positional.empty() && !audioOptional)
        {
            error = "expected [INPUT.wav] OUTPUT.wav (see --help)";
            return false;
        }
        // A single name is the output, not an input: "sundrax-render out.wav" leaves `inputs`
        // empty, which selects the demo.
        if (!positional.empty())
            o.outputPath = positional.back();
        if (positional.size() == 2)
            o.inputs.push_back(positional.front());
    }
    // Each would supply a full starting point, so neither could be laid over the other in a clear
    // order.
    if (!o.loadStatePath.empty() && !o.loadPresetPath.empty())
    {
        error = "--load-state and --load-preset both give the settings to start from; use one";
        return false;
    }
    if (o.pluginFormat == PluginFormat::lv2)
    {
        // The LV2 plug-in is rendered from the settings alone, at 32 bits.
        const char* refused = o.sampleSize != 32            ? "--sample-size 64"
                              : o.listParams                ? "--list-params"
                              : !o.loadStatePath.empty()    ? "--load-state"
                              : !o.saveStatePath.empty()    ? "--save-state"
                              : !o.loadPresetPath.empty()   ? "--load-preset"
                              : !o.savePresetPath.empty()   ? "--save-preset"
                                                            : nullptr;
        // Only the first conflict in the chain above is named, even when several options clash.
        // The test comes after the pass so that --format-plugin may stand anywhere on the line.
        if (refused != nullptr)
        {
            error = std::string(refused) + " works with the VST 3 plug-in only, not with --format-plugin lv2";
            return false;
        }
    }
    // Checks `inputs` rather than the count of names, so "--rate 44100 out.wav" is accepted: its
    // one name is the output.
    if (o.demoRateGiven && !o.inputs.empty())
    {
        error = "--rate applies to the built-in demo only; an input file keeps its own rate";
        return false;
    }
    if (o.listParams && o.outputPath == "-")
    {
        error = "--list-params and the OUTPUT '-' would both write to standard output";
        return false;
    }

    // Both fields must be set before applySettings(), which reads them from `o` while writing to
    // the defaults in `o.values`.
    o.preset = preset;
    o.settings = settings;
    applySettings(o, o.values);

    options = o;
    return true;
}

// Drops the folder part, so a/x.wav and b/x.wav both give "x.wav". A path ending in '/', "." or
// ".." gives an empty string, which parseArguments() refuses for an input.
std::string outputNameFor(const std::string& input)
{
    const size_t slash = input.find_last_of('/');
    std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return {};
    // Searched after the folder is cut off, so a dot in a folder name has no effect. Only the last
    // extension goes: "take.1.flac" becomes "take.1.wav". A dot in first place is part of the
    // name: ".riff" becomes ".riff.wav".
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name + ".wav";
}

// `options.preset` must be negative or a valid index into the preset table. A preset sets every
// parameter; without one, parameters that no setting names keep what `values` held.
void applySettings(const Options& options, double (&values)[Mini::kParamCount])
{
    if (options.preset >= 0)
        for (uint32_t id = 0; id < Mini::kParamCount; ++id)
            values[id] = Mini::presets[options.preset].values[id];
    // Runs after the preset and in command-line order, so with "--set-normalized 1=0.2
    // --set-normalized 1=0.7" parameter 1 ends at 0.7.
    for (const auto& setting : options.settings)
        values[setting.first] = setting.second;
}

// One string literal, so the pointer stays valid for the whole run and the caller frees nothing.
// The numbers are typed in by hand: the block limit 1048576 is kMaxBlockSize (1 << 20), and the
// defaults 512, 32 and 48000 repeat those in Options, so a change there has to be made here too.
const char* usageText()
{
    return "usage: sundrax-render [options] [INPUT.wav] OUTPUT.wav\n"
           "       sundrax-render [options] INPUT.wav... --out-dir DIR\n"
           "\n"
           "Renders INPUT.wav (mono or stereo) through the Sundrax octave-divider fuzz\n"
           "into OUTPUT.wav with the same channel count and rate. Without INPUT.wav a\n"
           "built-in demo riff of about 10 seconds is rendered. With --out-dir, every\n"
           "INPUT is rendered into DIR under its own name (the extension made .wav);\n"
           "an input that fails is reported and skipped, and the others are written.\n"
           "'-' as INPUT reads standard input, as OUTPUT writes standard output (WAV).\n"
           "\n"
           "options:\n"
           "  --preset N|NAME         start from a preset: 1-5 or sundrax, octave, deep,\n"
           "                          fuzz, staircase (otherwise the defaults)\n"
           "  --set NAME=TEXT         set a parameter by its title, the value read as\n"
           "                          typed into a host: --set Threshold=-30,\n"
           "                          --set \"Divide 2=50\", --set Bypass=On\n"
           "  --set-normalized ID=V   set parameter ID (0-7, or its title) to the\n"
           "                          normalized value V in [0, 1]\n"
           "  --block N               block size in samples, 1 to 1048576 (default 512)\n"
           "  --sample-size 32|64     processing sample size (default 32)\n"
           "  --format FORMAT         output samples: f32 (default), f64, pcm24, pcm16;\n"
           "                          PCM clips at full scale\n"
           "  --rate HZ               sample rate of the demo (default 48000)\n"
           "  --out-dir DIR           write each INPUT's output into the folder DIR\n"
           "  --plugin PATH           the Sundrax.vst3 (or Sundrax.lv2) bundle to load\n"
           "                          (default: the installed one, ../lib/vst3/ or\n"
           "                          ../lib/lv2/ from this tool, or the one built\n"
           "                          beside it)\n"
           "  --format-plugin vst3|lv2\n"
           "                          the plug-in format to render through (default\n"
           "                          vst3); lv2 loads the LV2 bundle through lilv, at\n"
           "                          32 bits, from the preset and --set values only\n"
           "  --list-params           print the parameters as a host sees them, with the\n"
           "                          values the render uses\n"
           "  --load-state FILE       start from a saved processor state; the preset and\n"
           "                          --set values then apply on top of it\n"
           "  --load-preset FILE      start from a VST 3 preset file (.vstpreset), as a\n"
           "                          host loads it; the preset and --set values then\n"
           "                          apply on top of it\n"
           "  --save-state FILE       write the processor state that was used\n"
           "  --save-preset FILE      write the settings that were used as a VST 3\n"
           "                          preset file\n"
           "  --version               show the version\n"
           "  --help                  show this text\n"
           "\n"
           "The preset is applied first, then every --set and --set-normalized in the\n"
           "order given; the settings are in force from the first sample. Output, state\n"
           "and preset files are put in place only when the whole run succeeds (with\n"
           "--out-dir, each output when its input is done). A symbolic link keeps\n"
           "pointing where it did and its target gets the new file; a device or FIFO is\n"
           "written in place. Two outputs that are the same file are refused.\n"
           "Parameters: Threshold (dBFS), Fundamental, Divide 2, Divide 4, Divide 8,\n"
           "Divide 16 (%), Output (dB), Bypass (On/Off).\n"
           "\n"
           "Exit status: 0 when everything was written, 1 when a render failed (with\n"
           "--out-dir: when any input failed), 2 for a wrong command line.\n";
}

} // namespace Render
