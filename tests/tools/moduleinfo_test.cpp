// sundrax-moduleinfo run as the build runs it: the JSON it writes, read back
// with a strict reader, says what the plug-in's factory says.
#include "tests/tools/run_program.h"

#include "host/plugin_module.h"
#include "vst3/ipluginfactory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using ToolTests::readFile;
using ToolTests::runProgram;

// A JSON value and a strict reader for it: anything outside the grammar,
// including trailing text, leaves `ok` false.
struct Json
{
    // A missing member and a JSON null both show up as this default kind, so a test that cares has
    // to check for the kind it expects.
    enum Kind { null, boolean, number, string, array, object } kind = null;
    bool flag = false;
    double num = 0.0;
    std::string str;
    std::vector<Json> items;
    std::map<std::string, Json> members;
    size_t memberCount = 0; // to catch a key written twice

    // An unknown key gives a shared empty value instead of an error, so lookups can be chained: a
    // missing "Factory Info" makes its "Vendor" an empty string and the comparison fails there.
    const Json& operator[](const std::string& key) const
    {
        static const Json missing;
        auto it = members.find(key);
        return it == members.end() ? missing : it->second;
    }
};

class JsonReader
{
public:
    // Only a reference is kept, so the text must outlive the reader.
    explicit JsonReader(const std::string& text) : s(text) {}

    // The position is not rewound, so a reader is good for one read. Requiring it to end at the
    // last character is what refuses trailing text.
    bool read(Json& out)
    {
        ok = true;
        value(out);
        space();
        return ok && pos == s.size();
    }

private:
    void space()
    {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\n' || s[pos] == '\r' || s[pos] == '\t'))
            ++pos;
    }
    // Skips white space even when the character does not follow, and does not touch ok. The caller
    // decides whether its absence is an error.
    bool take(char c)
    {
        space();
        if (pos < s.size() && s[pos] == c)
        {
            ++pos;
            return true;
        }
        return false;
    }
    bool word(const char* w)
    {
        const size_t n = std::strlen(w);
        // Near the end of the text fewer characters are compared, which simply counts as no match.
        // What follows the word is left to the caller, so "nullx" fails at the 'x'.
        if (s.compare(pos, n, w) != 0)
            return false;
        pos += n;
        return true;
    }
    void text(std::string& out)
    {
        if (!take('"'))
        {
            ok = false;
            return;
        }
        while (ok && pos < s.size() && s[pos] != '"')
        {
            const char c = s[pos++];
            // JSON allows no raw control characters in a string. The cast keeps bytes from 0x80
            // up, as in UTF-8 text, from looking negative and being refused here.
            if (static_cast<unsigned char>(c) < 0x20)
                ok = false;
            else if (c != '\\')
                out += c;
            else if (pos < s.size())
            {
                const char e = s[pos++];
                static const char escapes[] = "\"\\/bfnrt";
                // The position found here indexes the matching list of real characters below: 'n'
                // is at index 5, and so is the line feed. strchr also finds the terminator, hence
                // the check that e is not zero.
                const char* plain = std::strchr(escapes, e);
                if (e == 'u' && pos + 4 <= s.size())
                {
                    const unsigned long code = std::strtoul(s.substr(pos, 4).c_str(), nullptr, 16);
                    pos += 4;
                    // Only ASCII is decoded, so 0x41 becomes 'A' and 0xE9 becomes '?'.
                    out += code < 0x80 ? static_cast<char>(code) : '?';
                }
                else if (plain && e != 0)
                    out += "\"\\/\b\f\n\r\t"[plain - escapes];
                else
                    ok = false;
            }
        }
        // The loop also ends when the text runs out, and only a closing quote makes the string
        // complete. In the other case the step after this may pass the end, but ok is already
        // false and the callers stop.
        ok = ok && pos < s.size();
        ++pos;
    }
    // The first character picks the branch, and nested values recurse. Each branch leaves the
    // position just behind what it read.
    void value(Json& v)
    {
        space();
        if (pos >= s.size())
        {
            ok = false;
            return;
        }
        const char c = s[pos];
        if (c == '{')
        {
            v.kind = Json::object;
            ++pos;
            // The empty object is handled before the loop, because after a comma a key is
            // required. That is why {"a":1,} is refused.
            if (take('}'))
                return;
            do
            {
                std::string key;
                text(key);
                if (!ok || !take(':'))
                {
                    ok = false;
                    return;
                }
                // A repeated key reads into the same entry while memberCount still rises, so two
                // "a" keys give a count of 2 against one member, and the check after the loop
                // fails.
                value(v.members[key]);
                ++v.memberCount;
            } while (ok && take(','));
            ok = ok && take('}') && v.memberCount == v.members.size();
        }
        else if (c == '[')
        {
            v.kind = Json::array;
            ++pos;
            if (take(']'))
                return;
            do
            {
                v.items.emplace_back();
                // The reference to the new item stays valid during the recursion, since nested
                // values are added to the item's own lists and not to this one.
                value(v.items.back());
            } while (ok && take(','));
            ok = ok && take(']');
        }
        else if (c == '"')
        {
            v.kind = Json::string;
            text(v.str);
        }
        else if (word("true") || word("false"))
        {
            v.kind = Json::boolean;
            // c was read before word moved the position on, so it still tells "true" from "false".
            v.flag = c == 't';
        }
        else if (word("null"))
            v.kind = Json::null;
        else
        {
            char* end = nullptr;
            v.kind = Json::number;
            v.num = std::strtod(s.c_str() + pos, &end);
            // strtod leaves end at the start when it finds no number. This also refuses [1,],
            // where a bracket stands in place of a value.
            ok = end != s.c_str() + pos;
            pos = static_cast<size_t>(end - s.c_str());
        }
    }

