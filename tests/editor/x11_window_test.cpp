// The editor window of the built Linux bundle, embedded the way a Linux host
// embeds it: a top-level window of the test's own X connection as parent, a
// plug frame with a poll() run loop, and real pointer input through XTest
// on a private Xvfb server. Every edit reaches a recording component
// handler, whose calls are checked in order and value; what the window
// shows is read back from the server.
//
// Every wait has a hard deadline; "nothing happens" is checked after the
// server has taken all input and the editor has read everything it sent.

#include "tests/editor/edit_expectations.h"
#include "tests/editor/xvfb_display.h"

#include "host/host_objects.h"
#include "host/loaded_effect.h"
#include "host/memory_stream.h"
#include "host/run_loop.h"
#include "params/parameters.h"
#include "params/presets.h"
#include "vst3/state_streams.h"
#include "vst3/iplugview.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Xlib last: its macros (None, Bool, Status) stay out of everything above.
#include "host/x11_host.h"
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace SundraxHost;
using namespace EditorTests;

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 500;
constexpr int kHostX = 40, kHostY = 300; // room above and below for drags
constexpr int kPatienceMs = 20000;       // deadline for what must happen
constexpr int kQuietMs = 20;             // the server's flush to the editor
constexpr unsigned long kScribble = 0xFF00FF; // a colour the panel never shows
constexpr const char* kPlatform = "X11EmbedWindowID";

void* asParent(Window w)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(w));
}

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

