// What only the Linux editor window has: the host's run loop it registers
// with, its own X connection and error trap, X11's raw button presses
// (double-clicks, the wheel), the display's Xft.dpi, and the size menu it
// draws itself. The scenarios both platforms share are in
// window_scenarios.cpp.

#include "tests/editor/window_fixture.h"
#include "tests/editor/x11_window_driver.h"
#include "tests/editor/xvfb_display.h"

#include "editor/skin/size_menu.h"
#include "params/parameters.h"

#include <X11/Xatom.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace EditorTests {

namespace {

int openDescriptors()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd"))
    {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

void* asParent(Window w)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(w));
}

// A frame without a run loop: a view cannot hear of events through it.
class BareFrame : public FObject, public IPlugFrame
{
public:
    tresult PLUGIN_API resizeView(IPlugView*, ViewRect*) override { return kResultFalse; }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj && answer<IPlugFrame>(iid, static_cast<IPlugFrame*>(this), obj))
            return kResultOk;
        return FObject::queryInterface(iid, obj);
    }
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }
};

class X11EditorWindow : public EditorWindow
{
protected:
    X11Driver& x11() { return static_cast<X11Driver&>(*driver); }
    RunLoop& loop() { return *x11().loop.get(); }
};

TEST_F(X11EditorWindow, EachViewRegistersOnceWithTheRunLoopAndLeavesIt)
{
    EXPECT_EQ(loop().eventHandlerCount(), 1u);
    EXPECT_EQ(loop().timerCount(), 1u);
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(loop().eventHandlerCount(), 0u);
    EXPECT_EQ(loop().timerCount(), 0u);
    ASSERT_EQ(view->attached(host(), driver->platformType()), kResultOk);
    EXPECT_EQ(loop().eventHandlerCount(), 1u);

    // The host destroys its window first: the view leaves the run loop.
    driver->destroyHost(hosts[0]);
    hosts[0] = nullptr;
    EXPECT_TRUE(driver->runUntil([this] { return loop().eventHandlerCount() == 0 && loop().timerCount() == 0; }));
    EXPECT_EQ(xErrorCount(), 0);
}

TEST_F(X11EditorWindow, RefusedAttachLeavesNothingBehind)
{
    IPlugView* other = make();
    ASSERT_NE(other, nullptr);
    const Host spare = hostFor(other, 1000, 100);
    const int descriptors = openDescriptors();

    // No frame, then a frame without a run loop: nothing to hear events with.
    other->setFrame(nullptr);
    EXPECT_EQ(other->attached(spare, driver->platformType()), kResultFalse);
    IPtr<BareFrame> bare = IPtr<BareFrame>::adopt(new BareFrame);
    other->setFrame(bare.get());
    EXPECT_EQ(other->attached(spare, driver->platformType()), kResultFalse);

    // A window id the server does not know: refused, and the process lives
    // on; the error stays with the editor's connection (a host's handler,
    // often the default one that ends the process, never sees it).
    other->setFrame(frame.get());
    const int errors = xErrorCount();
    EXPECT_EQ(other->attached(asParent(0x3FFFFFu), driver->platformType()), kResultFalse);
    EXPECT_EQ(xErrorCount(), errors);
    EXPECT_EQ(driver->editorSize(spare).width, 0);
    EXPECT_EQ(loop().eventHandlerCount(), 1u) << "only the fixture's view";
    EXPECT_EQ(loop().timerCount(), 1u);
    EXPECT_EQ(openDescriptors(), descriptors) << "no connection left open";

    EXPECT_EQ(other->attached(spare, driver->platformType()), kResultOk);
    EXPECT_EQ(loop().eventHandlerCount(), 2u);
    EXPECT_EQ(loop().timerCount(), 2u);
}

// X11 reports presses only: two presses within 400 ms and 5 panel pixels
// make a double-click; presses further apart in time or place are two.
TEST_F(X11EditorWindow, DoubleClickTimeAndDistance)
{
    struct Case
    {
        double scale;
        unsigned long gapMs;
        int dx; // window pixels
        bool doubleClick;
    };
    const Case cases[] = {
        {1.0, 0, 5, true}, {1.0, 0, 6, false}, {1.0, 450, 0, false},
        {2.0, 0, 10, true}, {2.0, 0, 12, false}, // 5 and 6 panel pixels
    };
    IPtr<IPlugViewContentScaleSupport> support = queryTo<IPlugViewContentScaleSupport>(view);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + ", gap " + std::to_string(c.gapMs) + " ms, " +
                     std::to_string(c.dx) + " px");
        ASSERT_EQ(support->setContentScaleFactor(static_cast<float>(c.scale)), kResultTrue);
        driver->settle();
        set(Mini::kBypass, 0.0);
        const int x = static_cast<int>(780 * c.scale), y = static_cast<int>(410 * c.scale);
        x11().clicks(host(), x, y, c.gapMs, c.dx);
        std::vector<EditEvent> expected = oneEdit(Mini::kBypass, 1.0);
        if (!c.doubleClick)
        {
            const auto back = oneEdit(Mini::kBypass, 0.0);
            expected.insert(expected.end(), back.begin(), back.end());
        }
        expectEvents(events(), expected);
        clear();
    }
}

