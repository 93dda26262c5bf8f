// The eight parameters as a host sees them through the controller.
#include "tests/plugin/plugin_fixture.h"
#include "vst3/iplugview.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace PluginTests {
namespace {

// Row i must describe the parameter whose id is also i, since the index that asks for the
// information is compared with the id that comes back. The values are compared exactly, both the
// declared default and the one a fresh controller holds, so the two cannot drift apart.
TEST(Parameters, InformationOfAllEight)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    IEditController* c = effect->controller();
    ASSERT_EQ(c->getParameterCount(), 8);
    struct Row
    {
        const char* title;
        const char* units;
        int32 steps;
        double def;
    };
    // Defaults are normalized: Output's 0.714... is 5/7, which on its range of -36 to 6 dB is -36
    // + 42 * 5/7 = -6 dB. A step count of 0 means continuous, and 1 gives Bypass its two states.
    const Row rows[] = {{"Threshold", "dBFS", 0, 0.48},    {"Fundamental", "%", 0, 0.65}, {"Divide 2", "%", 0, 0.45},
                        {"Divide 4", "%", 0, 0.2},         {"Divide 8", "%", 0, 0.0},     {"Divide 16", "%", 0, 0.0},
                        {"Output", "dB", 0, 0.7142857142857143}, {"Bypass", "", 1, 0.0}};
    for (int32 i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        ParameterInfo info;
        // Filled with a non-zero pattern so that a field the controller leaves unwritten fails its
        // check below. The empty short title, for one, has to be written and cannot pass by luck.
        std::memset(&info, 0xEE, sizeof(info));
        ASSERT_EQ(c->getParameterInfo(i, info), kResultTrue);
        EXPECT_EQ(info.id, static_cast<ParamID>(i));
        EXPECT_EQ(narrow(info.title), rows[i].title);
        EXPECT_EQ(narrow(info.units), rows[i].units);
        EXPECT_EQ(info.shortTitle[0], 0);
        EXPECT_EQ(info.stepCount, rows[i].steps);
        EXPECT_EQ(info.defaultNormalizedValue, rows[i].def);
        EXPECT_EQ(info.unitId, 0);
        EXPECT_EQ(info.flags, i == 7 ? (ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass)
                                     : static_cast<int32>(ParameterInfo::kCanAutomate));
        EXPECT_EQ(c->getParamNormalized(static_cast<ParamID>(i)), rows[i].def);
    }
    ParameterInfo info{};
    // One past the end and one before the start: both indices must be refused.
    EXPECT_EQ(c->getParameterInfo(8, info), kResultFalse);
    EXPECT_EQ(c->getParameterInfo(-1, info), kResultFalse);
}

TEST(Parameters, ValueTexts)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    IEditController* c = effect->controller();
    struct Case
    {
        ParamID id;
        double value;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& k : {Case{0, 0.48, "-34.1 dBFS"}, Case{0, 0.0, "-60.0 dBFS"}, Case{0, 1.0, "-6.0 dBFS"},
                          Case{1, 0.65, "65.0 %"}, Case{5, 1.0, "100.0 %"}, Case{4, 0.0, "0.0 %"},
                          Case{6, 5.0 / 7.0, "-6.0 dB"}, Case{1, 1.5, "100.0 %"}, Case{0, nan, "-60.0 dBFS"},
                          Case{7, 0.5, "On"}, Case{7, 0.49, "Off"}, Case{7, nan, "Off"}})
    {
        String128 text;
        // The pattern leaves no terminator in the buffer, so a text written without its closing
        // zero would not compare equal.
        std::memset(text, 0xEE, sizeof(text));
        ASSERT_EQ(c->getParamStringByValue(k.id, k.value, text), kResultOk) << k.text;
        EXPECT_EQ(narrow(text), k.text);
    }
    String128 text{};
    EXPECT_EQ(c->getParamStringByValue(8, 0.5, text), kResultFalse);
}

