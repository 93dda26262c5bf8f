// The LV2 panel as an LV2 host runs it: found through lilv, its binary
// loaded by hand, embedded in a window of the test on a private Xvfb,
// driven by the host's idle calls, clicked and dragged with XTest. What it
// writes to the ports, what it tells the host (touch, resize) and what it
// shows are checked against the panel's painter and the table.

#include "tests/editor/xvfb_display.h"

#include "editor/cairo/cairo_skin.h"
#include "editor/input/zones.h"
#include "editor/skin/panel_layout.h"
#include "editor/skin/size_menu.h"
#include "editor/zoom_setting.h"
#include "lv2/ports.h"
#include "params/plain_floats.h"
#include "params/presets.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cairo.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

// Xlib last: its macros stay out of everything above.
#include "host/x11_host.h"
#include <X11/extensions/XTest.h>

namespace {

using namespace SundraxLv2;
using SundraxHost::firstChild;
using SundraxHost::openHostWindow;
using SundraxHost::readWindow;

// Upper bound for every idleUntil wait. A passing test leaves as soon as its condition holds, so
// only a failing one spends the whole ten seconds.
constexpr int kPatienceMs = 10000;
constexpr const char* kUiNs = "http://lv2plug.in/ns/extensions/ui#";

// One call of the panel's write function, as onWrite recorded it. The value is NaN when the call
// did not carry a plain float.
struct Write
{
    uint32_t port;
    float value;
};

// One ui:touch call. A complete edit leaves two of them for its port, first with grabbed true,
// then with grabbed false.
struct Touch
{
    uint32_t port;
    bool grabbed;
};

// Serves both as the path the test loads and as the path the bundle's own description must name.
std::string uiBinaryPath()
{
    return std::string(SUNDRAX_LV2_BUNDLE) + "/SundraxUI.so";
}

// The features a host gives; a test may drop or change any.
struct Offer
{
    bool parent = true, idle = true, resize = true, touch = true, map = true;
    float scale = 0.0f;     // ui:scaleFactor; 0 offers none
    uint32_t scaleType = 0; // 0: atom:Float
    const char* plugin = kStereoUri;
    bool write = true;
};

// The host side of one panel: the features a host such as Ardour gives,
// and a record of every call the panel makes back.
class PanelHost
{
public:
    // Any failure here leaves a member null, which ready() reports, so the fixture can stop before
    // a test uses the host. RTLD_NOW makes an unresolved symbol fail at this point, where dlerror
    // can still name it.
    PanelHost()
    {
        library = dlopen(uiBinaryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
        descriptor = entry != nullptr ? entry(0) : nullptr;
        display = XOpenDisplay(nullptr);
        // Large enough for the biggest panel tested, 1800 by 1000 at a scale of 2.
        if (display != nullptr)
            parent = openHostWindow(display, 0, 0, 1900, 1100, "host");
    }
    // The order matters: the panel is cleaned up while its parent window and its library still
    // exist, and the library goes last because cleanup runs code from it.
    ~PanelHost()
    {
        close();
        if (display != nullptr)
        {
            // Releases the left button in case a failed assertion ended a test in mid-drag. The
            // server would otherwise keep it pressed for the next test.
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            if (parent != 0)
                XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
        if (library != nullptr)
            dlclose(library);
    }

    bool ready() const { return descriptor != nullptr && display != nullptr && parent != 0; }

    // Offers the chosen features and instantiates the panel; false means it refused or has no idle
    // interface. Close an earlier panel first, since its handle is overwritten here. The features
    // are members, not locals, so the pointers given to the panel stay valid after this returns.
    bool open(const Offer& offer = Offer())
    {
        std::vector<const LV2_Feature*> features;
        // ui:parent carries the window id itself in the data pointer, not the address of one.
        parentFeature = {LV2_UI__parent, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))};
        idleFeature = {LV2_UI__idleInterface, nullptr};
        resizeFeature = {LV2_UI__resize, &resizer};
        touchFeature = {LV2_UI__touch, &toucher};
        mapFeature = {LV2_URID__map, &mapper};
        scaleValue = offer.scale;
        // The option points at scaleValue, so the value has to live in the host as well. A type
        // other than atom:Float changes only the declared type; the bytes are still those of a
        // float.
        options[0] = {LV2_OPTIONS_INSTANCE, 0, map(LV2_UI__scaleFactor), sizeof(float),
                      offer.scaleType != 0 ? offer.scaleType : map(LV2_ATOM__Float), &scaleValue};
        // The zeroed entry ends the option array.
        options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
        optionsFeature = {LV2_OPTIONS__options, options};
        if (offer.parent)
            features.push_back(&parentFeature);
        if (offer.idle)
            features.push_back(&idleFeature);
        if (offer.resize)
            features.push_back(&resizeFeature);
        if (offer.touch)
            features.push_back(&touchFeature);
        if (offer.map)
            features.push_back(&mapFeature);
        // NaN compares unequal to 0, so a NaN scale is offered to the panel like any other value.
        if (offer.scale != 0.0f)
            features.push_back(&optionsFeature);
        features.push_back(nullptr);
        // Cleared so that a refused open does not leave the previous panel's window id behind.
        widget = nullptr;
        // Passing this as the controller is what lets onWrite find its host again.
        handle = descriptor->instantiate(descriptor, offer.plugin, SUNDRAX_LV2_BUNDLE,
                                         offer.write ? &PanelHost::onWrite : nullptr, this, &widget,
                                         features.data());
        if (handle == nullptr)
            return false;
        idler = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
        return idler != nullptr;
    }
    // May be called repeatedly: the handle is cleared, so the destructor does nothing more after a
    // test has closed the panel itself.
    void close()
    {
        if (handle != nullptr)
            descriptor->cleanup(handle);
        handle = nullptr;
    }

