// What the panel's mouse gestures do to the controller, platform-free: the
// edit calls in their order, with the window's repaint requests among them.
// Both editor windows take these calls as they are.

#include "editor/panel_input.h"

#include "host/host_objects.h"
#include "params/parameters.h"
#include "params/presets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Steinberg;
using namespace SundraxHost;

namespace {

class PanelInputTest : public ::testing::Test, public Sundrax::PanelInput::Window
{
protected:
    void SetUp() override
    {
        made = Sundrax::Controller::create(nullptr);
        controller = static_cast<Sundrax::Controller*>(static_cast<IEditController*>(made));
        host = IPtr<HostApplication>::adopt(new HostApplication);
        ASSERT_EQ(controller->initialize(static_cast<IHostApplication*>(host.get())), kResultOk);
        handler = IPtr<RecordingComponentHandler>::adopt(new RecordingComponentHandler);
        handler->onEvent = [this](const EditEvent& e) { log.push_back(describe(e)); };
        controller->setComponentHandler(handler.get());
    }
    void TearDown() override
    {
        controller->setComponentHandler(nullptr);
        controller->terminate();
        made->release();
    }
    void invalidate() override { log.push_back("repaint"); }

    static std::string perform(int id, double value)
    {
        return describe({EditEvent::perform, static_cast<Vst::ParamID>(id), value});
    }
    static std::vector<std::string> edit(int id, double value)
    {
        const std::string n = std::to_string(id);
        return {"beginEdit(" + n + ")", perform(id, value), "repaint", "endEdit(" + n + ")"};
    }

    FUnknown* made = nullptr;
    Sundrax::Controller* controller = nullptr;
    IPtr<HostApplication> host;
    IPtr<RecordingComponentHandler> handler;
    std::vector<std::string> log;
};

TEST_F(PanelInputTest, KeysAndRockerAreWholeEditsEachFollowedByItsRepaint)
{
    Sundrax::PanelInput panel(controller, *this);
    EXPECT_FALSE(panel.press(776, 50));
    EXPECT_EQ(controller->appearance, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"setDirty(1)", "repaint"}));
    log.clear();

    controller->setParamNormalized(Mini::kBypass, 1.0);
    EXPECT_FALSE(panel.press(300, 140)); // "02  OCTAVE": Bypass goes off as well
    std::vector<std::string> expected;
    for (int id = 0; id < static_cast<int>(Mini::kParamCount); ++id)
    {
        const auto e = edit(id, id == static_cast<int>(Mini::kBypass) ? 0.0 : Mini::presets[1].values[id]);
        expected.insert(expected.end(), e.begin(), e.end());
    }
    EXPECT_EQ(log, expected);
    log.clear();

    EXPECT_FALSE(panel.press(780, 410));
    EXPECT_EQ(log, edit(Mini::kBypass, 1.0));
}

TEST_F(PanelInputTest, DragEndsOnceAndMovesWithoutADragDoNothing)
{
    Sundrax::PanelInput panel(controller, *this);
    panel.move(100, false);
    EXPECT_FALSE(panel.endDrag());
    EXPECT_TRUE(log.empty());

    controller->setParamNormalized(5, 0.25);
    ASSERT_TRUE(panel.press(680, 300));
    EXPECT_TRUE(panel.dragging());
    panel.move(290, true);        // fine: 10 x 0.0005
    panel.move(300, false);       // back down 10 knob steps
    EXPECT_TRUE(panel.endDrag());
    EXPECT_FALSE(panel.endDrag()) << "a second end sends nothing";
    EXPECT_FALSE(panel.dragging());
    const double fine = 0.25 + 10 * 0.0005;
    EXPECT_EQ(log, (std::vector<std::string>{"beginEdit(5)", perform(5, fine), "repaint",
                                             perform(5, fine + -10 * 0.006), "repaint", "endEdit(5)"}));
}

TEST_F(PanelInputTest, DoubleClickAndWheelActOnChannelControlsOnly)
{
    Sundrax::PanelInput panel(controller, *this);
    controller->setParamNormalized(6, 0.1);
    panel.doubleClick(788, 300);
    EXPECT_EQ(log, edit(6, Mini::specs[6].defaultNormalized));
    log.clear();
    panel.wheel(788, 300, -120);
    EXPECT_EQ(log, edit(6, Mini::specs[6].defaultNormalized + -1 * 0.025));
    log.clear();

    for (const auto& p : {std::pair<int, int>{300, 140}, {700, 60}, {780, 410}, {150, 250}})
    {
        panel.doubleClick(p.first, p.second);
        panel.wheel(p.first, p.second, 120);
    }
    EXPECT_TRUE(log.empty());
}

} // namespace
