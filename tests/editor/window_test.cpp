// The editor window of the built plug-in, driven the way Windows drives it:
// mouse messages sent to the child window with the flags and positions the
// system gives them, and real input (SendInput) where only the input queue
// makes the message (double-clicks). Every edit reaches a recording
// component handler, whose calls are checked in order and value.
//
// Needs an X display under Wine (the windows are real). Every wait has a
// hard deadline: under Wine a paint can outlast the 100 ms timer, so the
// message queue may never run empty.

#include "tests/editor/edit_expectations.h"

#include "editor/panel_canvas.h"
#include "host/host_objects.h"
#include "host/loaded_effect.h"
#include "host/memory_stream.h"
#include "params/parameters.h"
#include "params/presets.h"
#include "vst3/state_streams.h"
#include "vst3/iplugview.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace SundraxHost;
using namespace EditorTests;

namespace {

constexpr wchar_t kEditorClass[] = L"SundraxEditor_vst3";
constexpr int kWidth = 900;
constexpr int kHeight = 500;
constexpr DWORD kPatienceMs = 20000; // deadline for what must happen
// Parent windows count the wheel messages that reach them.
int parentWheelMessages = 0;

LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MOUSEWHEEL)
        ++parentWheelMessages;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND makeParent(int x, int y)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = parentProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = L"EditorTestParent";
    RegisterClassW(&wc);
    return CreateWindowExW(0, L"EditorTestParent", L"host", WS_POPUP | WS_VISIBLE, x, y, kWidth, kHeight,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

LPARAM at(int x, int y)
{
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

bool classRegistered(HINSTANCE module)
{
    WNDCLASSW wc;
    return GetClassInfoW(module, kEditorClass, &wc) != FALSE;
}

class EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        effect = LoadedEffect::load(SUNDRAX_BUNDLE_PATH, error);
        ASSERT_TRUE(effect) << error;
        handler = IPtr<RecordingComponentHandler>::adopt(new RecordingComponentHandler);
        controller()->setComponentHandler(handler.get());
        parentWheelMessages = 0;
        // Keep the pointer off the windows so no stray input reaches them.
        SetCursorPos(1270, 790);
        view = open(makeParent(40, 40));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(child(), nullptr);
        pump(50);
    }

    void TearDown() override
    {
        for (IPlugView* v : views)
        {
            v->removed();
            v->release();
        }
        views.clear();
        for (HWND p : parents)
            DestroyWindow(p);
        parents.clear();
        if (effect)
            controller()->setComponentHandler(nullptr);
        handler = {};
        effect.reset();
    }

    IEditController* controller() const { return effect->controller(); }

    // A new editor attached to `parent`; the fixture removes and releases it.
    IPlugView* open(HWND parent)
    {
        if (parent == nullptr)
            return nullptr;
        parents.push_back(parent);
        IPlugView* v = controller()->createView("editor");
        if (v == nullptr)
            return nullptr;
        views.push_back(v);
        if (v->attached(parent, "HWND") != kResultOk)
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
        v->release();
    }

    HWND child(size_t parent = 0) const { return FindWindowExW(parents[parent], nullptr, kEditorClass, nullptr); }

    // Dispatches messages until `done` holds (checked before each message)
    // or `ms` milliseconds have passed. The deadline holds even when the
    // queue never empties: under Wine one paint takes longer than the 100 ms
    // timer, so a tick is always waiting by the time a paint ends.
    bool pumpUntil(const std::function<bool()>& done, DWORD ms = kPatienceMs)
    {
        const DWORD start = GetTickCount();
        for (;;)
        {
            if (done && done())
                return true;
            if (GetTickCount() - start >= ms)
                return false;
            MSG m;
            if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
                continue;
            }
            if (m.hwnd != nullptr && m.hwnd == watched)
            {
                if (m.message == WM_PAINT)
                    ++watchedPaints;
                if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP || m.message == WM_LBUTTONDBLCLK)
                    ++watchedButtons;
            }
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    // Dispatches messages for `ms` milliseconds; returns the paints of `editor`.
    int pump(int ms, HWND editor = nullptr)
    {
        watch(editor);
        pumpUntil({}, static_cast<DWORD>(ms));
        return watchedPaints;
    }
    // Dispatches messages until `editor` was painted `count` times.
    bool pumpUntilPainted(HWND editor, int count)
    {
        watch(editor);
        return pumpUntil([&] { return watchedPaints >= count; });
    }
    void watch(HWND editor)
    {
        watched = editor;
        watchedPaints = watchedButtons = 0;
    }

    void clear() { handler->events.clear(); }
    const std::vector<EditEvent>& events() const { return handler->events; }

    void press(int x, int y, WPARAM keys = 0, size_t which = 0)
    {
        SendMessageW(child(which), WM_LBUTTONDOWN, MK_LBUTTON | keys, at(x, y));
    }
    void move(int x, int y, WPARAM keys = 0, size_t which = 0)
    {
        SendMessageW(child(which), WM_MOUSEMOVE, MK_LBUTTON | keys, at(x, y));
    }
    void release(int x, int y, size_t which = 0)
    {
        SendMessageW(child(which), WM_LBUTTONUP, 0, at(x, y));
    }
    LRESULT wheel(int x, int y, int delta)
    {
        POINT p{x, y};
        ClientToScreen(child(), &p);
        const WPARAM w = static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16;
        return SendMessageW(child(), WM_MOUSEWHEEL, w, at(p.x, p.y));
    }

    // Real input: a double-click at a window position, through the input queue.
    void doubleClick(int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(child(), &p);
        SetCursorPos(p.x, p.y);
        pump(30);
        INPUT in[4] = {};
        const DWORD flags[4] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
        for (int i = 0; i < 4; ++i)
        {
            in[i].type = INPUT_MOUSE;
            in[i].mi.dwFlags = flags[i];
        }
        watch(child());
        SendInput(4, in, sizeof(INPUT));
        EXPECT_TRUE(pumpUntil([&] { return watchedButtons >= 4; })) << "the four button messages arrive";
        pump(30);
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
        press(600 + 88 * a + 10, 50);
        release(600 + 88 * a + 10, 50);
        ASSERT_EQ(appearance(), a);
        clear();
    }

    // Whether `action` (sent messages only, no dispatching) leaves the
    // editor needing a paint; the editor starts with nothing to paint.
    bool invalidates(const std::function<void()>& action)
    {
        ValidateRect(child(), nullptr);
        EXPECT_FALSE(GetUpdateRect(child(), nullptr, FALSE));
        action();
        return GetUpdateRect(child(), nullptr, FALSE) != FALSE;
    }

    // The pixels of a window area as shown on screen. A failed copy fails the
    // test (two areas never read would compare equal).
    std::vector<uint32_t> pixels(int x, int y, int w, int h)
    {
        Hardware::PanelCanvas canvas;
        HDC dc = GetDC(child());
        const bool copied = canvas.copyFrom(dc);
        ReleaseDC(child(), dc);
        std::vector<uint32_t> out;
        if (!copied)
        {
            ADD_FAILURE() << "the editor's pixels could not be copied";
            return out;
        }
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col)
                out.push_back(canvas.rgb(col, row));
        return out;
    }
    // The value readout under the Threshold control.
    std::vector<uint32_t> thresholdReadout() { return pixels(45, 343, 94, 23); }

    std::unique_ptr<LoadedEffect> effect;
    IPtr<RecordingComponentHandler> handler;
    IPlugView* view = nullptr;
    std::vector<IPlugView*> views;
    std::vector<HWND> parents;
    HWND watched = nullptr; // the window whose paints and button messages pumpUntil counts
    int watchedPaints = 0;
    int watchedButtons = 0;
};

