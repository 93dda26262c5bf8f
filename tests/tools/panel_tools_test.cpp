// The panel's Windows tools run as a user runs them: panel-snapshot's PNG,
// and the editor host's edit list and screenshot after a scripted session.
// Each picture is compared with the panel painted here by the same painter
// for the values the tool was given, or that its edits set. Needs an X
// display under Wine (the editor host opens a real window).
#include "tests/tools/run_program.h"

#include "editor/panel_canvas.h"
#include "editor/skin.h"
#include "params/parameters.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ToolTests::nativePath;
using ToolTests::runProgram;

constexpr int kWidth = 900;
constexpr int kHeight = 500;
constexpr int kDeadlineSeconds = 90; // a run takes a few seconds

using Values = std::vector<double>;

Values defaults()
{
    Values v;
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        v.push_back(Mini::specs[id].defaultNormalized);
    return v;
}

std::string outputPath(const char* name)
{
    return std::string(SUNDRAX_TOOL_OUTPUT_DIR) + "/" + name;
}

class PanelTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override
    {
        if (token)
            Gdiplus::GdiplusShutdown(token);
    }

    // The panel as the editor paints it, 0x00RRGGBB row by row.
    static std::vector<uint32_t> painted(int appearance, const Values& values)
    {
        double v[Mini::kParamCount];
        for (uint32_t id = 0; id < Mini::kParamCount; ++id)
            v[id] = values[id];
        Hardware::Skin skin;
        Hardware::PanelCanvas canvas;
        if (!canvas.valid())
            return {};
        skin.paint(canvas.context(), appearance, v);
        std::vector<uint32_t> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                out.push_back(canvas.rgb(x, y));
        return out;
    }

    // A 900 x 500 PNG read back with GDI+; empty if it is missing or has another size.
    static std::vector<uint32_t> readPng(const std::string& path)
    {
        const std::string native = nativePath(path);
        Gdiplus::Bitmap bitmap(std::wstring(native.begin(), native.end()).c_str());
        if (bitmap.GetLastStatus() != Gdiplus::Ok || bitmap.GetWidth() != kWidth || bitmap.GetHeight() != kHeight)
            return {};
        Gdiplus::Rect all(0, 0, kWidth, kHeight);
        Gdiplus::BitmapData data{};
        if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
            return {};
        std::vector<uint32_t> out;
        for (int y = 0; y < kHeight; ++y)
        {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data.Scan0) + y * data.Stride);
            for (int x = 0; x < kWidth; ++x)
                out.push_back(row[x] & 0xFFFFFFu);
        }
        bitmap.UnlockBits(&data);
        return out;
    }

    static std::string firstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want)
    {
        if (got.size() != want.size())
            return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size());
        for (size_t i = 0; i < want.size(); ++i)
            if (got[i] != want[i])
            {
                char text[96];
                std::snprintf(text, sizeof(text), "pixel (%d, %d): %06X, painted %06X", static_cast<int>(i % kWidth),
                              static_cast<int>(i / kWidth), got[i], want[i]);
                return text;
            }
        return {};
    }

    ULONG_PTR token = 0;
};

TEST_F(PanelTools, SnapshotSavesThePanelForTheGivenValues)
{
    const std::string png = outputPath("panel-snapshot-test.png");
    std::remove(png.c_str());
    const auto run = runProgram(SUNDRAX_PANEL_SNAPSHOT_TOOL,
                                {"--appearance", "2", "--set", "divide 2=0.75", "--set", "7=1", "--set",
                                 "Threshold=0.3", nativePath(png)},
                                kDeadlineSeconds);
    ASSERT_TRUE(run.started && !run.timedOut);
    ASSERT_EQ(run.exitCode, 0);
    Values values = defaults();
    values[2] = 0.75;
    values[7] = 1.0;
    values[0] = 0.3;
    const auto shot = readPng(png);
    ASSERT_FALSE(shot.empty()) << "no 900 x 500 PNG at " << png;
    EXPECT_EQ(firstDifference(shot, painted(2, values)), "");

    // A bad command line writes nothing.
    std::remove(png.c_str());
    const auto refused = runProgram(SUNDRAX_PANEL_SNAPSHOT_TOOL, {"--set", "volume=1", nativePath(png)}, kDeadlineSeconds);
    ASSERT_TRUE(refused.started && !refused.timedOut);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_FALSE(ToolTests::fileExists(png));
}

struct Edit
{
    std::string call;
    unsigned id;
    double value; // performEdit only
};

