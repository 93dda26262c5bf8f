// The Linux panel-snapshot tool, run as a program: it writes what the Linux
// editor paints, and refuses a bad command line without writing anything.

#include "editor/cairo/cairo_skin.h"
#include "editor/skin/panel_layout.h"
#include "params/parameters.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the tool with `args` and returns its exit code (-1 if it did not exit).
int runTool(std::vector<std::string> args)
{
    // The program's own path goes in front as argv[0]. The list was passed by value, so the
    // caller's arguments stay as they were.
    args.insert(args.begin(), PANEL_SNAPSHOT_TOOL);
    std::vector<char*> argv;
    // argv borrows the character buffers of args, so args must not grow or change from here until
    // the spawn.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, and on failure there is no
    // child to wait for.
    if (posix_spawn(&pid, PANEL_SNAPSHOT_TOOL, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A child ended by a signal has not exited in this sense, so a crash gives -1 and matches none
    // of the codes 0, 1 and 2 the tests expect.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

class SnapshotTool : public ::testing::Test
{
protected:
    // The process id keeps test processes that run at the same time out of each other's folder.
    std::string dir = ::testing::TempDir() + "snapshot-tool-" + std::to_string(getpid());
    std::string png = dir + "/panel.png";

    void SetUp() override { ASSERT_EQ(mkdir(dir.c_str(), 0700), 0); }
    // rmdir removes only an empty folder, so the picture has to go first. Its unlink simply fails
    // when a test wrote nothing.
    void TearDown() override
    {
        unlink(png.c_str());
        rmdir(dir.c_str());
    }
};

// At 100 % and at a larger scale, as the editor paints the panel there.
TEST_F(SnapshotTool, WritesThePanelTheEditorPaints)
{
    for (const double scale : {1.0, 1.5})
    {
        SCOPED_TRACE("scale " + std::to_string(scale));
        std::vector<std::string> args = {"--appearance", "2", "--set", "threshold=0.9", "--set", "7=1", png};
        // The first round leaves the option out, so it also checks that the tool's default scale
        // is 1.
        if (scale != 1.0)
            args.insert(args.begin(), {"--scale", "1.5"});
        ASSERT_EQ(runTool(args), 0);
        const Hardware::PixelSize size = Hardware::panelSizeAt(scale);
        cairo_surface_t* written = cairo_image_surface_create_from_png(png.c_str());
        ASSERT_EQ(cairo_surface_status(written), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(cairo_image_surface_get_width(written), size.width);
        ASSERT_EQ(cairo_image_surface_get_height(written), size.height);

        // The expected picture starts from the defaults, because the tool was told only two
        // values. The two assignments after the loop mirror "threshold=0.9" and "7=1".
        double values[Mini::kParamCount];
        for (uint32_t id = 0; id < Mini::kParamCount; ++id)
            values[id] = Mini::specs[id].defaultNormalized;
        values[Mini::kThreshold] = 0.9;
        values[Mini::kBypass] = 1.0;
        cairo_surface_t* painted = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
        cairo_t* cr = cairo_create(painted);
        {
            Hardware::CairoSkin skin;
            skin.paint(cr, 2, values, scale);
        }
        cairo_destroy(cr);
        // Cairo may hold back drawing, so a surface must be flushed before its pixels are read
        // directly.
        cairo_surface_flush(painted);
        cairo_surface_flush(written);

        int differing = 0;
        for (int y = 0; y < size.height; ++y)
        {
            // The stride counts bytes and may exceed four times the width, so the row offset is
            // added before the cast to 32-bit pixels.
            const auto* a = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(written) +
                                                              y * cairo_image_surface_get_stride(written));
            const auto* b = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(painted) +
                                                              y * cairo_image_surface_get_stride(painted));
            // The top byte carries no colour in these formats, so 0xFF102030 and 0x00102030 count
            // as equal.
            for (int x = 0; x < size.width; ++x)
                differing += (a[x] & 0xFFFFFFu) != (b[x] & 0xFFFFFFu);
        }
        EXPECT_EQ(differing, 0);
        cairo_surface_destroy(painted);
        cairo_surface_destroy(written);
        // Without this, a second run that wrote nothing could be compared with the first round's
        // file.
        unlink(png.c_str());
    }
}

TEST_F(SnapshotTool, RefusesABadCommandLineAndWritesNothing)
{
    // "0.5x" and "2x" begin with a valid number, so they catch a parser that stops at the first
    // bad character. "nan" catches a range check that only asks whether the value is too small or
    // too large, since both comparisons are false for it.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--appearance", "x", png},
        {"--appearance"},
        {"--set", "nosuch=1", png},
        {"--set", "threshold", png},
        {"--set", "threshold=0.5x", png},
        {"--bogus", png},
        {"--scale", "0.4", png},
        {"--scale", "4.5", png},
        {"--scale", "nan", png},
        {"--scale", "2x", png},
        {"--scale"},
        {png, png + ".second"},
    };
    for (const auto& args : bad)
    {
        EXPECT_EQ(runTool(args), 2) << (args.empty() ? std::string("(none)") : args[0]);
        EXPECT_FALSE(exists(png));
    }
}

TEST_F(SnapshotTool, UnwritableOutputFailsAndLeavesNothing)
{
    // The command line itself is fine here, so the exit code is 1 and not the 2 of a refused one.
    const std::string nowhere = dir + "/no-such-folder/panel.png";
    EXPECT_EQ(runTool({nowhere}), 1);
    EXPECT_FALSE(exists(nowhere));
}

} // namespace
