/*
 * Drives the host state against a counting writer and a test processor to pin down when a project
 * is captured, encoded, written or simply handed out again. A request on the message thread
 * normally captures a bundle, encodes the pads that are not cached, writes a container and keeps
 * it as both memo and last chunk. While a project is being applied, during an offline render, or
 * on another thread, the last chunk is handed out instead. A finished load in the middle of an
 * encode keeps the result from becoming the last chunk.
 */
#include "project/HostState.h"

#include "CountingContainerWriter.h"
#include "TestProjectProcessor.h"
#include "project/ProjectSerializer.h"
#include "project/StateJson.h"

#include <gtest/gtest.h>

#include <thread>

namespace ids = ovra::ids;
using namespace ovra::project;

namespace
{
// The lambdas read the fields at the moment of each call, so a test steers the host by setting
// applyDepth, offline or clock between two requests. Two pads have sound, which is why a first
// encode counts two.
struct HostStateTest : ::testing::Test
{
    HostStateTest()
    {
        processor.giveSound(0, "file:///kick.wav", 64);
        processor.giveSound(1, "file:///snare.wav", 64);
    }

    HostState::Environment environment()
    {
        HostState::Environment e;
        e.captureBundle = [this] {
            ++captures;
            // Recorded so that a test can prove on which thread each capture ran.
            captureThreads.push_back(std::this_thread::get_id());
            return ProjectSerializer::capture(processor);
        };
        e.isOfflineRender = [this] { return offline; };
        e.applyDepth = [this] { return applyDepth; };
        e.millisecondCounter = [this] { return clock; };
        return e;
    }

    TestProjectProcessor processor;
    CountingContainerWriter writer;
    int captures = 0;
    std::vector<std::thread::id> captureThreads;
    bool offline = false;
    int applyDepth = 0;
    uint32_t clock = 1000;
    // Has to stay the last member: its initialiser calls environment() and takes the writer, and
    // it is destroyed before the fields its lambdas read.
    HostState host{environment(), writer};
};
} // namespace

TEST_F(HostStateTest, UnchangedProjectIsNotEncodedOrWrittenAgain)
{
    juce::MemoryBlock first;
    ASSERT_TRUE(host.encodeHostState(first, 0).ok);
    // One encode for each of the two pads with sound, and one container write.
    EXPECT_EQ(writer.encodes, 2);
    EXPECT_EQ(writer.writes, 1);
    const auto memo = host.getStateChunkCache().lastContainerBytes;

    juce::MemoryBlock second;
    ASSERT_TRUE(host.encodeHostState(second, 0).ok);
    EXPECT_EQ(second, first);
    EXPECT_EQ(writer.encodes, 2);
    EXPECT_EQ(writer.writes, 1);
    EXPECT_EQ(host.getStateChunkCache().lastContainerBytes, memo); // the same shared block
    EXPECT_EQ(*host.getStateChunkCache().getLastChunk(), first);

    // A state change writes again without encoding any pad.
    processor.model.padTree(3).setProperty(ids::volume, 120.0, nullptr);
    ASSERT_TRUE(host.encodeHostState(second, 0).ok);
    EXPECT_NE(second, first);
    EXPECT_EQ(writer.encodes, 2);
    EXPECT_EQ(writer.writes, 2);

    // A new sample on one pad encodes only that pad; its old encoding is evicted.
    processor.giveSound(1, "file:///clap.wav", 32);
    ASSERT_TRUE(host.encodeHostState(second, 0).ok);
    EXPECT_EQ(writer.encodes, 3);
    EXPECT_EQ(host.getStateChunkCache().entries.size(), 2u);

    // A carried original or a new history revision forces a new write.
    const auto writes = writer.writes;
    processor.originals.sp12Original.append("x", 1);
    ASSERT_TRUE(host.encodeHostState(second, 0).ok);
    writer.historyRevision = 5;
    ASSERT_TRUE(host.encodeHostState(second, 0).ok);
    EXPECT_EQ(writer.writes, writes + 2);
}

TEST_F(HostStateTest, PadsWithoutAVersionAreEncodedEveryTimeAndNeverMemoised)
{
    juce::MemoryBlock firstChunk;
    ASSERT_TRUE(host.encodeHostState(firstChunk, 0).ok);
    // A pad whose record has no cache identity (as a carried or receipt record has).
    processor.model.padTree(2).setProperty(ids::sampleId, "file:///gone.wav", nullptr);
    auto unresolved = std::make_shared<UnresolvedReceipts>();
    PadAudioEntry carried;
    carried.ownedAudio = std::make_shared<juce::AudioBuffer<float>>(1, 8);
    carried.ownedAudio->clear();
    carried.channels = 1;
    carried.lengthSamples = 8;
    unresolved->pads.emplace("file:///gone.wav", carried);
    processor.unresolved = unresolved;

    juce::MemoryBlock out;
    // The two ordinary pads are cached by the first request, so the two requests below add one
    // encode each, both for the pad without an identity.
    const auto encodes = writer.encodes;
    ASSERT_TRUE(host.encodeHostState(out, 0).ok);
    ASSERT_TRUE(host.encodeHostState(out, 0).ok);
    EXPECT_EQ(writer.encodes, encodes + 2);
    // The first request had left a memo. It must be gone, since a container with such a pad can't
    // be recognised as unchanged later.
    EXPECT_FALSE(host.getStateChunkCache().lastContainer.has_value());
    EXPECT_EQ(host.getStateChunkCache().lastContainerBytes, nullptr);
}