// A leading number is taken as a plain value, clamped and normalized: "-20 dBFS" gives (-20 + 60)
// / 54 = 40/54, and "-70" lies below the range and gives 0. Bypass follows other rules: exactly
// "On" or a number above zero gives 1, and other text gives 0 without an error. So "0.1" switches
// it on although a normalized 0.1 is shown as "Off".
TEST(Parameters, TextsReadBack)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    IEditController* c = effect->controller();
    struct Case
    {
        ParamID id;
        const char* text;
        tresult result;
        double value; // for kResultFalse: the output must stay at the sentinel
    };
    // No case converts to 0.123, so finding it afterwards proves that the output was not written.
    const double kept = 0.123;
    for (const Case& k : {Case{0, "-20 dBFS", kResultOk, 40.0 / 54.0}, Case{0, "-70", kResultOk, 0.0},
                          Case{0, "abc", kResultFalse, kept}, Case{0, "inf", kResultOk, 0.0},
                          Case{2, "50", kResultOk, 0.5}, Case{6, "-6", kResultOk, 30.0 / 42.0},
                          Case{7, "On", kResultOk, 1.0}, Case{7, "on", kResultOk, 0.0}, Case{7, " On", kResultOk, 0.0},
                          Case{7, "Off", kResultOk, 0.0}, Case{7, "2", kResultOk, 1.0}, Case{7, "0.1", kResultOk, 1.0},
                          Case{7, "-1", kResultOk, 0.0}, Case{7, "", kResultOk, 0.0},
                          // hexadecimal, read as strtod reads it: a malformed
                          // exponent ends the number before its "p"
                          Case{2, "0x10p-1", kResultOk, 0.08}, Case{2, "0x1p+-3", kResultOk, 0.01},
                          Case{2, "0x1p-+3", kResultOk, 0.01}, Case{2, "0x1p", kResultOk, 0.01}})
    {
        UString128 text(k.text);
        TChar buffer[128];
        text.copyTo(buffer, 128);
        double value = kept;
        EXPECT_EQ(c->getParamValueByString(k.id, buffer, value), k.result) << k.text;
        // Checked after failures as well: a host may pass a variable that holds a live value, and
        // a refused text must leave it alone. For the hexadecimal cases, "0x10p-1" is 16 / 2 = 8
        // %, while "0x1p+-3" stops after 0x1 and gives 1 %.
        EXPECT_EQ(value, k.value) << k.text;
    }
    TChar buffer[128];
    UString128("0.5").copyTo(buffer, 128);
    double value = kept;
    // An id past the last parameter is refused even though the text itself is a good number.
    EXPECT_EQ(c->getParamValueByString(8, buffer, value), kResultFalse);
    EXPECT_EQ(value, kept);
}

// Switches the process's C locale to one that writes decimal commas, as some
// hosts do, and back again at the end of the scope.
class CommaLocale
{
public:
    CommaLocale()
    {
        // With a null name setlocale only reports the current locale. The text it returns may be
        // overwritten by the next call, so it is copied before the loop below changes anything.
        if (const char* current = std::setlocale(LC_ALL, nullptr))
            previous = current;
        // Platforms spell the same locale differently, so the names are tried in turn. Being
        // accepted is not enough: a name counts only once printf really writes a comma. If none
        // does, active stays empty and the destructor still undoes whatever was set last.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252", "de-DE", "deu"})
            if (std::setlocale(LC_ALL, name) != nullptr && writesDecimalComma())
            {
                active = name;
                return;
            }
    }
    // The C locale belongs to the whole process, so it must be put back even when a failed ASSERT
    // leaves the test early; otherwise later tests would run with decimal commas.
    ~CommaLocale() { std::setlocale(LC_ALL, previous.c_str()); }
    // The locale really in force writes 2.5 as "2,5".
    static bool writesDecimalComma()
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%.1f", 2.5);
        return std::string(text) == "2,5";
    }
    std::string active; // empty when no comma locale could be set
private:
    std::string previous = "C";
};

TEST(Parameters, TextsDoNotFollowTheHostsLocale)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    IEditController* c = effect->controller();
    // Declared after the effect, so it is destroyed first and the old locale is back before the
    // plug-in is let go.
    CommaLocale locale;
    ASSERT_FALSE(locale.active.empty()) << "no comma-decimal locale could be set (scripts/install-deps.sh makes one)";
    ASSERT_TRUE(CommaLocale::writesDecimalComma());

    struct Shown
    {
        ParamID id;
        double value;
        const char* text;
    };
    // Each text has a fraction, since a whole number without decimals would look the same in both
    // locales. Formatting through the C locale would give "45,5 %" for the last one.
    for (const Shown& k : {Shown{0, 0.48, "-34.1 dBFS"}, Shown{6, 5.0 / 7.0, "-6.0 dB"}, Shown{2, 0.455, "45.5 %"}})
    {
        String128 text;
        ASSERT_EQ(c->getParamStringByValue(k.id, k.value, text), kResultOk);
        EXPECT_EQ(narrow(text), k.text) << locale.active;
    }
    struct Read
    {
        ParamID id;
        const char* text;
        double value;
    };
    // The point is the only decimal mark, so "-20,5" ends at the comma and reads as -20, giving
    // 40/54. Bypass shows the opposite mistake: a reader that follows the locale would stop "0.5"
    // at the point, get 0 and leave it off instead of on.
    for (const Read& k : {Read{0, "-20.5 dBFS", (-20.5 + 60.0) / 54.0}, Read{0, "-20,5", 40.0 / 54.0},
                          Read{1, "12.5", 0.125}, Read{1, "  +1.25e1 %", 0.125}, Read{7, "0.5", 1.0}})
    {
        TChar buffer[128];
        UString128(k.text).copyTo(buffer, 128);
        // Lies outside the normalized range, so an output that was never written cannot match an
        // expected value.
        double value = -1.0;
        EXPECT_EQ(c->getParamValueByString(k.id, buffer, value), kResultOk) << k.text;
        EXPECT_EQ(value, k.value) << k.text << " in " << locale.active;
    }
}

