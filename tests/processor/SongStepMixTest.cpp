// A song step that names a stored mix plays as that mix loaded by hand on the desk: its pad,
// group and master chains, its strips' levels (a pad whose fader the mix holds at -inf is
// silent), its pads' levels and pans, and after save and reopen the same. The whole processor
// renders the song, block by block, at the machine rate.
#include "processor/PluginProcessor.h"

#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "engine/SampleCache.h"
#include "hosting/HostedEffect.h"
#include "hosting/PluginSettings.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixApplyCommand.h"
#include "model/MixDefineCommand.h"
#include "model/MixPool.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "project/ProjectDocument.h"
#include "sequencer/SequenceEvent.h"
#include "StoredMixTestSteps.h"
#include "support/MessagePump.h"
#include "support/PluginFixtures.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/SanitizerBuild.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

using ovra::EffectChainTarget;
using ovra::EffectType;
namespace ids = ovra::ids;

namespace
{
constexpr double stepMixRate = 26040.0; // the machine rate: no conversion in the way
constexpr int stepMixBlock = 512;
constexpr int echoPad = 0;  // a short tone through a delay, in a group
constexpr int fadedPad = 1; // a short steady sound whose fader the mix holds at -inf
constexpr int echoGroup = 3;
constexpr int renderedBlocks = 100; // about two seconds

enum class ChainKind
{
    builtin, // Delay on the pad, Gain on the group, Limiter on the master
    hosted,  // ZamDelay on the pad, the same group and master
};

struct StepMixRig : ovra::test::ProcessorWithOwnSettings
{
    explicit StepMixRig(const juce::File& folder)
        : ProcessorWithOwnSettings(folder, "settings", juce::AudioProcessor::wrapperType_Standalone)
    {
        processor->getPluginSettings().creationTrials().setTimeoutMs(60000);
        processor->cancelPendingStockKitLoad();
        processor->prepareToPlay(stepMixRate, stepMixBlock);
    }
    ~StepMixRig() { processor->releaseResources(); }

    ovra::PluginProcessor& p() { return *processor; }
    ovra::EffectsController& effects() { return processor->getEffectsController(); }

    // The sounds live in the sample cache, which a reopened project does not bring back.
    void giveSounds(bool assign)
    {
        auto& cache = p().getEngine().getSampleCache();
        const int toneLength = static_cast<int>(0.15 * stepMixRate);
        auto tone = std::make_unique<juce::AudioBuffer<float>>(1, toneLength);
        for (int i = 0; i < toneLength; ++i)
            tone->setSample(0, i,
                            0.5f * static_cast<float>(
                                       std::sin(juce::MathConstants<double>::twoPi * 500.0 * i / stepMixRate)));
        ASSERT_TRUE(cache.insertProcessed("test:echo", tone, stepMixRate).ok);
        auto steady = std::make_unique<juce::AudioBuffer<float>>(1, toneLength);
        juce::FloatVectorOperations::fill(steady->getWritePointer(0), 0.3f, steady->getNumSamples());
        ASSERT_TRUE(cache.insertProcessed("test:steady", steady, stepMixRate).ok);
        if (!assign)
            return;
        p().getPadManager().padParameters(echoPad).resetSampleInfo("test:echo");
        p().getPadManager().padParameters(fadedPad).resetSampleInfo("test:steady");
    }

    // Segment 0, one bar: both pads hit at its start. The song's one step plays it.
    int writeSong()
    {
        auto& sequencer = p().getSequencerState();
        auto segment = sequencer.segment(0).getSegmentTree();
        segment.setProperty(ids::lengthBars, 1, nullptr);
        for (const int pad : {echoPad, fadedPad})
        {
            ovra::SequenceEvent event;
            event.eventPad = pad;
            event.tick = 0;
            event.velocity = 1.0f;
            event.eventId = sequencer.takeNextEventId();
            juce::ValueTree node(ids::event);
            ovra::SegmentEvents::writeEvent(node, event);
            juce::ValueTree events = sequencer.segment(0).getEventsTree();
            events.appendChild(node, nullptr);
        }
        auto& songs = p().getSongState();
        ovra::StepRecord step;
        step.segmentRef = 0;
        step.stepId = songs.takeNextStepId();
        songs.song(songs.getActiveSong()).insertStep(0, step);
        return step.stepId;
    }

    void setStepMix(std::optional<int> mixId)
    {
        auto& songs = p().getSongState();
        auto& song = songs.song(songs.getActiveSong());
        auto record = song.stepAt(0);
        record.mixRef = mixId;
        ASSERT_TRUE(song.updateStep(record.stepId, record));
    }

