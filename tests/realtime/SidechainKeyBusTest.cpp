/*
 * Checks a bus that carries keys from one audio block to the next through two buffers. Between
 * beginBlock and endBlock, addKey mixes left and right into the written buffer while readKey
 * serves what the previous block wrote, so a key is heard one block late and is gone after that.
 * Subscriptions are counted per channel, apart from the audio.
 */
#include "realtime/SidechainKeyBus.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SidechainKeyBus, PrepareSizesBothBuffersAndEnablesThePair)
{
    ovra::SidechainKeyBus bus;
    EXPECT_FALSE(bus.isEnabled());
    // Before prepare a reader gets null, not silence, so callers must check the pointer.
    EXPECT_EQ(bus.readKey(0, 0, 1), nullptr);
    bus.prepare(30);
    EXPECT_TRUE(bus.isEnabled());
    EXPECT_EQ(bus.getLength(), 30);
    EXPECT_EQ(bus.getWritten().getNumChannels(), 64);
    EXPECT_EQ(bus.getWritten().getNumSamples(), 32) << "rounded up to a multiple of four";
    EXPECT_EQ(bus.getReadable().getNumSamples(), 32);
    bus.prepare(0);
    EXPECT_EQ(bus.getLength(), 1);
}

TEST(SidechainKeyBus, KeysWrittenInOneBlockAreReadInTheNext)
{
    ovra::SidechainKeyBus bus;
    bus.prepare(16);
    std::vector<float> left(16, 0.5f);
    std::vector<float> right(16, 0.25f);

    bus.beginBlock();
    // Starting at 4, 16 samples would reach 20, so only 4 to 15 are written. Each holds the mean
    // of both sides, (0.5 + 0.25) / 2 = 0.375.
    bus.addKey(ovra::SidechainKeyBus::padChannel(3), left.data(), right.data(), 4, 16);
    EXPECT_EQ(bus.getWritten().getSample(3, 3), 0.0f);
    EXPECT_EQ(bus.getWritten().getSample(3, 4), 0.375f);
    EXPECT_EQ(bus.getWritten().getSample(3, 15), 0.375f) << "cut at the length";
    bus.endBlock();

    bus.beginBlock();
    EXPECT_EQ(bus.getWritten().getMagnitude(3, 0, 16), 0.0f) << "the block's own buffer starts clear";
    const float* key = bus.readKey(3, 4, 12);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key[0], 0.375f);
    bus.endBlock();

    bus.beginBlock();
    EXPECT_EQ(bus.readKey(3, 0, 16)[5], 0.0f) << "two blocks later the key is gone";
}

TEST(SidechainKeyBus, AClearRequestEmptiesBothBuffersAtTheNextBlock)
{
    ovra::SidechainKeyBus bus;
    bus.prepare(8);
    std::vector<float> one(8, 1.0f);
    bus.beginBlock();
    bus.addKey(0, one.data(), one.data(), 0, 8);
    bus.endBlock();
    // The request alone changes nothing: the old key still reads 1.0 until beginBlock carries it
    // out.
    bus.requestClear();
    EXPECT_EQ(bus.readKey(0, 0, 8)[0], 1.0f);
    bus.beginBlock();
    EXPECT_EQ(bus.readKey(0, 0, 8)[0], 0.0f);
}

TEST(SidechainKeyBus, AChannelIsSubscribedWhileAnyReaderHoldsIt)
{
    ovra::SidechainKeyBus bus;
    EXPECT_FALSE(bus.isSubscribed(5));
    bus.subscribe(5);
    bus.subscribe(5);
    bus.subscribe(6);
    bus.unsubscribe(5);
    EXPECT_TRUE(bus.isSubscribed(5)) << "one reader is left";
    bus.unsubscribe(5);
    EXPECT_FALSE(bus.isSubscribed(5));
    EXPECT_TRUE(bus.isSubscribed(6));
    // Channels run from 0 to 63, so 64 and -1 are ignored instead of being counted.
    bus.subscribe(64);
    bus.subscribe(-1);
    EXPECT_FALSE(bus.isSubscribed(64));
    EXPECT_FALSE(bus.isSubscribed(-1));
}
