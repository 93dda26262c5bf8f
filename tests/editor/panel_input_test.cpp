// What the panel's mouse gestures do to the panel's model, in no format's
// terms: the calls in their order, with the window's repaint requests among
// them, at 100 % and at other scales. Every editor window takes these calls
// as they are.

#include "editor/panel_input.h"

#include "params/parameters.h"
#include "params/presets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A model that keeps the values and logs every call, and a window that logs
// its repaint requests in the same list.
class RecordingPanel : public Sundrax::PanelModel, public Sundrax::PanelInput::Window
{
public:
    RecordingPanel()
    {
        for (uint32_t id = 0; id < Mini::kParamCount; ++id)
            values[id] = Mini::specs[id].defaultNormalized;
    }

    double value(uint32_t id) const override { return values[id]; }
    int32_t appearance() const override { return look; }
    void beginEdit(uint32_t id) override { log.push_back("begin " + std::to_string(id)); }
    void performEdit(uint32_t id, double v) override
    {
        values[id] = v;
        log.push_back(perform(id, v));
    }
    void endEdit(uint32_t id) override { log.push_back("end " + std::to_string(id)); }
    void setAppearance(int32_t a) override
    {
        look = a;
        log.push_back("appearance " + std::to_string(a));
    }
    double zoom() const override { return 1.0; }
    void zoomTo(double z) override { log.push_back("zoom " + std::to_string(z)); }
    void invalidate() override { log.push_back("repaint"); }

    static std::string perform(uint32_t id, double v)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "perform %u %.12f", id, v);
        return text;
    }
    static std::vector<std::string> edit(uint32_t id, double v)
    {
        const std::string n = std::to_string(id);
        return {"begin " + n, perform(id, v), "repaint", "end " + n};
    }

    double values[Mini::kParamCount];
    int32_t look = 0;
    std::vector<std::string> log;
};

class PanelInputTest : public ::testing::Test
{
protected:
    RecordingPanel model;
    Sundrax::PanelInput panel{model, model};
};

TEST_F(PanelInputTest, KeysAndRockerAreWholeEditsEachFollowedByItsRepaint)
{
    EXPECT_FALSE(panel.press(776, 50));
    EXPECT_EQ(model.look, 2);
    EXPECT_EQ(model.log, (std::vector<std::string>{"appearance 2", "repaint"}));
    model.log.clear();

    model.values[Mini::kBypass] = 1.0;
    EXPECT_FALSE(panel.press(300, 140)); // "02  OCTAVE": Bypass goes off as well
    std::vector<std::string> expected;
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
    {
        const auto e = RecordingPanel::edit(id, id == Mini::kBypass ? 0.0 : Mini::presets[1].values[id]);
        expected.insert(expected.end(), e.begin(), e.end());
    }
    EXPECT_EQ(model.log, expected);
    model.log.clear();

    EXPECT_FALSE(panel.press(780, 410));
    EXPECT_EQ(model.log, RecordingPanel::edit(Mini::kBypass, 1.0));
}

TEST_F(PanelInputTest, DragEndsOnceAndMovesWithoutADragDoNothing)
{
    panel.move(100, false);
    EXPECT_FALSE(panel.endDrag());
    EXPECT_TRUE(model.log.empty());

    model.values[5] = 0.25;
    ASSERT_TRUE(panel.press(680, 300));
    EXPECT_TRUE(panel.dragging());
    panel.move(290, true);        // fine: 10 x 0.0005
    panel.move(300, false);       // back down 10 knob steps
    EXPECT_TRUE(panel.endDrag());
    EXPECT_FALSE(panel.endDrag()) << "a second end sends nothing";
    EXPECT_FALSE(panel.dragging());
    const double fine = 0.25 + 10 * 0.0005;
    EXPECT_EQ(model.log, (std::vector<std::string>{"begin 5", RecordingPanel::perform(5, fine), "repaint",
                                                   RecordingPanel::perform(5, fine + -10 * 0.006), "repaint",
                                                   "end 5"}));
}

TEST_F(PanelInputTest, DoubleClickAndWheelActOnChannelControlsOnly)
{
    model.values[6] = 0.1;
    panel.doubleClick(788, 300);
    EXPECT_EQ(model.log, RecordingPanel::edit(6, Mini::specs[6].defaultNormalized));
    model.log.clear();
    panel.wheel(788, 300, -120);
    EXPECT_EQ(model.log, RecordingPanel::edit(6, Mini::specs[6].defaultNormalized + -1 * 0.025));
    model.log.clear();

    for (const auto& p : {std::pair<int, int>{300, 140}, {700, 60}, {780, 410}, {150, 250}})
    {
        panel.doubleClick(p.first, p.second);
        panel.wheel(p.first, p.second, 120);
    }
    EXPECT_TRUE(model.log.empty());
}

// At scale s the zones lie where they are drawn, s times further out, and a
// drag of N window pixels moves a control as N / s pixels do at 100 %.
TEST_F(PanelInputTest, ScaledPanelHitsItsZonesAndDragsInPanelPixels)
{
    struct Case
    {
        double scale;
        int x, y;      // window pixels of a press
        int dragged;   // channel that starts a drag, or -1
        int travel;    // window pixels moved up
    };
    const Case cases[] = {
        {1.5, 215, 554, 0, 30},  // panel (143, 369): Threshold's last pixel
        {1.5, 216, 554, -1, 0},  // panel 144: the gap
        {2.0, 287, 739, 0, 30},
        {2.0, 288, 739, -1, 0},
        {2.0, 312, 406, 1, 25},  // panel (156, 203): Fundamental's first pixel
        {0.75, 107, 276, 0, 30},
        {3.0, 1313, 1000, 3, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.scale) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        RecordingPanel m;
        Sundrax::PanelInput p(m, m);
        p.setScale(c.scale);
        EXPECT_EQ(p.press(c.x, c.y), c.dragged >= 0);
        if (c.dragged < 0)
        {
            EXPECT_TRUE(m.log.empty());
            continue;
        }
        const uint32_t id = static_cast<uint32_t>(c.dragged);
        const double before = m.values[id];
        p.move(c.y - c.travel, false);
        p.endDrag();
        EXPECT_NEAR(m.values[id], before + c.travel / c.scale * 0.006, 1e-12);
        EXPECT_EQ(m.log.front(), "begin " + std::to_string(id));
        EXPECT_EQ(m.log.back(), "end " + std::to_string(id));
    }

    // Keys, rocker, double-click and wheel, each at its scaled place.
    panel.setScale(2.0);
    panel.press(1552, 100); // panel (776, 50): SILVER
    EXPECT_EQ(model.look, 2);
    model.log.clear();
    panel.doubleClick(1576, 600); // panel (788, 300): Output
    panel.wheel(1576, 600, 120);
    panel.press(1412, 792); // panel (706, 396): the rocker
    std::vector<std::string> expected = RecordingPanel::edit(6, Mini::specs[6].defaultNormalized);
    for (const auto& e : {RecordingPanel::edit(6, Mini::specs[6].defaultNormalized + 0.025),
                          RecordingPanel::edit(Mini::kBypass, 1.0)})
        expected.insert(expected.end(), e.begin(), e.end());
    EXPECT_EQ(model.log, expected);
}

} // namespace