TEST_F(EditorWindow, ViewIsAFixed900By500ChildWindow)
{
    ViewRect r;
    ASSERT_EQ(view->getSize(&r), kResultTrue);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.getWidth(), kWidth);
    EXPECT_EQ(r.getHeight(), kHeight);
    EXPECT_EQ(view->canResize(), kResultFalse);

    RECT c;
    GetClientRect(child(), &c);
    EXPECT_EQ(c.right, kWidth);
    EXPECT_EQ(c.bottom, kHeight);
    EXPECT_EQ(GetWindowLongW(child(), GWL_STYLE) & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    EXPECT_TRUE(GetClassLongW(child(), GCL_STYLE) & CS_DBLCLKS);

    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
    EXPECT_EQ(controller()->createView("Editor"), nullptr);
    EXPECT_EQ(controller()->createView(nullptr), nullptr);
}

TEST_F(EditorWindow, RefusedAttachCreatesNothing)
{
    IPlugView* other = controller()->createView("editor");
    ASSERT_NE(other, nullptr);
    views.push_back(other);
    HWND spare = makeParent(100, 100);
    parents.push_back(spare);
    EXPECT_EQ(other->attached(spare, "X11EmbedWindowID"), kResultFalse);
    EXPECT_EQ(other->attached(spare, nullptr), kResultFalse);
    EXPECT_EQ(other->attached(nullptr, "HWND"), kResultFalse);
    EXPECT_EQ(FindWindowExW(spare, nullptr, kEditorClass, nullptr), nullptr);

    // A second attach while attached, to another parent or the same one.
    EXPECT_EQ(view->attached(spare, "HWND"), kResultFalse);
    EXPECT_EQ(view->attached(parents[0], "HWND"), kResultFalse);
    EXPECT_EQ(FindWindowExW(spare, nullptr, kEditorClass, nullptr), nullptr);
    EXPECT_EQ(FindWindowExW(parents[0], child(), kEditorClass, nullptr), nullptr);

    // The refused view can still be attached properly.
    EXPECT_EQ(other->attached(spare, "HWND"), kResultOk);
    EXPECT_NE(FindWindowExW(spare, nullptr, kEditorClass, nullptr), nullptr);
}

