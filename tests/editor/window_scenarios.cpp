// The editor windows of the built plug-in, the same scenarios on both
// platforms: embedded as a host embeds them, worked with the mouse as the
// platform delivers it (window_driver.h), every edit reaching a recording
// component handler whose calls are checked in order and value, and what
// the window shows read back from the screen. At 100 % and at the host
// scales of HiDPI screens, with the host resizing, the user resizing and
// the user's size menu.

#include "tests/editor/window_fixture.h"

#include "editor/skin/size_menu.h"
#include "editor/zoom_setting.h"
#include "host/memory_stream.h"
#include "params/parameters.h"
#include "params/presets.h"
#include "vst3/state_streams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace EditorTests {

void EditorWindow::SetUp()
{
    driver = makeWindowDriver();
    ASSERT_TRUE(driver);
    // The user's remembered zoom is set aside: every test starts at 100 %.
    settingsPath = Sundrax::settingsFilePath();
    ASSERT_FALSE(settingsPath.empty());
    hadSettings = Sundrax::readSettingsFile(settingsPath, savedSettings);
    std::remove(settingsPath.c_str());

    std::string error;
    effect = LoadedEffect::load(SUNDRAX_BUNDLE_PATH, error);
    ASSERT_TRUE(effect) << error;
    handler = IPtr<RecordingComponentHandler>::adopt(new RecordingComponentHandler);
    controller()->setComponentHandler(handler.get());
    frame = IPtr<EditorHost::ViewFrame>::adopt(new EditorHost::ViewFrame(driver->runLoop()));
    frame->resize = [this](IPlugView* v, ViewRect& r) -> tresult {
        resizes.push_back({v, r.getWidth(), r.getHeight()});
        if (frameAnswer == FrameAnswer::refuse)
            return kResultFalse;
        for (size_t i = 0; i < hosts.size(); ++i)
            if (hostViews[i] == v && hosts[i])
                driver->resizeHost(hosts[i], r.getWidth(), r.getHeight());
        if (frameAnswer == FrameAnswer::resizeAndCallOnSize)
            v->onSize(&r);
        return kResultTrue;
    };
    view = open(40, 300);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(driver->editorSize(host()), (PixelSize{900, 500}));
    driver->settle();
}

void EditorWindow::TearDown()
{
    for (IPlugView* v : views)
    {
        v->removed();
        v->setFrame(nullptr);
        v->release();
    }
    views.clear();
    for (Host h : hosts)
        if (h)
            driver->destroyHost(h);
    hosts.clear();
    if (effect)
        controller()->setComponentHandler(nullptr);
    handler = {};
    effect.reset();
    if (frame)
        frame->resize = nullptr;
    frame = {};
    driver.reset();
    // A test that put a file where the settings folder belongs takes it away
    // itself; whatever it left, the user's file comes back.
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::u8path(Sundrax::settingsFolder());
    if (std::filesystem::is_regular_file(folder, ignored))
        std::filesystem::remove(folder, ignored);
    std::remove(settingsPath.c_str());
    if (hadSettings)
    {
        std::ofstream back(settingsPath, std::ios::binary);
        back << savedSettings;
    }
}

IPlugView* EditorWindow::make()
{
    IPlugView* v = controller()->createView("editor");
    if (v == nullptr)
        return nullptr;
    views.push_back(v);
    v->setFrame(frame.get());
    return v;
}

Host EditorWindow::hostFor(IPlugView* v, int x, int y)
{
    const PixelSize size = sizeOf(v);
    const Host h = driver->openHost(x, y, size.width, size.height);
    hosts.push_back(h);
    hostViews.push_back(v);
    return h;
}

IPlugView* EditorWindow::open(int x, int y)
{
    IPlugView* v = make();
    if (v == nullptr)
        return nullptr;
    const Host h = hostFor(v, x, y);
    if (h == nullptr || v->attached(h, driver->platformType()) != kResultOk)
        return nullptr;
    return v;
}

void EditorWindow::close(IPlugView* v)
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