TEST_F(X11EditorWindow, WheelButtonsNeverReachTheHost)
{
    set(0, 0.48);
    driver->wheel(host(), 92, 300, -240);
    std::vector<EditEvent> twoNotches = oneEdit(0, 0.48 - 0.025);
    const auto second = oneEdit(0, 0.48 - 0.05);
    twoNotches.insert(twoNotches.end(), second.begin(), second.end());
    expectEvents(events(), twoNotches);
    clear();
    driver->wheel(host(), 450, 30, -240);
    expectEvents(events(), {});
    // The host window hears of no press: the editor took every wheel button.
    XSync(x11().display, False);
    XEvent e;
    EXPECT_FALSE(XCheckTypedWindowEvent(x11().display, idOf(host()), ButtonPress, &e));
}

// Without a host scale the view starts from the display's Xft.dpi; a host
// scale, once given, replaces it.
TEST_F(X11EditorWindow, XftDpiIsTheSystemScale)
{
    Display* d = x11().display;
    const Window root = DefaultRootWindow(d);
    const Atom resources = XInternAtom(d, "RESOURCE_MANAGER", False);
    // The X resource database as xrdb leaves it on the root window.
    auto setResources = [&](const std::string& text) {
        XChangeProperty(d, root, resources, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        XSync(d, False);
    };

    setResources("Xft.dpi:\t192\nXft.antialias:\t1\n");
    IPlugView* hidpi = make();
    ASSERT_NE(hidpi, nullptr);
    EXPECT_EQ(sizeOf(hidpi).width, 1800);
    EXPECT_EQ(sizeOf(hidpi).height, 1000);
    const Host h = hostFor(hidpi, 1000, 100);
    ASSERT_EQ(hidpi->attached(h, driver->platformType()), kResultOk);
    EXPECT_EQ(driver->editorSize(h).width, 1800);
    IPtr<IPlugViewContentScaleSupport> support = queryTo<IPlugViewContentScaleSupport>(hidpi);
    ASSERT_EQ(support->setContentScaleFactor(1.0f), kResultTrue);
    EXPECT_EQ(driver->editorSize(h).width, 900) << "the host's 1.0 replaces the display's setting";

    setResources("Xft.dpi:\tninety-six\n");
    IPlugView* plain = make();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(sizeOf(plain).width, 900) << "a setting that is no number means 100 %";
    XDeleteProperty(d, root, resources);
    XSync(d, False);
}

// The size menu is drawn over the panel in the panel's palette; a press
// outside it closes it and does nothing else.
TEST_F(X11EditorWindow, SizeMenuIsDrawnInThePanelAndClosesOnAPressOutside)
{
    Hardware::SizeMenu menu;
    menu.open(100, 250);
    const Hardware::PanelRect box = menu.box();
    const auto before = driver->pixels(host(), static_cast<int>(box.x), static_cast<int>(box.y),
                                       static_cast<int>(box.w), static_cast<int>(box.h));
    x11().pointer(host(), 100, 250);
    x11().button(3, true);
    x11().button(3, false);
    driver->settle();
    const auto shown = driver->pixels(host(), static_cast<int>(box.x), static_cast<int>(box.y),
                                      static_cast<int>(box.w), static_cast<int>(box.h));
    EXPECT_NE(shown, before);
    // A plain part of the plate, left of the "250 %" row: the ORIGINAL keys'
    // face gradient, top to bottom of the menu.
    const int px = static_cast<int>(box.x) + 4, py = static_cast<int>(box.y) + 18 + 20 * 5 + 10;
    const auto plate = driver->pixels(host(), px, py, 1, 1);
    ASSERT_EQ(plate.size(), 1u);
    const double t = (py - box.y) / box.h;
    const int expected[3] = {static_cast<int>(0x41 + (0x1C - 0x41) * t), static_cast<int>(0x52 + (0x29 - 0x52) * t),
                             static_cast<int>(0x5A + (0x30 - 0x5A) * t)};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(static_cast<int>((plate[0] >> (16 - 8 * c)) & 0xFF), expected[c], 6) << "channel " << c;

    // A press on the rocker while the menu is open only closes the menu.
    click(706, 396);
    expectEvents(events(), {});
    EXPECT_EQ(driver->pixels(host(), static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.w),
                             static_cast<int>(box.h)),
              before);
    EXPECT_TRUE(resizes.empty());
    click(706, 396);
    expectEvents(events(), oneEdit(Mini::kBypass, 1.0));
}

} // namespace
} // namespace EditorTests

int main(int argc, char** argv)
{
    return XvfbDisplay::runAllTests(argc, argv, "editor");
}
