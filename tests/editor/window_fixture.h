#pragma once
// The fixture of the editor window tests of both platforms: the built
// plug-in loaded as a host loads it, a recording component handler, the
// host's frame (which resizes the host's window and answers onSize, and
// records every resizeView), and the platform's driver. The user's settings
// file is set aside for each test and put back afterwards.

#include "tests/editor/edit_expectations.h"
#include "tests/editor/window_driver.h"

#include "host/host_objects.h"
#include "host/loaded_effect.h"
#include "tools/editor-host/view_frame.h"
#include "vst3/iplugview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace EditorTests {

using namespace SundraxHost;

class EditorWindow : public ::testing::Test
{
protected:
    // How the host's frame answers resizeView.
    enum class FrameAnswer { resizeAndCallOnSize, refuse, acceptOnly };
    struct ResizeCall
    {
        IPlugView* view;
        int width;
        int height;
    };

    void SetUp() override;
    void TearDown() override;

    IEditController* controller() const { return effect->controller(); }

    // A new view with the fixture's frame, attached to a new host window at
    // screen (x, y) of the size the view asks for; the fixture removes and
    // releases it. Null when any step fails.
    IPlugView* open(int x, int y);
    // A new view with the fixture's frame, not attached.
    IPlugView* make();
    // A host window for `view` at (x, y), of the size the view asks for.
    Host hostFor(IPlugView* view, int x, int y);
    void close(IPlugView* view);

    Host host(size_t which = 0) const { return hosts[which]; }

    void press(int x, int y, bool shift = false, size_t which = 0) { driver->press(host(which), x, y, shift); }
    void move(int x, int y, bool shift = false, size_t which = 0) { driver->move(host(which), x, y, shift); }
    void release(int x, int y, size_t which = 0) { driver->release(host(which), x, y); }
    void click(int x, int y, size_t which = 0)
    {
        press(x, y, false, which);
        release(x, y, which);
    }

    void clear() { handler->events.clear(); }
    const std::vector<EditEvent>& events() const { return handler->events; }
    double value(ParamID id) const { return controller()->getParamNormalized(id); }
    void set(ParamID id, double v) { controller()->setParamNormalized(id, v); }
    int appearance() const;
    void selectAppearance(int a);

    std::vector<uint32_t> thresholdReadout(size_t which = 0) { return driver->pixels(host(which), 45, 343, 94, 23); }
    // Covers the Threshold readout from outside; scribbled() while the
    // editor has not painted it again.
    void scribble(size_t which = 0) { driver->scribble(host(which), 45, 343, 94, 23); }
    bool scribbled(size_t which = 0);

    // The size of a view as the host sees it.
    static PixelSize sizeOf(IPlugView* view);

    std::unique_ptr<WindowDriver> driver;
    std::unique_ptr<LoadedEffect> effect;
    IPtr<RecordingComponentHandler> handler;
    IPtr<EditorHost::ViewFrame> frame;
    FrameAnswer frameAnswer = FrameAnswer::resizeAndCallOnSize;
    std::vector<ResizeCall> resizes;
    IPlugView* view = nullptr;
    std::vector<IPlugView*> views;
    std::vector<Host> hosts;
    std::vector<IPlugView*> hostViews; // the view each host was opened for

private:
    std::string settingsPath;
    std::string savedSettings;
    bool hadSettings = false;
};

} // namespace EditorTests