class X11EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(XvfbDisplay::failure(), "");
        std::string error;
        effect = LoadedEffect::load(SUNDRAX_BUNDLE_PATH, error);
        ASSERT_TRUE(effect) << error;
        handler = IPtr<RecordingComponentHandler>::adopt(new RecordingComponentHandler);
        controller()->setComponentHandler(handler.get());
        countXErrors();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        int event = 0, error1 = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(display, &event, &error1, &major, &minor));
        shiftKey = XKeysymToKeycode(display, XK_Shift_L);
        loop = IPtr<RunLoop>::adopt(new RunLoop);
        frame = IPtr<PlugFrame>::adopt(new PlugFrame(loop.get()));
        // Keep the pointer off the windows so no stray input reaches them.
        XTestFakeMotionEvent(display, -1, 1590, 1190, CurrentTime);
        view = open(kHostX, kHostY);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(child(), 0u);
        settle();
    }

    void TearDown() override
    {
        if (display)
        {
            XTestFakeKeyEvent(display, shiftKey, False, CurrentTime);
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XSync(display, False);
        }
        for (IPlugView* v : views)
        {
            v->removed();
            v->setFrame(nullptr);
            v->release();
        }
        views.clear();
        if (loop)
        {
            EXPECT_EQ(loop->eventHandlerCount(), 0u) << "every view left the run loop";
            EXPECT_EQ(loop->timerCount(), 0u);
        }
        if (display)
        {
            for (Window p : parents)
                if (p != 0)
                    XDestroyWindow(display, p);
            XCloseDisplay(display);
        }
        parents.clear();
        display = nullptr;
        if (effect)
            controller()->setComponentHandler(nullptr);
        handler = {};
        effect.reset();
    }

    IEditController* controller() const { return effect->controller(); }

    // A new editor in a new host window at root (x, y); the fixture removes
    // and releases it.
    IPlugView* open(int x, int y)
    {
        const Window parent = openHostWindow(display, x, y, kWidth, kHeight, "host");
        if (parent == 0)
            return nullptr;
        XSelectInput(display, parent, StructureNotifyMask | ButtonPressMask);
        parents.push_back(parent);
        IPlugView* v = controller()->createView("editor");
        if (v == nullptr)
            return nullptr;
        views.push_back(v);
        v->setFrame(frame.get());
        if (v->attached(asParent(parent), kPlatform) != kResultOk)
            return nullptr;
        return v;
    }

    void close(IPlugView* v)
    {
        for (size_t i = 0; i < views.size(); ++i)
            if (views[i] == v)
            {
                views.erase(views.begin() + static_cast<long>(i));
                break;
            }
        v->removed();
        v->setFrame(nullptr);
        v->release();
    }

    Window child(size_t parent = 0) const
    {
        XSync(display, False);
        return firstChild(display, parents[parent]);
    }

    // Lets the editor take everything the server sent it so far: the server
    // has handled the test's requests, the editor's connection has been read
    // until nothing is left on it.
    void settle()
    {
        XSync(display, False);
        loop->runFor(kQuietMs);
        EXPECT_TRUE(loop->runUntil([this] { return loop->idle(); }, kPatienceMs));
    }
    // Runs the editor's loop until `done` holds; false at the deadline.
    bool waitFor(const std::function<bool()>& done)
    {
        XSync(display, False);
        return loop->runUntil(done, kPatienceMs);
    }

    void clear() { handler->events.clear(); }
    const std::vector<EditEvent>& events() const { return handler->events; }

    void pointer(int x, int y, size_t which = 0)
    {
        int rx = 0, ry = 0;
        Window under = 0;
        XTranslateCoordinates(display, parents[which], DefaultRootWindow(display), x, y, &rx, &ry, &under);
        XTestFakeMotionEvent(display, -1, rx, ry, CurrentTime);
    }
    void shift(bool down) { XTestFakeKeyEvent(display, shiftKey, down ? True : False, CurrentTime); }
    void button(unsigned which, bool down, unsigned long delayMs = CurrentTime)
    {
        XTestFakeButtonEvent(display, which, down ? True : False, delayMs);
    }

    // A press of the left button. A press near the last one would make a
    // double-click; a right-button click (which the editor ignores) between
    // them starts a new count, as on every desktop.
    void press(int x, int y, bool withShift = false, size_t which = 0)
    {
        pointer(x, y, which);
        if (std::abs(x - lastPressX) <= 5 && std::abs(y - lastPressY) <= 5)
        {
            button(3, true);
            button(3, false);
        }
        lastPressX = x;
        lastPressY = y;
        shift(withShift);
        button(1, true);
        settle();
    }
    void move(int x, int y, bool withShift = false, size_t which = 0)
    {
        shift(withShift);
        pointer(x, y, which);
        settle();
    }
    // Button up where the pointer is.
    void release()
    {
        button(1, false);
        shift(false);
        settle();
    }
    void click(int x, int y, size_t which = 0)
    {
        press(x, y, false, which);
        release();
    }
    // One press and release of button 4 (up) or 5 (down) per notch of 120.
    void wheel(int x, int y, int delta)
    {
        pointer(x, y);
        for (int n = 0; n < std::abs(delta) / 120; ++n)
        {
            button(delta > 0 ? 4 : 5, true);
            button(delta > 0 ? 4 : 5, false);
        }
        settle();
    }
    // Two clicks, the second `gapMs` after the first and `dx` pixels to the right.
    void doubleClick(int x, int y, unsigned long gapMs = 0, int dx = 0)
    {
        pointer(x, y);
        button(3, true);
        button(3, false);
        lastPressX = lastPressY = -100;
        button(1, true);
        button(1, false);
        pointer(x + dx, y);
        button(1, true, gapMs);
        button(1, false);
        settle();
    }

    double value(ParamID id) const { return controller()->getParamNormalized(id); }
    void set(ParamID id, double v) { controller()->setParamNormalized(id, v); }

    int appearance() const
    {
        IPtr<MemoryStream> s = IPtr<MemoryStream>::adopt(new MemoryStream);
        controller()->getState(s.get());
        s->rewind();
        int32 a = -1;
        Mini::readControllerRecord(s.get(), a);
        return a;
    }
    void selectAppearance(int a)
    {
        click(600 + 88 * a + 10, 50);
        ASSERT_EQ(appearance(), a);
        clear();
    }

    // The pixels of a window area as the server shows them. A failed read
    // fails the test (an empty area would compare equal to another).
    std::vector<uint32_t> pixels(int x, int y, int w, int h, size_t which = 0)
    {
        std::vector<uint32_t> whole, out;
        if (!readWindow(display, child(which), kWidth, kHeight, whole))
        {
            ADD_FAILURE() << "the editor's pixels could not be read";
            return out;
        }
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col)
                out.push_back(whole[static_cast<size_t>(row) * kWidth + static_cast<size_t>(col)]);
        return out;
    }
    std::vector<uint32_t> thresholdReadout() { return pixels(45, 343, 94, 23); }

    // Draws over the editor's window from the host's connection: the mark
    // stays until the editor paints the panel again.
    void scribble(size_t which = 0)
    {
        const Window w = child(which);
        GC gc = XCreateGC(display, w, 0, nullptr);
        XSetForeground(display, gc, kScribble);
        XFillRectangle(display, w, gc, 45, 343, 94, 23);
        XFreeGC(display, gc);
        XSync(display, False);
    }
    bool scribbled(size_t which = 0)
    {
        for (uint32_t p : pixels(45, 343, 94, 23, which))
            if (p != kScribble)
                return false;
        return true;
    }

    std::unique_ptr<LoadedEffect> effect;
    IPtr<RecordingComponentHandler> handler;
    Display* display = nullptr;
    KeyCode shiftKey = 0;
    int lastPressX = -100, lastPressY = -100;
    IPtr<RunLoop> loop;
    IPtr<PlugFrame> frame;
    IPlugView* view = nullptr;
    std::vector<IPlugView*> views;
    std::vector<Window> parents;
};