PixelSize EditorWindow::sizeOf(IPlugView* v)
{
    ViewRect r;
    if (v->getSize(&r) != kResultTrue)
        return {0, 0};
    return {r.getWidth(), r.getHeight()};
}

int EditorWindow::appearance() const
{
    IPtr<MemoryStream> s = IPtr<MemoryStream>::adopt(new MemoryStream);
    controller()->getState(s.get());
    s->rewind();
    int32 a = -1;
    Mini::readControllerRecord(s.get(), a);
    return a;
}

void EditorWindow::selectAppearance(int a)
{
    click(600 + 88 * a + 10, 50);
    ASSERT_EQ(appearance(), a);
    clear();
}

bool EditorWindow::scribbled(size_t which)
{
    const std::vector<uint32_t> area = thresholdReadout(which);
    if (area.empty())
        return false;
    for (uint32_t p : area)
        if (p != kScribble)
            return false;
    return true;
}

namespace {

// The window pixel of a panel shown at `scale` whose centre lies in panel
// pixel p.
int at(int p, double scale)
{
    return static_cast<int>(std::lround((p + 0.5) * scale - 0.5));
}

std::string text(PixelSize s)
{
    return std::to_string(s.width) + " x " + std::to_string(s.height);
}

} // namespace

TEST_F(EditorWindow, ViewIsAChildWindowOfItsSize)
{
    ViewRect r;
    ASSERT_EQ(view->getSize(&r), kResultTrue);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(text(sizeOf(view)), "900 x 500");
    EXPECT_EQ(text(driver->editorSize(host())), "900 x 500");
    EXPECT_EQ(view->canResize(), kResultTrue);

    EXPECT_EQ(view->isPlatformTypeSupported(driver->platformType()), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(driver->foreignPlatformType()), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
    EXPECT_EQ(controller()->createView("Editor"), nullptr);
    EXPECT_EQ(controller()->createView(nullptr), nullptr);
    EXPECT_TRUE(resizes.empty()) << "nothing to ask at 100 %";
}

TEST_F(EditorWindow, RefusedAttachCreatesNothing)
{
    IPlugView* other = make();
    ASSERT_NE(other, nullptr);
    const Host spare = hostFor(other, 100, 100);
    EXPECT_EQ(other->attached(spare, driver->foreignPlatformType()), kResultFalse);
    EXPECT_EQ(other->attached(spare, nullptr), kResultFalse);
    EXPECT_EQ(other->attached(nullptr, driver->platformType()), kResultFalse);
    EXPECT_EQ(text(driver->editorSize(spare)), "0 x 0");

    // A second attach while attached, to another parent or the same one.
    EXPECT_EQ(view->attached(spare, driver->platformType()), kResultFalse);
    EXPECT_EQ(view->attached(host(), driver->platformType()), kResultFalse);
    EXPECT_EQ(text(driver->editorSize(spare)), "0 x 0");

    // The refused view can still be attached properly.
    EXPECT_EQ(other->attached(spare, driver->platformType()), kResultOk);
    EXPECT_EQ(text(driver->editorSize(spare)), "900 x 500");
}

TEST_F(EditorWindow, AttachRemoveAttach)
{
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(text(driver->editorSize(host())), "0 x 0");
    EXPECT_EQ(view->removed(), kResultOk) << "a second removed() is harmless";

    ASSERT_EQ(view->attached(host(), driver->platformType()), kResultOk);
    EXPECT_EQ(text(driver->editorSize(host())), "900 x 500");
    driver->settle();
    press(208, 300);
    move(208, 290);
    release(208, 290);
    expectEvents(events(), {begin(1), perform(1, 0.65 + 10 * kKnobStep), end(1)});
}

// Ten pixels up on Fundamental in each look, with and without Shift.
TEST_F(EditorWindow, DragStepDependsOnShiftAndAppearance)
{
    for (const DragStepCase& c : dragStepCases)
    {
        SCOPED_TRACE("appearance " + std::to_string(c.appearance) + (c.shift ? " with Shift" : ""));
        selectAppearance(c.appearance);
        set(1, 0.3);
        press(208, 300, c.shift);
        move(208, 290, c.shift);
        release(208, 290);
        expectEvents(events(), {begin(1), perform(1, 0.3 + 10 * c.step), end(1)});
        EXPECT_NEAR(value(1), 0.3 + 10 * c.step, 1e-12);
        clear();
    }
}

TEST_F(EditorWindow, FaderTravelClampsAndTheFirstPixelBackLowers)
{
    selectAppearance(2);
    set(0, 0.0);
    press(92, 300);
    for (int y = 299; y >= 214; --y)
        move(92, y);
    EXPECT_NEAR(value(0), 1.0, 1e-9) << "86 pixels is the full travel";
    // Far above the window (the mouse is held: negative y), the value stays
    // at the top...
    move(92, -40);
    EXPECT_EQ(value(0), 1.0);
    // ...and the first pixel back down lowers it at once.
    move(92, -39);
    EXPECT_NEAR(value(0), 1.0 - kFaderStep, 1e-12);
    release(92, -39);

    ASSERT_EQ(events().size(), 86u + 4u);
    EXPECT_EQ(events().front(), begin(0));
    EXPECT_EQ(events()[events().size() - 2].kind, EditEvent::perform);
    EXPECT_EQ(events().back(), end(0));
    EXPECT_EQ(events()[events().size() - 3], perform(0, 1.0));
}

TEST_F(EditorWindow, KnobClampsAtTheBottomAndComesBackUp)
{
    set(3, 0.01);
    press(440, 250);
    move(440, 260); // 10 px down: 0.01 - 0.06 -> 0
    move(440, 700); // far below the window
    move(440, 699);
    release(440, 699);
    expectEvents(events(), {begin(3), perform(3, 0.0), perform(3, 0.0), perform(3, kKnobStep), end(3)});
}

TEST_F(EditorWindow, PressZonesAndTheirEdges)
{
    for (const PressCase& c : pressCases)
    {
        SCOPED_TRACE("press at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        press(c.x, c.y);
        if (driver->capturesMouse())
        {
            EXPECT_EQ(driver->holdsMouse(host()), c.drag >= 0);
        }
        release(c.x, c.y);
        if (c.drag >= 0)
            expectEvents(events(), {begin(static_cast<ParamID>(c.drag)), end(static_cast<ParamID>(c.drag))});
        else
            expectEvents(events(), {});
        if (driver->capturesMouse())
        {
            EXPECT_FALSE(driver->holdsMouse(host()));
        }
        clear();
    }
    EXPECT_EQ(appearance(), 0);
}

TEST_F(EditorWindow, AppearanceKeysSetTheLookMarkDirtyAndRepaint)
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
    }
    // The key already selected still marks the project dirty and repaints.
    scribble();
    click(700, 60);
    expectEvents(events(), {dirty()});
    EXPECT_FALSE(scribbled());
    EXPECT_EQ(appearance(), 1);
}

