#include "effects/builtin/ReverbEffect.h"
#include "effects/builtin/ReverbRooms.h"

#include "effects/EffectChain.h"
#include "effects/EffectChoiceLists.h"
#include "model/Identifiers.h"

#include "support/BuiltinEffectRig.h"
#include "support/EffectSlotTrees.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using ovra::EffectType;
using ovra::test::BuiltinEffectRig;

namespace
{
// Runs impulse blocks until the engine has installed a response (it loads on its own thread);
// false when none came within a minute.
bool waitForResponse(ovra::Effect& effect, int blockSize)
{
    juce::AudioBuffer<float> silence(2, blockSize);
    auto& reverb = static_cast<ovra::ReverbEffect&>(effect);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until)
    {
        silence.clear();
        silence.setSample(0, 0, 1.0f);
        effect.process(silence, blockSize, nullptr, nullptr);
        if (std::abs(silence.getSample(0, blockSize / 2)) > 0.0f || std::abs(silence.getSample(1, blockSize / 2)) > 0.0f)
            return reverb.loadedRoom() >= 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the loading thread's turn
    }
    return false;
}

// Runs silent blocks until the response in use is the given room's (the engine takes a newly
// loaded one over at a later block); false when it was not within a minute.
bool waitForRoomInUse(ovra::test::BuiltinEffectRig& rig, int roomFrames)
{
    auto& reverb = static_cast<ovra::ReverbEffect&>(*rig.effect);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until)
    {
        rig.run(std::vector<float>(static_cast<size_t>(rig.block), 0.0f));
        const int inUse = reverb.responseLengthInUse();
        if (inUse > 0 && inUse <= roomFrames)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the loading thread's turn
    }
    return false;
}
} // namespace

TEST(ReverbRooms, EveryRoomDecodesAsStereo44kWithItsFrameCountAndNameInIrOrder)
{
    const int frames[ovra::reverbRoomCount] = { 15447, 33582, 49465, 66367, 95868, 88300, 38741, 88594, 176596,
                                                164363, 48453, 87635, 81057, 89326, 104094, 8516, 7954, 6742 };
    juce::WavAudioFormat wav;
    const auto& rooms = ovra::reverbRooms();
    ASSERT_EQ(ovra::reverbRoomNames().size(), ovra::reverbRoomCount);
    for (int i = 0; i < ovra::reverbRoomCount; ++i)
    {
        const auto& room = rooms[static_cast<size_t>(i)];
        SCOPED_TRACE(room.name);
        EXPECT_EQ(ovra::reverbRoomNames()[i], juce::String::fromUTF8(room.name));
        std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(
            new juce::MemoryInputStream(room.wavData, static_cast<size_t>(room.wavBytes), false), true));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->numChannels, 2u);
        EXPECT_EQ(reader->sampleRate, 44100.0);
        EXPECT_EQ(reader->lengthInSamples, frames[i]);
    }
    EXPECT_EQ(ovra::reverbRoomNames()[5], "French Salon");
}

TEST(ReverbEffect, TwoHundredMillisecondsOfPredelayDelayTheReverbBy8819Samples)
{
    BuiltinEffectRig rig(EffectType::reverb, 44100.0, 1024);
    rig.set("predelay", 200.0f);
    rig.set("dry", 0.0f);
    rig.set("wet", 100.0f);
    rig.set("ir", 0.0f);
    ASSERT_TRUE(waitForResponse(*rig.effect, 1024));
    // The engine plays the new room (15447 frames long, trimmed no longer; the default room
    // has 49465), then everything starts from empty lines: the reset also ends the fade from
    // the room before.
    ASSERT_TRUE(waitForRoomInUse(rig, 15447));
    rig.effect->reset();
    std::vector<float> x(12000, 0.0f);
    x[0] = 1.0f;
    const auto out = rig.run(x);
    size_t first = out.size();
    for (size_t i = 0; i < out.size(); ++i)
        if (std::abs(out[i]) > 1.0e-3f)
        {
            first = i;
            break;
        }
    EXPECT_EQ(first, 8819u) << (first < out.size() ? out[first] : 0.0f);
    EXPECT_LT(ovra::test::tailPeak(std::vector<float>(out.begin(), out.begin() + 8819), 0), 1.0e-3f);
    EXPECT_EQ(static_cast<ovra::ReverbEffect&>(*rig.effect).getPredelayLength(), 8824);
    // It rings for its pre-delay and the response it plays, silent for the pre-delay first.
    auto& reverb = static_cast<ovra::ReverbEffect&>(*rig.effect);
    ASSERT_GT(reverb.responseLengthInUse(), 0);
    EXPECT_EQ(rig.effect->getTailSamples(), 8820 + reverb.responseLengthInUse());
    EXPECT_EQ(rig.effect->getTailGapSamples(), 8820);
}

TEST(ReverbEffect, SizeChoicesCutTheResponseAndIrValuesAreClamped)
{
    BuiltinEffectRig rig(EffectType::reverb, 48000.0, 512);
    auto& reverb = static_cast<ovra::ReverbEffect&>(*rig.effect);
    EXPECT_EQ(reverb.keptLength(0), 24000u);
    EXPECT_EQ(reverb.keptLength(1), 72000u);
    EXPECT_EQ(reverb.keptLength(3), 0u);
    rig.set("ir", 17.4f);
    EXPECT_EQ(reverb.roomIndex(), 17);
    rig.set("ir", -3.0f);
    EXPECT_EQ(reverb.roomIndex(), 0);

    // A room change while running reloads the response once.
    rig.set("ir", 2.0f);
    rig.run(std::vector<float>(512, 0.0f));
    const int loads = reverb.responseLoads();
    rig.set("ir", 9.0f, false);
    rig.run(std::vector<float>(2048, 0.0f));
    EXPECT_EQ(reverb.responseLoads(), loads + 1);
    EXPECT_EQ(reverb.loadedRoom(), 9);

    // Wet 0: the input scaled by dry.
    rig.set("wet", 0.0f);
    rig.set("dry", 50.0f);
    const auto x = rig.sine(300.0, 0.5f, 0.05);
    const auto y = rig.run(x);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_FLOAT_EQ(y[i], x[i] * 0.5f) << i;
}

TEST(ReverbEffect, AStoredReverbLoadsItsRoomOnceIntoANewChain)
{
    juce::ValueTree tree(ovra::ids::effectChain);
    auto slot = ovra::test::makeSlot("reverb", 41);
    ovra::test::setSlotParam(slot, "ir", 8.0);
    ovra::test::setSlotParam(slot, "size", 1.0);
    tree.appendChild(slot, nullptr);

    ovra::EffectChain chain;
    chain.setTree(tree);
    chain.prepare(512, 48000.0);
    auto* reverb = dynamic_cast<ovra::ReverbEffect*>(chain.findEffect(41));
    ASSERT_NE(reverb, nullptr);
    EXPECT_EQ(reverb->loadedRoom(), 8);
    EXPECT_EQ(reverb->loadedSize(), 1);
    EXPECT_EQ(reverb->responseLoads(), 1);
}
