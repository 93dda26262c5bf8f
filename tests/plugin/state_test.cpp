// Saving and restoring a project: both state records through the binary.
#include "tests/plugin/plugin_fixture.h"

#include <cmath>
#include <limits>

namespace PluginTests {
namespace {

// The check is EXPECT because ASSERT returns from the function without a value and so compiles
// only where the return type is void. After a failure the caller still gets the bytes the stream
// holds.
std::vector<uint8_t> saveProcessor(IComponent* c)
{
    auto stream = streamOf();
    EXPECT_EQ(c->getState(stream.get()), kResultOk);
    return stream->bytes();
}

std::vector<uint8_t> saveController(IEditController* c)
{
    auto stream = streamOf();
    EXPECT_EQ(c->getState(stream.get()), kResultOk);
    return stream->bytes();
}

// Ids 0 to 7 are read in the order in which the record stores its values, so the result compares
// directly with the vector a record was built from.
std::vector<double> controllerValues(IEditController* c)
{
    std::vector<double> v;
    for (ParamID id = 0; id < 8; ++id)
        v.push_back(c->getParamNormalized(id));
    return v;
}

TEST(State, NewProcessorWritesTheDefaultRecord)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    const auto bytes = saveProcessor(effect->component());
    // 4 bytes of magic, 4 of version and 8 doubles of 8 bytes make 72. ASSERT stops here on a
    // wrong size, since the last check reads the first four bytes.
    ASSERT_EQ(bytes.size(), 72u);
    EXPECT_EQ(bytes, processorRecord(kDefaults));
    // The magic 0x53445831 is stored lowest byte first. Spelling out its bytes pins the order on
    // disk without relying on the helper that builds the expected record.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4)), (std::vector<uint8_t>{0x31, 0x58, 0x44, 0x53}));
}

TEST(State, RoundTripsAreByteExactAndTheControllerMirrorsThem)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    // 0.1 and 0.33 have no exact binary form, so the equality checks below hold only if the
    // doubles pass through unrounded. 0.0 and 1.0 are the ends of the accepted range.
    const std::vector<double> values = {0.1, 0.2, 1.0, 0.0, 0.33, 0.999, 0.25, 1.0};
    const auto record = processorRecord(values);
    ASSERT_EQ(effect->component()->setState(streamOf(record).get()), kResultOk);
    EXPECT_EQ(saveProcessor(effect->component()), record);

    // The host hands the processor's record to the controller.
    auto stream = streamOf(saveProcessor(effect->component()));
    ASSERT_EQ(effect->controller()->setComponentState(stream.get()), kResultOk);
    EXPECT_EQ(controllerValues(effect->controller()), values);

    // The controller's own record carries the appearance.
    const auto defaultRecord = saveController(effect->controller());
    // Still appearance 0 after the processor's record was loaded: that record has no field for it.
    EXPECT_EQ(defaultRecord, controllerRecord(0));
    ASSERT_EQ(effect->controller()->setState(streamOf(controllerRecord(2)).get()), kResultOk);
    EXPECT_EQ(saveController(effect->controller()), controllerRecord(2));
}

// Both sides start from `before`, and nothing is reset between cases, so each refusal has to leave
// the values as they were for the next one too.
TEST(State, RefusedProcessorRecordsChangeNothing)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    const std::vector<double> before = {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.0};
    ASSERT_EQ(effect->component()->setState(streamOf(processorRecord(before)).get()), kResultOk);
    ASSERT_EQ(effect->controller()->setComponentState(streamOf(processorRecord(before)).get()), kResultOk);
    const auto saved = saveProcessor(effect->component());

    // Differs from `before` in each of the eight places. If the values were applied while being
    // read, a record refused at its sixth value would already have changed the first five.
    std::vector<double> valid = {0.11, 0.22, 0.33, 0.44, 0.55, 0.66, 0.77, 1.0};
    auto withSixth = [&](double v) {
        auto values = valid;
        values[5] = v;
        return processorRecord(values);
    };
    // 71 bytes: seven whole values, then a last one that is a byte short.
    auto cut = processorRecord(valid);
    cut.pop_back();
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // nextafter gives the smallest double above 1 and -1e-300 is barely negative, so the range
    // check has no tolerance. NaN compares false with everything, so a test for "below 0 or above
    // 1" alone would let it through.
    const Case cases[] = {
        {"71 bytes", cut},
        {"version 2", processorRecord(valid, 0x53445831, 2)},
        {"magic bytes reversed", processorRecord(valid, 0x31584453)},
        {"sixth value NaN", withSixth(std::numeric_limits<double>::quiet_NaN())},
        {"sixth value just above 1", withSixth(std::nextafter(1.0, 2.0))},
        {"sixth value below 0", withSixth(-1e-300)},
        {"the controller's record", controllerRecord(1)},
        {"empty", {}},
    };
    for (const Case& k : cases)
    {
        // Each call gets a stream of its own, because reading moves the position.
        EXPECT_EQ(effect->component()->setState(streamOf(k.bytes).get()), kResultFalse) << k.what;
        EXPECT_EQ(saveProcessor(effect->component()), saved) << k.what;
        EXPECT_EQ(effect->controller()->setComponentState(streamOf(k.bytes).get()), kResultFalse) << k.what;
        EXPECT_EQ(controllerValues(effect->controller()), before) << k.what;
    }
    // The result codes for null differ by method: loading processor state gives kResultFalse,
    // saving gives kInvalidArgument. The controller's own setState and getState both give
    // kInvalidArgument, as a later test checks.
    EXPECT_EQ(effect->component()->setState(nullptr), kResultFalse);
    EXPECT_EQ(effect->component()->getState(nullptr), kInvalidArgument);
    EXPECT_EQ(effect->controller()->setComponentState(nullptr), kResultFalse);
}

