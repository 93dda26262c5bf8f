/*
 * Hosts one LV2 plug-in through lilv. load fills a lilv world, reads the plug-in's ports into
 * portList, instantiates it and connects its control ports to the controls array, which stays
 * connected from then on. Audio buffers are connected anew on each run. Presets are read from the
 * same world, and their values are written to the controls by port symbol. The caller activates
 * before running; the destructor deactivates if that is still due.
 */
#include "host/lv2_effect.h"

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace SundraxHost {

namespace {
constexpr const char* kLv2Core = "http://lv2plug.in/ns/lv2core#";
constexpr const char* kPresetClass = "http://lv2plug.in/ns/ext/presets#Preset";
constexpr const char* kRdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";

// Gives an empty string for a null node. The node stays with its owner; takeText is for nodes the
// caller has to free.
std::string text(const LilvNode* node)
{
    return node != nullptr && lilv_node_as_string(node) != nullptr ? lilv_node_as_string(node) : "";
}

std::string takeText(LilvNode* node)
{
    std::string s = text(node);
    lilv_node_free(node);
    return s;
}

// The URID map that lilv's state functions ask for: every URI a number of
// its own, in the order first asked.
LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri)
{
    // The position plus one is the number, since LV2 reserves 0 for "no URID". The first URI gets
    // 1, the second 2, and asking for the first again gives 1.
    auto* uris = static_cast<std::vector<std::string>*>(handle);
    for (size_t i = 0; i < uris->size(); ++i)
        if ((*uris)[i] == uri)
            return static_cast<LV2_URID>(i + 1);
    uris->push_back(uri);
    return static_cast<LV2_URID>(uris->size());
}

// Loads the LV2 vocabularies in `folder` (its bundles without a binary of
// their own), then lets lilv read their classes: as lilv_world_load_all
// does, but with no plug-in bundle.
void loadVocabularies(LilvWorld* world, const std::string& folder)
{
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code error;
    std::vector<std::string> bundles;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        std::error_code ignored;
        if (!entry.is_directory(ignored) || !std::filesystem::exists(entry.path() / "manifest.ttl", ignored))
            continue;
        // A shared object in the folder marks a plug-in bundle, which must stay out of the world.
        bool binary = false;
        for (const auto& file : std::filesystem::directory_iterator(entry.path(), ignored))
            binary = binary || file.path().extension() == ".so";
        if (!binary)
            bundles.push_back(entry.path().string() + "/");
    }
    // Directory order is unspecified; sorting makes the loading order the same on each run.
    std::sort(bundles.begin(), bundles.end());
    for (const std::string& bundle : bundles)
    {
        LilvNode* node = lilv_new_file_uri(world, nullptr, bundle.c_str());
        lilv_world_load_bundle(world, node);
        lilv_node_free(node);
    }
    // No further bundles to find: lilv only reads the classes of what it has.
    LilvNode* nowhere = lilv_new_string(world, "");
    // Must come before lilv_world_load_all, which takes its search path from this option.
    lilv_world_set_option(world, LILV_OPTION_LV2_PATH, nowhere);
    lilv_node_free(nowhere);
    lilv_world_load_all(world);
}

} // namespace

// Owns the lilv objects behind an effect. The plugin pointer is borrowed from the world and so is
// not freed.
struct Lv2Effect::World
{
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::vector<std::string> uris;
    // The map holds the address of uris in this same object, so a World must not be copied or
    // moved.
    LV2_URID_Map map{&uris, mapUri};
    ~World()
    {
        // The instance goes first, because it was made from data that belongs to the world.
        if (instance != nullptr)
            lilv_instance_free(instance);
        if (world != nullptr)
            lilv_world_free(world);
    }
    // Returns a new node that the caller must free.
    LilvNode* uri(const std::string& u) const { return lilv_new_uri(world, u.c_str()); }
};

