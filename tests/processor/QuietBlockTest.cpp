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

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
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

size_t firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return i;
    return a.size() == b.size() ? a.size() : std::min(a.size(), b.size());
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
        EXPECT_EQ(firstDifference(quiet.record, whole.record), whole.record.size())
            << "the same bytes, samples and meters alike";
    }
}

// Left alone, a prepared processor is quiet from its third block. A hit ends the quiet; while
// its sound dies away and the output stage rings out (which may settle into a cycle of
// samples that are not +0.0, played at rest), the blocks are not quiet, and the samples and
// meters stay those of a processor that never rests.
TEST(QuietBlock, AProcessorLeftAloneIsQuietUntilAHitAndGivesTheWholePathsSamples)
{
    const auto session = [](bool neverRests, int64_t& quietAtHit, int64_t& quietAfterHit)
    {
        QuietSession s(neverRests);
        std::vector<float> record;
        const juce::MidiBuffer none;
        for (int b = 0; b < 10; ++b)
            s.block(none, record);
        quietAtHit = s.engine().quietBlocks();
        s.engine().triggerPad(1, 0.9f);
        s.block(none, record);
        quietAfterHit = s.engine().quietBlocks();
        for (int b = 0; b < 400; ++b)
        {
            if (b == 300)
                s.engine().triggerPad(0, 0.6f);
            s.block(none, record);
        }
        return record;
    };
    int64_t wholeAtHit = 0;
    int64_t wholeAfterHit = 0;
    int64_t quietAtHit = 0;
    int64_t quietAfterHit = 0;
    const auto whole = session(true, wholeAtHit, wholeAfterHit);
    const auto quiet = session(false, quietAtHit, quietAfterHit);
    EXPECT_EQ(wholeAfterHit, 0);
    EXPECT_EQ(quietAtHit, 8) << "two blocks rest to their end, then every block is quiet";
    EXPECT_EQ(quietAfterHit, quietAtHit) << "the hit's block takes its steps";
    ASSERT_EQ(quiet.size(), whole.size());
    EXPECT_EQ(firstDifference(quiet, whole), whole.size()) << "the same bytes, samples and meters alike";
}

TEST(QuietBlock, AQuietBlockAllocatesNothingAndTakesNoLock)
{
    QuietSession s(false);
    std::vector<float> record;
    juce::MidiBuffer none;
    for (int b = 0; b < 6; ++b)
        s.block(none, record);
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
