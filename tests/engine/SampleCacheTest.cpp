#include "engine/SampleCache.h"

#include "engine/ConverterStage.h"

#include "support/AllocationCounter.h"
#include "support/MediaTestFiles.h"
#include "support/MessageOrder.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/TestSignals.h"
#include "support/WavHeaderEdits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace
{
using Buffer = juce::AudioBuffer<float>;

std::unique_ptr<Buffer> makeBuffer(int channels, int samples, float value)
{
    auto b = std::make_unique<Buffer>(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill(b->getWritePointer(ch), value, samples);
    return b;
}
} // namespace

TEST(SampleCache, InsertProcessedPublishesToTheLockFreeLookup)
{
    ovra::SampleCache cache;
    auto b = makeBuffer(1, 100, 0.25f);
    const Buffer* raw = b.get();
    ASSERT_TRUE(cache.insertProcessed("stock:Kick.wav", b, 26040.0).ok);
    EXPECT_EQ(b, nullptr) << "the cache takes the buffer it stores";

    const auto found = cache.find("stock:Kick.wav");
    EXPECT_EQ(found.buffer, raw);
    EXPECT_EQ(found.rate, 26040.0);
    EXPECT_EQ(cache.find("stock:kick.wav").buffer, nullptr) << "ids are case-sensitive";
    EXPECT_EQ(cache.find("").buffer, nullptr);
    EXPECT_EQ(cache.find(nullptr).buffer, nullptr);
}

TEST(SampleCache, CurrentIdKeepsItsBufferStaleIdIsReplacedAndOldBufferRetired)
{
    ovra::SampleCache cache;
    auto first = makeBuffer(1, 10, 0.1f);
    const Buffer* firstRaw = first.get();
    ASSERT_TRUE(cache.insertProcessed("a", first, 1000.0).ok);

    auto second = makeBuffer(1, 10, 0.2f);
    ASSERT_TRUE(cache.insertProcessed("a", second, 1000.0).ok);
    EXPECT_NE(second, nullptr) << "a current id is not stored again; the caller keeps its buffer";
    EXPECT_EQ(cache.find("a").buffer, firstRaw);

    cache.advanceSettingsGeneration();
    EXPECT_FALSE(cache.isCurrent("a"));
    const int retiredBefore = cache.getRetireList().size();
    ASSERT_TRUE(cache.insertProcessed("a", second, 1000.0).ok);
    EXPECT_EQ(second, nullptr);
    EXPECT_TRUE(cache.isCurrent("a"));
    EXPECT_NE(cache.find("a").buffer, firstRaw);
    // The old buffer, its converted twin and the old id table are retired, not freed.
    EXPECT_EQ(cache.getRetireList().size(), retiredBefore + 3);
}

TEST(SampleCache, ASoundComesWithItsConvertedTwinRetiredAlongWithIt)
{
    ovra::SampleCache cache;
    auto sound = makeBuffer(2, 1000, 0.3f);
    sound->setSample(1, 5, -2.0f);
    ASSERT_TRUE(cache.insertProcessed("a", sound, 26040.0).ok);
    const auto found = cache.find("a");
    ASSERT_NE(found.converted, nullptr);
    ASSERT_NE(found.converted, found.buffer);
    ASSERT_EQ(found.converted->getNumChannels(), 2);
    ASSERT_EQ(found.converted->getNumSamples(), 1000);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1000; i += 7)
        {
            float expected = found.buffer->getSample(ch, i);
            ovra::converterstage::convertAll(nullptr, ovra::converterstage::modelLevels().data(), &expected, 1);
            EXPECT_EQ(found.converted->getSample(ch, i), expected) << ch << "/" << i;
        }

    // Replaced: the old sound, its twin and the old id table are retired, not freed.
    cache.advanceSettingsGeneration();
    const int retiredBefore = cache.getRetireList().size();
    auto next = makeBuffer(1, 10, 0.1f);
    ASSERT_TRUE(cache.insertProcessed("a", next, 26040.0).ok);
    EXPECT_EQ(cache.getRetireList().size(), retiredBefore + 3);
    ASSERT_NE(cache.find("a").converted, nullptr);
    EXPECT_EQ(cache.find("a").converted->getNumSamples(), 10);

    // Evicted: the same.
    const int beforeEviction = cache.getRetireList().size();
    EXPECT_EQ(cache.evictWithPrefix("a", {}), 1);
    EXPECT_EQ(cache.getRetireList().size(), beforeEviction + 3);
}

