// What a host reads from the module before it creates anything.
#include "tests/plugin/plugin_fixture.h"

#include "vst3/ipluginfactory.h"

namespace PluginTests {
namespace {

// The text is copied without its terminator; the zero fill supplies it, so `text` must be shorter
// than N. Clearing the whole field also matters because the tests compare records with memcmp,
// which sees the bytes after the terminator too.
template <size_t N>
void setText(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text, std::strlen(text));
}

// Widens one char at a time, which gives the right result for plain ASCII text only. The fill
// takes sizeof(field) because it needs bytes, while N counts char16 elements. As in setText, the
// terminator comes from the zero fill, so `text` must be shorter than N.
template <size_t N>
void setWide(char16 (&field)[N], const char* text)
{
    std::memset(field, 0, sizeof(field));
    for (size_t i = 0; text[i]; ++i)
        field[i] = static_cast<char16>(text[i]);
}

// Builds the record the factory should report: the processor's for true, the controller's for
// false. Whatever is not set below stays zero, so the comparisons also demand that the factory
// leaves those fields empty.
PClassInfo2 expectedClass(bool processor)
{
    PClassInfo2 c;
    std::memset(&c, 0, sizeof(c));
    const std::vector<uint8_t> cid = processor ? processorCid() : controllerCid();
    std::memcpy(c.cid, cid.data(), 16);
    c.cardinality = 0x7FFFFFFF;
    setText(c.category, processor ? "Audio Module Class" : "Component Controller Class");
    setText(c.name, processor ? "Sundrax" : "Sundrax Controller");
    c.classFlags = processor ? 1 : 0;
    setText(c.subCategories, processor ? "Fx|Distortion" : "");
    setText(c.version, "1.1.0");
    setText(c.sdkVersion, "VST 3.8.1");
    return c;
}

TEST(Factory, InformationNamesTheVendorAndOffersUnicode)
{
    auto module = openModule();
    ASSERT_TRUE(module);
    PFactoryInfo info;
    // A non-zero fill, so any byte that getFactoryInfo leaves unwritten makes the memcmp below
    // fail.
    std::memset(&info, 0xAB, sizeof(info));
    ASSERT_EQ(module->factory()->getFactoryInfo(&info), kResultOk);
    PFactoryInfo expected;
    std::memset(&expected, 0, sizeof(expected));
    setText(expected.vendor, "Sundrax DSP");
    // The address is checked by its form only, then copied into the expected record. The memcmp
    // therefore accepts any address but still requires zeros after its end.
    ASSERT_EQ(std::strncmp(info.email, "mailto:", 7), 0);
    // Must come before setText, which runs strlen on this field and needs a terminator inside it.
    ASSERT_LT(strnlen(info.email, sizeof(info.email)), sizeof(info.email));
    setText(expected.email, info.email);
    expected.flags = 0x10;
    EXPECT_EQ(std::memcmp(&info, &expected, sizeof(info)), 0);
}

TEST(Factory, ClassRecordsAreExactInEveryForm)
{
    auto module = openModule();
    ASSERT_TRUE(module);
    IPluginFactory* factory = module->factory();
    IPtr<IPluginFactory2> factory2 = queryTo<IPluginFactory2>(factory);
    IPtr<IPluginFactory3> factory3 = queryTo<IPluginFactory3>(factory);
    ASSERT_TRUE(factory2 && factory3);
    ASSERT_EQ(factory->countClasses(), 2);
    for (int32 index = 0; index < 2; ++index)
    {
        SCOPED_TRACE(index);
        // The order is part of the test: index 0 is the processor, index 1 the controller.
        const PClassInfo2 expected = expectedClass(index == 0);

        PClassInfo2 info2;
        std::memset(&info2, 0xCD, sizeof(info2));
        ASSERT_EQ(factory2->getClassInfo2(index, &info2), kResultOk);
        EXPECT_EQ(std::memcmp(&info2, &expected, sizeof(info2)), 0);

        PClassInfo info;
        std::memset(&info, 0xCD, sizeof(info));
        ASSERT_EQ(factory->getClassInfo(index, &info), kResultOk);
        // Compares only the size of the shorter record: PClassInfo has the same leading fields as
        // PClassInfo2, so one expected record serves both.
        EXPECT_EQ(std::memcmp(&info, &expected, sizeof(info)), 0);

        PClassInfoW wide;
        std::memset(&wide, 0xCD, sizeof(wide));
        ASSERT_EQ(factory3->getClassInfoUnicode(index, &wide), kResultOk);
        PClassInfoW expectedWide;
        std::memset(&expectedWide, 0, sizeof(expectedWide));
        std::memcpy(expectedWide.cid, expected.cid, 16);
        expectedWide.cardinality = expected.cardinality;
        // Category and subcategories stay 8-bit in the Unicode record and are copied as bytes;
        // name and the two versions are widened.
        std::memcpy(expectedWide.category, expected.category, sizeof(expected.category));
        setWide(expectedWide.name, expected.name);
        expectedWide.classFlags = expected.classFlags;
        std::memcpy(expectedWide.subCategories, expected.subCategories, sizeof(expected.subCategories));
        setWide(expectedWide.version, "1.1.0");
        setWide(expectedWide.sdkVersion, "VST 3.8.1");
        EXPECT_EQ(std::memcmp(&wide, &expectedWide, sizeof(wide)), 0);
    }

    PClassInfo2 info2{};
    // The nearest indices outside the valid range 0 to 1, one on each side.
    for (int32 bad : {-1, 2})
    {
        EXPECT_EQ(factory2->getClassInfo2(bad, &info2), kInvalidArgument);
        // The cast only lends a buffer: PClassInfo2 is the larger record, so it has room for a
        // PClassInfo.
        EXPECT_EQ(factory->getClassInfo(bad, reinterpret_cast<PClassInfo*>(&info2)), kInvalidArgument);
    }
    // Index 0 is valid, so the refusal can only come from the null pointer.
    EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
}

TEST(Factory, CreatesBothClassesAndRefusesUnknownIds)
{
    auto module = openModule();
    ASSERT_TRUE(module);
    IPluginFactory* factory = module->factory();
    const auto processor = processorCid();
    const auto controller = controllerCid();
    const char* p = reinterpret_cast<const char*>(processor.data());
    const char* c = reinterpret_cast<const char*>(controller.data());
    const Uid unitInfo = makeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
    std::vector<uint8_t> unknownClass = processor;
    // Only the last of the 16 bytes is replaced, so a lookup that compared just a prefix would
    // take this for the processor.
    unknownClass[15] = 0x7F;

    // The ids are borrowed pointers into the vectors and constants above, which must outlive the
    // table.
    struct Case
    {
        const char* what;
        const char* cid;
        const char* iid;
        bool made;
    };
    const Case cases[] = {
        {"processor as IComponent", p, IComponent::iid, true},
        {"processor as IAudioProcessor", p, IAudioProcessor::iid, true},
        {"controller as IEditController", c, IEditController::iid, true},
        {"processor as IEditController", p, IEditController::iid, false},
        {"controller as IComponent", c, IComponent::iid, false},
        {"processor as IUnitInfo", p, unitInfo, false},
        {"unknown class", reinterpret_cast<const char*>(unknownClass.data()), FUnknown::iid, false},
    };
    for (const Case& k : cases)
    {
        // Starts non-null so that a refused call has to write null itself to pass the check below.
        void* obj = reinterpret_cast<void*>(0x1);
        const tresult result = factory->createInstance(k.cid, k.iid, &obj);
        if (k.made)
        {
            EXPECT_EQ(result, kResultOk) << k.what;
            // Has to be an ASSERT: the next statement calls release through this pointer.
            ASSERT_NE(obj, nullptr) << k.what;
            // The caller holds the only reference.
            EXPECT_EQ(static_cast<FUnknown*>(obj)->release(), 0u) << k.what;
        }
        else
        {
            // An unknown class and an interface the class lacks give the same result code.
            EXPECT_EQ(result, kNoInterface) << k.what;
            EXPECT_EQ(obj, nullptr) << k.what;
        }
    }
}

TEST(Factory, OneFactoryWhileReferencedThenAFreshOne)
{
    auto module = openModule();
    ASSERT_TRUE(module);
    using GetFactory = IPluginFactory*(PLUGIN_API*)();
    auto getFactory = reinterpret_cast<GetFactory>(module->symbol("GetPluginFactory"));
    ASSERT_NE(getFactory, nullptr);

    IPluginFactory* first = module->takeFactory(); // the first call's reference
    // Returns the same object with one more reference, making two, so the releases below report 1
    // and then 0.
    IPluginFactory* again = getFactory();
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->release(), 1u);
    EXPECT_EQ(first->release(), 0u); // destroyed