    // For an X11 UI the widget is the window id stored in a pointer, so it is cast back and never
    // dereferenced.
    Window panel() const { return static_cast<Window>(reinterpret_cast<uintptr_t>(widget)); }

    // The host's idle call; what it answered.
    int idle() { return idler->idle(handle); }
    // Calls idle every few milliseconds until `done`, at most kPatienceMs.
    bool idleUntil(const std::function<bool()>& done)
    {
        // Makes the server handle everything sent so far, such as XTest input, before the panel is
        // asked to look for events.
        XSync(display, False);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        // The condition is tested before the first idle and again after each one, so it gets a
        // last look before the time limit gives up.
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Idle for a while: for what must not happen.
    void idleFor(int ms)
    {
        XSync(display, False);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end)
        {
            idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Format 0 with the size of a float is LV2's plain control port value.
    void send(uint32_t port, float value) { descriptor->port_event(handle, port, sizeof value, 0, &value); }

    // Pointer input through XTest at panel window coordinates.
    void pointer(int x, int y)
    {
        // XTest moves the pointer in screen coordinates, so the panel's position is translated to
        // the root window first. The motion is only queued here; the XSync in button() or in the
        // idle loops delivers it.
        int rx = 0, ry = 0;
        Window under = 0;
        XTranslateCoordinates(display, panel(), DefaultRootWindow(display), x, y, &rx, &ry, &under);
        XTestFakeMotionEvent(display, -1, rx, ry, CurrentTime);
    }
    void button(unsigned which, bool down)
    {
        XTestFakeButtonEvent(display, which, down ? True : False, CurrentTime);
        XSync(display, False);
    }
    // Move, press and release are sent with no idle in between, so the panel meets the whole click
    // at its next idle calls.
    void click(int x, int y, unsigned which = 1)
    {
        pointer(x, y);
        button(which, true);
        button(which, false);
    }

    Hardware::PixelSize panelSize()
    {
        Window root = 0;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        // Lets pending window changes take effect before the size is read. A failed query gives 0
        // by 0, which openPanel takes as not there yet.
        XSync(display, False);
        if (!XGetGeometry(display, panel(), &root, &x, &y, &w, &h, &border, &depth))
            return {0, 0};
        return {static_cast<int>(w), static_cast<int>(h)};
    }
    std::vector<uint32_t> pixels()
    {
        const Hardware::PixelSize size = panelSize();
        std::vector<uint32_t> rgb;
        readWindow(display, panel(), size.width, size.height, rgb);
        return rgb;
    }

    // The id is the position in the list plus one: the first URI gets 1, and 0 stays free because
    // LV2 reserves it for no URID. Ids persist across panels opened by the same host, so a test
    // may map a type before calling open.
    LV2_URID map(const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return static_cast<LV2_URID>(i + 1);
        uris.emplace_back(uri);
        return static_cast<LV2_URID>(uris.size());
    }

    // These three records grow across panels and actions. A test that counts calls clears them
    // before the action it checks.
    std::vector<Write> writes;
    std::vector<Touch> touches;
    std::vector<Hardware::PixelSize> sizes;
    Display* display = nullptr;
    Window parent = 0;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;

private:
    // Runs inside the panel's own call, and the port_event at the end enters the panel again
    // before that call returns. The panel therefore has to cope with its value coming back while
    // it is still writing.
    static void onWrite(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                        const void* buffer)
    {
        auto* self = static_cast<PanelHost*>(controller);
        // NaN equals nothing, so a write of another size or format fails any later comparison of
        // its value.
        float value = std::numeric_limits<float>::quiet_NaN();
        if (size == sizeof value && format == 0)
            std::memcpy(&value, buffer, sizeof value);
        self->writes.push_back({port, value});
        // As hosts do, the value comes back to the panel.
        self->descriptor->port_event(self->handle, port, size, format, buffer);
    }
    // Only records the request and returns 0 for success. The host window keeps its size, so a
    // change in the panel's own window is the panel's doing.
    static int onResize(LV2UI_Feature_Handle h, int width, int height)
    {
        static_cast<PanelHost*>(h)->sizes.push_back({width, height});
        return 0;
    }
    static void onTouch(LV2UI_Feature_Handle h, uint32_t port, bool grabbed)
    {
        static_cast<PanelHost*>(h)->touches.push_back({port, grabbed});
    }
    static LV2_URID onMap(LV2_URID_Map_Handle h, const char* uri) { return static_cast<PanelHost*>(h)->map(uri); }

    void* library = nullptr;
    const LV2UI_Idle_Interface* idler = nullptr;
    // These three hold the address of this object, so a PanelHost must stay where it was built and
    // not be copied or moved.
    LV2UI_Resize resizer{this, &PanelHost::onResize};
    LV2UI_Touch toucher{this, &PanelHost::onTouch};
    LV2_URID_Map mapper{this, &PanelHost::onMap};
    std::vector<std::string> uris;
    float scaleValue = 0.0f;
    LV2_Options_Option options[2] = {};
    LV2_Feature parentFeature{}, idleFeature{}, resizeFeature{}, touchFeature{}, mapFeature{}, optionsFeature{};
};

// The panel as the painter draws it at 100 %, 0x00RRGGBB.
std::vector<uint32_t> painted(int appearance, const double (&values)[8])
{
    // RGB24 uses 32 bits per pixel and leaves the top byte undefined, which is why that byte is
    // masked off below before comparing.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 900, 500);
    cairo_t* cr = cairo_create(surface);
    {
        // The inner block destroys the skin while the context and surface it painted on still
        // exist.
        Hardware::CairoSkin skin;
        skin.paint(cr, appearance, values, 1.0);
    }
    cairo_destroy(cr);
    // Cairo may hold drawing back; flushing is required before the pixel memory is read directly.
    cairo_surface_flush(surface);
    std::vector<uint32_t> rgb(900 * 500);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 900; ++x)
        {
            // Rows are stepped by the stride, which may exceed 900 * 4 bytes, and memcpy reads
            // each pixel without an aliasing or alignment assumption.
            uint32_t p;
            std::memcpy(&p, data + y * stride + x * 4, sizeof p);
            rgb[static_cast<size_t>(y) * 900 + x] = p & 0xFFFFFFu;
        }
    cairo_surface_destroy(surface);
    return rgb;
}

// Every test gets its own host, and with it a freshly loaded panel library, display connection and
// parent window.
class Lv2Panel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(XvfbDisplay::failure(), "");
        ASSERT_TRUE(host.ready()) << dlerror();
        // A zoom remembered by an earlier test would change the opening size, so each test starts
        // with no settings file. The error is ignored because the file may not exist.
        std::error_code ignored;
        std::filesystem::remove(Sundrax::settingsFilePath(), ignored);
    }

