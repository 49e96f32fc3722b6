// One stored mix sounds the same whichever road plays it: loaded on the desk by hand, named by
// the song's steps and played live (in the blocks of a device, and in the small blocks of a
// plug-in host), captured while it plays, and exported offline. Every property a mix holds is
// a case of the table, and every road is compared with the desk's from the first sample. The
// whole processor renders, block by block, at the machine rate.
#include "processor/PluginProcessor.h"

#include "effectcontrol/EffectsController.h"
#include "effects/EffectType.h"
#include "engine/AudioEngine.h"
#include "engine/CaptureTap.h"
#include "engine/SampleCache.h"
#include "hosting/HostedEffect.h"
#include "hosting/PluginSettings.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixApplyCommand.h"
#include "model/MixDefineCommand.h"
#include "model/MixPool.h"
#include "model/MixerGroups.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "project/OfflineRender.h"
#include "sequencer/SequenceEvent.h"
#include "StoredMixTestSteps.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/MessagePump.h"
#include "support/PendingHostedResets.h"
#include "support/PluginFixtures.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/SanitizerBuild.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using ovra::EffectChainTarget;
using ovra::EffectType;
namespace ids = ovra::ids;

namespace
{
constexpr double roadRate = 26040.0; // the machine rate: no conversion in the way
constexpr int roadDeviceBlock = 512;     // a device's blocks: a step starts inside one
constexpr int hostBlock = 64;        // a plug-in host's small blocks
constexpr int kickPad = 0;
constexpr int hatPad = 1;
constexpr int kickGroup = 3;
constexpr int songSamples = 2 * 69440; // two steps of one bar at 90 bpm
constexpr int renderedSamples = songSamples + 26040;

struct RoadRig : ovra::test::ProcessorWithOwnSettings
{
    explicit RoadRig(const juce::File& folder)
        : ProcessorWithOwnSettings(folder, "settings", juce::AudioProcessor::wrapperType_Standalone)
    {
        processor->getPluginSettings().creationTrials().setTimeoutMs(60000);
        processor->cancelPendingStockKitLoad();
        processor->prepareToPlay(roadRate, roadDeviceBlock);
    }
    ~RoadRig() { processor->releaseResources(); }

    ovra::PluginProcessor& p() { return *processor; }
    ovra::EffectsController& effects() { return processor->getEffectsController(); }
    ovra::PadParameters& pad(int index) { return p().getPadManager().padParameters(index); }

