// Readouts, text decoding and the lit preset key.

#include "editor/skin/lettering.h"
#include "params/presets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using Hardware::kTextCapacity;

std::wstring readout(int j, double value)
{
    // The conversion to a string reads up to the terminator, so readoutText has to write one
    // within the capacity.
    wchar_t text[kTextCapacity];
    Hardware::readoutText(j, value, text);
    return text;
}

TEST(Readout, ShowsTheClampedPlainValue)
{
    struct Case
    {
        int column;
        double value;
        const wchar_t* text;
    };
    // Column 0 runs from -60 to -6 dBFS in a straight line: 0.48 gives -60 + 0.48 * 54 = -34.08,
    // shown as -34.1. Values outside 0 to 1 take the nearer end, and NaN reads as the lower end.
    const Case cases[] = {
        {0, 0.48, L"-34.1 dBFS"},
        {0, 0.0, L"-60.0 dBFS"},
        {0, 1.0, L"-6.0 dBFS"},
        {1, 0.65, L"65.0 %"},
        {3, 1.5, L"100.0 %"},
        {5, -0.2, L"0.0 %"},
        {2, std::numeric_limits<double>::quiet_NaN(), L"0.0 %"},
        {6, Mini::kOutputDefaultNormalized, L"-6.0 dB"},
        {6, 2.0, L"6.0 dB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readout(c.column, c.value), c.text) << c.column << " at " << c.value;
}

std::wstring decoded(const char* utf8)
{
    wchar_t out[kTextCapacity];
    Hardware::utf8ToUtf16(utf8, out);
    return out;
}

TEST(Utf8, DecodesIntoUtf16Units)
{
    EXPECT_EQ(decoded("05  STAIRCASE"), L"05  STAIRCASE");
    // The literal is split because a hex escape takes in every hex digit that follows, and 'b' is
    // one.
    EXPECT_EQ(decoded("a\xC2\xB7" "b"), (std::wstring{L'a', wchar_t(0x00B7), L'b'}));
    EXPECT_EQ(decoded("\xE2\x80\x94"), std::wstring(1, wchar_t(0x2014)));
    // U+1F3B8 less 0x10000 is 0xF3B8. Its upper ten bits, 0x3C, give 0xD83C and its lower ten,
    // 0x3B8, give 0xDFB8. Two units are expected even where wchar_t has 32 bits.
    EXPECT_EQ(decoded("\xF0\x9F\x8E\xB8"), (std::wstring{wchar_t(0xD83C), wchar_t(0xDFB8)}));
    EXPECT_EQ(decoded(""), L"");
}

TEST(Utf8, MalformedInputBecomesReplacementCharacters)
{
    const wchar_t r = 0xFFFD;
    EXPECT_EQ(decoded("\xC0\xAF" "x"), (std::wstring{r, L'x'}));      // overlong '/'
    // The 'x' must survive: a sequence that breaks off may not swallow the character that ends it.
    EXPECT_EQ(decoded("\xE2\x80" "x"), (std::wstring{r, L'x'}));      // cut short
    EXPECT_EQ(decoded("\xFF" "x"), (std::wstring{r, L'x'}));
    // The three bytes carry 0xD800, and they turn into one replacement character together, not one
    // each.
    EXPECT_EQ(decoded("\xED\xA0\x80"), std::wstring(1, r));            // lone surrogate
    EXPECT_EQ(decoded("\xC3"), std::wstring(1, r));                    // at the terminator
}

TEST(Utf8, LongTextIsCutAtAWholeCharacter)
{
    const std::string ascii(100, 'x');
    // The 63 units kept and the terminator make 64.
    EXPECT_EQ(decoded(ascii.c_str()), std::wstring(63, L'x'));
    // 62 units, then a character that needs two: it does not fit and is left out.
    const std::string pair = std::string(62, 'x') + "\xF0\x9F\x8E\xB8";
    // Half of the pair would have fitted, but it would have left a lone surrogate at the end.
    EXPECT_EQ(decoded(pair.c_str()), std::wstring(62, L'x'));
}

std::string encoded(const std::wstring& utf16)
{
    char out[Hardware::kUtf8Capacity];
    Hardware::utf16ToUtf8(utf16.c_str(), out);
    return out;
}

// The Linux painter hands the panel's texts to Cairo as UTF-8.
TEST(Utf16, EncodesIntoUtf8)
{
    EXPECT_EQ(encoded(L"05  STAIRCASE"), "05  STAIRCASE");
    EXPECT_EQ(encoded(std::wstring{L'a', wchar_t(0x00B7), L'b'}), "a\xC2\xB7" "b");
    EXPECT_EQ(encoded(std::wstring(1, wchar_t(0x2014))), "\xE2\x80\x94");
    // The two surrogates have to be joined into one code point first. Encoded singly they would
    // give two invalid three-byte sequences.
    EXPECT_EQ(encoded(std::wstring{wchar_t(0xD83C), wchar_t(0xDFB8)}), "\xF0\x9F\x8E\xB8");
    EXPECT_EQ(encoded(L""), "");
    char out[Hardware::kUtf8Capacity];
    // A null source counts as empty text, and the buffer is still terminated.
    Hardware::utf16ToUtf8(nullptr, out);
    EXPECT_STREQ(out, "");
    // Every text the panel decodes comes back as it was.
    const char* footer = "FOR \xC2\xB7 \xE2\x80\x94 \xF0\x9F\x8E\xB8";
    EXPECT_EQ(encoded(decoded(footer)), footer);
}

TEST(Utf16, LoneSurrogatesBecomeReplacementCharacters)
{
    // These three bytes are U+FFFD in UTF-8.
    const std::string r = "\xEF\xBF\xBD";
    EXPECT_EQ(encoded(std::wstring{wchar_t(0xD83C), L'x'}), r + "x");     // high, no low
    EXPECT_EQ(encoded(std::wstring{wchar_t(0xDFB8), L'x'}), r + "x");     // low alone
    EXPECT_EQ(encoded(std::wstring(1, wchar_t(0xD83C))), r);              // at the terminator
}

TEST(Utf16, LongTextIsCutAtAWholeCharacter)
{
    // One byte of the buffer is set aside for the terminator. The 300 units below must stay above
    // this number, or nothing would be cut.
    const int room = Hardware::kUtf8Capacity - 1;
    EXPECT_EQ(encoded(std::wstring(300, L'x')), std::string(room, 'x'));
    // One byte short of room for a two-byte character: it is left out.
    const std::wstring text = std::wstring(room - 1, L'x') + wchar_t(0x00B7);
    EXPECT_EQ(encoded(text), std::string(room - 1, 'x'));
}

// The lit key of the preset strip follows Mini::matchedPreset.
class LitPreset : public ::testing::Test
{
protected:
    double values[Mini::kParamCount] = {};

    void SetUp() override
    {
        load(0);
    }
    // All values are overwritten, so a change made by an earlier case cannot leak into the next
    // one.
    void load(int preset)
    {
        for (uint32_t p = 0; p < Mini::kParamCount; ++p)
            values[p] = Mini::presets[preset].values[p];
    }
    int lit() const
    {
        return Mini::matchedPreset(values);
    }
};

TEST_F(LitPreset, EachPresetLightsItsOwnKey)
{
    for (int i = 0; i < Mini::kPresetCount; ++i)
    {
        load(i);
        // This also shows that no two presets lie within the tolerance of each other, as one of
        // them would then report the other's index.
        EXPECT_EQ(lit(), i);
    }
    load(0);
    // The first preset must equal the parameter defaults exactly, not just within the tolerance.
    for (uint32_t p = 0; p < Mini::kParamCount; ++p)
        EXPECT_EQ(values[p], Mini::specs[p].defaultNormalized) << p;
}

TEST_F(LitPreset, ToleranceEdges)
{
    struct Case
    {
        int param;
        double offset;
        int expected;
    };
    // The tolerance is 1e-5. The offsets of 0.9e-5 and 1.1e-5 keep clear of the edge, because
    // adding to a value that is not zero rounds the sum. The cases of 0.3 and 0.5 show that a
    // half-way switch is not rounded to the nearest state before matching.
    const Case cases[] = {
        {0, 0.9e-5, 0},  {0, -0.9e-5, 0}, {0, 1.1e-5, -1}, {0, -1.1e-5, -1},
        {5, 0.9e-5, 0},  {5, 1.1e-5, -1}, {6, 0.9e-5, 0},  {6, -1.1e-5, -1},
        {7, 1e-5, 0},    {7, 0.3, -1},    {7, 0.5, -1},    {7, 1.0, -1},
    };
    for (const Case& c : cases)
    {
        load(0);
        values[c.param] += c.offset;
        EXPECT_EQ(lit(), c.expected) << "param " << c.param << " offset " << c.offset;
    }
    load(0);
    // The value is assigned, not added, so it is exactly the next double above 1e-5. With the 1e-5
    // case in the table, this shows that the edge itself still matches.
    values[Mini::kBypass] = std::nextafter(1e-5, 1.0);
    EXPECT_EQ(lit(), -1);
}

TEST_F(LitPreset, NothingLightsOffThePresets)
{
    load(4);
    values[Mini::kOutput] = 0.5;
    EXPECT_EQ(lit(), -1);
    load(1);
    values[Mini::kDivide16] = 0.2;
    EXPECT_EQ(lit(), -1);
    load(2);
    // Each comparison with NaN is false, so a match written as "no value differs by more than the
    // tolerance" would wrongly accept it.
    values[Mini::kThreshold] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(lit(), -1);
}

} // namespace