    // Waits until the window has a size, since the tests click in it at once. A failed assertion
    // here leaves only this helper, so the calling test goes on.
    void openPanel(const Offer& offer = Offer())
    {
        ASSERT_TRUE(host.open(offer));
        ASSERT_TRUE(host.idleUntil([this] { return host.panelSize().width > 0; }));
    }

    PanelHost host;
};

// Reads the bundle's description through lilv only, so it needs neither the fixture nor a display.
TEST(Lv2PanelBundle, BothPluginsNameTheOneX11PanelAndWhatItNeeds)
{
    // The bundle alone: what it says of its panel needs none of LV2's
    // vocabularies,
    // and an installed Sundrax.lv2 stays out of the way.
    LilvWorld* world = lilv_world_new();
    // The trailing slash is part of a bundle URI; lilv needs it to resolve the files inside.
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, SUNDRAX_LV2_BUNDLE "/");
    lilv_world_load_bundle(world, bundle);
    LilvNode* x11Class = lilv_new_uri(world, (std::string(kUiNs) + "X11UI").c_str());
    LilvNode* required = lilv_new_uri(world, LV2_CORE__requiredFeature);
    for (const Layout& layout : kLayouts)
    {
        SCOPED_TRACE(layout.uri);
        LilvNode* uri = lilv_new_uri(world, layout.uri);
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        ASSERT_NE(plugin, nullptr);
        LilvUIs* uis = lilv_plugin_get_uis(plugin);
        ASSERT_EQ(lilv_uis_size(uis), 1u);
        const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
        EXPECT_STREQ(lilv_node_as_uri(lilv_ui_get_uri(ui)), kUiUri);
        EXPECT_TRUE(lilv_ui_is_a(ui, x11Class));
        char* binary = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
        // Compared as paths, element by element, so a repeated separator does not count as a
        // difference.
        EXPECT_EQ(std::filesystem::path(binary), std::filesystem::path(uiBinaryPath()));
        lilv_free(binary);
        LilvNodes* needs = lilv_world_find_nodes(world, lilv_ui_get_uri(ui), required, nullptr);
        std::vector<std::string> names;
        LILV_FOREACH (nodes, i, needs)
            names.emplace_back(lilv_node_as_uri(lilv_nodes_get(needs, i)));
        // The order in which lilv returns the nodes is not fixed, so the names are sorted;
        // idleInterface then comes before parent.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{LV2_UI__idleInterface, LV2_UI__parent}));
        lilv_nodes_free(needs);
        // The ui pointer belongs to this collection, so it is freed only after the last use of ui.
        // The plugin belongs to the world.
        lilv_uis_free(uis);
    }
    lilv_node_free(required);
    lilv_node_free(x11Class);
    lilv_node_free(bundle);
    lilv_world_free(world);
}

