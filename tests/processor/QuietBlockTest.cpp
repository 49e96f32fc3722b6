// Quiet blocks: once two blocks in a row rested to their end with nothing handed to the audio
// thread in between, the next blocks leave every step out. Every kind of hand-over wakes the
// engine in the block it arrives in, and what follows is the very samples and meter readings of
// a processor that never rests; a quiet block allocates nothing and takes no lock.
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "controls/HostSlotParameter.h"
#include "midi/MidiRouter.h"
#include "model/Identifiers.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "support/AllocationCounter.h"
#include "support/BlockRecord.h"
#include "support/CountedBlockClock.h"
#include "support/EffectSlotTrees.h"
#include "support/EngineTestRig.h"
#include "support/LockCounter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr double quietDeviceRate = 48000.0;
constexpr int quietDeviceBlock = 512;

// A play-head that reports the host's transport playing from a fixed position.
class PlayingHostHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(true);
        info.setBpm(120.0);
        info.setPpqPosition(4.0);
        info.setTimeInSamples(int64_t{0});
        info.setTimeInSeconds(0.0);
        return info;
    }
};

struct QuietSession
{
    explicit QuietSession(bool neverRests)
    {
        processor.getPadManager().padParameters(0).getTree().setProperty(ovra::ids::mixGroup, 3, nullptr);
        processor.prepareToPlay(quietDeviceRate, quietDeviceBlock);
        engine().setSkipsRestingBlocks(!neverRests);
        processor.getMidiRouter().setBlockClock(&clock.clock);
        // Pads 0 and 1 play decaying tones of their own (a shift of a sample shows).
        for (int pad = 0; pad < 2; ++pad)
        {
            const int length = 3000;
            auto sound = std::make_unique<juce::AudioBuffer<float>>(1, length);
            for (int i = 0; i < length; ++i)
                sound->setSample(0, i,
                                 0.6f * std::exp(-i / 700.0f) *
                                     static_cast<float>(std::sin(0.05 * (pad + 2) * i + 0.2)));
            const juce::String id = "quiet:tone" + juce::String(pad);
            EXPECT_TRUE(engine().getSampleCache().insertProcessed(id, sound, engine().getEngineRate()).ok);
            processor.getPadManager().padParameters(pad).resetSampleInfo(id);
        }
    }

    ovra::AudioEngine& engine() { return processor.getEngine(); }

    // One device block with the given MIDI (the clock moves on by it); its samples and then
    // every meter's readings go to the record. The MIDI the block sends out is dropped.
    void block(juce::MidiBuffer midi, std::vector<float>& record)
    {
        juce::AudioBuffer<float> audio(2, quietDeviceBlock);
        audio.clear();
        processor.processBlock(audio, midi);
        clock.nowMs += 1000.0 * quietDeviceBlock / quietDeviceRate;
        ovra::test::recordBlock(engine(), audio, record);
    }

    ovra::test::CountedBlockClock clock;
    PlayingHostHead hostHead;
    ovra::PluginProcessor processor;
};

struct Writer
{
    const char* name;
    std::function<void(QuietSession&, juce::MidiBuffer&)> write;
};

void writeSine(juce::AudioBuffer<float>& block)
{
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample(ch, i, 0.3f * static_cast<float>(std::sin(0.09 * i + ch)));
}

