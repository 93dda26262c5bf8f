// Renders of the demo riff through the built binary, pinned by checksum: the
// presets, continuous automation with bypass switching, a state load in the
// middle of a stream and a second rate, in both sample sizes and over block
// sizes from 1 to 4096. Any change to the arithmetic of the sound shows up
// here as a changed checksum. The Windows DLL renders the same bits as the
// Linux bundle.
#include "tests/plugin/plugin_fixture.h"

#include "tests/support/pinned_renders.h"

namespace PluginTests {
namespace {

using PinnedRenders::checksum;
using PinnedRenders::riff;

TEST(RenderChecksums, InputIsTheDemoRiff)
{
    EXPECT_EQ(riff().size(), 492000u);
    const uint64_t sum = checksum({riff()}, kSample32);
    EXPECT_EQ(sum, 0xdd3370e3e25f60deull) << std::hex << "got 0x" << sum;
}

TEST(RenderChecksums, RendersKeepEveryBit)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    for (const PinnedRenders::Pinned& c : PinnedRenders::pinnedCases())
        for (int32 size : {kSample32, kSample64})
            for (int32 block : c.blocks)
            {
                const uint64_t sum = checksum(PinnedRenders::render(effect->component(), c.job, size, block), size);
                const uint64_t expected = size == kSample32 ? c.sum32 : c.sum64;
                EXPECT_EQ(sum, expected) << c.name << ", " << (size == kSample32 ? 32 : 64) << " bit, block " << block
                                         << std::hex << ": got 0x" << sum;
            }
}

} // namespace
} // namespace PluginTests