TEST_F(Lv2Panel, OpensInTheHostsWindowAndTellsItsSize)
{
    openPanel();
    // The panel must be a child of the window given as ui:parent, and its id must be the one
    // returned as the widget.
    EXPECT_EQ(firstChild(host.display, host.parent), host.panel());
    ASSERT_EQ(host.sizes.size(), 1u);
    EXPECT_EQ(host.sizes[0].width, 900);
    EXPECT_EQ(host.sizes[0].height, 500);
    EXPECT_EQ(host.panelSize().width, 900);
    EXPECT_TRUE(host.writes.empty());
    // Zero from idle means the panel is still open.
    EXPECT_EQ(host.idle(), 0);
}

// An accepted scale multiplies 900 by 500, so 1.5 gives 1350 by 750. A value out of range falls
// back to 100 % and is not clamped: 7 gives 900 by 500. Those cases follow one at 0.5, so they
// also show that a host's scale is not carried into the next panel.
TEST_F(Lv2Panel, HostScaleFactorSetsTheSizeAndNothingElseDoes)
{
    struct Case
    {
        float scale;
        bool asFloat;
        int width, height;
    };
    const Case cases[] = {
        {1.5f, true, 1350, 750},
        {2.0f, true, 1800, 1000},
        {0.5f, true, 450, 250},
        {7.0f, true, 900, 500},                                      // beyond what a host may give
        {std::numeric_limits<float>::quiet_NaN(), true, 900, 500},   // not a number
        {-1.0f, true, 900, 500},
        {2.0f, false, 900, 500}, // a value of another type is not read
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        Offer offer;
        offer.scale = c.scale;
        // The mapped id is never 0, so open does not mistake it for the default type.
        if (!c.asFloat)
            offer.scaleType = host.map(LV2_ATOM__Int);
        host.sizes.clear();
        openPanel(offer);
        ASSERT_EQ(host.sizes.size(), 1u);
        EXPECT_EQ(host.sizes[0].width, c.width);
        EXPECT_EQ(host.sizes[0].height, c.height);
        EXPECT_EQ(host.panelSize().width, c.width);
        EXPECT_EQ(host.panelSize().height, c.height);
        host.close();
    }
}