const std::vector<Writer>& writers()
{
    using S = QuietSession;
    using M = juce::MidiBuffer;
    static const std::vector<Writer> list = {
        {"a pad hit", [](S& s, M&) { s.engine().triggerPad(0, 0.9f); }},
        {"a cut", [](S& s, M&) { s.engine().cutPad(1); }},
        {"a mute", [](S& s, M&) { s.engine().setPadMuted(0, true); }},
        {"a solo", [](S& s, M&) { s.engine().setPadSoloed(1, true); }},
        {"a group strip",
         [](S& s, M&)
         {
             s.processor.getMixerGroups().setStripParam(3, ovra::StripField::fader, 0.5f);
             s.processor.pushMixStateToEngine(false);
         }},
        {"a pad chain",
         [](S& s, M&)
         {
             ovra::test::EngineTestRig::setChain(s.engine().getRenderer().padChain(0),
                                                 {ovra::test::makeSlot("reverb", 21)});
         }},
        {"the master chain",
         [](S& s, M&)
         { ovra::test::EngineTestRig::setChain(s.engine().masterEffectChain(), {ovra::test::makeSlot("reverb", 22)}); }},
        {"the transport starting", [](S& s, M&) { s.engine().getInternalTransport().playing.store(true); }},
        {"a tempo", [](S& s, M&) { s.engine().getInternalTransport().bpm.store(133.0); }},
        {"a relocation", [](S& s, M&) { s.engine().getInternalTransport().position.store(6.5); }},
        {"a preview",
         [](S& s, M&)
         {
             auto sound = std::make_unique<juce::AudioBuffer<float>>(2, 1500);
             writeSine(*sound);
             auto& player = s.engine().getPreviewPlayer();
             player.beginRequest();
             player.publish(true, std::move(sound), s.engine().getEngineRate());
         }},
        {"a click preview", [](S& s, M&) { s.engine().previewMetronomeSound(); }},
        {"the deck's motor",
         [](S& s, M&)
         {
             s.engine().getTurntableDeck().setDeckPad(1);
             s.engine().getTurntableDeck().setMotorOn(true);
         }},
        {"the MIDI router's note map", [](S& s, M&) { s.processor.getMidiRouter().setNoteMap(false, 2); }},
        {"the instrument host", [](S& s, M&) { s.engine().getRenderer().instrumentHost().dropPad(5); }},
        {"a note from the host",
         [](S&, M& midi) { midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<uint8_t>(110)), 40); }},
        {"a note from a device",
         [](S& s, M&)
         {
             const uint8_t note[3] = {0x90, 36, 100};
             s.processor.getMidiRouter().getDeviceManager().collector(1).addMessage(
                 note, 3, 0.001 * (s.clock.nowMs - 4.0));
         }},
        {"the host's transport", [](S& s, M&) { s.processor.setPlayHead(&s.hostHead); }},
        {"a host parameter", [](S& s, M&) { s.processor.getParameters()[0]->setValue(0.25f); }},
        {"a pad parameter",
         [](S& s, M&)
         { s.processor.getPadManager().padParameters(0).getTree().setProperty(ovra::ids::filterCutoff, 900.0, nullptr); }},
        {"the master volume", [](S& s, M&) { s.engine().setMasterOutputGain(0.5f); }},
        {"the monitored input",
         [](S& s, M&)
         {
             juce::AudioBuffer<float> input(2, 256);
             writeSine(input);
             s.engine().getInputMonitorRing().pushMonitorBlock(input, 256);
         }},
        {"the output stage", [](S& s, M&) { s.engine().setLowMidVoicingEnabled(false); }},
    };
    return list;
}

constexpr int quietSettleBlocks = 6;
constexpr int quietAfterBlocks = 40;

struct QuietRun
{
    std::vector<float> record;
    int64_t quietBefore = 0; // quiet blocks before the write
    int64_t quietAfterWrite = 0; // and after the block the write arrived in
    int64_t quietAtEnd = 0;
};

// Blocks at rest, then the write and its block, then blocks with two hits in them.
QuietRun runWriter(const Writer& writer, bool neverRests)
{
    QuietSession s(neverRests);
    QuietRun run;
    juce::MidiBuffer none;
    for (int b = 0; b < quietSettleBlocks; ++b)
        s.block(none, run.record);
    run.quietBefore = s.engine().quietBlocks();
    juce::MidiBuffer midi;
    writer.write(s, midi);
    s.block(midi, run.record);
    run.quietAfterWrite = s.engine().quietBlocks();
    for (int b = 0; b < quietAfterBlocks; ++b)
    {
        if (b == 12)
            s.engine().triggerPad(0, 0.8f);
        if (b == 25)
            s.engine().triggerPad(1, 0.7f);
        s.block(none, run.record);
    }
    run.quietAtEnd = s.engine().quietBlocks();
    s.processor.setPlayHead(nullptr);
    return run;
}

} // namespace

TEST(QuietBlock, EveryKindOfHandOverWakesTheBlockItArrivesInAndChangesNoSample)
{
    for (const auto& writer : writers())
    {
        SCOPED_TRACE(writer.name);
        const QuietRun whole = runWriter(writer, true);
        const QuietRun quiet = runWriter(writer, false);
        EXPECT_EQ(whole.quietAtEnd, 0);
        EXPECT_GE(quiet.quietBefore, quietSettleBlocks - 2) << "a processor at rest is quiet from its third block";
        EXPECT_EQ(quiet.quietAfterWrite, quiet.quietBefore) << "the block the write arrives in takes its steps";
        ASSERT_EQ(quiet.record.size(), whole.record.size());
        EXPECT_EQ(ovra::test::firstDifference(quiet.record, whole.record), whole.record.size())
            << "the same bytes, samples and meters alike";
    }
}