    // A decaying low tone on the kick pad (in a group of its own), a noise burst on the hat.
    void giveSounds()
    {
        auto& cache = p().getEngine().getSampleCache();
        const int kickLength = static_cast<int>(0.3 * roadRate);
        auto kick = std::make_unique<juce::AudioBuffer<float>>(1, kickLength);
        for (int i = 0; i < kickLength; ++i)
            kick->setSample(
                0, i,
                0.6f * std::exp(-static_cast<float>(i) / (0.05f * static_cast<float>(roadRate))) *
                    static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * 90.0 * i / roadRate)));
        ASSERT_TRUE(cache.insertProcessed("test:kick", kick, roadRate).ok);
        const int hatLength = static_cast<int>(0.06 * roadRate);
        auto hat = std::make_unique<juce::AudioBuffer<float>>(1, hatLength);
        juce::Random noise(7);
        for (int i = 0; i < hatLength; ++i)
            hat->setSample(0, i, 0.4f * (noise.nextFloat() * 2.0f - 1.0f));
        ASSERT_TRUE(cache.insertProcessed("test:hat", hat, roadRate).ok);
        pad(kickPad).resetSampleInfo("test:kick");
        pad(hatPad).resetSampleInfo("test:hat");
        pad(kickPad).setMixGroup(kickGroup);
    }

    // Segment 0, one bar: the kick on the one, the hat on every beat. The song plays it twice,
    // each step naming the mix (or none).
    void writeSong()
    {
        auto& sequencer = p().getSequencerState();
        juce::ValueTree segment = sequencer.segment(0).getSegmentTree();
        segment.setProperty(ids::lengthBars, 1, nullptr);
        juce::ValueTree events = sequencer.segment(0).getEventsTree();
        const auto add = [&](int padIndex, int tick)
        {
            ovra::SequenceEvent event;
            event.eventPad = padIndex;
            event.tick = tick;
            event.velocity = 1.0f;
            event.eventId = sequencer.takeNextEventId();
            juce::ValueTree node(ids::event);
            ovra::SegmentEvents::writeEvent(node, event);
            events.appendChild(node, nullptr);
        };
        add(kickPad, 0);
        for (int beat = 0; beat < 4; ++beat)
            add(hatPad, beat * sequencer.getPpqResolution());
        auto& songs = p().getSongState();
        for (int i = 0; i < 2; ++i)
        {
            ovra::StepRecord step;
            step.segmentRef = 0;
            step.stepId = songs.takeNextStepId();
            songs.song(songs.getActiveSong()).insertStep(i, step);
        }
        p().setSongModeOn(true);
    }

    void nameMixInSteps(std::optional<int> mixId)
    {
        auto& songs = p().getSongState();
        auto& song = songs.song(songs.getActiveSong());
        for (int i = 0; i < song.getNumSteps(); ++i)
        {
            auto record = song.stepAt(i);
            record.mixRef = mixId;
            ASSERT_TRUE(song.updateStep(record.stepId, record));
        }
        p().publishSequence();
        ovra::test::deliverQueuedMessages();
    }

    int storeMix()
    {
        auto define = ovra::MixDefineCommand::create(&p().getStoredMixes(), &p().getPadManager(),
                                                     &p().getSequencerState(), &effects(),
                                                     &p().getMixerGroups(), &p().getMasterStrip());
        auto* defined = define.get();
        EXPECT_TRUE(p().getEditHistory().perform(define.release(), -1, "Define Mix"));
        ovra::test::deliverQueuedMessages();
        return defined->mixTree().getProperty(ids::mixId);
    }

    // Mixer > Load: the mix on the desk, as the desk's Load button installs it.
    void loadByHand(int mixId)
    {
        auto apply = ovra::MixApplyCommand::create(&p().getStoredMixes(), &p().getPadManager(),
                                                   &p().getSequencerState(), mixId, &effects(),
                                                   &p().getMixerGroups(), &p().getMasterStrip());
        ASSERT_NE(apply, nullptr);
        ASSERT_TRUE(p().getEditHistory().perform(apply.release(), -1, "Apply Mix"));
        p().pushMixStateToEngine(true);
        ovra::test::deliverQueuedMessages();
    }

    void muteOnDesk(int padIndex, bool muted)
    {
        p().getSequencerState().setPadMuted(padIndex, muted);
        p().getEngine().setPadMuted(padIndex, muted);
    }
    void soloOnDesk(int padIndex, bool soloed)
    {
        p().getSequencerState().setPadSoloed(padIndex, soloed);
        p().getEngine().setPadSoloed(padIndex, soloed);
    }

    int64_t addEffect(EffectChainTarget target, int index, EffectType type,
                      std::initializer_list<std::pair<const char*, float>> values)
    {
        return ovra::test::addEffectWithValues(effects(), target, index, type, values);
    }

    // ZamDelay on the kick pad's chain (or another), loaded.
    bool hostDelay(EffectChainTarget target = EffectChainTarget::Pad, int index = kickPad)
    {
        if (!ovra::test::addZamDelay(p(), target, index))
            return false;
        return ovra::test::pumpMessagesUntil([this] { return hostedEffectsRun(); }, 60.0);
    }

    // Every hosted effect of the desk's chains the tests use and of the steps' mixes runs.
    bool hostedEffectsRun()
    {
        bool loaded = true;
        const auto check = [&loaded](const ovra::EffectChain& chain)
        {
            const auto* list = chain.getPublishedList();
            for (int k = 0; list != nullptr && k < list->count; ++k)
                if (auto* hosted =
                        dynamic_cast<ovra::HostedEffect*>(list->entries[static_cast<size_t>(k)].effect);
                    hosted != nullptr && !hosted->isLoaded())
                    loaded = false;
        };
        for (const auto& [target, index] : {std::pair{EffectChainTarget::Pad, kickPad},
                                            std::pair{EffectChainTarget::Group, kickGroup},
                                            std::pair{EffectChainTarget::Master, 0}})
            for (const auto id : effects().instanceIdsOfChain(target, index))
                if (auto* hosted = dynamic_cast<ovra::HostedEffect*>(effects().findRunningEffect(target, index, id));
                    hosted != nullptr && !hosted->isLoaded())
                    return false;
        if (const auto* map = p().getEngine().getChainRegistry().getPublishedMap())
            for (const auto& [mixId, overlay] : *map)
                overlay->forEachChain(check);
        return loaded;
    }

    // Live play from the song's top, after silence long enough for every tail to end (no reset:
    // what a musician's start finds; the message thread has had its turns meanwhile, as it has
    // beside the device in the program). The capture tap, when asked, records the play.
    std::vector<float> playLive(int blockSize, std::vector<float>* captured = nullptr)
    {
        EXPECT_TRUE(ovra::test::pumpMessagesUntil([this] { return hostedEffectsRun(); }, 60.0));
        auto& engine = p().getEngine();
        auto& transport = engine.getInternalTransport();
        juce::AudioBuffer<float> block(2, blockSize);
        juce::MidiBuffer midi;
        transport.playing.store(false);
        for (int b = 0; b < static_cast<int>(8.0 * roadRate) / blockSize; ++b)
            p().processBlock(block, midi);
        EXPECT_TRUE(ovra::test::letPendingHostedResetsRun(engine));
        return playFromTheTop(blockSize, captured);
    }

    // The song from its top at once, in blocks of that size (the capture tap records it when
    // asked), after whatever came before.
    std::vector<float> playFromTheTop(int blockSize, std::vector<float>* captured = nullptr)
    {
        auto& engine = p().getEngine();
        auto& transport = engine.getInternalTransport();
        juce::AudioBuffer<float> block(2, blockSize);
        juce::MidiBuffer midi;
        auto& tap = engine.getCaptureTap();
        if (captured != nullptr)
        {
            tap.reset();
            tap.clearCounters();
            tap.arm();
        }
        transport.position.store(0.0);
        transport.playing.store(true);
        std::vector<float> out;
        std::vector<float> left(static_cast<size_t>(blockSize));
        std::vector<float> right(static_cast<size_t>(blockSize));
        while (out.size() < static_cast<size_t>(renderedSamples))
        {
            midi.clear();
            p().processBlock(block, midi);
            out.insert(out.end(), block.getReadPointer(0), block.getReadPointer(0) + blockSize);
            if (captured != nullptr)
                for (int got = 0; (got = tap.read(left.data(), right.data(), blockSize)) > 0;)
                    captured->insert(captured->end(), left.begin(), left.begin() + got);
        }
        transport.playing.store(false);
        if (captured != nullptr)
            tap.reset();
        out.resize(static_cast<size_t>(renderedSamples));
        return out;
    }

    // One device block with the transport stopped: the allocations and the locks the render
    // made in it.
    std::pair<int64_t, int64_t> renderOneStoppedBlock()
    {
        p().getEngine().getInternalTransport().playing.store(false);
        juce::AudioBuffer<float> block(2, roadDeviceBlock);
        juce::MidiBuffer midi;
        const ovra::test::AllocationCounter allocations;
        const ovra::test::LockCounter locks;
        p().processBlock(block, midi);
        return {allocations.count(), locks.count()};
    }

    // The hosted effect of a chain in the steps' mix, or null.
    ovra::HostedEffect* stepsDelay(int mixId, EffectChainTarget target, int index)
    {
        const auto* overlay = p().getEngine().getChainRegistry().findOverlay(mixId);
        const ovra::EffectChain* chain = nullptr;
        if (overlay != nullptr)
            chain = target == EffectChainTarget::Pad     ? overlay->findPadChain(index)
                    : target == EffectChainTarget::Group ? overlay->findGroupChain(index)
                                                         : overlay->getMasterChain();
        for (int i = 0; chain != nullptr && i < ovra::EffectChain::numSlots; ++i)
            if (auto* hosted = dynamic_cast<ovra::HostedEffect*>(chain->getSlot(i).effect.get()))
                return hosted;
        return nullptr;
    }

    // Export Mixdown with the real-time capture off: the offline render of the song.
    std::vector<float> exportOffline(const juce::File& file)
    {
        EXPECT_TRUE(ovra::test::pumpMessagesUntil([this] { return hostedEffectsRun(); }, 60.0));
        ovra::project::RenderRequest request;
        request.kind = 0;
        request.sampleRate = roadRate;
        request.bitDepth = 24;
        request.target = file;
        request.lengthSamples = songSamples;
        request.blockSize = roadDeviceBlock;
        request.songMode = true;
        p().publishSequence();
        p().beginOfflineRender();
        ovra::project::RenderResult result;
        ovra::project::renderOffline(result, p(), request, nullptr, {});
        p().endOfflineRender();
        EXPECT_TRUE(result.ok) << result.error;
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader(
            wav.createReaderFor(file.createInputStream().release(), true));
        std::vector<float> out;
        if (reader == nullptr)
            return out;
        juce::AudioBuffer<float> data(2, static_cast<int>(reader->lengthInSamples));
        reader->read(&data, 0, data.getNumSamples(), 0, true, true);
        out.assign(data.getReadPointer(0), data.getReadPointer(0) + data.getNumSamples());
        out.resize(static_cast<size_t>(renderedSamples));
        return out;
    }
};