// "beginEdit(3)", "performEdit(3, 0.5)", "endEdit(3)", one a line.
std::vector<Edit> readEdits(const std::string& text, bool& ok)
{
    std::vector<Edit> edits;
    std::istringstream lines(text);
    std::string line;
    ok = true;
    while (std::getline(lines, line))
    {
        Edit e{};
        char name[32] = {};
        int used = 0;
        if (std::sscanf(line.c_str(), "%31[A-Za-z](%u, %lf)%n", name, &e.id, &e.value, &used) == 3 &&
            used == static_cast<int>(line.size()))
            e.call = name;
        else if (std::sscanf(line.c_str(), "%31[A-Za-z](%u)%n", name, &e.id, &used) == 2 &&
                 used == static_cast<int>(line.size()))
            e.call = name;
        else
            ok = false;
        edits.push_back(e);
    }
    return edits;
}

// A click on the "02  OCTAVE" key, then THRESHOLD dragged 30 pixels up in
// three moves of 10 pixels (0.006 a pixel).
TEST_F(PanelTools, EditorHostSessionWritesItsEditsAndScreenshot)
{
    const std::string script = outputPath("editor-host-test-script.txt");
    const std::string png = outputPath("editor-host-test.png");
    const std::string editsFile = outputPath("editor-host-test-edits.txt");
    {
        FILE* f = std::fopen(script.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("# preset key, then a drag\npress 280 142\nrelease 280 142\nwait 100\n"
                   "press 92 300\nmove 92 290\nmove 92 280\nmove 92 270\nrelease 92 270\n",
                   f);
        std::fclose(f);
    }
    std::remove(png.c_str());
    std::remove(editsFile.c_str());
    const auto run = runProgram(SUNDRAX_EDITOR_HOST_TOOL,
                                {"--script", nativePath(script), "--screenshot", nativePath(png), "--edits",
                                 nativePath(editsFile)},
                                kDeadlineSeconds);
    ASSERT_TRUE(run.started && !run.timedOut);
    ASSERT_EQ(run.exitCode, 0);

    std::vector<Edit> expected;
    const double octave[Mini::kParamCount] = {0.48, 0.0, 1.0, 0.0, 0.0, 0.0, 0.7142857142857143, 0.0};
    for (unsigned id = 0; id < Mini::kParamCount; ++id)
        expected.insert(expected.end(), {{"beginEdit", id, 0.0}, {"performEdit", id, octave[id]}, {"endEdit", id, 0.0}});
    expected.insert(expected.end(), {{"beginEdit", 0, 0.0},
                                     {"performEdit", 0, 0.48 + 10 * 0.006},
                                     {"performEdit", 0, 0.48 + 20 * 0.006},
                                     {"performEdit", 0, 0.48 + 30 * 0.006},
                                     {"endEdit", 0, 0.0}});
    const std::string text = ToolTests::readFile(editsFile);
    bool wellFormed = false;
    const std::vector<Edit> edits = readEdits(text, wellFormed);
    EXPECT_TRUE(wellFormed) << text;
    ASSERT_EQ(edits.size(), expected.size()) << text;
    Values values = defaults();
    for (size_t i = 0; i < edits.size(); ++i)
    {
        EXPECT_EQ(edits[i].call, expected[i].call) << "line " << i + 1;
        EXPECT_EQ(edits[i].id, expected[i].id) << "line " << i + 1;
        EXPECT_NEAR(edits[i].value, expected[i].value, 1e-12) << "line " << i + 1;
        if (edits[i].call == "performEdit" && edits[i].id < Mini::kParamCount)
            values[edits[i].id] = edits[i].value;
    }

    // The window shows the panel after the session. Its text comes out as
    // painted off screen, pixel for pixel; anti-aliased shapes drawn into the
    // window's own bitmap differ in a few edge pixels under Wine, so the rest
    // is held to a small share of differing pixels.
    const auto shot = readPng(png);
    ASSERT_FALSE(shot.empty()) << "no 900 x 500 PNG at " << png;
    const auto want = painted(0, values);
    const auto differing = [&](int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                n += shot[static_cast<size_t>(y * kWidth + x)] != want[static_cast<size_t>(y * kWidth + x)];
        return n;
    };
    for (int column = 0; column < 7; ++column)
    {
        const int left = 40 + 116 * column;
        EXPECT_EQ(differing(left, 192, 104, 40), 0) << "labels of column " << column;
        EXPECT_EQ(differing(left + 5, 342, 94, 26), 0) << "readout of column " << column;
    }
    EXPECT_LE(differing(40, 128, 820, 30), 820 * 30 / 100) << "preset keys, none lit";
    EXPECT_LE(differing(0, 0, kWidth, kHeight), kWidth * kHeight / 50) << "the whole panel";
}

} // namespace