TEST_F(Lv2Panel, PresetKeyWritesTheEightValuesEachTouched)
{
    openPanel();
    for (int p = 0; p < Mini::kPresetCount; ++p)
    {
        SCOPED_TRACE(Mini::presets[p].name);
        host.writes.clear();
        host.touches.clear();
        // The offsets of 20 and 10 move the click from the key's corner to its inside.
        host.click(static_cast<int>(Hardware::presetKeyLeft(p) + 20), static_cast<int>(Hardware::kPresetKeyY + 10));
        ASSERT_TRUE(host.idleUntil([this] { return host.writes.size() >= Mini::kParamCount; }));
        // The wait above ends at the eighth write. Idling on lets any surplus write or touch
        // arrive before the exact counts are checked.
        host.idleFor(30);
        ASSERT_EQ(host.writes.size(), Mini::kParamCount);
        // Each parameter has its own pair of touches, in order of id: parameter 3 has its grab at
        // index 6 and its release at index 7.
        ASSERT_EQ(host.touches.size(), 2 * Mini::kParamCount);
        for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        {
            EXPECT_EQ(host.writes[id].port, id);
            EXPECT_EQ(host.writes[id].value, Mini::plainFloat(id, Mini::presets[p].values[id]));
            // The float the host gets stands for the preset's value exactly.
            EXPECT_EQ(Mini::normalizedFromPlainFloat(id, host.writes[id].value), Mini::presets[p].values[id]);
            EXPECT_EQ(host.touches[2 * id].port, id);
            EXPECT_TRUE(host.touches[2 * id].grabbed);
            EXPECT_EQ(host.touches[2 * id + 1].port, id);
            EXPECT_FALSE(host.touches[2 * id + 1].grabbed);
        }
    }
}

TEST_F(Lv2Panel, AppearanceKeysWriteTheirPortAndNeverTouch)
{
    openPanel();
    // With 0 last, each click chooses an appearance different from the one before it.
    for (int a : {1, 2, 0})
    {
        host.writes.clear();
        host.click(static_cast<int>(Hardware::appearanceKeyLeft(a) + 20),
                   static_cast<int>(Hardware::kAppearanceKeyY + 10));
        ASSERT_TRUE(host.idleUntil([this] { return !host.writes.empty(); }));
        ASSERT_EQ(host.writes.size(), 1u);
        EXPECT_EQ(host.writes[0].port, kAppearancePort);
        EXPECT_EQ(host.writes[0].value, static_cast<float>(a));
    }
    EXPECT_TRUE(host.touches.empty());
}