TEST_F(EditorWindow, PresetKeysApplyTheirRowAsEightEdits)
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
    }
}

TEST_F(EditorWindow, RockerTogglesBypassAroundOneHalf)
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
    }
    // The far corner of the rocker, with Bypass left on by the last case.
    click(851, 433);
    expectEvents(events(), oneEdit(Mini::kBypass, 0.0));
}

// The first press of a double-click acts as a press; the second resets a
// channel control and does nothing elsewhere.
TEST_F(EditorWindow, DoubleClickResetsAChannelAndActsOnceElsewhere)
{
    set(6, 0.2);
    driver->doubleClick(host(), 788, 300);
    expectEvents(events(), {begin(6), end(6), begin(6), perform(6, kOutputDefault), end(6)});
    EXPECT_EQ(value(6), kOutputDefault);
    clear();

    set(Mini::kBypass, 0.0);
    driver->doubleClick(host(), 780, 410);
    expectEvents(events(), oneEdit(Mini::kBypass, 1.0));
    clear();

    driver->doubleClick(host(), 700, 60);
    expectEvents(events(), {dirty()});
    clear();

    driver->doubleClick(host(), 450, 140);
    EXPECT_EQ(events().size(), 24u) << "one preset applied, not two";
    clear();

    driver->doubleClick(host(), 92, 369);
    std::vector<EditEvent> reset = {begin(0), end(0)};
    const auto toDefault = oneEdit(0, Mini::specs[0].defaultNormalized);
    reset.insert(reset.end(), toDefault.begin(), toDefault.end());
    expectEvents(events(), reset);
}