TEST_F(EditorWindow, AttachRemoveAttachRegistersTheClassAnew)
{
    const HINSTANCE module = reinterpret_cast<HINSTANCE>(GetClassLongPtrW(child(), GCLP_HMODULE));
    ASSERT_TRUE(classRegistered(module));
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(child(), nullptr);
    EXPECT_FALSE(classRegistered(module));

    ASSERT_EQ(view->attached(parents[0], "HWND"), kResultOk);
    ASSERT_NE(child(), nullptr);
    EXPECT_TRUE(classRegistered(module));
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
        const WPARAM keys = c.shift ? MK_SHIFT : 0;
        press(208, 300, keys);
        move(208, 290, keys);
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
    // Far above the window (captured: negative y), the value stays at the top...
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
        EXPECT_EQ(GetCapture() == child(), c.drag >= 0);
        release(c.x, c.y);
        if (c.drag >= 0)
            expectEvents(events(), {begin(static_cast<ParamID>(c.drag)), end(static_cast<ParamID>(c.drag))});
        else
            expectEvents(events(), {});
        EXPECT_EQ(GetCapture(), nullptr);
        clear();
    }
    EXPECT_EQ(appearance(), 0);
}

TEST_F(EditorWindow, AppearanceKeysSetTheLookMarkDirtyAndRepaint)
{
    for (const LookCase& c : lookCases)
    {
        SCOPED_TRACE("press at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_TRUE(invalidates([&] { press(c.x, c.y); }));
        release(c.x, c.y);
        EXPECT_EQ(appearance(), c.look);
        expectEvents(events(), {dirty()});
        clear();
    }
    // The key already selected still marks the project dirty and repaints.
    EXPECT_TRUE(invalidates([&] { press(700, 60); }));
    expectEvents(events(), {dirty()});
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

        EXPECT_TRUE(invalidates([&] { press(c.x, c.y); }));
        release(c.x, c.y);
        expectEvents(events(), expected);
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
        EXPECT_TRUE(invalidates([&] { press(706, 396); }));
        release(706, 396);
        expectEvents(events(), oneEdit(Mini::kBypass, c[1]));
        EXPECT_EQ(value(Mini::kBypass), c[1]);
        clear();
    }
    // The far corner of the rocker, with Bypass left on by the last case.
    press(851, 433);
    expectEvents(events(), oneEdit(Mini::kBypass, 0.0));
}