std::unique_ptr<Lv2Effect> Lv2Effect::load(const std::string& bundle, const std::string& uri, double sampleRate,
                                           std::string& error, const std::string& vocabularies)
{
    std::unique_ptr<Lv2Effect> effect(new Lv2Effect);
    effect->world.reset(new World);
    World& w = *effect->world;
    w.world = lilv_world_new();
    if (w.world == nullptr)
    {
        error = "lilv could not make a world";
        return nullptr;
    }
    // The vocabularies first (port classes, units, presets), then the
    // bundle asked for. Only the vocabularies: a plug-in installed on the
    // system with the same URIs (an installed Sundrax.lv2) would otherwise
    // be the one lilv keeps, and the bundle asked for would be ignored.
    loadVocabularies(w.world, vocabularies);
    // lilv expects a bundle URI to end in a slash, so "/tmp/a.lv2" becomes "/tmp/a.lv2/".
    LilvNode* bundleNode = lilv_new_file_uri(w.world, nullptr, (bundle.empty() || bundle.back() == '/' ? bundle : bundle + "/").c_str());
    lilv_world_load_bundle(w.world, bundleNode);
    lilv_node_free(bundleNode);

    LilvNode* pluginUri = w.uri(uri);
    w.plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(w.world), pluginUri);
    lilv_node_free(pluginUri);
    if (w.plugin == nullptr)
    {
        error = "no LV2 plug-in " + uri + " in " + bundle;
        return nullptr;
    }

    LilvNode* audioClass = w.uri(std::string(kLv2Core) + "AudioPort");
    LilvNode* inputClass = w.uri(std::string(kLv2Core) + "InputPort");
    LilvNode* property = w.uri(std::string(kLv2Core) + "portProperty");
    const uint32_t count = lilv_plugin_get_num_ports(w.plugin);
    // Sized once for all ports, because the plug-in is given the addresses of these elements
    // below; resizing later would leave it with dangling pointers. Audio ports have a slot too, so
    // that a port index can be used directly.
    effect->controls.assign(count, 0.0f);
    for (uint32_t i = 0; i < count; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(w.plugin, i);
        Port p{};
        p.index = i;
        // The symbol node belongs to the plug-in data, while the name on the next line is a new
        // node and has to be freed.
        p.symbol = text(lilv_port_get_symbol(w.plugin, port));
        p.name = takeText(lilv_port_get_name(w.plugin, port));
        p.audio = lilv_port_is_a(w.plugin, port, audioClass);
        p.input = lilv_port_is_a(w.plugin, port, inputClass);
        // Limits the port does not declare stay null and are stored as NAN, so that "not given"
        // differs from 0.
        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        lilv_port_get_range(w.plugin, port, &def, &min, &max);
        p.defaultValue = def != nullptr ? lilv_node_as_float(def) : NAN;
        p.minimum = min != nullptr ? lilv_node_as_float(min) : NAN;
        p.maximum = max != nullptr ? lilv_node_as_float(max) : NAN;
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);
        LilvNodes* props = lilv_port_get_value(w.plugin, port, property);
        LILV_FOREACH (nodes, it, props)
            p.properties.push_back(text(lilv_nodes_get(props, it)));
        lilv_nodes_free(props);
        LilvScalePoints* points = lilv_port_get_scale_points(w.plugin, port);
        LILV_FOREACH (scale_points, it, points)
        {
            const LilvScalePoint* sp = lilv_scale_points_get(points, it);
            p.scalePoints.emplace_back(lilv_node_as_float(lilv_scale_point_get_value(sp)),
                                       text(lilv_scale_point_get_label(sp)));
        }
        lilv_scale_points_free(points);
        // Kept in port order, which sets the channel order in run: with audio inputs at ports 0
        // and 1 and an output at 2, audioIn is {0, 1} and audioOut is {2}. Each other port is
        // treated as a single float, starting at its default, or at 0 when that is not finite.
        if (p.audio)
            (p.input ? effect->audioIn : effect->audioOut).push_back(i);
        else
            effect->controls[i] = std::isfinite(p.defaultValue) ? p.defaultValue : 0.0f;
        effect->portList.push_back(p);
    }
    lilv_node_free(audioClass);
    lilv_node_free(inputClass);
    lilv_node_free(property);

    w.instance = lilv_plugin_instantiate(w.plugin, sampleRate, nullptr);
    if (w.instance == nullptr)
    {
        error = "the LV2 plug-in " + uri + " did not instantiate";
        return nullptr;
    }
    // Done once, after the ports are listed; a later change to a control value is seen by the next
    // run without reconnecting.
    for (const Port& p : effect->portList)
        if (!p.audio)
            lilv_instance_connect_port(w.instance, p.index, &effect->controls[p.index]);
    return effect;
}

Lv2Effect::~Lv2Effect()
{
    // Has to happen while the instance still exists; World frees it when the members are
    // destroyed.
    if (active)
        deactivate();
}