TEST_F(EditorWindow, WheelStepsChannelControlsOnly)
{
    set(0, 0.48);
    driver->wheel(host(), 92, 300, 120);
    expectEvents(events(), oneEdit(0, 0.48 + 0.025));
    clear();
    driver->wheel(host(), 92, 300, -120);
    expectEvents(events(), oneEdit(0, 0.48));
    clear();
    set(6, 0.99);
    driver->wheel(host(), 800, 250, 120);
    expectEvents(events(), oneEdit(6, 1.0));
    clear();

    const int elsewhere[][2] = {{250, 140}, {700, 60}, {780, 410}, {150, 250}, {450, 30}};
    for (const auto& p : elsewhere)
        driver->wheel(host(), p[0], p[1], 120);
    expectEvents(events(), {});
}

TEST_F(EditorWindow, EveryDragEndsWithOneEndEditHoweverItEnds)
{
    enum How { buttonUp, mouseTakenAway, viewRemoved, viewReleased };
    for (How how : {buttonUp, mouseTakenAway, viewRemoved, viewReleased})
    {
        SCOPED_TRACE("ending " + std::to_string(how));
        bool windowAtEnd = false;
        handler->onEvent = [&](const EditEvent& e) {
            if (e.kind == EditEvent::end)
                windowAtEnd = driver->editorSize(host()).width > 0;
        };
        set(2, 0.5);
        press(324, 250);
        move(324, 245);
        std::vector<EditEvent> expected = {begin(2), perform(2, 0.5 + 5 * kKnobStep)};
        switch (how)
        {
        case buttonUp:
            release(324, 245);
            break;
        case mouseTakenAway:
            if (const int up = driver->takeMouseAway(host(), 324, 245))
                expected.push_back(perform(2, std::min(1.0, 0.5 + (5 + up) * kKnobStep)));
            break;
        case viewRemoved:
            view->removed();
            release(324, 245);
            break;
        case viewReleased: // the host's last release, without removed()
            views.erase(views.begin());
            view->release();
            view = nullptr;
            release(324, 245);
            break;
        }
        driver->settle();
        handler->onEvent = nullptr;
        expected.push_back(end(2));
        expectEvents(events(), expected);
        EXPECT_TRUE(windowAtEnd) << "endEdit comes before the window is destroyed";
        if (driver->capturesMouse())
        {
            EXPECT_FALSE(driver->holdsMouse(host()));
        }
        clear();
        if (how == viewRemoved)
        {
            ASSERT_EQ(view->attached(host(), driver->platformType()), kResultOk);
            driver->settle();
        }
        if (how == viewReleased)
        {
            EXPECT_EQ(text(driver->editorSize(host())), "0 x 0");
        }
    }
}