    int64_t addEffect(EffectChainTarget target, int index, EffectType type,
                      std::initializer_list<std::pair<const char*, float>> values)
    {
        return ovra::test::addEffectWithValues(effects(), target, index, type, values);
    }

    bool hostDelay()
    {
        if (!ovra::test::addZamDelay(p(), echoPad))
            return false;
        return waitForHostedDelay();
    }

    // The hosted delay on the pad's chain of the step's mix, once it runs.
    bool stepDelayRuns()
    {
        const auto& registry = p().getEngine().getChainRegistry();
        if (registry.getPublishedMap() == nullptr || registry.getPublishedMap()->empty())
            return false;
        const auto* chain = registry.getPublishedMap()->begin()->second->findPadChain(echoPad);
        const auto* list = chain != nullptr ? chain->getPublishedList() : nullptr;
        const auto* effect =
            list != nullptr && list->count > 0 ? dynamic_cast<ovra::HostedEffect*>(list->entries[0].effect) : nullptr;
        return effect != nullptr && effect->isLoaded();
    }

    // The pad's hosted delay, once it runs.
    bool waitForHostedDelay()
    {
        return ovra::test::pumpMessagesUntil(
            [this]
            {
                const auto slot = effects().findSlotAt(EffectChainTarget::Pad, echoPad, 0);
                const auto id =
                    static_cast<int64_t>(static_cast<juce::int64>(slot.getProperty(ids::effectInstanceId)));
                auto* effect = dynamic_cast<ovra::HostedEffect*>(
                    effects().findRunningEffect(EffectChainTarget::Pad, echoPad, id));
                return effect != nullptr && effect->isLoaded();
            },
            60.0);
    }

    // The live state the mix is stored from: the pad's level and pan, the faded pad's fader at
    // -inf, the three chains.
    void buildLiveMix(ChainKind kind)
    {
        auto& pads = p().getPadManager();
        pads.padParameters(echoPad).getTree().setProperty(ids::mixGroup, echoGroup, nullptr);
        pads.padParameters(echoPad).getTree().setProperty(ids::volume, 0.8f, nullptr);
        pads.padParameters(echoPad).getTree().setProperty(ids::pan, -0.4f, nullptr);
        pads.padParameters(fadedPad).getTree().setProperty(ids::stripFader, 0.0f, nullptr);
        if (kind == ChainKind::hosted)
            ASSERT_TRUE(hostDelay()) << "ZamDelay did not load";
        else
            addEffect(EffectChainTarget::Pad, echoPad, EffectType::delay, {{"time", 300.0f}, {"feedback", 40.0f}});
        addEffect(EffectChainTarget::Group, echoGroup, EffectType::gain, {{"gain", -4.0f}});
        addEffect(EffectChainTarget::Master, 0, EffectType::limiter, {{"ceiling", -13.1f}});
        p().pushMixStateToEngine(true);
    }

    int storeMix()
    {
        auto define = ovra::MixDefineCommand::create(&p().getStoredMixes(), &p().getPadManager(),
                                                     &p().getSequencerState(), &effects(), &p().getMixerGroups(),
                                                     &p().getMasterStrip());
        auto* defined = define.get();
        EXPECT_TRUE(p().getEditHistory().perform(define.release(), -1, "Define Mix"));
        ovra::test::deliverQueuedMessages();
        return defined->mixTree().getProperty(ids::mixId);
    }

    // The live desk put somewhere else: every chain emptied, the pad back at unity and centre,
    // the faded pad's fader up.
    void clearLiveMix()
    {
        for (const auto& [target, index] :
             {std::pair{EffectChainTarget::Pad, echoPad}, std::pair{EffectChainTarget::Group, echoGroup},
              std::pair{EffectChainTarget::Master, 0}})
            for (const auto id : effects().instanceIdsOfChain(target, index))
                effects().removeEffect(target, index, id);
        auto& pads = p().getPadManager();
        pads.padParameters(echoPad).getTree().setProperty(ids::volume, 1.0f, nullptr);
        pads.padParameters(echoPad).getTree().setProperty(ids::pan, 0.0f, nullptr);
        pads.padParameters(fadedPad).getTree().setProperty(ids::stripFader, 1.0f, nullptr);
        p().pushMixStateToEngine(true);
        ovra::test::deliverQueuedMessages();
    }