TEST_F(Lv2Panel, DragIsOneTouchedEditThatGoesOnFromItsOwnValue)
{
    openPanel();
    // The Threshold knob, dragged 50 pixels up in steps; each written value
    // comes back from the host as a float, which must not pull the drag.
    const int x = 80, y = 260;
    // Guards the coordinates: if the layout moves, the test stops here instead of dragging
    // something else. The index of the zone is also the port number.
    ASSERT_EQ(Panel::hitTest(x, y).kind, Panel::ZoneKind::channel);
    const uint32_t id = static_cast<uint32_t>(Panel::hitTest(x, y).index);
    host.pointer(x, y);
    host.button(1, true);
    // The grab must have arrived before the pointer moves, so that the first step counts from the
    // pressed position.
    ASSERT_TRUE(host.idleUntil([this] { return !host.touches.empty(); }));
    for (int step = 1; step <= 5; ++step)
    {
        host.pointer(x, y - 10 * step);
        const size_t expected = static_cast<size_t>(step);
        // Waiting for a write after each step keeps the motions apart. Moves sent together could
        // be taken as one, and there would not be five writes to compare.
        ASSERT_TRUE(host.idleUntil([&] { return host.writes.size() >= expected; }));
    }
    host.button(1, false);
    ASSERT_TRUE(host.idleUntil([this] { return host.touches.size() == 2; }));
    EXPECT_EQ(host.touches[0].port, id);
    EXPECT_TRUE(host.touches[0].grabbed);
    EXPECT_EQ(host.touches[1].port, id);
    EXPECT_FALSE(host.touches[1].grabbed);
    ASSERT_FALSE(host.writes.empty());
    for (const Write& w : host.writes)
        EXPECT_EQ(w.port, id);
    ASSERT_EQ(host.writes.size(), 5u);
    // Repeats the drag in double precision from the default, 10 pixels at a time, and rounds to
    // float only for the comparison. If the panel continued from the echoed float instead, the
    // rounding error would enter the next step and the values could differ.
    double expected = Mini::specs[id].defaultNormalized;
    for (const Write& w : host.writes)
    {
        expected = Panel::dragValue(expected, 10.0, false, 0);
        EXPECT_EQ(w.value, Mini::plainFloat(id, expected));
    }
}

// Compares the panel's whole window with a picture painted from the same values, so every pixel
// has to match.
TEST_F(Lv2Panel, ShowsTheValuesTheHostSends)
{
    openPanel();
    const Mini::Preset& preset = Mini::presets[2];
    double values[8];
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
    {
        values[id] = preset.values[id];
        host.send(id, Mini::plainFloat(id, preset.values[id]));
    }
    host.send(kAppearancePort, 1.0f);
    // What no control port carries is not shown.
    const double dbl = 0.25;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Five events to be ignored: a wrong size, an unknown format, no buffer, the first port past
    // the last one, and the largest port number. Were one taken as a value, the picture could no
    // longer match.
    host.descriptor->port_event(host.handle, 0, sizeof dbl, 0, &dbl);
    host.descriptor->port_event(host.handle, 0, sizeof nan, 7, &nan);
    host.descriptor->port_event(host.handle, 0, sizeof nan, 0, nullptr);
    host.descriptor->port_event(host.handle, kControlPortCount, sizeof nan, 0, &nan);
    host.descriptor->port_event(host.handle, 0xFFFFFFFFu, sizeof nan, 0, &nan);
    const std::vector<uint32_t> expected = painted(1, values);
    EXPECT_TRUE(host.idleUntil([&] { return host.pixels() == expected; }));

    // An appearance that is none of the three shows as ORIGINAL.
    host.send(kAppearancePort, nan);
    const std::vector<uint32_t> original = painted(0, values);
    EXPECT_TRUE(host.idleUntil([&] { return host.pixels() == original; }));
    host.send(kAppearancePort, 2.0f);
    host.send(kAppearancePort, 2.5f);
    // The ORIGINAL look is already on screen, so idleUntil would succeed at once. Idling for a
    // fixed time gives the panel the chance to show a wrong look first.
    host.idleFor(150);
    EXPECT_EQ(host.pixels(), original);
    // Values coming from the host must not be written back to it.
    EXPECT_TRUE(host.writes.empty());
}