TEST(SampleCache, AVeryLongSoundHasNoTwin)
{
    ovra::SampleCache cache;
    auto sound = makeBuffer(1, ovra::converterstage::maxTwinFrames + 1, 0.3f);
    ASSERT_TRUE(cache.insertProcessed("long", sound, 26040.0).ok);
    const auto found = cache.find("long");
    ASSERT_NE(found.buffer, nullptr);
    EXPECT_EQ(found.converted, nullptr);
}

// A long sound with a loader pool: stored and published at once without its twin, which
// follows from the pool. Every sample of the twin is the stage's level of the sound's sample.
namespace
{
constexpr int longFrames = ovra::SampleCache::maxInPlaceTwinFrames + 1000;

std::unique_ptr<Buffer> makeRamp(int channels, int samples, float scale)
{
    auto b = std::make_unique<Buffer>(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b->setSample(ch, i, scale * std::sin(0.0007f * static_cast<float>(i) + static_cast<float>(ch)));
    return b;
}

// Every sample of the twin is the converter stage's output for the sound's sample.
bool isTwinOf(const Buffer& twin, const Buffer& sound)
{
    if (twin.getNumChannels() != sound.getNumChannels() || twin.getNumSamples() != sound.getNumSamples())
        return false;
    const float* levels = ovra::converterstage::modelLevels().data();
    for (int ch = 0; ch < sound.getNumChannels(); ++ch)
        for (int i = 0; i < sound.getNumSamples(); ++i)
        {
            float expected = sound.getSample(ch, i);
            ovra::converterstage::convertAll(nullptr, levels, &expected, 1);
            if (twin.getSample(ch, i) != expected)
                return false;
        }
    return true;
}

bool twinLands(ovra::SampleCache& cache, const char* id)
{
    return ovra::test::pumpMessagesUntil([&cache, id] { return cache.find(id).converted != nullptr; });
}
} // namespace

TEST(SampleCacheTwins, ALongSoundPlaysAtOnceAndItsTwinFollowsFromThePool)
{
    ovra::SampleCache cache;
    cache.makeLongTwinsOn(std::make_shared<ovra::EngineJobPool>(2));

    auto shortSound = makeRamp(2, ovra::SampleCache::maxInPlaceTwinFrames, 0.5f);
    ASSERT_TRUE(cache.insertProcessed("short", shortSound, 26040.0).ok);
    EXPECT_NE(cache.find("short").converted, nullptr) << "a short sound gets its twin as it is stored";
    EXPECT_FALSE(cache.isTwinPending("short"));

    auto sound = makeRamp(2, longFrames, 0.8f);
    const Buffer* raw = sound.get();
    ASSERT_TRUE(cache.insertProcessed("long", sound, 26040.0).ok);
    const auto first = cache.find("long");
    EXPECT_EQ(first.buffer, raw) << "the sound is published before its twin is made";
    EXPECT_EQ(first.converted, nullptr);
    EXPECT_TRUE(cache.isTwinPending("long"));

    ASSERT_TRUE(twinLands(cache, "long"));
    const auto later = cache.find("long");
    EXPECT_EQ(later.buffer, raw) << "the twin joins the same sound";
    EXPECT_FALSE(cache.isTwinPending("long"));
    EXPECT_TRUE(isTwinOf(*later.converted, *raw));

    // Replaced, the sound and its twin are retired together, as a short one's are.
    cache.advanceSettingsGeneration();
    const int retiredBefore = cache.getRetireList().size();
    auto next = makeBuffer(1, 10, 0.1f);
    ASSERT_TRUE(cache.insertProcessed("long", next, 26040.0).ok);
    EXPECT_EQ(cache.getRetireList().size(), retiredBefore + 3);
}

// A twin that arrives after its sound was replaced or evicted is dropped: the entry's new
// sound gets its own twin, never the old one's.
TEST(SampleCacheTwins, ALateTwinNeverJoinsAnotherSound)
{
    auto pool = std::make_shared<ovra::EngineJobPool>(2);
    ovra::SampleCache cache;
    cache.makeLongTwinsOn(pool);
    auto first = makeRamp(2, longFrames, 0.8f);
    ASSERT_TRUE(cache.insertProcessed("edit", first, 26040.0).ok);
    // The first twin is made and on its way, not delivered (no message is delivered while this
    // waits), when its sound is replaced.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pool->getNumJobs() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(pool->getNumJobs(), 0);
    ASSERT_TRUE(cache.isTwinPending("edit"));
    auto second = makeRamp(2, longFrames, -0.3f);
    const Buffer* secondRaw = second.get();
    ASSERT_TRUE(cache.replaceProcessed("edit", second, 26040.0).ok);

    ASSERT_TRUE(twinLands(cache, "edit"));
    // What the first twin job posted has been delivered by now too.
    ovra::test::deliverQueuedMessages();
    const auto found = cache.find("edit");
    EXPECT_EQ(found.buffer, secondRaw);
    EXPECT_TRUE(isTwinOf(*found.converted, *secondRaw));

    auto gone = makeRamp(1, longFrames, 0.5f);
    ASSERT_TRUE(cache.insertProcessed("gone", gone, 26040.0).ok);
    EXPECT_EQ(cache.evictWithPrefix("gone", {}), 1);
    // Its twin job ends, and what it posted is delivered before a message posted after that.
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&pool] { return pool->getNumJobs() == 0; }, 60.0));
    ASSERT_TRUE(ovra::test::deliverEverythingPostedSoFar());
    EXPECT_EQ(cache.find("gone").buffer, nullptr);
    EXPECT_FALSE(cache.isTwinPending("gone"));
}