    void loadMixByHand(int mixId)
    {
        auto apply = ovra::MixApplyCommand::create(&p().getStoredMixes(), &p().getPadManager(),
                                                   &p().getSequencerState(), mixId, &effects(), &p().getMixerGroups(),
                                                   &p().getMasterStrip());
        ASSERT_NE(apply, nullptr);
        ASSERT_TRUE(p().getEditHistory().perform(apply.release(), -1, "Apply Mix"));
        p().pushMixStateToEngine(true);
        ovra::test::deliverQueuedMessages();
    }

    // The song from its top, in song mode, both channels of every block; what rang before was
    // cleared first.
    std::vector<float> renderSong(bool hosted)
    {
        p().setSongModeOn(true);
        p().publishSequence();
        ovra::test::deliverQueuedMessages();
        // The mix's hosted plug-in loads as the one on the desk does.
        if (hosted)
        {
            EXPECT_TRUE(ovra::test::pumpMessagesUntil([this] { return stepDelayRuns(); }, 60.0))
                << "the step's ZamDelay runs";
        }
        auto& engine = p().getEngine();
        engine.resetEffectChains(true);
        auto& transport = engine.getInternalTransport();
        transport.position.store(0.0);
        transport.playing.store(true);
        std::vector<float> out;
        juce::AudioBuffer<float> block(2, stepMixBlock);
        juce::MidiBuffer midi;
        for (int b = 0; b < renderedBlocks; ++b)
        {
            midi.clear();
            p().processBlock(block, midi);
            for (int channel = 0; channel < 2; ++channel)
                out.insert(out.end(), block.getReadPointer(channel), block.getReadPointer(channel) + stepMixBlock);
        }
        transport.playing.store(false);
        for (int b = 0; b < 200; ++b) // whatever still rings goes before the next render
            p().processBlock(block, midi);
        return out;
    }