// The host destroys its own window before it calls removed(): the editor's
// window goes with it. The drag under way ends with one endEdit, removed()
// afterwards is harmless, and the view can be attached again.
TEST_F(EditorWindow, HostDestroysItsWindowFirst)
{
    set(2, 0.5);
    press(324, 250);
    move(324, 245);
    driver->destroyHost(hosts[0]);
    hosts[0] = nullptr;
    EXPECT_TRUE(driver->runUntil([this] { return events().size() == 3; }));
    release(324, 245);
    expectEvents(events(), {begin(2), perform(2, 0.5 + 5 * kKnobStep), end(2)});
    clear();

    EXPECT_EQ(view->removed(), kResultOk);
    driver->run(250);
    expectEvents(events(), {});

    hosts[0] = driver->openHost(40, 300, 900, 500);
    ASSERT_EQ(view->attached(hosts[0], driver->platformType()), kResultOk);
    driver->settle();
    click(706, 396);
    expectEvents(events(), oneEdit(Mini::kBypass, 1.0));
    clear();

    // Destroyed again, and attached again without removed() in between.
    driver->destroyHost(hosts[0]);
    hosts[0] = driver->openHost(40, 300, 900, 500);
    driver->run(100);
    ASSERT_EQ(view->attached(hosts[0], driver->platformType()), kResultOk);
    driver->settle();
    press(208, 300);
    release(208, 300);
    expectEvents(events(), {begin(1), end(1)});
}

// The repaint tick repaints only what changed: an idle panel is left alone,
// a host change shows at the next tick, a drag pauses the ticks, and an
// expose paints at once.
TEST_F(EditorWindow, TimerRepaintsOnlyChangesAndPausesDuringADrag)
{
    driver->run(150);
    scribble();
    driver->run(350);
    EXPECT_TRUE(scribbled()) << "nothing changed: no repaint";

    set(0, 1.0); // the host moves Threshold
    EXPECT_TRUE(driver->runUntil([this] { return !scribbled(); })) << "the change shows at a tick";
    const auto atOne = thresholdReadout();

    // A drag on another control stops the repaints...
    press(208, 300);
    scribble();
    set(0, 0.0);
    driver->run(350);
    EXPECT_TRUE(scribbled());

    // ...and the release lets the tick show the host's value.
    release(208, 300);
    EXPECT_TRUE(driver->runUntil([this] { return !scribbled(); }));
    EXPECT_NE(thresholdReadout(), atOne);
    expectEvents(events(), {begin(1), end(1)});
}

TEST_F(EditorWindow, HostChangeShowsAndComesBack)
{
    const auto before = thresholdReadout();
    ASSERT_FALSE(before.empty());
    set(0, 0.0);
    EXPECT_TRUE(driver->runUntil([&] { return thresholdReadout() != before; }));
    set(0, 0.48);
    EXPECT_TRUE(driver->runUntil([&] { return thresholdReadout() == before; }));
}

TEST_F(EditorWindow, TwoEditorsWorkSideBySideAndOutliveEachOther)
{
    IPlugView* second = open(980, 100);
    ASSERT_NE(second, nullptr);
    driver->settle();

    press(92, 300, false, 0);
    move(92, 290, false, 0);
    release(92, 290, 0);
    press(788, 300, false, 1);
    move(788, 310, false, 1);
    release(788, 310, 1);
    expectEvents(events(), {begin(0), perform(0, 0.48 + 10 * kKnobStep), end(0), begin(6),
                            perform(6, kOutputDefault - 10 * kKnobStep), end(6)});
    clear();

    // Closing the first leaves the second working...
    close(view);
    view = nullptr;
    scribble(1);
    set(0, 0.1);
    EXPECT_TRUE(driver->runUntil([this] { return !scribbled(1); }));
    click(208, 300, 1);
    expectEvents(events(), {begin(1), end(1)});
    clear();

    // ...and a third can open beside it.
    IPlugView* third = open(60, 900);
    ASSERT_NE(third, nullptr);
    driver->settle();
    click(706, 396, 2);
    expectEvents(events(), oneEdit(Mini::kBypass, 1.0));
    close(second);
    close(third);
}