TEST(State, AcceptedEdgesOfTheProcessorRecord)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    // Negative zero is not below 0; bytes after the record are not read.
    auto record = processorRecord({-0.0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.3});
    record.insert(record.end(), {1, 2, 3, 4, 5});
    auto stream = streamOf(record);
    ASSERT_EQ(effect->component()->setState(stream.get()), kResultOk);
    EXPECT_EQ(stream->position(), 72);
    const auto saved = saveProcessor(effect->component());
    // Comparing bytes also checks the sign of the first value: 0.0 and -0.0 are equal as doubles
    // but differ in the top bit.
    EXPECT_EQ(saved, std::vector<uint8_t>(record.begin(), record.begin() + 72));
}

TEST(State, ControllerRecordRefusalsKeepTheAppearance)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    IEditController* c = effect->controller();
    ASSERT_EQ(c->setState(streamOf(controllerRecord(1)).get()), kResultOk);
    // Appearance 1 is neither the 0 of a new controller nor the 2 in the cut records, so both a
    // reset and a partly applied record would show.
    const auto vintage = controllerRecord(1);

    // An empty stream holds no record: accepted, nothing changes.
    EXPECT_EQ(c->setState(streamOf().get()), kResultOk);
    EXPECT_EQ(saveController(c), vintage);

    // The whole record is 12 bytes: magic, version and appearance, 4 each. cut(11) therefore lacks
    // just the last byte of the appearance. Unlike an empty stream, a single byte already counts
    // as a broken record.
    auto cut = [](size_t n) {
        auto bytes = controllerRecord(2);
        bytes.resize(n);
        return bytes;
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"1 byte of the magic", cut(1)},
        {"2 bytes of the magic", cut(2)},
        {"3 bytes of the magic", cut(3)},
        {"magic only", cut(4)},
        {"magic, version and 3 bytes", cut(11)},
        {"appearance 3", controllerRecord(3)},
        {"appearance -1", controllerRecord(-1)},
        {"wrong magic", controllerRecord(2, 0x49554453)},
        {"version 2", controllerRecord(2, 0x53445549, 2)},
        {"the processor's record", processorRecord(kDefaults)},
    };
    for (const Case& k : cases)
    {
        EXPECT_EQ(c->setState(streamOf(k.bytes).get()), kResultFalse) << k.what;
        EXPECT_EQ(saveController(c), vintage) << k.what;
    }
    EXPECT_EQ(c->setState(nullptr), kInvalidArgument);
    EXPECT_EQ(c->getState(nullptr), kInvalidArgument);
}

TEST(State, StreamsThatTakeTooLittleFail)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    auto full = streamOf();
    // 20 bytes take the magic, the version, the first value and half of the second: 4 + 4 + 8 + 4.
    full->limitSize(20);
    EXPECT_EQ(effect->component()->getState(full.get()), kResultFalse);
    // What the stream took before the failing write stays in it.
    const auto record = processorRecord(kDefaults);
    EXPECT_EQ(full->bytes(), std::vector<uint8_t>(record.begin(), record.begin() + 20));
    auto small = streamOf();
    // Room for the magic and half of the version.
    small->limitSize(6);
    EXPECT_EQ(effect->controller()->getState(small.get()), kResultFalse);
}

} // namespace
} // namespace PluginTests