float roadPeak(const std::vector<float>& samples, double fromSeconds, double toSeconds)
{
    float peak = 0.0f;
    for (auto i = static_cast<size_t>(fromSeconds * roadRate);
         i < std::min(samples.size(), static_cast<size_t>(toSeconds * roadRate)); ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

struct RoadDifference
{
    float largest = 0.0f;
    size_t at = 0;
};

RoadDifference roadDifference(const std::vector<float>& a, const std::vector<float>& b, size_t count)
{
    RoadDifference d;
    for (size_t i = 0; i < count; ++i)
    {
        const float x = i < a.size() ? a[i] : 1.0e9f;
        const float y = i < b.size() ? b[i] : -1.0e9f;
        if (std::abs(x - y) > d.largest)
            d = {std::abs(x - y), i};
    }
    return d;
}

juce::String roadOpening(const std::vector<float>& samples, double from)
{
    return juce::String(roadPeak(samples, from, from + 0.005), 4) + " / " +
           juce::String(roadPeak(samples, from + 0.005, from + 0.01), 4);
}

// One property of a stored mix: the state the mix is stored from, and the desk it is then
// played against (by default the neutral desk).
struct MixProperty
{
    const char* name;
    std::function<void(RoadRig&)> mixState;
    std::function<void(RoadRig&)> deskState = {};
    bool hosted = false;
};

std::vector<MixProperty> mixProperties()
{
    const auto strip = [](const juce::Identifier& property, double value)
    {
        return [&property, value](RoadRig& rig)
        { rig.pad(kickPad).getTree().setProperty(property, value, nullptr); };
    };
    return {
        {"pad level", strip(ids::volume, 0.35)},
        {"pad pan", strip(ids::pan, -0.8)},
        {"pad filter",
         [](RoadRig& rig)
         {
             auto tree = rig.pad(hatPad).getTree();
             tree.setProperty(ids::ssm2044Bypass, false, nullptr);
             tree.setProperty(ids::filterCutoff, 900.0, nullptr);
             tree.setProperty(ids::filterResonance, 9.0, nullptr);
         }},
        {"pad resonant preset",
         [](RoadRig& rig)
         {
             rig.pad(hatPad).getTree().setProperty(ids::chebyshevBypass, false, nullptr);
             rig.pad(hatPad).getTree().setProperty(ids::chebyshevPreset, 4, nullptr);
         }},
        {"pad envelope", strip(ids::decayTime, 4)},
        {"pad un-muted in the mix, muted on the desk", [](RoadRig&) {},
         [](RoadRig& rig) { rig.muteOnDesk(hatPad, true); }},
        {"pad muted in the mix", [](RoadRig& rig) { rig.muteOnDesk(hatPad, true); }},
        {"pad soloed in the mix", [](RoadRig& rig) { rig.soloOnDesk(kickPad, true); }},
        {"no solo in the mix, a solo on the desk", [](RoadRig&) {},
         [](RoadRig& rig) { rig.soloOnDesk(hatPad, true); }},
        {"pad fader", strip(ids::stripFader, 0.3)},
        {"pad equaliser", strip(ids::stripEqHiMid, -12.0)},
        {"pad compressor",
         [](RoadRig& rig)
         {
             rig.pad(kickPad).getTree().setProperty(ids::stripComp, 1.0, nullptr);
             rig.pad(kickPad).getTree().setProperty(ids::volume, 0.5, nullptr);
         }},
        {"group strip",
         [](RoadRig& rig)
         {
             rig.p().getMixerGroups().setStripParam(kickGroup, ovra::StripField::fader, 0.4f);
             rig.p().getMixerGroups().setStripParam(kickGroup, ovra::StripField::eqHigh, -12.0f);
         }},
        {"master strip",
         [](RoadRig& rig) { rig.p().getMasterStrip().setParam(ovra::StripField::eqLow, -12.0f); }},
        {"master fader",
         [](RoadRig& rig) { rig.p().getMasterStrip().setParam(ovra::StripField::fader, 0.5f); }},
        {"pad chain",
         [](RoadRig& rig) {
             rig.addEffect(EffectChainTarget::Pad, kickPad, EffectType::gain, {{"gain", -7.0f}});
         }},
        {"group chain",
         [](RoadRig& rig) {
             rig.addEffect(EffectChainTarget::Group, kickGroup, EffectType::gain, {{"gain", -9.0f}});
         }},
        {"master chain",
         [](RoadRig& rig) {
             rig.addEffect(EffectChainTarget::Master, 0, EffectType::limiter, {{"ceiling", -13.9f}});
         }},
        {"hosted pad chain",
         [](RoadRig& rig) { ASSERT_TRUE(rig.hostDelay()) << "ZamDelay did not load"; },
         {},
         true},
    };
}
} // namespace

// Every property a stored mix holds, against every road: the song's steps naming the mix play,
// capture and export it as the desk plays it loaded by hand, sample for sample from the first.
// The hosted case runs ZamDelay, whose output is as deterministic as the built-in effects' here.
TEST(StoredMixRoads, EveryPropertyOfAMixSoundsTheSameOnEveryRoadFromTheFirstSample)
{
    const bool hostedFixture =
        juce::File("/usr/lib/vst3/ZamDelay.vst3").exists() && !ovra::test::addressSanitized;
    int hostedCases = 0;
    for (const auto& property : mixProperties())
    {
        // The system plug-ins have no C++ objects behind their interfaces, which the address
        // sanitizer's checks expect.
        if (property.hosted && !hostedFixture)
            continue;
        hostedCases += property.hosted ? 1 : 0;
        SCOPED_TRACE(property.name);
        ovra::test::TempFolder folder;
        RoadRig rig(folder.path());
        rig.giveSounds();
        rig.writeSong();
        if (::testing::Test::HasFatalFailure())
            return;
        const int neutral = rig.storeMix();
        property.mixState(rig);
        if (::testing::Test::HasFatalFailure())
            return;
        rig.p().pushMixStateToEngine(true);
        const int mix = rig.storeMix();
        rig.loadByHand(neutral);
        if (property.deskState)
            property.deskState(rig);

        rig.nameMixInSteps(std::nullopt);
        const auto desk = rig.playLive(roadDeviceBlock);
        rig.nameMixInSteps(mix);
        std::vector<float> captured;
        const auto stepped = rig.playLive(roadDeviceBlock, &captured);
        const auto hostBlocks = rig.playLive(hostBlock);
        const auto exported = rig.exportOffline(folder.path().getChildFile("mixdown.wav"));
        rig.nameMixInSteps(std::nullopt);
        rig.loadByHand(mix);
        const auto byHand = rig.playLive(roadDeviceBlock);

        ASSERT_GT(roadPeak(byHand, 0.0, 5.0), 0.05f) << "the song plays";
        EXPECT_GT(roadDifference(desk, byHand, byHand.size()).largest, 0.01f) << "the mix is heard";
        const struct
        {
            const char* road;
            const std::vector<float>* samples;
        } roads[] = {{"song step", &stepped},
                     {"song step in a plug-in host's blocks", &hostBlocks},
                     {"real-time capture", &captured},
                     {"offline export", &exported}};
        for (const auto& road : roads)
        {
            // The export's file holds 24 bits: one step of them apart.
            const float tolerance = road.samples == &exported ? 2.0e-7f : 1.0e-6f;
            const auto d = roadDifference(*road.samples, byHand, static_cast<size_t>(songSamples));
            EXPECT_LE(d.largest, tolerance)
                << road.road << " differs by " << d.largest << " at sample " << d.at << "; first 5 / 10 ms "
                << roadOpening(*road.samples, 0.0) << " against " << roadOpening(byHand, 0.0)
                << ", second step " << roadOpening(*road.samples, songSamples / 2 / roadRate) << " against "
                << roadOpening(byHand, songSamples / 2 / roadRate);
        }
    }
    if (hostedFixture)
    {
        EXPECT_EQ(hostedCases, 1);
    }
}

// A song started right after the known plug-ins changed (a scan, a plug-in added anywhere)
// plays its first step's hosted chain from the first block: the step's mixes keep their
// prepared chains, hosted plug-ins loaded, when the processor hands the plug-in hosts their
// unchanged context again.
TEST(StoredMixRoads, ASongStartedAfterTheKnownPlugInsChangedKeepsItsStepsHostedChainsRunning)
{
    if constexpr (ovra::test::addressSanitized)
        GTEST_SKIP() << "the address sanitizer cannot check a system plug-in";
    if (!juce::File("/usr/lib/vst3/ZamDelay.vst3").exists())
        FAIL() << "ZamDelay is not installed";
    ovra::test::TempFolder folder;
    RoadRig rig(folder.path());
    rig.giveSounds();
    rig.writeSong();
    ASSERT_TRUE(rig.hostDelay());
    const int mix = rig.storeMix();
    rig.nameMixInSteps(mix);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return rig.hostedEffectsRun(); }, 60.0));
    const auto& registry = rig.p().getEngine().getChainRegistry();
    const auto* before = registry.findOverlay(mix);
    ASSERT_NE(before, nullptr);

    // The known plug-ins change; the song starts as the song view starts it.
    rig.p().getPluginSettings().knownPlugins().addType(
        ovra::test::describeSafeFixture(ovra::test::gainFixture()));
    ovra::test::deliverQueuedMessages();
    rig.p().publishSequence();
    EXPECT_EQ(registry.findOverlay(mix), before) << "the step's mix keeps its chains";
    EXPECT_TRUE(rig.hostedEffectsRun()) << "its hosted delay runs from the first block";
}