// Left alone, a prepared processor is quiet from its third block. A hit ends the quiet; once its
// sound has died away the output stage comes to rest (the audio callback flushes results too small
// to be normal, which would otherwise keep its low-mid shelf ringing for ever), the device's
// output is +0.0 again and the blocks are quiet, until a second hit wakes them. The samples and
// meters stay those of a processor that never rests.
TEST(QuietBlock, AProcessorLeftAloneIsQuietUntilAHitAndAgainOnceItDiedAway)
{
    struct Counts
    {
        int64_t atHit = 0;
        int64_t afterHit = 0;
        int64_t atSecondHit = 0;
        int64_t atEnd = 0;
    };
    constexpr int secondHit = 300;
    constexpr int blocks = 500;
    const auto session = [](bool neverRests, Counts& counts)
    {
        QuietSession s(neverRests);
        std::vector<float> record;
        const juce::MidiBuffer none;
        for (int b = 0; b < 10; ++b)
            s.block(none, record);
        counts.atHit = s.engine().quietBlocks();
        s.engine().triggerPad(1, 0.9f);
        s.block(none, record);
        counts.afterHit = s.engine().quietBlocks();
        for (int b = 0; b < blocks; ++b)
        {
            if (b == secondHit)
            {
                counts.atSecondHit = s.engine().quietBlocks();
                s.engine().triggerPad(0, 0.6f);
            }
            s.block(none, record);
        }
        counts.atEnd = s.engine().quietBlocks();
        const size_t lastBlock = 2 * quietDeviceBlock + ovra::test::recordedMeterTaps * 8 + 1;
        for (size_t i = record.size() - lastBlock; i < record.size() - lastBlock + 2 * quietDeviceBlock; ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(record[i]), 0u) << "the last block's samples are +0.0";
        return record;
    };
    Counts whole;
    Counts quiet;
    const auto wholeRecord = session(true, whole);
    const auto quietRecord = session(false, quiet);
    EXPECT_EQ(whole.atEnd, 0);
    EXPECT_EQ(quiet.atHit, 8) << "two blocks rest to their end, then every block is quiet";
    EXPECT_EQ(quiet.afterHit, quiet.atHit) << "the hit's block takes its steps";
    // A sound of a few thousand samples: quiet again well within two seconds of blocks.
    const int64_t twoSeconds = static_cast<int64_t>(2.0 * quietDeviceRate / quietDeviceBlock);
    EXPECT_GE(quiet.atSecondHit - quiet.afterHit, secondHit - twoSeconds) << "quiet again after the sound";
    EXPECT_GE(quiet.atEnd - quiet.atSecondHit, blocks - secondHit - twoSeconds) << "and after the second hit";
    ASSERT_EQ(quietRecord.size(), wholeRecord.size());
    EXPECT_EQ(ovra::test::firstDifference(quietRecord, wholeRecord), wholeRecord.size())
        << "the same bytes, samples and meters alike";
}

// Quiet blocks at rest from the start, after a sound, and after a sound with the polarity
// inverted (the quiet blocks play the stage's end of a rest, which is -0.0).
enum class QuietCase
{
    fromTheStart,
    afterASound,
    invertedAfterASound,
};

class QuietBlockResources : public ::testing::TestWithParam<QuietCase>
{
};

TEST_P(QuietBlockResources, AQuietBlockAllocatesNothingAndTakesNoLock)
{
    QuietSession s(false);
    std::vector<float> record;
    juce::MidiBuffer none;
    for (int b = 0; b < 6; ++b)
        s.block(none, record);
    if (GetParam() != QuietCase::fromTheStart)
    {
        if (GetParam() == QuietCase::invertedAfterASound)
            s.engine().applyEngineSetting(ovra::ids::outputMixPhaseInvertEnabled, true);
        s.engine().triggerPad(1, 0.9f);
        for (int b = 0; b < 300; ++b)
            s.block(none, record);
    }
    juce::AudioBuffer<float> audio(2, quietDeviceBlock);
    juce::MidiBuffer midi;
    const int64_t before = s.engine().quietBlocks();
    int64_t allocations = 0;
    int64_t locks = 0;
    {
        const ovra::test::AllocationCounter allocationCounter;
        const ovra::test::LockCounter lockCounter;
        for (int b = 0; b < 50; ++b)
        {
            audio.clear();
            s.processor.processBlock(audio, midi);
        }
        allocations = allocationCounter.count();
        locks = lockCounter.count();
    }
    EXPECT_EQ(s.engine().quietBlocks(), before + 50);
    EXPECT_EQ(allocations, 0);
    if (ovra::test::LockCounter::supported())
    {
        EXPECT_EQ(locks, 0);
    }
}

namespace
{
std::string quietCaseName(const ::testing::TestParamInfo<QuietCase>& info)
{
    switch (info.param)
    {
        case QuietCase::fromTheStart:
            return "fromTheStart";
        case QuietCase::afterASound:
            return "afterASound";
        case QuietCase::invertedAfterASound:
            return "invertedAfterASound";
    }
    return "unknown";
}
} // namespace

INSTANTIATE_TEST_SUITE_P(AtRest, QuietBlockResources,
                         ::testing::Values(QuietCase::fromTheStart, QuietCase::afterASound,
                                           QuietCase::invertedAfterASound),
                         quietCaseName);
