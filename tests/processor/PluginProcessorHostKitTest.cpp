// The stock kit in the state a plug-in host keeps: the kit ships inside the plug-in, so the
// state names its sounds instead of carrying them; a user's own sounds and edited kit sounds go
// whole; a state taken before the kit arrived brings the kit; and sessions that carry the kit's
// audio, as earlier builds wrote them, still open as they did.
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "engine/SampleCache.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "padedit/DerivedSampleEdits.h"
#include "processor/ProcessorTestRig.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectDocument.h"
#include "project/StockReferences.h"
#include "support/MessagePump.h"
#include "support/ProcessorPadEditServices.h"
#include "support/ScopedWrapperType.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace
{
using ovra::PluginProcessor;
namespace ids = ovra::ids;

juce::MemoryBlock kitStateOf(PluginProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation(chunk);
    return chunk;
}

void kitRestore(PluginProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}

// The container's entries, by name, with their uncompressed sizes.
std::map<juce::String, juce::int64> kitEntriesOf(const juce::MemoryBlock& chunk)
{
    std::map<juce::String, juce::int64> entries;
    juce::MemoryInputStream stream(chunk, false);
    juce::ZipFile zip(stream);
    for (int i = 0; i < zip.getNumEntries(); ++i)
        entries[zip.getEntry(i)->filename] = zip.getEntry(i)->uncompressedSize;
    return entries;
}

int kitWavEntries(const juce::MemoryBlock& chunk)
{
    int count = 0;
    for (const auto& [name, size] : kitEntriesOf(chunk))
        count += name.endsWithIgnoreCase(".wav") ? 1 : 0;
    return count;
}

// The housekeeping round that loads the kit after the first prepare, and the notices it posts.
void kitRunHousekeeping(PluginProcessor& processor)
{
    for (int round = 0; round < 3; ++round)
    {
        processor.timerCallback();
        ovra::test::deliverQueuedMessages();
    }
}

int kitPadsNamingStock(PluginProcessor& processor)
{
    int count = 0;
    for (int pad = 0; pad < ovra::numPads; ++pad)
        count += processor.getPadManager().padParameters(pad).getSampleId().startsWith("stock:") ? 1 : 0;
    return count;
}

// Every pad that names a stock sound has it in the engine's cache.
bool kitSoundsCached(PluginProcessor& processor)
{
    auto& cache = processor.getEngine().getSampleCache();
    for (int pad = 0; pad < ovra::numPads; ++pad)
    {
        const auto id = processor.getPadManager().padParameters(pad).getSampleId();
        if (id.startsWith("stock:") && cache.getBuffer(id) == nullptr)
            return false;
    }
    return true;
}

// A processor inside a host whose first prepare has brought the stock kit.
struct KitInstance
{
    KitInstance()
    {
        processor.prepareToPlay(48000.0, 512);
        kitRunHousekeeping(processor);
    }
    ~KitInstance() { ovra::test::deliverQueuedMessages(); }

    ovra::test::ScopedWrapperType wrapper{juce::AudioProcessor::wrapperType_VST3};
    PluginProcessor processor;
};
} // namespace

TEST(PluginProcessorHostKit, AnUntouchedKitIsKeptAsReferencesAndComesBackFromTheProgram)
{
    KitInstance first;
    ASSERT_EQ(kitPadsNamingStock(first.processor), 32);
    const auto chunk = kitStateOf(first.processor);
    EXPECT_EQ(kitWavEntries(chunk), 0);
    EXPECT_LT(chunk.getSize(), 64u * 1024u) << "a few kilobytes, not the kit's megabytes";

    KitInstance second;
    second.processor.getEngine().clearStockSamples();
    kitRestore(second.processor, chunk);
    EXPECT_EQ(kitPadsNamingStock(second.processor), 32);
    EXPECT_TRUE(kitSoundsCached(second.processor));
    for (int pad = 0; pad < ovra::numPads; ++pad)
    {
        const auto& was = first.processor.getPadManager().padParameters(pad);
        const auto& is = second.processor.getPadManager().padParameters(pad);
        EXPECT_EQ(is.getSampleId(), was.getSampleId()) << pad;
        EXPECT_EQ(is.getPadName(), was.getPadName()) << pad;
        const auto* before = first.processor.getEngine().getSampleCache().getBuffer(was.getSampleId());
        const auto* after = second.processor.getEngine().getSampleCache().getBuffer(is.getSampleId());
        ASSERT_NE(before, nullptr);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->getNumSamples(), before->getNumSamples()) << pad;
        EXPECT_EQ(after->getNumChannels(), before->getNumChannels()) << pad;
    }
    EXPECT_FALSE(second.processor.getProjectDocument().isDirty());
    EXPECT_EQ(kitStateOf(second.processor), chunk) << "the same state again";
}

