#pragma once
// An LV2 plug-in loaded the way LV2 hosts load it, through lilv: the bundle
// and the system's LV2 vocabularies (core, units, presets, …) read into a
// world, the plug-in found by URI and instantiated, every port connected to
// a buffer of its own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SundraxHost {

class Lv2Effect
{
public:
    // Loads the bundle folder `bundle` and instantiates the plug-in `uri` at
    // `sampleRate`. Null with a one-line reason in `error` on failure. The
    // LV2 vocabularies come from `vocabularies` (Debian's folder unless a
    // test gives another); plug-in bundles there are passed over, so the
    // bundle asked for is the one loaded even where an installed one has the
    // same URIs.
    static std::unique_ptr<Lv2Effect> load(const std::string& bundle, const std::string& uri, double sampleRate,
                                           std::string& error,
                                           const std::string& vocabularies = kVocabularyFolder);
    static constexpr const char* kVocabularyFolder = "/usr/lib/lv2";
    ~Lv2Effect();
    Lv2Effect(const Lv2Effect&) = delete;
    Lv2Effect& operator=(const Lv2Effect&) = delete;

    struct Port
    {
        uint32_t index;
        std::string symbol;
        std::string name;
        bool audio;   // otherwise a control port
        bool input;
        float minimum, maximum, defaultValue; // control ports
        std::vector<std::string> properties;  // lv2:portProperty URIs
        std::vector<std::pair<float, std::string>> scalePoints;
    };
    const std::vector<Port>& ports() const { return portList; }
    // Index of the port with `symbol`; -1 if there is none.
    int portIndex(const std::string& symbol) const;
    // Every port class URI the plug-in's ports carry, for hosts that take
    // only some.
    std::vector<std::string> portClasses() const;

    std::string name() const;
    std::string className() const;

    struct Preset
    {
        std::string uri;
        std::string label;
    };
    std::vector<Preset> presets() const;
    // Sets the control ports a preset names; false if it cannot be loaded.
    bool applyPreset(const std::string& uri);

    // Control port values, by index; every control input starts at its default.
    float& control(uint32_t index) { return controls[index]; }

    void activate();
    void deactivate();
    // Runs `frames` samples of the audio inputs and outputs in port order
    // (null: the port is connected to nothing for this run).
    void run(const float* const* inputs, float* const* outputs, uint32_t frames);
    uint32_t audioInputs() const { return static_cast<uint32_t>(audioIn.size()); }
    uint32_t audioOutputs() const { return static_cast<uint32_t>(audioOut.size()); }

private:
    Lv2Effect() = default;
    struct World;
    std::unique_ptr<World> world;
    std::vector<Port> portList;
    std::vector<float> controls;
    std::vector<uint32_t> audioIn, audioOut;
    bool active = false;
};

} // namespace SundraxHost
