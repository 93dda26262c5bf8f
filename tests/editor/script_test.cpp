// The editor host's mouse-script reader.

#include "tools/editor-host/script.h"

#include <gtest/gtest.h>

using EditorHost::Step;

namespace {

TEST(EditorHostScript, ReadsEveryActionSkippingCommentsAndBlankLines)
{
    // Eight lines give six steps, since the comment and the empty line add none. The indented move
    // and the release ending in a carriage return must still parse.
    const std::string text = "# a session\n"
                             "\n"
                             "press 92 300 shift\n"
                             "  move 92 -12\n"
                             "release 92 270\r\n"
                             "wheel 92 300 -240\n"
                             "dblclick 788 300\n"
                             "wait 150\n";
    std::vector<Step> steps;
    std::string error;
    ASSERT_TRUE(EditorHost::parseScript(text, steps, error)) << error;
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].kind, Step::press);
    EXPECT_TRUE(steps[0].shift);
    EXPECT_EQ(steps[1].kind, Step::move);
    EXPECT_EQ(steps[1].y, -12);
    EXPECT_FALSE(steps[1].shift);
    EXPECT_EQ(steps[2].kind, Step::release);
    EXPECT_EQ(steps[2].y, 270);
    EXPECT_EQ(steps[3].kind, Step::wheel);
    EXPECT_EQ(steps[3].amount, -240);
    EXPECT_EQ(steps[4].kind, Step::dblclick);
    EXPECT_EQ(steps[4].x, 788);
    EXPECT_EQ(steps[5].kind, Step::wait);
    EXPECT_EQ(steps[5].amount, 150);
}

TEST(EditorHostScript, RejectsBadLinesWithTheirNumber)
{
    // Each line breaks one rule: an unknown action, a missing or non-numeric coordinate, shift on
    // a release, a wheel without its amount, shift given twice, a negative wait, an extra number.
    const char* bad[] = {"click 1 2", "press 1", "press x 2", "release 1 2 shift", "wheel 1 2",
                         "move 1 2 shift shift", "wait -5", "wait 10 20"};
    for (const char* line : bad)
    {
        std::vector<Step> steps;
        std::string error;
        EXPECT_FALSE(EditorHost::parseScript(std::string("wait 1\n") + line + "\n", steps, error)) << line;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << line << " -> " << error;
    }
}

} // namespace