    const std::string& s;
    size_t pos = 0;
    bool ok = true;
};

// A fixed-size field may be full and have no terminator, so the length is limited by the array
// size, which the template deduces.
template <size_t N>
std::string field(const char (&f)[N])
{
    return std::string(f, strnlen(f, N));
}

// The class id as four 32-bit words in hexadecimal, read from the 16 bytes in
// this platform's order (the first eight in COM order on Windows).
std::string cidText(const TUID cid)
{
    const auto* b = reinterpret_cast<const uint8_t*>(cid);
    uint8_t ordered[16];
    std::memcpy(ordered, b, 16);
#if defined(_WIN32)
    // The first four bytes are reversed and the next two pairs swapped, so 18 3D 94 8A becomes 8A
    // 94 3D 18. The last eight bytes are the same in both orders.
    const uint8_t com[8] = {b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6]};
    std::memcpy(ordered, com, 8);
#endif
    std::string out;
    char hex[3];
    for (uint8_t byte : ordered)
    {
        std::snprintf(hex, sizeof(hex), "%02X", byte);
        out += hex;
    }
    return out;
}

// Rebuilds the factory's single string from the list, with a bar between entries, as in
// "Fx|Distortion".
std::string joined(const Json& list)
{
    std::string out;
    for (const Json& item : list.items)
        out += (out.empty() ? "" : "|") + item.str;
    return out;
}