TEST_F(X11EditorWindow, ViewIsAFixed900By500ChildWindow)
{
    ViewRect r;
    ASSERT_EQ(view->getSize(&r), kResultTrue);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.getWidth(), kWidth);
    EXPECT_EQ(r.getHeight(), kHeight);
    EXPECT_EQ(view->canResize(), kResultFalse);

    Window root = 0;
    int x = -1, y = -1;
    unsigned w = 0, h = 0, border = 1, depth = 0;
    ASSERT_TRUE(XGetGeometry(display, child(), &root, &x, &y, &w, &h, &border, &depth));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, static_cast<unsigned>(kWidth));
    EXPECT_EQ(h, static_cast<unsigned>(kHeight));
    EXPECT_EQ(border, 0u);
    EXPECT_TRUE(viewable(display, child()));

    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
    EXPECT_EQ(controller()->createView("Editor"), nullptr);
    EXPECT_EQ(controller()->createView(nullptr), nullptr);
    EXPECT_EQ(loop->eventHandlerCount(), 1u);
    EXPECT_EQ(loop->timerCount(), 1u);
    EXPECT_EQ(xErrorCount(), 0);
}

TEST_F(X11EditorWindow, RefusedAttachCreatesNothing)
{
    IPlugView* other = controller()->createView("editor");
    ASSERT_NE(other, nullptr);
    views.push_back(other);
    const Window spare = openHostWindow(display, 100, 100, kWidth, kHeight, "spare");
    parents.push_back(spare);
    const int descriptors = openDescriptors();

    // No frame, then a frame without a run loop: nothing to hear events with.
    EXPECT_EQ(other->attached(asParent(spare), kPlatform), kResultFalse);
    IPtr<BareFrame> bare = IPtr<BareFrame>::adopt(new BareFrame);
    other->setFrame(bare.get());
    EXPECT_EQ(other->attached(asParent(spare), kPlatform), kResultFalse);

    other->setFrame(frame.get());
    EXPECT_EQ(other->attached(asParent(spare), "HWND"), kResultFalse);
    EXPECT_EQ(other->attached(asParent(spare), nullptr), kResultFalse);
    EXPECT_EQ(other->attached(nullptr, kPlatform), kResultFalse);
    // A window id the server does not know: refused, and the process lives
    // on; the error stays with the editor's connection (a host's handler,
    // often the default one that ends the process, never sees it).
    const int errors = xErrorCount();
    EXPECT_EQ(other->attached(asParent(0x3FFFFFu), kPlatform), kResultFalse);
    EXPECT_EQ(xErrorCount(), errors);
    EXPECT_EQ(firstChild(display, spare), 0u);
    EXPECT_EQ(loop->eventHandlerCount(), 1u) << "only the fixture's view";
    EXPECT_EQ(loop->timerCount(), 1u);
    EXPECT_EQ(openDescriptors(), descriptors) << "no connection left open";

    // A second attach while attached, to another parent or the same one.
    EXPECT_EQ(view->attached(asParent(spare), kPlatform), kResultFalse);
    EXPECT_EQ(view->attached(asParent(parents[0]), kPlatform), kResultFalse);
    EXPECT_EQ(firstChild(display, spare), 0u);
    EXPECT_EQ(loop->eventHandlerCount(), 1u);

    // The refused view can still be attached properly.
    EXPECT_EQ(other->attached(asParent(spare), kPlatform), kResultOk);
    EXPECT_NE(child(1), 0u);
    EXPECT_EQ(loop->eventHandlerCount(), 2u);
    EXPECT_EQ(loop->timerCount(), 2u);
}