// The sound a twin job still has to read stays, even retired and long past its hold time;
// once the job has let go (a job whose sound is gone gives up at once), it is freed.
TEST(SampleCacheTwins, ARetiredSoundStaysWhileItsTwinJobMayReadIt)
{
    auto pool = std::make_shared<ovra::EngineJobPool>(1);
    juce::WaitableEvent release;
    std::atomic<bool> blocking{false};
    pool->addJob(
        [&release, &blocking]
        {
            blocking = true;
            release.wait(300000); // a cap only for a test that failed before it let go
        });
    ovra::SampleCache cache;
    cache.makeLongTwinsOn(pool);
    while (!blocking)
        std::this_thread::yield();

    auto sound = makeRamp(2, longFrames, 0.8f);
    ASSERT_TRUE(cache.insertProcessed("held", sound, 26040.0).ok);
    ASSERT_TRUE(cache.isTwinPending("held")) << "its twin job waits behind the blocking one";
    const int tableAndSound = 2;
    const int retiredBefore = cache.getRetireList().size();
    ASSERT_EQ(cache.evictWithPrefix("held", {}), 1);
    EXPECT_EQ(cache.getRetireList().size(), retiredBefore + tableAndSound);

    const auto muchLater = ovra::Retirer::nowMs() + 3'600'000;
    cache.getRetireList().freeDue(muchLater);
    EXPECT_EQ(cache.getRetireList().size(), 1) << "only the old tables went; the sound waits for its job";

    release.signal();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&pool] { return pool->getNumJobs() == 0; }));
    cache.getRetireList().freeDue(muchLater);
    EXPECT_EQ(cache.getRetireList().size(), 0);
}

TEST(SampleCache, RefusalsLeaveTheCacheUnchanged)
{
    ovra::SampleCache cache;
    const struct
    {
        int pad;
        int samples;
        const char* error;
    } cases[] = {
        {40, 0, "Buffer is empty"},
        {32, 4, "Invalid pad index: 32"},
        {-1, 4, "Invalid pad index: -1"},
    };
    for (const auto& c : cases)
    {
        const auto r = cache.storePadRender(Buffer(1, c.samples), c.pad, 26040.0);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
    }
    std::unique_ptr<Buffer> none;
    EXPECT_EQ(cache.insertProcessed("x", none, 1.0).error, "Null processed buffer");
    EXPECT_EQ(cache.insertBuffer("x", Buffer(1, 0), 1.0).error, "Buffer is empty");
    EXPECT_EQ(cache.insertBuffer("x", Buffer(1, 600 * 100 + 1), 100.0).error, "Sample exceeds 600s limit");
    EXPECT_EQ(cache.loadFile(juce::File()).error, "File not found: ");
    EXPECT_EQ(cache.size(), 0);

    ASSERT_TRUE(cache.storePadRender(Buffer(2, 4), 7, 26040.0).ok);
    EXPECT_NE(cache.find("pad:7").buffer, nullptr);
}