// Looks up the symbol, not the display name; -1 means there is no such port.
int Lv2Effect::portIndex(const std::string& symbol) const
{
    for (const Port& p : portList)
        if (p.symbol == symbol)
            return static_cast<int>(p.index);
    return -1;
}

// One flat list in port order. A port with two classes adds two entries, and nothing marks where
// the next port begins.
std::vector<std::string> Lv2Effect::portClasses() const
{
    std::vector<std::string> classes;
    for (const Port& p : portList)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(world->plugin, p.index);
        const LilvNodes* nodes = lilv_port_get_classes(world->plugin, port);
        LILV_FOREACH (nodes, it, nodes)
            classes.push_back(text(lilv_nodes_get(nodes, it)));
    }
    return classes;
}

std::string Lv2Effect::name() const
{
    return takeText(lilv_plugin_get_name(world->plugin));
}

std::string Lv2Effect::className() const
{
    return text(lilv_plugin_class_get_label(lilv_plugin_get_class(world->plugin)));
}

std::vector<Lv2Effect::Preset> Lv2Effect::presets() const
{
    std::vector<Preset> list;
    LilvNode* presetClass = world->uri(kPresetClass);
    LilvNode* label = world->uri(kRdfsLabel);
    LilvNodes* related = lilv_plugin_get_related(world->plugin, presetClass);
    LILV_FOREACH (nodes, it, related)
    {
        const LilvNode* preset = lilv_nodes_get(related, it);
        // The preset's own data may sit in a separate file that the manifest only points to, so it
        // has to be loaded before the label can be found.
        lilv_world_load_resource(world->world, preset);
        LilvNodes* labels = lilv_world_find_nodes(world->world, preset, label, nullptr);
        list.push_back({text(preset), labels != nullptr ? text(lilv_nodes_get_first(labels)) : ""});
        lilv_nodes_free(labels);
    }
    lilv_nodes_free(related);
    lilv_node_free(label);
    lilv_node_free(presetClass);
    return list;
}

namespace {
// Carries the effect and the outcome through lilv's callback; ok starts true and is only ever
// cleared.
struct PresetTarget
{
    Lv2Effect* effect;
    bool ok = true;
};

void setPortValue(const char* symbol, void* data, const void* value, uint32_t size, uint32_t type)
{
    auto* target = static_cast<PresetTarget*>(data);
    (void)type;
    const int index = target->effect->portIndex(symbol);
    // An unknown symbol or a value of another size is skipped and noted. The remaining values are
    // still applied, so a false result from applyPreset can come with some controls changed.
    if (index < 0 || size != sizeof(float))
    {
        target->ok = false;
        return;
    }
    target->effect->control(static_cast<uint32_t>(index)) = *static_cast<const float*>(value);
}
} // namespace

bool Lv2Effect::applyPreset(const std::string& uri)
{
    LilvNode* node = world->uri(uri);
    // Loads the preset's data first, since the state is then built from what the world holds.
    lilv_world_load_resource(world->world, node);
    LilvState* state = lilv_state_new_from_world(world->world, &world->map, node);
    lilv_node_free(node);
    // No control has been touched at this point.
    if (state == nullptr)
        return false;
    PresetTarget target{this};
    lilv_state_emit_port_values(state, setPortValue, &target);
    lilv_state_free(state);
    return target.ok;
}

void Lv2Effect::activate()
{
    // The flag makes a repeated call do nothing and keeps activate and deactivate paired, as LV2
    // requires.
    if (!active)
        lilv_instance_activate(world->instance);
    active = true;
}

void Lv2Effect::deactivate()
{
    if (active)
        lilv_instance_deactivate(world->instance);
    active = false;
}

void Lv2Effect::run(const float* const* inputs, float* const* outputs, uint32_t frames)
{
    // The caller gives one buffer per audio port, each with room for the given number of frames.
    // The cast is needed because connect_port takes a non-const pointer for inputs as well.
    for (size_t c = 0; c < audioIn.size(); ++c)
        lilv_instance_connect_port(world->instance, audioIn[c], const_cast<float*>(inputs[c]));
    for (size_t c = 0; c < audioOut.size(); ++c)
        lilv_instance_connect_port(world->instance, audioOut[c], outputs[c]);
    lilv_instance_run(world->instance, frames);
}

} // namespace SundraxHost