TEST_F(X11EditorWindow, AttachRemoveAttach)
{
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(child(), 0u);
    EXPECT_EQ(loop->eventHandlerCount(), 0u);
    EXPECT_EQ(loop->timerCount(), 0u);
    EXPECT_EQ(view->removed(), kResultOk) << "a second removed() is harmless";

    ASSERT_EQ(view->attached(asParent(parents[0]), kPlatform), kResultOk);
    ASSERT_NE(child(), 0u);
    settle();
    press(208, 300);
    move(208, 290);
    release();
    expectEvents(events(), {begin(1), perform(1, 0.65 + 10 * kKnobStep), end(1)});
}

// Ten pixels up on Fundamental in each look, with and without Shift.
TEST_F(X11EditorWindow, DragStepDependsOnShiftAndAppearance)
{
    for (const DragStepCase& c : dragStepCases)
    {
        SCOPED_TRACE("appearance " + std::to_string(c.appearance) + (c.shift ? " with Shift" : ""));
        selectAppearance(c.appearance);
        set(1, 0.3);
        press(208, 300, c.shift);
        move(208, 290, c.shift);
        release();
        expectEvents(events(), {begin(1), perform(1, 0.3 + 10 * c.step), end(1)});
        EXPECT_NEAR(value(1), 0.3 + 10 * c.step, 1e-12);
        clear();
    }
}

TEST_F(X11EditorWindow, FaderTravelClampsAndTheFirstPixelBackLowers)
{
    selectAppearance(2);
    set(0, 0.0);
    press(92, 300);
    for (int y = 299; y >= 214; --y)
        pointer(92, y);
    settle();
    EXPECT_NEAR(value(0), 1.0, 1e-9) << "86 pixels is the full travel";
    // Far above the window (the server keeps reporting to it: negative y),
    // the value stays at the top...
    move(92, -40);
    EXPECT_EQ(value(0), 1.0);
    // ...and the first pixel back down lowers it at once.
    move(92, -39);
    EXPECT_NEAR(value(0), 1.0 - kFaderStep, 1e-12);
    release();

    ASSERT_EQ(events().size(), 86u + 4u);
    EXPECT_EQ(events().front(), begin(0));
    EXPECT_EQ(events()[events().size() - 2].kind, EditEvent::perform);
    EXPECT_EQ(events().back(), end(0));
    EXPECT_EQ(events()[events().size() - 3], perform(0, 1.0));
}

TEST_F(X11EditorWindow, KnobClampsAtTheBottomAndComesBackUp)
{
    set(3, 0.01);
    press(440, 250);
    move(440, 260); // 10 px down: 0.01 - 0.06 -> 0
    move(440, 700); // far below the window
    move(440, 699);
    release();
    expectEvents(events(), {begin(3), perform(3, 0.0), perform(3, 0.0), perform(3, kKnobStep), end(3)});
}