TEST(ModuleInfo, WritesWhatTheFactoryReports)
{
    const std::string json = std::string(SUNDRAX_TOOL_OUTPUT_DIR) + "/moduleinfo-test.json";
    // A file left by an earlier run must not pass for this run's output.
    std::remove(json.c_str());
    const auto run = runProgram(SUNDRAX_MODULEINFO_TOOL, {ToolTests::nativePath(SUNDRAX_BUNDLE_DIR), ToolTests::nativePath(json)}, 120);
    ASSERT_TRUE(run.started && !run.timedOut);
    ASSERT_EQ(run.exitCode, 0);
    const std::string text = readFile(json);
    Json info;
    ASSERT_TRUE(JsonReader(text).read(info)) << text;
    EXPECT_EQ(text, readFile(std::string(SUNDRAX_BUNDLE_DIR) + "/Contents/Resources/moduleinfo.json"))
        << "the bundle carries what the tool writes";

    std::string error;
    // The same bundle is loaded into the test itself, so the factory's answers come straight from
    // the plug-in and not through the tool.
    auto module = SundraxHost::PluginModule::open(SUNDRAX_BUNDLE_DIR, error);
    ASSERT_TRUE(module) << error;
    IPluginFactory* factory = module->factory();
    IPtr<IPluginFactory2> factory2 = queryTo<IPluginFactory2>(factory);
    ASSERT_TRUE(factory2);
    PFactoryInfo fi{};
    ASSERT_EQ(factory->getFactoryInfo(&fi), kResultOk);

    EXPECT_EQ(info["Name"].str, "Sundrax");
    const Json& f = info["Factory Info"];
    EXPECT_EQ(f["Vendor"].str, field(fi.vendor));
    // Comparing with the factory alone would miss a wrong name that both sides share, so the
    // literal is checked as well.
    EXPECT_EQ(f["Vendor"].str, "Sundrax DSP");
    EXPECT_EQ(f["URL"].str, field(fi.url));
    EXPECT_EQ(f["E-Mail"].str, field(fi.email));
    const Json& flags = f["Flags"];
    EXPECT_EQ(flags.members.size(), 3u);
    const std::pair<const char*, int32> flagBits[] = {{"Unicode", PFactoryInfo::kUnicode},
                                                      {"Classes Discardable", PFactoryInfo::kClassesDiscardable},
                                                      {"Component Non Discardable", PFactoryInfo::kComponentNonDiscardable}};
    for (const auto& fb : flagBits)
    {
        // A missing flag would read as false and could agree with a cleared bit, so its kind is
        // checked first.
        EXPECT_EQ(flags[fb.first].kind, Json::boolean) << fb.first;
        EXPECT_EQ(flags[fb.first].flag, (fi.flags & fb.second) != 0) << fb.first;
    }

    const Json& classes = info["Classes"];
    ASSERT_EQ(classes.kind, Json::array);
    // The sizes are asserted before the loop, which indexes the list by the factory's class number
    // and so also checks the order.
    ASSERT_EQ(classes.items.size(), static_cast<size_t>(factory->countClasses()));
    ASSERT_EQ(classes.items.size(), 2u);
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        SCOPED_TRACE(i);
        PClassInfo2 c{};
        ASSERT_EQ(factory2->getClassInfo2(i, &c), kResultOk);
        const Json& j = classes.items[static_cast<size_t>(i)];
        // These are the ten members compared below, so an extra one fails here.
        EXPECT_EQ(j.members.size(), 10u);
        EXPECT_EQ(j["CID"].str, cidText(c.cid));
        EXPECT_EQ(j["Category"].str, field(c.category));
        EXPECT_EQ(j["Name"].str, field(c.name));
        EXPECT_EQ(j["Vendor"].str, field(c.vendor));
        EXPECT_EQ(j["Version"].str, field(c.version));
        EXPECT_EQ(j["SDKVersion"].str, field(c.sdkVersion));
        EXPECT_EQ(j["Sub Categories"].kind, Json::array);
        EXPECT_EQ(joined(j["Sub Categories"]), field(c.subCategories));
        // A double holds each 32-bit integer exactly, so comparing with == is sound.
        EXPECT_EQ(j["Class Flags"].num, static_cast<double>(c.classFlags));
        EXPECT_EQ(j["Cardinality"].num, static_cast<double>(c.cardinality));
        EXPECT_EQ(j["Snapshots"].kind, Json::array);
        EXPECT_TRUE(j["Snapshots"].items.empty());
        if (i == 0)
        {
            EXPECT_EQ(info["Version"].str, field(c.version));
        }
    }
    // Hosts find a plug-in again by its class id, so saved projects and presets depend on these
    // ids not changing.
    EXPECT_EQ(classes.items[0]["CID"].str, "8A943D1825E24DE19917202653445801");
    EXPECT_EQ(classes.items[0]["Sub Categories"].items.size(), 2u) << "Fx and Distortion";
    EXPECT_EQ(classes.items[1]["CID"].str, "8A943D1825E24DE19917202653445802");
    EXPECT_EQ(info["Version"].str, "1.1.0");

    // A bundle that is not there: an error, and nothing written.
    std::remove(json.c_str());
    const auto refused = runProgram(SUNDRAX_MODULEINFO_TOOL,
                                    {ToolTests::nativePath(std::string(SUNDRAX_TOOL_OUTPUT_DIR) + "/no-such.vst3"),
                                     ToolTests::nativePath(json)},
                                    120);
    // An exit code means something only if the program started and ended by itself, so that is
    // asserted first.
    ASSERT_TRUE(refused.started && !refused.timedOut);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_FALSE(ToolTests::fileExists(json));
}

} // namespace