// A host scale given before attached() sizes the view and its window; given
// after, the view asks its frame for the new size and shows the panel there.
TEST_F(EditorWindow, HostScalesSizeTheViewBeforeAndAfterAttached)
{
    for (const double scale : {1.5, 2.0})
    {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const PixelSize scaled = Hardware::panelSizeAt(scale);

        IPlugView* early = make();
        ASSERT_NE(early, nullptr);
        IPtr<IPlugViewContentScaleSupport> support = queryTo<IPlugViewContentScaleSupport>(early);
        ASSERT_TRUE(support);
        EXPECT_EQ(support->setContentScaleFactor(static_cast<float>(scale)), kResultTrue);
        EXPECT_EQ(text(sizeOf(early)), text(scaled));
        const Host earlyHost = hostFor(early, 980, 100);
        ASSERT_EQ(early->attached(earlyHost, driver->platformType()), kResultOk);
        EXPECT_EQ(text(driver->editorSize(earlyHost)), text(scaled));
        close(early);

        resizes.clear();
        IPtr<IPlugViewContentScaleSupport> late = queryTo<IPlugViewContentScaleSupport>(view);
        ASSERT_TRUE(late);
        EXPECT_EQ(late->setContentScaleFactor(static_cast<float>(scale)), kResultTrue);
        ASSERT_EQ(resizes.size(), 1u);
        EXPECT_EQ(resizes[0].view, view);
        EXPECT_EQ(text({resizes[0].width, resizes[0].height}), text(scaled));
        EXPECT_EQ(text(sizeOf(view)), text(scaled));
        EXPECT_EQ(text(driver->editorSize(host())), text(scaled));
        ASSERT_EQ(late->setContentScaleFactor(1.0f), kResultTrue);
        EXPECT_EQ(text(driver->editorSize(host())), "900 x 500");
    }
}

// At scale s the zones lie where they are drawn, the panel is painted at
// that size, and a drag of N window pixels moves a control as N / s pixels
// do at 100 %.
TEST_F(EditorWindow, ScaledPanelHitsItsZonesAndDragsInPanelPixels)
{
    for (const double scale : {1.5, 2.0})
    {
        SCOPED_TRACE("scale " + std::to_string(scale));
        IPtr<IPlugViewContentScaleSupport> support = queryTo<IPlugViewContentScaleSupport>(view);
        ASSERT_EQ(support->setContentScaleFactor(static_cast<float>(scale)), kResultTrue);
        driver->settle();
        // The readout window's plain fill, where the panel draws it.
        driver->run(50);
        const auto fill = driver->pixels(host(), at(46, scale), at(355, scale), 1, 1);
        ASSERT_EQ(fill.size(), 1u);
        EXPECT_EQ(fill[0], 0x081215u);

        for (const PressCase& c : pressCases)
        {
            if (c.y < 0)
                continue;
            SCOPED_TRACE("press at panel " + std::to_string(c.x) + ", " + std::to_string(c.y));
            click(at(c.x, scale), at(c.y, scale));
            if (c.drag >= 0)
                expectEvents(events(), {begin(static_cast<ParamID>(c.drag)), end(static_cast<ParamID>(c.drag))});
            else
                expectEvents(events(), {});
            clear();
        }

        set(1, 0.3);
        press(at(208, scale), at(300, scale));
        move(at(208, scale), at(300, scale) - 30);
        release(at(208, scale), at(300, scale) - 30);
        expectEvents(events(), {begin(1), perform(1, 0.3 + 30 / scale * kKnobStep), end(1)});
        clear();

        set(Mini::kBypass, 0.0);
        click(at(706, scale), at(396, scale));
        expectEvents(events(), oneEdit(Mini::kBypass, 1.0));
        clear();

        set(6, 0.2);
        driver->doubleClick(host(), at(788, scale), at(300, scale));
        expectEvents(events(), {begin(6), end(6), begin(6), perform(6, kOutputDefault), end(6)});
        clear();
        ASSERT_EQ(support->setContentScaleFactor(1.0f), kResultTrue);
    }
}