    bool save(const juce::File& file)
    {
        auto& document = p().getProjectDocument();
        return document.saveTo(file).ok && ovra::test::pumpMessagesUntil([&] { return !document.isSaving(); }, 60.0);
    }
};

// One channel's samples of a render (0 left, 1 right), block by block.
std::vector<float> channelOf(const std::vector<float>& render, int channel)
{
    std::vector<float> samples;
    for (size_t start = 0; start + 2 * stepMixBlock <= render.size(); start += 2 * stepMixBlock)
    {
        const auto from = start + static_cast<size_t>(channel * stepMixBlock);
        samples.insert(samples.end(), render.begin() + static_cast<std::ptrdiff_t>(from),
                       render.begin() + static_cast<std::ptrdiff_t>(from + stepMixBlock));
    }
    return samples;
}

float peakBetween(const std::vector<float>& samples, double fromSeconds, double toSeconds)
{
    const auto from = static_cast<size_t>(fromSeconds * stepMixRate);
    const auto to = std::min(samples.size(), static_cast<size_t>(toSeconds * stepMixRate));
    float peak = 0.0f;
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = a.size() == b.size() ? 0.0f : 1.0e9f;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

juce::String peaksText(const std::vector<float>& render)
{
    const auto left = channelOf(render, 0);
    return "tone " + juce::String(peakBetween(left, 0.0, 0.15), 4) + ", first echo " +
           juce::String(peakBetween(left, 0.2, 0.5), 4) + ", after 1 s " + juce::String(peakBetween(left, 1.0, 1.9), 4);
}

void expectStepPlaysTheMix(ChainKind kind, const char* name)
{
    SCOPED_TRACE(name);
    ovra::test::TempFolder folder;
    const auto file = folder.path().getChildFile("StepMix.ovra");
    std::vector<float> stepped;
    std::vector<float> byHand;
    std::vector<float> dryDesk;
    {
        StepMixRig rig(folder.path());
        rig.giveSounds(true);
        rig.writeSong();
        rig.buildLiveMix(kind);
        if (::testing::Test::HasFatalFailure())
            return;
        const int mixId = rig.storeMix();
        ASSERT_GT(mixId, 0);
        rig.clearLiveMix();

        rig.setStepMix(std::nullopt);
        dryDesk = rig.renderSong(false);
        rig.setStepMix(mixId);
        stepped = rig.renderSong(kind == ChainKind::hosted);
        ASSERT_TRUE(rig.save(file));

        rig.setStepMix(std::nullopt);
        rig.loadMixByHand(mixId);
        if (kind == ChainKind::hosted)
        {
            ASSERT_TRUE(rig.waitForHostedDelay()) << "the mix's ZamDelay runs on the desk";
        }
        byHand = rig.renderSong(false);
    }

    std::vector<float> reopened;
    {
        StepMixRig rig(folder.path());
        ASSERT_TRUE(rig.p().getProjectDocument().openNow(file).ok);
        rig.giveSounds(false);
        if (kind == ChainKind::hosted)
            ovra::test::pumpMessagesUntil([&] { return !rig.p().getProjectDocument().isLoading(); }, 60.0);
        reopened = rig.renderSong(kind == ChainKind::hosted);
    }

    ::testing::Test::RecordProperty(std::string(name) + " / live desk without the mix", peaksText(dryDesk).toStdString());
    ::testing::Test::RecordProperty(std::string(name) + " / step with the mix", peaksText(stepped).toStdString());
    ::testing::Test::RecordProperty(std::string(name) + " / mix loaded by hand", peaksText(byHand).toStdString());
    ::testing::Test::RecordProperty(std::string(name) + " / step after reopening", peaksText(reopened).toStdString());

    const auto handLeft = channelOf(byHand, 0);
    ASSERT_GT(peakBetween(handLeft, 0.0, 0.15), 0.05f) << "the tone plays";
    ASSERT_GT(peakBetween(handLeft, 0.2, 1.9), 0.01f) << "and its echoes: " << peaksText(byHand);
    EXPECT_GT(largestDifference(dryDesk, byHand), 0.05f) << "the mix is heard";

    // The same effects on the same samples: only rounding may differ.
    constexpr float tolerance = 1.0e-5f;
    EXPECT_LE(largestDifference(stepped, byHand), tolerance) << peaksText(stepped) << " against " << peaksText(byHand);
    EXPECT_LE(largestDifference(reopened, byHand), tolerance)
        << peaksText(reopened) << " against " << peaksText(byHand);
}

// The faded pad alone: the steady sound, on a desk that leaves it at unity, and under a step
// whose mix holds its fader at -inf.
TEST(SongStepMix, APadWhoseFaderTheMixHoldsAtMinusInfinityIsSilentUnderTheStep)
{
    ovra::test::TempFolder folder;
    const auto file = folder.path().getChildFile("Faded.ovra");
    StepMixRig rig(folder.path());
    rig.giveSounds(true);
    rig.p().getPadManager().padParameters(echoPad).resetSampleInfo({});
    rig.writeSong();
    rig.p().getPadManager().padParameters(fadedPad).getTree().setProperty(ids::stripFader, 0.0f, nullptr);
    rig.p().pushMixStateToEngine(true);
    const int mixId = rig.storeMix();
    rig.clearLiveMix();

    rig.setStepMix(std::nullopt);
    const float open = peakBetween(channelOf(rig.renderSong(false), 0), 0.0, 1.9);
    rig.setStepMix(mixId);
    rig.p().setSongModeOn(false);
    rig.p().publishSequence();
    EXPECT_NE(rig.p().getEngine().getChainRegistry().findOverlay(mixId), nullptr)
        << "the step's mix is ready before the song starts";
    const float stepped = peakBetween(channelOf(rig.renderSong(false), 0), 0.0, 1.9);
    ASSERT_TRUE(rig.save(file));
    ::testing::Test::RecordProperty("faded pad", ("live desk " + juce::String(open, 4) + ", step with the mix " +
                                                  juce::String(stepped, 4))
                                                     .toStdString());
    EXPECT_GT(open, 0.05f);
    EXPECT_EQ(stepped, 0.0f);

    StepMixRig reopened(folder.path());
    ASSERT_TRUE(reopened.p().getProjectDocument().openNow(file).ok);
    reopened.giveSounds(false);
    EXPECT_EQ(peakBetween(channelOf(reopened.renderSong(false), 0), 0.0, 1.9), 0.0f) << "after reopening";
}

TEST(SongStepMix, AStepWithBuiltInChainsSoundsAsTheMixLoadedByHand)
{
    expectStepPlaysTheMix(ChainKind::builtin, "built-in effects");
}

TEST(SongStepMix, AStepWithAHostedDelaySoundsAsTheMixLoadedByHand)
{
    // The system plug-ins have no C++ objects behind their interfaces, which the address
    // sanitizer's checks expect.
    if constexpr (ovra::test::addressSanitized)
        GTEST_SKIP() << "the address sanitizer cannot check a system plug-in";
    if (!juce::File("/usr/lib/vst3/ZamDelay.vst3").exists())
        FAIL() << "ZamDelay is not installed";
    expectStepPlaysTheMix(ChainKind::hosted, "ZamDelay");
}
} // namespace