// A user's own sound is kept whole: the state grows by that sound and a little, the kit still
// goes as references.
TEST(PluginProcessorHostKit, AUsersOwnSoundIsKeptWholeBesideTheKitsReferences)
{
    KitInstance instance;
    const auto kitOnly = kitStateOf(instance.processor);

    constexpr int samples = 26040; // one second at the machine's rate
    auto sound = std::make_unique<juce::AudioBuffer<float>>(1, samples);
    std::mt19937 noise(7);
    std::uniform_real_distribution<float> level(-0.8f, 0.8f);
    for (int i = 0; i < samples; ++i)
        sound->setSample(0, i, level(noise));
    auto& engine = instance.processor.getEngine();
    const juce::String id("file:///home/user/Samples/MyKick.wav");
    ASSERT_TRUE(engine.getSampleCache().insertProcessed(id, sound, 26040.0).ok);
    instance.processor.getPadManager().padParameters(5).resetSampleInfo(id);

    const auto withSound = kitStateOf(instance.processor);
    EXPECT_EQ(kitWavEntries(withSound), 1);
    const auto wavBytes = static_cast<juce::int64>(samples) * 3; // 24-bit mono
    const auto grown = static_cast<juce::int64>(withSound.getSize()) - static_cast<juce::int64>(kitOnly.getSize());
    EXPECT_GT(grown, wavBytes * 9 / 10);
    EXPECT_LT(grown, wavBytes + 16 * 1024) << "the sound and a little";

    KitInstance reopened;
    kitRestore(reopened.processor, withSound);
    const auto restoredId = reopened.processor.getPadManager().padParameters(5).getSampleId();
    const auto* restored = reopened.processor.getEngine().getSampleCache().getBuffer(restoredId);
    ASSERT_NE(restored, nullptr) << restoredId;
    EXPECT_EQ(restored->getNumSamples(), samples);
    EXPECT_EQ(kitPadsNamingStock(reopened.processor), 31);
    EXPECT_TRUE(kitSoundsCached(reopened.processor));
}

// An edit that changes a kit sound (here a reverse) makes it the user's sound: kept whole.
TEST(PluginProcessorHostKit, AnEditedKitSoundIsKeptWhole)
{
    KitInstance instance;
    auto services = ovra::test::processorPadEditServices(instance.processor);
    ASSERT_EQ(ovra::reversePadSample(services, 2), 0);
    ASSERT_TRUE(ovra::test::waitUntil(
        [&] { return instance.processor.getPadManager().padParameters(2).getSampleId().contains("#"); }));
    EXPECT_FALSE(ovra::project::isUnchangedStockSoundId(instance.processor.getPadManager().padParameters(2).getSampleId()));

    const auto chunk = kitStateOf(instance.processor);
    EXPECT_EQ(kitWavEntries(chunk), 1);
    KitInstance reopened;
    kitRestore(reopened.processor, chunk);
    EXPECT_EQ(kitPadsNamingStock(reopened.processor), 31);
    const auto reversedId = reopened.processor.getPadManager().padParameters(2).getSampleId();
    EXPECT_NE(reopened.processor.getEngine().getSampleCache().getBuffer(reversedId), nullptr) << reversedId;

    // The checkpoint the edit made names the kit's sounds too: restoring it brings the kit
    // sound back from the program.
    auto& document = reopened.processor.getProjectDocument();
    const auto checkpoints = document.listCheckpoints();
    ASSERT_FALSE(checkpoints.empty());
    EXPECT_FALSE(checkpoints.front().audioMissing);
    const auto restored = document.restoreCheckpoint(checkpoints.front().id);
    ASSERT_TRUE(restored.ok) << restored.error;
    ovra::test::deliverQueuedMessages();
    const auto backId = reopened.processor.getPadManager().padParameters(2).getSampleId();
    EXPECT_TRUE(ovra::project::isUnchangedStockSoundId(backId)) << backId;
    EXPECT_EQ(kitPadsNamingStock(reopened.processor), 32);
    EXPECT_TRUE(kitSoundsCached(reopened.processor));
}