TEST_F(X11EditorWindow, PressZonesAndTheirEdges)
{
    for (const PressCase& c : pressCases)
    {
        SCOPED_TRACE("press at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        click(c.x, c.y);
        if (c.drag >= 0)
            expectEvents(events(), {begin(static_cast<ParamID>(c.drag)), end(static_cast<ParamID>(c.drag))});
        else
            expectEvents(events(), {});
        clear();
        pointer(1590, 1190); // no two presses of the table make a double-click
        settle();
    }
    EXPECT_EQ(appearance(), 0);
}

TEST_F(X11EditorWindow, AppearanceKeysSetTheLookMarkDirtyAndRepaint)
{
    for (const LookCase& c : lookCases)
    {
        SCOPED_TRACE("press at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        scribble();
        click(c.x, c.y);
        EXPECT_EQ(appearance(), c.look);
        expectEvents(events(), {dirty()});
        EXPECT_FALSE(scribbled()) << "the press repaints";
        clear();
        pointer(1590, 1190);
    }
    // The key already selected still marks the project dirty and repaints.
    scribble();
    click(700, 60);
    expectEvents(events(), {dirty()});
    EXPECT_FALSE(scribbled());
    EXPECT_EQ(appearance(), 1);
}

TEST_F(X11EditorWindow, PresetKeysApplyTheirRowAsEightEdits)
{
    for (const PresetCase& c : presetCases)
    {
        SCOPED_TRACE("press at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        for (ParamID id = 0; id < 7; ++id)
            set(id, 0.123);
        set(Mini::kBypass, 1.0);
        const std::vector<EditEvent> expected = presetEdits(c.preset);

        scribble();
        click(c.x, c.y);
        expectEvents(events(), expected);
        EXPECT_FALSE(scribbled()) << "the press repaints";
        for (ParamID id = 0; id < 7; ++id)
            EXPECT_EQ(value(id), Mini::presets[c.preset].values[id]) << "id " << id;
        EXPECT_EQ(value(Mini::kBypass), 0.0);
        clear();
        pointer(1590, 1190);
    }
}

TEST_F(X11EditorWindow, RockerTogglesBypassAroundOneHalf)
{
    for (const auto& c : rockerCases)
    {
        SCOPED_TRACE("bypass at " + std::to_string(c[0]));
        set(Mini::kBypass, c[0]);
        scribble();
        click(706, 396);
        expectEvents(events(), oneEdit(Mini::kBypass, c[1]));
        EXPECT_EQ(value(Mini::kBypass), c[1]);
        EXPECT_FALSE(scribbled());
        clear();
        pointer(1590, 1190);
    }
    // The far corner of the rocker, with Bypass left on by the last case.
    click(851, 433);
    expectEvents(events(), oneEdit(Mini::kBypass, 0.0));
}

// X11 reports presses only: two presses within 400 ms and 5 px make a
// double-click. The first press acts as a press; the second resets a channel
// control and does nothing elsewhere.
TEST_F(X11EditorWindow, DoubleClickResetsAChannelAndActsOnceElsewhere)
{
    set(6, 0.2);
    doubleClick(788, 300);
    expectEvents(events(), {begin(6), end(6), begin(6), perform(6, kOutputDefault), end(6)});
    EXPECT_EQ(value(6), kOutputDefault);
    clear();

    set(Mini::kBypass, 0.0);
    doubleClick(780, 410);
    expectEvents(events(), oneEdit(Mini::kBypass, 1.0));
    clear();

    doubleClick(700, 60);
    expectEvents(events(), {dirty()});
    clear();

    doubleClick(450, 140);
    EXPECT_EQ(events().size(), 24u) << "one preset applied, not two";
    clear();

    doubleClick(92, 369, 0, 5); // 5 px apart still counts
    std::vector<EditEvent> reset = {begin(0), end(0)};
    const auto toDefault = oneEdit(0, Mini::specs[0].defaultNormalized);
    reset.insert(reset.end(), toDefault.begin(), toDefault.end());
    expectEvents(events(), reset);
}

TEST_F(X11EditorWindow, PressesTooFarApartInTimeOrPlaceAreTwoClicks)
{
    struct Case
    {
        unsigned long gapMs;
        int dx;
    };
    for (const Case c : {Case{0, 6}, Case{450, 0}})
    {
        SCOPED_TRACE("gap " + std::to_string(c.gapMs) + " ms, " + std::to_string(c.dx) + " px");
        set(Mini::kBypass, 0.0);
        doubleClick(780, 410, c.gapMs, c.dx);
        std::vector<EditEvent> twice = oneEdit(Mini::kBypass, 1.0);
        const auto back = oneEdit(Mini::kBypass, 0.0);
        twice.insert(twice.end(), back.begin(), back.end());
        expectEvents(events(), twice);
        clear();
        pointer(1590, 1190);
        settle();
    }
}

TEST_F(X11EditorWindow, WheelStepsChannelControlsOnlyAndIsNeverPassedOn)
{
    set(0, 0.48);
    wheel(92, 300, 120);
    expectEvents(events(), oneEdit(0, 0.48 + 0.025));
    clear();
    wheel(92, 300, -240);
    std::vector<EditEvent> twoNotches = oneEdit(0, 0.48);
    const auto second = oneEdit(0, 0.48 - 0.025);
    twoNotches.insert(twoNotches.end(), second.begin(), second.end());
    expectEvents(events(), twoNotches);
    clear();
    set(6, 0.99);
    wheel(800, 250, 120);
    expectEvents(events(), oneEdit(6, 1.0));
    clear();

    const int elsewhere[][2] = {{250, 140}, {700, 60}, {780, 410}, {150, 250}, {450, 30}};
    for (const auto& p : elsewhere)
        wheel(p[0], p[1], 120);
    expectEvents(events(), {});
    // The host window hears of no press: the editor took every wheel button.
    XSync(display, False);
    XEvent e;
    EXPECT_FALSE(XCheckTypedWindowEvent(display, parents[0], ButtonPress, &e));
}

TEST_F(X11EditorWindow, EveryDragEndsWithOneEndEditHoweverItEnds)
{
    enum How { buttonUp, windowHidden, viewRemoved, viewReleased };
    for (How how : {buttonUp, windowHidden, viewRemoved, viewReleased})
    {
        SCOPED_TRACE("ending " + std::to_string(how));
        const Window editor = child();
        bool windowAtEnd = false;
        handler->onEvent = [&](const EditEvent& e) {
            XWindowAttributes a;
            if (e.kind == EditEvent::end)
                windowAtEnd = XGetWindowAttributes(display, editor, &a) != 0;
        };
        set(2, 0.5);
        press(324, 250);
        move(324, 245);
        switch (how)
        {
        case buttonUp:
            release();
            break;
        case windowHidden: // the host hides the editor while the button is held
            move(324, -60);
            XUnmapWindow(display, parents[0]);
            settle();
            release();
            XMapWindow(display, parents[0]);
            break;
        case viewRemoved:
            view->removed();
            release();
            break;
        case viewReleased: // the host's last release, without removed()
            views.erase(views.begin());
            view->release();
            view = nullptr;
            release();
            break;
        }
        settle();
        handler->onEvent = nullptr;
        std::vector<EditEvent> expected = {begin(2), perform(2, 0.5 + 5 * kKnobStep)};
        if (how == windowHidden)
            expected.push_back(perform(2, 1.0)); // 305 px further up
        expected.push_back(end(2));
        expectEvents(events(), expected);
        EXPECT_TRUE(windowAtEnd) << "endEdit comes before the window is destroyed";
        clear();
        if (how == viewRemoved)
        {
            ASSERT_EQ(view->attached(asParent(parents[0]), kPlatform), kResultOk);
            settle();
        }
        if (how == viewReleased)
        {
            EXPECT_EQ(child(), 0u);
            EXPECT_EQ(loop->eventHandlerCount(), 0u);
        }
        pointer(1590, 1190);
    }
}

// The host destroys its own window before it calls removed(): the editor's
// window goes with it. The drag under way ends with one endEdit, the view
// leaves the run loop, removed() afterwards is harmless and the view can be
// attached again.
TEST_F(X11EditorWindow, HostDestroysItsWindowFirst)
{
    set(2, 0.5);
    press(324, 250);
    move(324, 245);
    XDestroyWindow(display, parents[0]);
    parents[0] = 0;
    EXPECT_TRUE(waitFor([this] { return loop->eventHandlerCount() == 0 && loop->timerCount() == 0; }));
    release();
    expectEvents(events(), {begin(2), perform(2, 0.5 + 5 * kKnobStep), end(2)});
    clear();

    EXPECT_EQ(view->removed(), kResultOk);
    loop->runFor(250);
    expectEvents(events(), {});

    const Window fresh = openHostWindow(display, kHostX, kHostY, kWidth, kHeight, "again");
    parents[0] = fresh;
    ASSERT_EQ(view->attached(asParent(fresh), kPlatform), kResultOk);
    settle();
    click(706, 396);
    expectEvents(events(), oneEdit(Mini::kBypass, 1.0));
    EXPECT_EQ(xErrorCount(), 0);
}

// Same, but the host attaches the view again without calling removed().
TEST_F(X11EditorWindow, AViewWhoseWindowWasDestroyedCanBeAttachedAgain)
{
    XDestroyWindow(display, parents[0]);
    parents[0] = openHostWindow(display, kHostX, kHostY, kWidth, kHeight, "again");
    EXPECT_TRUE(waitFor([this] { return loop->eventHandlerCount() == 0; }));
    ASSERT_EQ(view->attached(asParent(parents[0]), kPlatform), kResultOk);
    settle();
    press(208, 300);
    release();
    expectEvents(events(), {begin(1), end(1)});
}

// The timer repaints only what changed: an idle panel is left alone, a host
// change shows at the next tick, a drag pauses the ticks, and an expose
// paints at once.
TEST_F(X11EditorWindow, TimerRepaintsOnlyChangesAndPausesDuringADrag)
{
    scribble();
    loop->runFor(350);
    EXPECT_TRUE(scribbled()) << "nothing changed: no repaint";

    set(0, 1.0); // the host moves Threshold
    EXPECT_TRUE(waitFor([this] { return !scribbled(); })) << "the change shows at a tick";
    const auto atOne = thresholdReadout();

    // A drag on another control stops the repaints...
    press(208, 300);
    scribble();
    set(0, 0.0);
    loop->runFor(350);
    EXPECT_TRUE(scribbled());

    // ...and the release lets the timer show the host's value.
    release();
    EXPECT_TRUE(waitFor([this] { return !scribbled(); }));
    EXPECT_NE(thresholdReadout(), atOne);
    expectEvents(events(), {begin(1), end(1)});

    // An expose repaints with nothing changed.
    scribble();
    XClearArea(display, child(), 0, 0, 0, 0, True);
    EXPECT_TRUE(waitFor([this] { return !scribbled(); }));
}

TEST_F(X11EditorWindow, HostChangeShowsAndComesBack)
{
    const auto before = thresholdReadout();
    set(0, 0.0);
    EXPECT_TRUE(waitFor([&] { return thresholdReadout() != before; }));
    set(0, 0.48);
    EXPECT_TRUE(waitFor([&] { return thresholdReadout() == before; }));
}

TEST_F(X11EditorWindow, TwoEditorsWorkSideBySideAndOutliveEachOther)
{
    IPlugView* second = open(640, 100);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(child(1), 0u);
    settle();

    press(92, 300, false, 0);
    move(92, 290, false, 0);
    release();
    press(788, 300, false, 1);
    move(788, 310, false, 1);
    release();
    expectEvents(events(), {begin(0), perform(0, 0.48 + 10 * kKnobStep), end(0), begin(6),
                            perform(6, kOutputDefault - 10 * kKnobStep), end(6)});
    clear();

    // Closing the first leaves the second working...
    close(view);
    view = nullptr;
    EXPECT_EQ(loop->eventHandlerCount(), 1u);
    scribble(1);
    set(0, 0.1);
    EXPECT_TRUE(waitFor([this] { return !scribbled(1); }));
    click(208, 300, 1);
    expectEvents(events(), {begin(1), end(1)});
    clear();

    // ...and a third can open beside it.
    IPlugView* third = open(60, 700);
    ASSERT_NE(third, nullptr);
    settle();
    click(706, 396, 2);
    expectEvents(events(), oneEdit(Mini::kBypass, 1.0));
    close(second);
    close(third);
    EXPECT_EQ(loop->eventHandlerCount(), 0u);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    XvfbDisplay::install();
    return RUN_ALL_TESTS();
}
