// The settings file's text: what it holds, and everything that means 100 %.

#include "editor/zoom_setting.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

double parse(const std::string& text)
{
    return Sundrax::parseZoomSetting(text.data(), text.size());
}

TEST(ZoomSetting, ReadsTheZoomLine)
{
    struct Case
    {
        const char* text;
        double zoom;
    };
    const Case cases[] = {
        {"zoom=1.5\n", 1.5},
        {"zoom=2", 2.0},
        {"# Sundrax panel size\n\nzoom=0.75\r\n", 0.75},
        {"other=thing\nzoom=4.0000\nmore=1\n", 4.0},
        {"zoom=1.2345\n", 1.2345},
        {"zoom=003\n", 3.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.text), c.zoom) << c.text;
}

TEST(ZoomSetting, AnythingWrongMeansOneHundredPercent)
{
    const std::string bad[] = {
        "",                       // empty: no zoom
        "zoom=",                  // no number
        "zoom=0.5\n",             // below 75 %
        "zoom=4.0001\n",          // above 400 %
        "zoom=1,5\n",             // not a plain decimal number
        "zoom=-1.5\n",
        "zoom=1.5e0\n",
        "zoom=1.23456\n",         // more than four decimals
        "zoom= 1.5\n",
        "zoom=nan\n",
        "zoom=inf\n",
        "zoom=1.5\nzoom=2\n",     // said twice
        "zoom\n",                 // a line without '='
        "=1.5\n",
        std::string("zoom=1.5\n\0", 10),       // a byte that is not printable text
        "zoom=1.5\n\x1b[2J",
        "zo\xc3\xb6m=1.5\n",
        "zoom=1.5" + std::string(Sundrax::kSettingsMaxBytes, ' '), // too long
    };
    for (const std::string& b : bad)
        EXPECT_EQ(parse(b), 1.0) << b;
    EXPECT_EQ(Sundrax::parseZoomSetting(nullptr, 4), 1.0);
}

TEST(ZoomSetting, WrittenTextReadsBackWhateverTheLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // a decimal comma, where the system has it
    for (double zoom : {0.75, 1.0, 1.25, 1.875, 2.5, 3.0, 4.0, 1.23456})
    {
        const std::string text = Sundrax::formatZoomSetting(zoom);
        EXPECT_NEAR(parse(text), zoom, 0.00005) << text;
    }
    EXPECT_EQ(parse(Sundrax::formatZoomSetting(9.0)), 4.0) << "kept within range";
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