// Hosts that first pass 1.0 and then the real factor, factors before and
// after attached(), and values no host may give: refused with nothing
// changed and nothing asked of the frame. A frame that refuses to resize
// leaves the panel as it is shown.
TEST_F(EditorWindow, ContentScaleFactorsFromHostsGoodAndBad)
{
    IPtr<IPlugViewContentScaleSupport> support = queryTo<IPlugViewContentScaleSupport>(view);
    ASSERT_TRUE(support);
    // The interface is found by its identifier as the platform lays it out.
#if defined(_WIN32)
    const unsigned char raw[16] = {0x90, 0x96, 0xED, 0x65, 0xC4, 0x8A, 0x25, 0x45,
                                   0x8A, 0xAD, 0xEF, 0x7A, 0x72, 0xEA, 0x70, 0x3F};
#else
    const unsigned char raw[16] = {0x65, 0xED, 0x96, 0x90, 0x8A, 0xC4, 0x45, 0x25,
                                   0x8A, 0xAD, 0xEF, 0x7A, 0x72, 0xEA, 0x70, 0x3F};
#endif
    void* found = nullptr;
    ASSERT_EQ(view->queryInterface(reinterpret_cast<const char*>(raw), &found), kResultOk);
    EXPECT_EQ(found, static_cast<void*>(support.get()));
    static_cast<FUnknown*>(found)->release();

    EXPECT_EQ(support->setContentScaleFactor(1.0f), kResultTrue);
    EXPECT_TRUE(resizes.empty()) << "the size it has";
    EXPECT_EQ(support->setContentScaleFactor(2.0f), kResultTrue);
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(text(driver->editorSize(host())), "1800 x 1000");

    resizes.clear();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float bad : {0.0f, -1.0f, 0.49f, 4.01f, 1000.0f, nan, inf, -inf})
    {
        EXPECT_EQ(support->setContentScaleFactor(bad), kInvalidArgument) << bad;
    }
    EXPECT_TRUE(resizes.empty());
    EXPECT_EQ(text(sizeOf(view)), "1800 x 1000");
    EXPECT_EQ(text(driver->editorSize(host())), "1800 x 1000");

    frameAnswer = FrameAnswer::refuse;
    EXPECT_EQ(support->setContentScaleFactor(1.5f), kResultTrue);
    EXPECT_EQ(resizes.size(), 1u);
    EXPECT_EQ(text(driver->editorSize(host())), "1800 x 1000") << "refused: the panel stays as it is";

    frameAnswer = FrameAnswer::acceptOnly;
    EXPECT_EQ(support->setContentScaleFactor(1.25f), kResultTrue);
    EXPECT_EQ(text(driver->editorSize(host())), "1125 x 625") << "accepted without onSize: applied all the same";
    frameAnswer = FrameAnswer::resizeAndCallOnSize;

    // Still a working panel at its new size.
    driver->settle();
    click(at(706, 1.25), at(396, 1.25));
    expectEvents(events(), oneEdit(Mini::kBypass, 1.0));
}

// canResize answers true, so checkSizeConstraint and onSize work: any
// rectangle snaps to the 9 : 5 shape between 75 % and 400 %, and onSize
// shows the panel at the size given.
TEST_F(EditorWindow, UserResizeSnapsAndTakesEffect)
{
    ASSERT_EQ(view->canResize(), kResultTrue);
    EXPECT_EQ(view->checkSizeConstraint(nullptr), kInvalidArgument);
    EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);
    struct Case
    {
        ViewRect asked;
        ViewRect snapped;
    };
    const Case cases[] = {
        {{0, 0, 1350, 750}, {0, 0, 1350, 750}},
        {{10, 20, 1210, 520}, {10, 20, 1210, 687}},
        {{0, 0, 100, 100}, {0, 0, 675, 375}},
        {{0, 0, 9000, 9000}, {0, 0, 3600, 2000}},
        {{5, 5, -400, -400}, {5, 5, 905, 505}},
    };
    for (const Case& c : cases)
    {
        ViewRect r = c.asked;
        ASSERT_EQ(view->checkSizeConstraint(&r), kResultTrue);
        EXPECT_TRUE(r.left == c.snapped.left && r.top == c.snapped.top && r.right == c.snapped.right &&
                    r.bottom == c.snapped.bottom)
            << r.left << " " << r.top << " " << r.right << " " << r.bottom;
        ViewRect again = r;
        view->checkSizeConstraint(&again);
        EXPECT_EQ(again.getWidth(), r.getWidth()) << "a snapped size stays";
    }

    // The user drags the host's window: constraint, then onSize.
    ViewRect r{0, 0, 1500, 800};
    ASSERT_EQ(view->checkSizeConstraint(&r), kResultTrue);
    driver->resizeHost(host(), r.getWidth(), r.getHeight());
    ASSERT_EQ(view->onSize(&r), kResultTrue);
    EXPECT_EQ(text(sizeOf(view)), "1500 x 833");
    EXPECT_EQ(text(driver->editorSize(host())), "1500 x 833");
    driver->settle();
    const double scale = 1500.0 / 900.0;
    click(at(706, scale), at(396, scale));
    expectEvents(events(), oneEdit(Mini::kBypass, 1.0));
    EXPECT_TRUE(resizes.empty()) << "the view took the host's size without asking back";
}