    // The next call builds a new factory and registers both classes again.
    IPluginFactory* fresh = getFactory();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->countClasses(), 2);
    IPtr<IPluginFactory2> fresh2 = queryTo<IPluginFactory2>(fresh);
    PClassInfo2 info{};
    // Index 1 is the last class registered, so a match shows that the second registration ran to
    // its end.
    ASSERT_EQ(fresh2->getClassInfo2(1, &info), kResultOk);
    const PClassInfo2 expected = expectedClass(false);
    EXPECT_EQ(std::memcmp(&info, &expected, sizeof(info)), 0);
    // This pointer holds its own reference to the factory; unless it is dropped first, the release
    // below would return 1.
    fresh2 = {};
    EXPECT_EQ(fresh->release(), 0u);
}

// Follows the entry count through 1, 2, 1, 0, -1, 0, 1. The platforms differ in symbol names and
// in the entry call's argument, which the `entry` lambda hides so that one sequence serves both.
TEST(Module, EntryAndExitCallsNest)
{
    auto module = openModule(); // its open made the first entry call
    ASSERT_TRUE(module);
#if defined(_WIN32)
    auto enter = reinterpret_cast<bool (*)()>(module->symbol("InitDll"));
    auto leave = reinterpret_cast<bool (*)()>(module->symbol("ExitDll"));
    ASSERT_TRUE(enter && leave);
    auto entry = [&] { return enter(); };
#else
    auto enter = reinterpret_cast<bool (*)(void*)>(module->symbol("ModuleEntry"));
    auto leave = reinterpret_cast<bool (*)()>(module->symbol("ModuleExit"));
    ASSERT_TRUE(enter && leave);
    auto entry = [&] { return enter(nullptr); };
#endif
    EXPECT_TRUE(entry());  // 2
    EXPECT_TRUE(leave());  // 1
    EXPECT_TRUE(leave());  // 0: module end
    EXPECT_FALSE(leave()); // -1: an exit without an entry
    // The refused exit still lowered the count, so it takes two entries to get from -1 back to 1.
    EXPECT_TRUE(entry());  // 0
    EXPECT_TRUE(entry());  // 1: module start again, balanced by the module's close
    PClassInfo info{};
    // The module has ended and started again by now, and its factory must still answer.
    EXPECT_EQ(module->factory()->getClassInfo(0, &info), kResultOk);
}

} // namespace
} // namespace PluginTests