// Real double-clicks: the first press arrives as WM_LBUTTONDOWN, the second as
// WM_LBUTTONDBLCLK, which resets channel controls and does nothing elsewhere.
TEST_F(EditorWindow, DoubleClickResetsAChannelAndActsOnceElsewhere)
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

    // The message itself, away from the channel controls, changes nothing.
    for (POINT p : {POINT{450, 140}, POINT{780, 410}, POINT{700, 60}, POINT{150, 250}})
        SendMessageW(child(), WM_LBUTTONDBLCLK, MK_LBUTTON, at(p.x, p.y));
    expectEvents(events(), {});
    SendMessageW(child(), WM_LBUTTONDBLCLK, MK_LBUTTON, at(92, 369));
    expectEvents(events(), oneEdit(0, Mini::specs[0].defaultNormalized));
}

TEST_F(EditorWindow, WheelStepsChannelControlsOnlyAndIsNeverPassedOn)
{
    set(0, 0.48);
    EXPECT_EQ(wheel(92, 300, 120), 0);
    expectEvents(events(), oneEdit(0, 0.48 + 0.025));
    clear();
    EXPECT_EQ(wheel(92, 300, -240), 0);
    expectEvents(events(), oneEdit(0, 0.48 + 0.025 - 0.05));
    clear();
    set(6, 0.99);
    wheel(800, 250, 120);
    expectEvents(events(), oneEdit(6, 1.0));
    clear();

    for (POINT p : {POINT{250, 140}, POINT{700, 60}, POINT{780, 410}, POINT{150, 250}, POINT{450, 30}})
        EXPECT_EQ(wheel(p.x, p.y, 120), 0);
    expectEvents(events(), {});
    pump(20);
    EXPECT_EQ(parentWheelMessages, 0);
}

TEST_F(EditorWindow, EveryDragEndsWithOneEndEditHoweverItEnds)
{
    enum How { buttonUp, captureLost, viewRemoved, viewReleased };
    for (How how : {buttonUp, captureLost, viewRemoved, viewReleased})
    {
        SCOPED_TRACE("ending " + std::to_string(how));
        HWND editor = child();
        bool windowAtEnd = false;
        handler->onEvent = [&](const EditEvent& e) {
            if (e.kind == EditEvent::end)
                windowAtEnd = IsWindow(editor) != FALSE;
        };
        set(2, 0.5);
        press(324, 250);
        move(324, 245);
        switch (how)
        {
        case buttonUp:
            release(324, 245);
            break;
        case captureLost:
            SetCapture(parents[0]);
            release(324, 245);
            ReleaseCapture();
            break;
        case viewRemoved:
            view->removed();
            break;
        case viewReleased: // the host's last release, without removed()
            views.erase(views.begin());
            view->release();
            view = nullptr;
            break;
        }
        pump(20);
        handler->onEvent = nullptr;
        expectEvents(events(), {begin(2), perform(2, 0.5 + 5 * kKnobStep), end(2)});
        EXPECT_TRUE(windowAtEnd) << "endEdit comes before the window is destroyed";
        EXPECT_EQ(GetCapture(), nullptr);
        clear();
        if (how == viewRemoved)
        {
            ASSERT_EQ(view->attached(parents[0], "HWND"), kResultOk);
        }
        if (how == viewReleased)
        {
            EXPECT_EQ(child(), nullptr);
        }
    }
}