TEST(SampleCache, EvictionTouchesOnlyThePrefixAndHonoursKeep)
{
    ovra::SampleCache cache;
    for (const char* id : {"ovra:a", "ovra:b", "ovra:c", "stock:x", "pad:1"})
    {
        auto b = makeBuffer(1, 4, 0.5f);
        ASSERT_TRUE(cache.insertProcessed(id, b, 1.0).ok);
    }
    EXPECT_EQ(cache.evictWithPrefix("ovra:", [](const juce::String& id) { return id == "ovra:b"; }), 2);
    EXPECT_EQ(cache.find("ovra:a").buffer, nullptr);
    EXPECT_NE(cache.find("ovra:b").buffer, nullptr);
    EXPECT_NE(cache.find("stock:x").buffer, nullptr);
    EXPECT_NE(cache.find("pad:1").buffer, nullptr);
}

TEST(SampleCache, ReconditionListsCopiesAndSwapsOnlyHeldEntries)
{
    ovra::SampleCache cache;
    auto b = makeBuffer(1, 8, 0.5f);
    const Buffer* raw = b.get();
    ASSERT_TRUE(cache.insertProcessed("a", b, 26040.0).ok);
    auto z = makeBuffer(1, 8, 0.5f);
    ASSERT_TRUE(cache.insertProcessed("zero", z, 0.0).ok);

    EXPECT_TRUE(cache.reconditionAll(0.0).empty());
    EXPECT_TRUE(cache.reconditionAll(26040.3).empty());
    auto list = cache.reconditionAll(48000.0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, "a");
    EXPECT_NE(list[0].buffer.get(), raw);

    auto gone = makeBuffer(1, 8, 0.1f);
    cache.reconditionEntry("evicted", gone, 48000.0);
    EXPECT_NE(gone, nullptr);

    cache.reconditionEntry("a", list[0].buffer, 48000.0);
    EXPECT_EQ(list[0].buffer, nullptr);
    EXPECT_EQ(cache.find("a").rate, 48000.0);
}

TEST(SampleCache, ImportFallsBackToTheDecodedSoundAndReachesTheTargetRate)
{
    ovra::SampleCache cache;
    cache.setTargetRate(26040.0);
    Buffer decoded(1, 4410);
    ovra::test::fillSine(decoded, 440.0, 44100.0, 0.5f);
    const auto r = cache.importDecoded(std::move(decoded), 44100.0);
    ASSERT_TRUE(r.ok);
    ASSERT_NE(r.buffer, nullptr);
    EXPECT_EQ(r.rate, 26040.0);
    EXPECT_NEAR(r.buffer->getNumSamples(), 2604, 4);
}

TEST(SampleCache, LookupAllocatesNothing)
{
    ovra::SampleCache cache;
    for (int i = 0; i < 64; ++i)
    {
        auto b = makeBuffer(1, 4, 0.5f);
        ASSERT_TRUE(cache.insertProcessed("stock:Sound" + juce::String(i) + ".wav", b, 1.0).ok);
    }
    int hits = 0;
    {
        ovra::test::AllocationCounter allocations;
        for (int round = 0; round < 1000; ++round)
            hits += cache.find("stock:Sound17.wav").buffer != nullptr ? 1 : 0;
        EXPECT_EQ(allocations.count(), 0);
    }
    EXPECT_EQ(hits, 1000);
}

// The audio thread looks ids up while the message thread stores, replaces and evicts
// them. Every lookup must find either nothing or a whole, live buffer holding the value
// that was stored with it (the retire list keeps replaced buffers alive).
TEST(SampleCache, LookupsStaySoundWhileTheTableChanges)
{
    ovra::RenderCounters counters;
    ovra::SampleCache cache(&counters);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::atomic<int> seen{0};

    std::thread reader([&] {
        while (!stop.load())
        {
            ovra::ScopedRenderPass pass(counters);
            for (const char* id : {"ovra:a", "ovra:b", "stock:c"})
            {
                const auto found = cache.find(id);
                if (found.buffer == nullptr)
                    continue;
                const float v = found.buffer->getSample(0, found.buffer->getNumSamples() - 1);
                if (v != static_cast<float>(found.rate))
                    bad.fetch_add(1);
                seen.fetch_add(1);
            }
        }
    });

    for (int round = 0; round < 300; ++round)
    {
        for (const char* id : {"ovra:a", "ovra:b", "stock:c"})
        {
            cache.advanceSettingsGeneration();
            const float value = static_cast<float>(round % 7 + 1);
            auto b = makeBuffer(1, 256, value);
            ASSERT_TRUE(cache.insertProcessed(id, b, value).ok);
        }
        if (round % 5 == 0)
            cache.evictWithPrefix("ovra:", {});
    }
    // On a loaded machine the reader may not have run yet: let it see the final table
    // before stopping it, so the test always checks some lookups.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (seen.load() == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    stop.store(true);
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_GT(seen.load(), 0);
}