// Both directions clamp: 0 dBFS is above Threshold's top of -6 and normalizes to 1. A non-finite
// value goes to the low end whatever its sign, so infinity gives -60 and not -6. For an unknown id
// the number passes through unchanged, both ways and without clamping.
TEST(Parameters, PlainConversions)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    IEditController* c = effect->controller();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(c->normalizedParamToPlain(0, 0.0), -60.0);
    EXPECT_EQ(c->normalizedParamToPlain(0, 1.0), -6.0);
    EXPECT_EQ(c->normalizedParamToPlain(6, 0.0), -36.0);
    EXPECT_EQ(c->normalizedParamToPlain(1, 0.5), 50.0);
    EXPECT_EQ(c->normalizedParamToPlain(0, nan), -60.0);
    EXPECT_EQ(c->normalizedParamToPlain(0, inf), -60.0);
    EXPECT_EQ(c->normalizedParamToPlain(1, -0.2), 0.0);
    EXPECT_EQ(c->plainParamToNormalized(0, 0.0), 1.0);
    EXPECT_EQ(c->plainParamToNormalized(6, -6.0), 5.0 / 7.0);
    EXPECT_EQ(c->normalizedParamToPlain(9, 0.3), 0.3);
    EXPECT_EQ(c->plainParamToNormalized(9, 42.0), 42.0);
}

TEST(Parameters, ControllerInterfacesAndEditorRequests)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    IEditController* c = effect->controller();
    IPtr<IEditController2> c2 = queryTo<IEditController2>(c);
    ASSERT_TRUE(c2);
    EXPECT_EQ(c2->setKnobMode(kLinearMode), kResultTrue);
    EXPECT_EQ(c2->openHelp(true), kResultFalse);
    EXPECT_EQ(c2->openAboutBox(false), kResultFalse);
    // COM's identity rule: asking for FUnknown through different interfaces of one object must
    // give the same pointer, because hosts compare these pointers to tell objects apart.
    EXPECT_EQ(queryTo<FUnknown>(c).get(), queryTo<FUnknown>(c2.get()).get());
    EXPECT_TRUE(queryTo<IPluginBase>(c2.get()));
    EXPECT_TRUE(queryTo<IConnectionPoint>(c));
    for (const Uid& refused : {makeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1),   // unit info
                               makeUid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5),   // MIDI mapping
                               makeUid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F)}) // content scale
    {
        // Starts as a non-null dummy, so the check below proves that a refused query clears the
        // pointer as well as returning an error.
        void* obj = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(c->queryInterface(refused, &obj), kNoInterface);
        EXPECT_EQ(obj, nullptr);
    }
    // Only the name "editor" yields a view; an unknown or null name gives null.
    EXPECT_EQ(c->createView("other"), nullptr);
    EXPECT_EQ(c->createView(nullptr), nullptr);
    // The editor on both platforms, for the platform's own window type.
    IPlugView* editor = c->createView("editor");
    ASSERT_NE(editor, nullptr);
#if defined(_WIN32)
    EXPECT_EQ(editor->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
#else
    EXPECT_EQ(editor->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
#endif
    // createView hands its caller the one reference, so a single release must bring the count to
    // zero.
    EXPECT_EQ(editor->release(), 0u);
    // A finite value out of range is accepted and stored clamped, whereas an unknown id is refused
    // and reads back as 0.
    EXPECT_EQ(c->setParamNormalized(1, 1.5), kResultTrue);
    EXPECT_EQ(c->getParamNormalized(1), 1.0);
    EXPECT_EQ(c->setParamNormalized(8, 0.5), kResultFalse);
    EXPECT_EQ(c->getParamNormalized(8), 0.0);
}

} // namespace
} // namespace PluginTests
