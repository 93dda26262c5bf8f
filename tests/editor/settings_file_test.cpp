// The user's settings file on Linux, in a settings folder of the test's own
// (XDG_CONFIG_HOME): written and read back, and every file that is missing,
// wrong or hostile read as 100 % without harm; a folder that cannot be
// written leaves the zoom unsaved.

#include "editor/zoom_setting.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        saved = previous ? previous : "";
        hadOne = previous != nullptr;
        root = fs::path(::testing::TempDir()) / ("settings-" + std::to_string(getpid()));
        fs::remove_all(root);
        ASSERT_TRUE(fs::create_directories(root));
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadOne)
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(root);
    }

    fs::path file() const { return root / "Sundrax" / "panel.conf"; }
    void write(const std::string& text)
    {
        fs::create_directories(file().parent_path());
        std::ofstream(file(), std::ios::binary) << text;
    }

    fs::path root;
    std::string saved;
    bool hadOne = false;
};

TEST_F(SettingsFile, LivesUnderTheConfigHomeAndReadsBackWhatWasSaved)
{
    EXPECT_EQ(Sundrax::settingsFilePath(), file().string());
    EXPECT_EQ(Sundrax::loadZoomSetting(), 1.0) << "missing";
    ASSERT_TRUE(Sundrax::saveZoomSetting(1.5));
    EXPECT_EQ(Sundrax::loadZoomSetting(), 1.5);
    ASSERT_TRUE(Sundrax::saveZoomSetting(2.5));
    EXPECT_EQ(Sundrax::loadZoomSetting(), 2.5);
    // Nothing else is left in the folder: the file was replaced whole.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(file().parent_path()))
        entries += e.path() == file() ? 1 : 100;
    EXPECT_EQ(entries, 1);
}

TEST_F(SettingsFile, ConfigHomeThatIsNotAnAbsolutePathIsIgnored)
{
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    const char* home = std::getenv("HOME");
    const std::string expected = home && home[0] == '/' ? std::string(home) + "/.config/Sundrax/panel.conf" : "";
    if (!expected.empty())
    {
        EXPECT_EQ(Sundrax::settingsFilePath(), expected);
    }
    EXPECT_EQ(Sundrax::settingsFilePath().find("relative"), std::string::npos);
}

// Whatever stands where the file should be, the answer is 100 %, at once.
TEST_F(SettingsFile, HostileFilesMeanOneHundredPercent)
{
    write("zoom=1.5\n");
    ASSERT_EQ(Sundrax::loadZoomSetting(), 1.5);

    write("zoom=1.5\n" + std::string(Sundrax::kSettingsMaxBytes, '#'));
    EXPECT_EQ(Sundrax::loadZoomSetting(), 1.0) << "too large";
    write("\x7f\x45\x4c\x46\x02\x01\x01");
    EXPECT_EQ(Sundrax::loadZoomSetting(), 1.0) << "garbage";

    fs::remove(file());
    fs::create_directory(file());
    EXPECT_EQ(Sundrax::loadZoomSetting(), 1.0) << "a folder";
    fs::remove(file());

    ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
    EXPECT_EQ(Sundrax::loadZoomSetting(), 1.0) << "a FIFO with no writer: not waited on";
    fs::remove(file());

    fs::create_symlink("/dev/zero", file());
    EXPECT_EQ(Sundrax::loadZoomSetting(), 1.0) << "an endless device";
    fs::remove(file());

    fs::create_symlink(root / "nowhere", file());
    EXPECT_EQ(Sundrax::loadZoomSetting(), 1.0) << "a dangling link";
}

// A settings folder that cannot be made (a file stands in its place): the
// zoom is not saved, nothing is written anywhere else, and reading still
// gives 100 %.
TEST_F(SettingsFile, UnwritableFolderSavesNothing)
{
    std::ofstream(root / "Sundrax") << "not a folder";
    EXPECT_FALSE(Sundrax::saveZoomSetting(2.0));
    EXPECT_EQ(Sundrax::loadZoomSetting(), 1.0);
    int entries = 0;
    for (const auto& e : fs::directory_iterator(root))
        entries += e.path().filename() == "Sundrax" ? 1 : 100;
    EXPECT_EQ(entries, 1);

    setenv("XDG_CONFIG_HOME", (root / "missing" / "deeper").c_str(), 1);
    EXPECT_FALSE(Sundrax::saveZoomSetting(2.0)) << "only the configuration folder itself is made";
    EXPECT_FALSE(fs::exists(root / "missing"));
}

} // namespace