TEST_F(Lv2Panel, SizeMenuZoomsTellsTheHostAndIsRememberedByTheNextPanel)
{
    openPanel();
    host.sizes.clear();
    // Button 3 opens the size menu at the pointer. A second menu object opened at the same point
    // then tells where its entries lie.
    host.click(300, 200, 3);
    Hardware::SizeMenu menu;
    menu.open(300, 200);
    const Hardware::PanelRect box = menu.entryBox(3); // 150 %
    // Gives the panel time to open the menu before the next click, which is meant for an entry.
    host.idleFor(100);
    host.click(static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h / 2));
    ASSERT_TRUE(host.idleUntil([this] { return !host.sizes.empty(); }));
    EXPECT_EQ(host.sizes.back().width, 1350);
    EXPECT_EQ(host.sizes.back().height, 750);
    EXPECT_TRUE(host.idleUntil([this] { return host.panelSize().width == 1350; }));
    EXPECT_TRUE(host.writes.empty());
    host.close();

    // No scale factor is offered this time either, so 1350 by 750 can only come from what the
    // first panel stored. It must also be the first and only size reported, not a correction after
    // opening at 900 by 500.
    host.sizes.clear();
    openPanel();
    ASSERT_EQ(host.sizes.size(), 1u);
    EXPECT_EQ(host.sizes[0].width, 1350);
    EXPECT_EQ(host.sizes[0].height, 750);
}

// Each refusal changes one thing in an otherwise complete offer, so the cause of a failure is
// clear. The second half opens a panel with only the required features and then takes its window
// away.
TEST_F(Lv2Panel, RefusesAHostThatCannotRunItAndOutlivesItsWindow)
{
    struct Case
    {
        const char* what;
        std::function<void(Offer&)> change;
    };
    const Case refused[] = {
        {"no parent", [](Offer& o) { o.parent = false; }},
        {"no idle interface", [](Offer& o) { o.idle = false; }},
        {"no write function", [](Offer& o) { o.write = false; }},
        {"another plug-in", [](Offer& o) { o.plugin = "urn:another:plugin"; }},
        {"no plug-in", [](Offer& o) { o.plugin = nullptr; }},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.what);
        Offer offer;
        c.change(offer);
        EXPECT_FALSE(host.open(offer));
        // A refused panel must not leave a window behind in the host's.
        EXPECT_EQ(firstChild(host.display, host.parent), 0u);
    }
    // Here the features list and the widget pointer are null too, so the panel has to refuse
    // before using either.
    EXPECT_EQ(host.descriptor->instantiate(host.descriptor, kMonoUri, SUNDRAX_LV2_BUNDLE, nullptr, nullptr, nullptr,
                                           nullptr),
              nullptr);
    EXPECT_EQ(host.descriptor->extension_data("urn:nothing"), nullptr);
    EXPECT_EQ(host.descriptor->extension_data(nullptr), nullptr);

    // Without the optional features it works all the same, for the mono
    // plug-in too.
    Offer bare;
    bare.resize = bare.touch = bare.map = false;
    bare.plugin = kMonoUri;
    openPanel(bare);
    host.click(static_cast<int>(Hardware::presetKeyLeft(1) + 20), static_cast<int>(Hardware::kPresetKeyY + 10));
    EXPECT_TRUE(host.idleUntil([this] { return host.writes.size() == Mini::kParamCount; }));
    // Neither feature was offered, so a record here would mean the panel had called a host
    // function it was never given.
    EXPECT_TRUE(host.sizes.empty());
    EXPECT_TRUE(host.touches.empty());

    // The host destroys its window first: idle says the panel is gone, and
    // cleanup after that is harmless.
    XDestroyWindow(host.display, host.parent);
    // The window is gone, so the destructor must not destroy it a second time.
    host.parent = 0;
    EXPECT_TRUE(host.idleUntil([this] { return host.idle() != 0; }));
    host.close();
    // Xlib has one error handler per process, so the panel's requests are covered along with the
    // test's own.
    EXPECT_EQ(SundraxHost::xErrorCount(), 0);
}

} // namespace

int main(int argc, char** argv)
{
    // Installed before any test runs, because Xlib's default handler ends the process at the first
    // protocol error.
    SundraxHost::countXErrors();
    return XvfbDisplay::runAllTests(argc, argv, "lv2-panel");
}
