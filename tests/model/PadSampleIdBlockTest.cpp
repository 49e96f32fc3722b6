#include "model/Identifiers.h"
#include "model/PadParameters.h"
#include "model/PadSampleIdBlock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ovra
{
// Holds a write of the block open, as the writer does for the length of its copy.
struct PadSampleIdBlockProbe
{
    static void beginWrite(PadSampleIdBlock& block) { block.mSequence.fetch_add(1); }
    static void endWrite(PadSampleIdBlock& block) { block.mSequence.fetch_add(1); }
};
} // namespace ovra

using ovra::PadParameters;
using ovra::PadSampleIdBlock;
namespace ids = ovra::ids;

TEST(PadSampleIdBlock, SequenceStartsAtTwoAndGrowsByTwoPerChange)
{
    juce::ValueTree tree(ids::pad);
    PadParameters pad(tree, 0, 1);
    EXPECT_EQ(pad.sampleIdBlock().getSequence(), 2u);
    pad.resetSampleInfo("a");
    EXPECT_EQ(pad.sampleIdBlock().getSequence(), 4u);
    pad.resetSampleInfo("a");
    EXPECT_EQ(pad.sampleIdBlock().getSequence(), 4u);
}

TEST(PadSampleIdBlock, IdsThatFitReadBackWhole)
{
    const juce::String cases[] = {"", "stock:kick", juce::String::repeatedString("x", 1023),
                                  juce::String::repeatedString("a", 1021) + juce::String::fromUTF8("\xc3\xa9")};
    for (const auto& id : cases)
    {
        PadSampleIdBlock block;
        block.publish(id);
        PadSampleIdBlock::Copy copy;
        ASSERT_EQ(block.read(copy), PadSampleIdBlock::ReadStatus::refreshed);
        EXPECT_FALSE(copy.overlong);
        EXPECT_EQ(copy.toString(), id);
    }
}

// A cut id could name another sample: an id the block cannot hold is never published in
// part but as its fixed-size key (which the sample cache resolves), while the tree (and with
// it every message-thread reader) keeps it whole.
TEST(PadSampleIdBlock, OverlongIdIsPublishedAsItsKeyNeverCutShort)
{
    const auto sharedPrefix = juce::String::repeatedString("p", 1023);
    juce::ValueTree tree(ids::pad);
    PadParameters pad(tree, 0, 1);
    pad.resetSampleInfo(sharedPrefix + "-take-2");

    PadSampleIdBlock::Copy copy;
    ASSERT_EQ(pad.sampleIdBlock().read(copy), PadSampleIdBlock::ReadStatus::refreshed);
    EXPECT_TRUE(copy.overlong);
    const auto id = (sharedPrefix + "-take-2").toStdString();
    EXPECT_STREQ(copy.text(), PadSampleIdBlock::overlongKey(id.data(), id.size()).data());
    EXPECT_EQ(std::strlen(copy.text()), PadSampleIdBlock::overlongKeyBytes);
    EXPECT_FALSE(copy.toString().startsWith("p")) << "no part of the id itself";
    EXPECT_EQ(pad.getSampleId(), sharedPrefix + "-take-2");
    EXPECT_EQ(pad.sampleIdSnapshot(), sharedPrefix + "-take-2"); // message thread: the tree
    EXPECT_TRUE(pad.sampleIdBlock().readText().isEmpty());

    const auto firstKey = copy.toString();
    pad.resetSampleInfo(sharedPrefix + "-take-3");
    ASSERT_EQ(pad.sampleIdBlock().read(copy), PadSampleIdBlock::ReadStatus::refreshed);
    EXPECT_NE(copy.toString(), firstKey) << "ids sharing their first 1023 bytes get different keys";

    const auto twoByteAtEnd = juce::String::repeatedString("a", 1022) + juce::String::fromUTF8("\xc3\xa9");
    pad.resetSampleInfo(twoByteAtEnd); // 1024 bytes: one too many
    ASSERT_EQ(pad.sampleIdBlock().read(copy), PadSampleIdBlock::ReadStatus::refreshed);
    EXPECT_TRUE(copy.overlong);
    EXPECT_EQ(std::strlen(copy.text()), PadSampleIdBlock::overlongKeyBytes);
}

TEST(PadSampleIdBlock, ShortIdAfterLongLeavesNoOldBytes)
{
    PadSampleIdBlock block;
    block.publish(juce::String::repeatedString("z", 900));
    block.publish("ab");
    PadSampleIdBlock::Copy copy;
    ASSERT_EQ(block.read(copy), PadSampleIdBlock::ReadStatus::refreshed);
    EXPECT_EQ(copy.toString(), "ab");
    for (std::size_t k = 2; k < copy.bytes.size(); ++k)
        ASSERT_EQ(copy.bytes[k], 0) << k;
}

// The audio thread must not spin on a write in progress: a bounded read gives up and
// leaves the caller's last good copy in place.
TEST(PadSampleIdBlock, BoundedReadDuringAWriteKeepsTheLastGoodCopy)
{
    PadSampleIdBlock block;
    block.publish("first");
    PadSampleIdBlock::Copy copy;
    ASSERT_EQ(block.read(copy), PadSampleIdBlock::ReadStatus::refreshed);

    ovra::PadSampleIdBlockProbe::beginWrite(block);
    EXPECT_EQ(block.read(copy, 64), PadSampleIdBlock::ReadStatus::busy);
    EXPECT_EQ(copy.toString(), "first");
    ovra::PadSampleIdBlockProbe::endWrite(block);

    EXPECT_EQ(block.read(copy), PadSampleIdBlock::ReadStatus::refreshed);
    EXPECT_EQ(copy.toString(), "first");
    EXPECT_EQ(block.read(copy), PadSampleIdBlock::ReadStatus::unchanged);
    block.publish("second");
    EXPECT_EQ(block.read(copy), PadSampleIdBlock::ReadStatus::refreshed);
    EXPECT_EQ(copy.toString(), "second");
}

// Two pads whose ids were each published once stand at the same sequence: a reader that keeps
// one copy for every pad (the turntable deck reads whichever pad it is given) still gets the
// pad it reads, not the one it read before.
TEST(PadSampleIdBlock, ACopyReadFromOneBlockIsReadAgainFromAnother)
{
    PadSampleIdBlock kick;
    PadSampleIdBlock hat;
    kick.publish("stock:kick");
    hat.publish("stock:hat");
    ASSERT_EQ(kick.getSequence(), hat.getSequence());

    PadSampleIdBlock::Copy copy;
    ASSERT_EQ(kick.read(copy), PadSampleIdBlock::ReadStatus::refreshed);
    EXPECT_EQ(copy.toString(), "stock:kick");
    EXPECT_EQ(hat.read(copy), PadSampleIdBlock::ReadStatus::refreshed);
    EXPECT_EQ(copy.toString(), "stock:hat");
    EXPECT_EQ(hat.read(copy), PadSampleIdBlock::ReadStatus::unchanged);
    EXPECT_EQ(kick.read(copy), PadSampleIdBlock::ReadStatus::refreshed);
    EXPECT_EQ(copy.toString(), "stock:kick");
}