// The size menu on a right click: a choice resizes the panel and is kept
// for new views; the menu's click acts on nothing else.
TEST_F(EditorWindow, SizeMenuChoiceIsKeptForNewViews)
{
    Hardware::SizeMenu menu;
    menu.open(300, 200);
    const int entry = 3; // 150 %
    const Hardware::PanelRect box = menu.entryBox(entry);
    driver->chooseSize(host(), 300, 200, entry, static_cast<int>(box.x + box.w / 2),
                       static_cast<int>(box.y + box.h / 2));
    driver->settle();
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(text({resizes[0].width, resizes[0].height}), "1350 x 750");
    EXPECT_EQ(text(driver->editorSize(host())), "1350 x 750");
    expectEvents(events(), {});
    std::string saved;
    ASSERT_TRUE(Sundrax::readSettingsFile(Sundrax::settingsFilePath(), saved));
    EXPECT_EQ(Sundrax::parseZoomSetting(saved.data(), saved.size()), 1.5);

    IPlugView* next = make();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(text(sizeOf(next)), "1350 x 750") << "a new view opens at the user's zoom";
    IPtr<IPlugViewContentScaleSupport> support = queryTo<IPlugViewContentScaleSupport>(next);
    ASSERT_EQ(support->setContentScaleFactor(2.0f), kResultTrue);
    EXPECT_EQ(text(sizeOf(next)), "2700 x 1500") << "the host's scale times the user's zoom";

    // Still a working panel at its new size.
    click(at(706, 1.5), at(396, 1.5));
    expectEvents(events(), oneEdit(Mini::kBypass, 1.0));
}

// A corrupt settings file means 100 %; a folder that cannot be written
// keeps nothing, but the choice still resizes the panel.
TEST_F(EditorWindow, SettingsFileCorruptOrUnwritable)
{
    {
        std::ofstream corrupt(Sundrax::settingsFilePath(), std::ios::binary);
        corrupt << "zoom=2.0\nzoom=\xff\xfe garbage";
    }
    IPlugView* next = make();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(text(sizeOf(next)), "900 x 500");
    std::remove(Sundrax::settingsFilePath().c_str());

    // A file where the settings folder should be.
    const std::filesystem::path folder = std::filesystem::u8path(Sundrax::settingsFolder());
    std::error_code ignored;
    std::filesystem::remove(folder, ignored);
    std::ofstream(folder, std::ios::binary) << "not a folder";
    Hardware::SizeMenu menu;
    menu.open(300, 200);
    const Hardware::PanelRect box = menu.entryBox(4); // 200 %
    driver->chooseSize(host(), 300, 200, 4, static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h / 2));
    driver->settle();
    EXPECT_EQ(text(driver->editorSize(host())), "1800 x 1000");
    std::string kept;
    EXPECT_FALSE(Sundrax::readSettingsFile(Sundrax::settingsFilePath(), kept));
    IPlugView* another = make();
    ASSERT_NE(another, nullptr);
    EXPECT_EQ(text(sizeOf(another)), "900 x 500");
    std::filesystem::remove(folder, ignored);
}

} // namespace EditorTests