// A step's hosted chain that still rings when the song stops is emptied as it stops: the renderer
// finds it by its id once the step's stretch is over, and asks for its plug-in's reset then, which
// the message thread carries out long before the song starts again. Started again, the song
// sounds as at its first start from the first sample, in a device's blocks and in a plug-in
// host's. Started again before the message thread ran, the step's plug-in is held until it has
// been emptied, passing its input through: the song sounds as with the mix without the delay,
// nothing the delay held. On the kick pad's chain, the kick's group's chain and the master
// chain.
TEST(StoredMixRoads, AStepsHostedChainThatStoppedRingingIsEmptiedBeforeTheSongStartsAgain)
{
    if constexpr (ovra::test::addressSanitized)
        GTEST_SKIP() << "the address sanitizer cannot check a system plug-in";
    if (!juce::File("/usr/lib/vst3/ZamDelay.vst3").exists())
        FAIL() << "ZamDelay is not installed";
    const struct
    {
        const char* name;
        EffectChainTarget target;
        int index;
    } places[] = {{"kick pad's chain", EffectChainTarget::Pad, kickPad},
                  {"kick group's chain", EffectChainTarget::Group, kickGroup},
                  {"master chain", EffectChainTarget::Master, 0}};
    for (const auto& place : places)
    {
        SCOPED_TRACE(place.name);
        ovra::test::TempFolder folder;
        RoadRig rig(folder.path());
        rig.giveSounds();
        rig.writeSong();
        const int neutral = rig.storeMix();
        ASSERT_TRUE(rig.hostDelay(place.target, place.index));
        const int mix = rig.storeMix();
        rig.loadByHand(neutral);

        rig.nameMixInSteps(neutral);
        const auto withoutDelay = rig.playLive(roadDeviceBlock);
        rig.nameMixInSteps(mix);
        const auto first = rig.playLive(roadDeviceBlock);
        ASSERT_GT(roadDifference(first, withoutDelay, songSamples).largest, 0.05f) << "the delay sounds";

        // The song has stopped with the delay ringing: the renderer stopped the step's chain,
        // finding it by its id, without an allocation or a lock.
        const auto [allocations, locks] = rig.renderOneStoppedBlock();
        EXPECT_EQ(allocations, 0);
        if (ovra::test::LockCounter::supported())
        {
            EXPECT_EQ(locks, 0);
        }
        auto* delay = rig.stepsDelay(mix, place.target, place.index);
        ASSERT_NE(delay, nullptr);
        EXPECT_TRUE(delay->isHeldForReset()) << "its reset was asked for as its chain stopped";

        const auto before = rig.playFromTheTop(roadDeviceBlock);
        const auto held = roadDifference(before, withoutDelay, songSamples);
        EXPECT_LE(held.largest, 1.0e-6f) << "started before the message thread ran, the step's delay passes "
                                         << "its input through; " << held.largest << " at sample " << held.at;

        ASSERT_TRUE(ovra::test::letPendingHostedResetsRun(rig.p().getEngine())) << "the message thread empties it";
        for (const int blockSize : {roadDeviceBlock, hostBlock})
        {
            SCOPED_TRACE(blockSize);
            const auto again = rig.playLive(blockSize);
            const auto d = roadDifference(again, first, songSamples);
            EXPECT_LE(d.largest, 1.0e-6f) << "started again, the song differs by " << d.largest << " at sample "
                                          << d.at << "; first 5 / 10 ms " << roadOpening(again, 0.0) << " against "
                                          << roadOpening(first, 0.0);
        }
    }
}