// The kit arrives after the first prepare; a host may ask for the state before that. Such a
// state says the kit is still to come, and an instance made from it gets the kit at its own
// first prepare, or at once when it was prepared already.
TEST(PluginProcessorHostKit, AStateTakenBeforeTheKitArrivedBringsTheKit)
{
    juce::MemoryBlock early;
    {
        const ovra::test::ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_VST3);
        PluginProcessor fresh;
        early = kitStateOf(fresh);
        EXPECT_EQ(kitPadsNamingStock(fresh), 0) << "asking for the state changes nothing";
        ovra::test::deliverQueuedMessages();
    }

    for (const bool preparedFirst : {false, true})
    {
        SCOPED_TRACE(preparedFirst ? "restored after its first prepare" : "restored before its first prepare");
        const ovra::test::ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_VST3);
        PluginProcessor reopened;
        if (preparedFirst)
        {
            reopened.prepareToPlay(48000.0, 512);
            reopened.cancelPendingStockKitLoad(); // its own kit is not what brings it
        }
        kitRestore(reopened, early);
        EXPECT_EQ(kitPadsNamingStock(reopened), 0);
        // Taken again meanwhile, the state still says so.
        EXPECT_EQ(kitStateOf(reopened), early);
        if (!preparedFirst)
            reopened.prepareToPlay(48000.0, 512);
        kitRunHousekeeping(reopened);
        EXPECT_EQ(kitPadsNamingStock(reopened), 32);
        EXPECT_TRUE(kitSoundsCached(reopened));
        EXPECT_FALSE(reopened.getProjectDocument().isDirty());

        // From then on the state holds the kit itself, by reference.
        const auto later = kitStateOf(reopened);
        EXPECT_NE(later, early);
        PluginProcessor third;
        kitRestore(third, later);
        EXPECT_EQ(kitPadsNamingStock(third), 32);
        ovra::test::deliverQueuedMessages();
    }
}

// A project restored before the first prepare is what the host holds: the kit that first
// prepare would have brought does not fill its empty pads.
TEST(PluginProcessorHostKit, AStateWithEmptyPadsRestoredBeforeTheFirstPrepareKeepsThemEmpty)
{
    const ovra::test::ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_VST3);
    juce::MemoryBlock emptied;
    {
        KitInstance source;
        source.processor.getEngine().clearStockSamples();
        ovra::test::deliverQueuedMessages();
        ASSERT_EQ(kitPadsNamingStock(source.processor), 0);
        emptied = kitStateOf(source.processor);
    }

    PluginProcessor reopened;
    kitRestore(reopened, emptied);
    reopened.prepareToPlay(48000.0, 512);
    kitRunHousekeeping(reopened);
    EXPECT_EQ(kitPadsNamingStock(reopened), 0);
    for (int pad = 0; pad < ovra::numPads; ++pad)
        EXPECT_TRUE(reopened.getPadManager().padParameters(pad).getSampleId().isEmpty()) << pad;
}

// Earlier builds wrote the kit's audio into the state (the project container with every pad's
// sound, as a project file still holds it): such a session opens with those sounds, as before.
TEST(PluginProcessorHostKit, ASessionThatCarriesTheKitsAudioStillOpensWithIt)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("Kit Inside.ovra");
    KitInstance source;
    source.processor.getPadManager().padParameters(0).setPadName("Kept Kick");
    ASSERT_TRUE(source.processor.getProjectDocument().saveTo(file).ok);
    ASSERT_TRUE(ovra::test::waitForDocumentSave(source.processor.getProjectDocument()));
    juce::MemoryBlock carried;
    ASSERT_TRUE(file.loadFileAsData(carried));
    ASSERT_EQ(kitWavEntries(carried), 32) << "the kit's audio inside";

    KitInstance reopened;
    reopened.processor.getEngine().clearStockSamples();
    kitRestore(reopened.processor, carried);
    EXPECT_EQ(reopened.processor.getPadManager().padParameters(0).getPadName(), "Kept Kick");
    auto& cache = reopened.processor.getEngine().getSampleCache();
    for (int pad = 0; pad < ovra::numPads; ++pad)
    {
        const auto id = reopened.processor.getPadManager().padParameters(pad).getSampleId();
        ASSERT_TRUE(id.isNotEmpty()) << pad;
        const auto* sound = cache.getBuffer(id);
        const auto* original =
            source.processor.getEngine().getSampleCache().getBuffer(source.processor.getPadManager().padParameters(pad).getSampleId());
        ASSERT_NE(sound, nullptr) << id;
        ASSERT_NE(original, nullptr);
        EXPECT_EQ(sound->getNumSamples(), original->getNumSamples()) << pad;
    }
    EXPECT_FALSE(reopened.processor.getProjectDocument().isDirty());
}