TEST_F(HostStateTest, FailedWriteChangesNeitherMemoNorLastChunk)
{
    juce::MemoryBlock out;
    ASSERT_TRUE(host.encodeHostState(out, 0).ok);
    const auto memo = host.getStateChunkCache().lastContainerBytes;
    const auto last = host.getStateChunkCache().getLastChunk();

    // Without a change the request would be answered from the memo and never reach the failing
    // write.
    processor.model.padTree(3).setProperty(ids::volume, 100.0, nullptr);
    writer.failWrites = true;
    juce::MemoryBlock given("keep", 4);
    const auto result = host.encodeHostState(given, 0);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Could not write the project container");
    // The caller's block is replaced on success only, so its four bytes survive the failure.
    EXPECT_EQ(given, juce::MemoryBlock("keep", 4));
    // These compare shared pointers, so even an equal but newly made block would fail.
    EXPECT_EQ(host.getStateChunkCache().lastContainerBytes, memo);
    EXPECT_EQ(host.getStateChunkCache().getLastChunk(), last);
}

TEST_F(HostStateTest, StoreModeFallsBackAndRetriesOnlyAfterAMinute)
{
    juce::MemoryBlock out;
    ASSERT_TRUE(host.encodeHostState(out, 1).ok);
    EXPECT_TRUE(host.isStoreFallbackActive());
    // The first attempt was at 1000. At 60999 only 59999 ms have passed and mode 0 is used; at
    // 61000 the full 60000 ms are reached and mode 1 is tried again.
    clock += 59999;
    ASSERT_TRUE(host.encodeHostState(out, 1).ok);
    clock += 1;
    ASSERT_TRUE(host.encodeHostState(out, 1).ok);
    EXPECT_EQ(writer.modes, (std::vector<int>{1, 0, 1}));

    // The counter wraps at 2^32.
    clock = 0xFFFFFFF0u;
    ASSERT_TRUE(host.encodeHostState(out, 1).ok);
    // From 0xFFFFFFF0 to 100 is 16 + 100 = 116 ms in unsigned 32-bit arithmetic, well under a
    // minute, so the store is not tried again yet.
    clock = 100;
    ASSERT_TRUE(host.encodeHostState(out, 1).ok);
    EXPECT_EQ(writer.modes.back(), 0);

    host.noteLoadFinished();
    EXPECT_FALSE(host.isStoreFallbackActive());
}

TEST_F(HostStateTest, ApplyAndOfflineRenderHandOutTheLastChunk)
{
    juce::MemoryBlock out;
    applyDepth = 1;
    ASSERT_TRUE(host.encodeHostState(out, 0).ok); // no last chunk yet: a plain full container
    EXPECT_EQ(writer.plainWrites, 1);
    // A container made during an apply does not become the last chunk.
    EXPECT_EQ(host.getStateChunkCache().getLastChunk(), nullptr);

    applyDepth = 0;
    juce::MemoryBlock made;
    ASSERT_TRUE(host.encodeHostState(made, 0).ok);
    const auto captured = captures;

    // The live project now differs from the last chunk, so a fresh encode would be noticed below.
    processor.model.padTree(3).setProperty(ids::volume, 150.0, nullptr);
    // Each pass sets one condition alone: first the apply without a render, then the render
    // without an apply.
    for (bool render : {false, true})
    {
        applyDepth = render ? 0 : 1;
        offline = render;
        juce::MemoryBlock during;
        ASSERT_TRUE(host.encodeHostState(during, 0).ok);
        EXPECT_EQ(during, made);
    }
    EXPECT_EQ(captures, captured);
}

TEST_F(HostStateTest, LoadDuringAnEncodeLeavesNoLastChunk)
{
    auto env = environment();
    // The lambda needs the host that is built from it, so it holds a reference to this pointer.
    // The pointer must be set before the first encode.
    HostState* self = nullptr;
    env.captureBundle = [this, &self] {
        self->noteLoadFinished(); // a load finishes between the capture and the end of the encode
        return ProjectSerializer::capture(processor);
    };
    HostState racing(env, writer);
    self = &racing;
    juce::MemoryBlock out;
    ASSERT_TRUE(racing.encodeHostState(out, 0).ok);
    // The caller still gets its container; just the keeping of it is given up.
    EXPECT_GT(out.getSize(), 0u);
    EXPECT_EQ(racing.getStateChunkCache().getLastChunk(), nullptr);

    // The plain writer obeys the same rule.
    ASSERT_TRUE(racing.writeToMemory(out).ok);
    EXPECT_EQ(racing.getStateChunkCache().getLastChunk(), nullptr);
}

TEST_F(HostStateTest, HostThreadNeverCapturesTheLiveProject)
{
    // Nothing handed out yet: the host's thread gets an empty chunk and a failure, not a
    // capture of a tree the message thread may be editing.
    juce::MemoryBlock out("stale", 5);
    ovra::LoadResult result;
    // Joining at once makes it safe to read the result and the block on this thread afterwards.
    std::thread([&] { result = host.writeToMemory(out); }).join();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, HostState::offThreadMessage);
    // The stale bytes are cleared too, so a host that ignores the failure doesn't save them.
    EXPECT_EQ(out.getSize(), 0u);
    EXPECT_EQ(captures, 0);

    std::thread([&] { result = host.encodeHostState(out, 0); }).join();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(captures, 0);

    // With a chunk handed out before, the host's thread gets that chunk.
    juce::MemoryBlock made;
    ASSERT_TRUE(host.writeToMemory(made).ok);
    EXPECT_EQ(captures, 1);
    std::thread([&] { result = host.writeToMemory(out); }).join();
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(out, made);
    EXPECT_EQ(captures, 1);
    // Compares every recorded capture with the test's own thread, which stands for the message
    // thread here.
    for (const auto& id : captureThreads)
        EXPECT_EQ(id, std::this_thread::get_id());
}