// The host destroys its own window first: the editor's window goes with it.
// The drag under way ends with one endEdit and the editor forgets the dead
// handle, so the view can be attached again (with or without removed() in
// between, which is harmless), and a view released without removed() still
// takes its window class with it.
TEST_F(EditorWindow, HostDestroysItsWindowFirst)
{
    HWND editor = child();
    const HINSTANCE module = reinterpret_cast<HINSTANCE>(GetClassLongPtrW(editor, GCLP_HMODULE));
    set(2, 0.5);
    press(324, 250);
    move(324, 245);
    DestroyWindow(parents[0]);
    EXPECT_FALSE(IsWindow(editor));
    expectEvents(events(), {begin(2), perform(2, 0.5 + 5 * kKnobStep), end(2)});
    EXPECT_EQ(GetCapture(), nullptr);
    clear();
    pump(250);

    // Attached again straight away, as a host that reuses the view does.
    parents[0] = makeParent(40, 40);
    ASSERT_EQ(view->attached(parents[0], "HWND"), kResultOk);
    ASSERT_NE(child(), nullptr);
    press(706, 396);
    release(706, 396);
    expectEvents(events(), oneEdit(Mini::kBypass, 1.0));
    clear();

    // Destroyed again; removed() afterwards changes nothing.
    editor = child();
    DestroyWindow(parents[0]);
    pump(50);
    EXPECT_EQ(view->removed(), kResultOk);
    expectEvents(events(), {});
    parents[0] = makeParent(40, 40);
    ASSERT_EQ(view->attached(parents[0], "HWND"), kResultOk);
    ASSERT_NE(child(), nullptr);

    // Destroyed once more, then released without removed().
    DestroyWindow(parents[0]);
    pump(50);
    views.erase(views.begin());
    view->release();
    view = nullptr;
    expectEvents(events(), {});
    EXPECT_FALSE(classRegistered(module));
}

TEST_F(EditorWindow, TimerRepaintsShowHostChangesButPauseDuringADrag)
{
    const HWND editor = child();
    EXPECT_TRUE(pumpUntilPainted(editor, 2)) << "the 100 ms timer repaints while idle";
    const auto before = thresholdReadout();

    // A drag on another control stops the repaints (once a paint asked for
    // before the press is done)...
    press(208, 300);
    EXPECT_TRUE(pumpUntil([&] { return !GetUpdateRect(editor, nullptr, FALSE); }));
    set(0, 1.0); // the host moves Threshold
    EXPECT_EQ(pump(350, editor), 0);
    EXPECT_EQ(thresholdReadout(), before);

    // ...and the release lets the timer show the host's value.
    release(208, 300);
    EXPECT_TRUE(pumpUntilPainted(editor, 2));
    EXPECT_NE(thresholdReadout(), before);
    expectEvents(events(), {begin(1), end(1)});
}

// A paint after a host change shows it (the timer asks for one each tick).
TEST_F(EditorWindow, HostChangeShowsAtTheNextRepaint)
{
    EXPECT_TRUE(pumpUntilPainted(child(), 1));
    const auto before = thresholdReadout();
    set(0, 0.0);
    EXPECT_TRUE(pumpUntilPainted(child(), 1));
    const auto after = thresholdReadout();
    EXPECT_NE(after, before);
    set(0, 0.48);
    EXPECT_TRUE(pumpUntilPainted(child(), 1));
    EXPECT_EQ(thresholdReadout(), before);
}

TEST_F(EditorWindow, TwoEditorsWorkSideBySideAndOutliveEachOther)
{
    IPlugView* second = open(makeParent(300, 260));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(child(1), nullptr);
    const HINSTANCE module = reinterpret_cast<HINSTANCE>(GetClassLongPtrW(child(), GCLP_HMODULE));

    press(92, 300, 0, 0);
    move(92, 290, 0, 0);
    release(92, 290, 0);
    press(788, 300, 0, 1);
    move(788, 310, 0, 1);
    release(788, 310, 1);
    expectEvents(events(), {begin(0), perform(0, 0.48 + 10 * kKnobStep), end(0), begin(6),
                            perform(6, kOutputDefault - 10 * kKnobStep), end(6)});
    clear();

    // Closing the first leaves the class to the second...
    close(view);
    view = nullptr;
    EXPECT_TRUE(classRegistered(module));
    const HWND secondWindow = child(1);
    EXPECT_TRUE(pumpUntilPainted(secondWindow, 1));
    press(208, 300, 0, 1);
    release(208, 300, 1);
    expectEvents(events(), {begin(1), end(1)});
    clear();

    // ...and a third can open beside it.
    IPlugView* third = open(makeParent(60, 60));
    ASSERT_NE(third, nullptr);
    ASSERT_NE(child(2), nullptr);
    press(706, 396, 0, 2);
    expectEvents(events(), oneEdit(Mini::kBypass, 1.0));

    close(second);
    EXPECT_TRUE(classRegistered(module));
    close(third);
    EXPECT_FALSE(classRegistered(module));
}

} // namespace