TEST(SampleCache, LoadFileDoesNotTrustTheFilesHeader)
{
    ovra::test::TempFolder folder;
    const auto write = [&](const juce::String& name, int channels, double seconds, double rate)
    {
        auto file = folder.file(name);
        EXPECT_TRUE(ovra::test::writeWithJuce(
            file, "wav", ovra::test::makeSines(channels, static_cast<int>(seconds * rate), rate), rate));
        return file;
    };
    auto tooManyFrames = write("frames.wav", 1, 0.5, 200000.0);
    ASSERT_TRUE(ovra::test::editWavHeader(tooManyFrames, {115'200'001, std::nullopt, std::nullopt}));
    auto tooLong = write("long.wav", 1, 0.5, 8000.0);
    ASSERT_TRUE(ovra::test::editWavHeader(tooLong, {601 * 8000, std::nullopt, std::nullopt}));
    const auto surround = write("surround.wav", 6, 0.1, 44100.0);

    ovra::SampleCache cache;
    // 576 s at its own rate, but more frames than any file may hold: refused before reading.
    EXPECT_EQ(cache.loadFile(tooManyFrames).error, "Sample exceeds 600s limit");
    EXPECT_EQ(cache.loadFile(tooLong).error, "Sample exceeds 600s limit");
    EXPECT_EQ(cache.size(), 0);

    EXPECT_TRUE(cache.loadFile(surround).ok);
    ASSERT_NE(cache.getBuffer(surround.getFullPathName()), nullptr);
    EXPECT_EQ(cache.getBuffer(surround.getFullPathName())->getNumChannels(), 2)
        << "at most two channels are read";
}

// A FLAC file whose stream info claims far more than its frames hold (as a fuzzed one of three
// kilobytes claims eight minutes) loads the sound its frames hold, the same as the whole file.
TEST(SampleCache, AFlacFileThatClaimsMoreThanItsFramesHoldLoadsWhatTheyHold)
{
    ovra::test::TempFolder folder;
    const auto whole = folder.file("whole.flac");
    ASSERT_TRUE(ovra::test::writeWithJuce(whole, "flac", ovra::test::makeSines(2, 11025, 44100.0), 44100.0));
    auto bytes = ovra::test::readBytes(whole);
    auto* info = static_cast<uint8_t*>(bytes.getData());
    ASSERT_EQ(info[4] & 0x7f, 0) << "the stream info comes first";
    // The low 36 bits of the eight bytes from the stream info's tenth: 400 s.
    uint64_t field = 0;
    for (int i = 18; i < 26; ++i)
        field = field << 8 | info[i];
    field = (field & ~((uint64_t{1} << 36) - 1)) | uint64_t{400 * 44100};
    for (int i = 25; i >= 18; --i, field >>= 8)
        info[i] = static_cast<uint8_t>(field);
    const auto claiming = folder.file("claiming.flac");
    ASSERT_TRUE(ovra::test::writeBytes(claiming, bytes));

    // Each in a cache of its own: the conditioning starts from the same state.
    ovra::SampleCache wholeCache, claimingCache;
    ASSERT_TRUE(wholeCache.loadFile(whole).ok);
    const auto loaded = claimingCache.loadFile(claiming);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    const auto* expected = wholeCache.getBuffer(whole.getFullPathName());
    const auto* got = claimingCache.getBuffer(claiming.getFullPathName());
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->getNumChannels(), expected->getNumChannels());
    ASSERT_EQ(got->getNumSamples(), expected->getNumSamples());
    for (int c = 0; c < got->getNumChannels(); ++c)
        for (int i = 0; i < got->getNumSamples(); ++i)
            ASSERT_EQ(got->getSample(c, i), expected->getSample(c, i)) << c << " " << i;
}
