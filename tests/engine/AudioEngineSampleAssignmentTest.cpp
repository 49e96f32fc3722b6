/*
 * Tests how sounds reach a pad: background assignment from files and URLs, loading at once,
 * commits, clearing, the stock kit, and the notices sent to listeners. An assignment that can
 * start sets the pad's sample id and loading flag right away, a job decodes the sound into the
 * cache, and the completion and the listeners hear of it later through messages. A failed load has
 * to put the old pad state back, unless a newer request has taken over the pad. Tests settle the
 * engine before they check counts, so that late or repeated reports are seen too.
 */
#include "engine/AudioEngine.h"

#include "engine/UrlBodyReader.h"
#include "model/Identifiers.h"
#include "support/EngineJobs.h"
#include "support/LoopbackHttpServer.h"
#include "support/MediaTestFiles.h"
#include "support/MessageOrder.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/WavHeaderEdits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace
{
namespace ids = ovra::ids;
using ovra::LoadResult;

// The engine is prepared at the machine rate here, so a sound conditioned to that rate already
// fits the engine. Only a test that prepares another rate needs a second conversion.
constexpr double assignmentRate = 26040.0;

using ovra::test::waitUntil;

// Fails the test if the engine's jobs do not come to an end. ASSERT_TRUE leaves only this
// function, so the test that called it carries on after such a failure.
void settleAssignments(ovra::AudioEngine& engine)
{
    ASSERT_TRUE(ovra::test::settleEngineJobs(engine));
}

// Keeps the notices in the order they arrive, with pad and id together. Comparing the whole list
// catches extra and repeated notices as well as missing ones.
struct RecordingAssignmentListener : ovra::SampleAssignmentListener
{
    void sampleAssigned(int pad, const juce::String& sampleId) override { calls.emplace_back(pad, sampleId); }
    std::vector<std::pair<int, juce::String>> calls;
};

// What a completion received, and how often.
struct AssignmentOutcome
{
    int calls = 0;
    LoadResult last;

    // The callback points back at this object, so the outcome has to live until the request is
    // finished. That is one more reason to settle the engine before an outcome goes out of scope.
    std::function<void(LoadResult)> completion()
    {
        return [this](LoadResult result)
        {
            ++calls;
            last = std::move(result);
        };
    }
};

struct SampleAssignment : ::testing::Test
{
    SampleAssignment()
    {
        engine->prepareToPlay(assignmentRate, 512);
        engine->addDocumentObserver(&listener);
    }

    ~SampleAssignment() override
    {
        // Settling comes first, so that work still under way ends while the listener and the pads
        // exist. The body needs an engine, so a test that destroys it has to put a new one in
        // place before it returns.
        settleAssignments(*engine);
        engine->removeDocumentObserver(&listener);
    }

    // The defaults give 0.25 s at 44100 Hz, which is 11025 frames. That rate differs from the one
    // the engine is prepared with, so a plain load already includes a rate conversion.
    juce::File writeWav(const juce::String& name, double seconds = 0.25, int channels = 1,
                        double rate = 44100.0)
    {
        auto file = folder.file(name);
        EXPECT_TRUE(ovra::test::writeWithJuce(
            file, "wav", ovra::test::makeSines(channels, static_cast<int>(seconds * rate), rate), rate));
        return file;
    }

    juce::File writeDamagedWav(const juce::String& name)
    {
        // A WAV header cut off inside its format chunk, followed by noise.
        auto file = folder.file(name);
        juce::MemoryOutputStream bytes;
        // The length is given because the literal contains zero bytes, at which a plain string
        // would end. The 22 bytes are the 12-byte RIFF header, the 8-byte chunk header and the
        // first 2 of the 16 bytes the chunk announces; a reader takes the remaining fields from
        // the noise.
        bytes.write("RIFF\x24\x00\x10\x00WAVEfmt \x10\x00\x00\x00\x01\x00", 22);
        // The fixed seed gives the same noise on each run. The channel count expected in
        // LoadingAtOnceChecksThePadThenTheFile depends on it, so another seed would change that
        // error text.
        juce::Random random(7);
        for (int i = 0; i < 4000; ++i)
            bytes.writeByte(static_cast<char>(random.nextInt(256)));
        EXPECT_TRUE(file.replaceWithData(bytes.getData(), bytes.getDataSize()));
        return file;
    }

    ovra::PadParameters& pad(int index) { return pads.padParameters(index); }

    // Gives the pad a named, analysed sample with two cue points.
    void describePad(int index, const juce::String& id)
    {
        auto& p = pad(index);
        // The id goes in first: the reset starts a new description, and the values below are then
        // set on top of it.
        p.resetSampleInfo(id);
        p.setPadName("Dusty Kick");
        p.setPadBpm(92.0);
        p.setPadBpmManual(true);
        p.setPadKey("Am");
        p.setPadKeyManual(true);
        p.getTree().setProperty(ids::padContentHash, "0123abcd", nullptr);
        p.setCuePoint(0, 0.25f);
        p.setCuePoint(3, 0.5f);
    }

    // Counterpart of describePad(): looks for each value set there. The count of cue points and
    // the loading flag are checked too, so something left behind by a failed load is noticed.
    void expectDescribed(int index, const juce::String& id)
    {
        auto& p = pad(index);
        EXPECT_EQ(p.getSampleId(), id);
        EXPECT_EQ(p.getPadName(), "Dusty Kick");
        EXPECT_EQ(p.getPadBpm(), 92.0);
        EXPECT_TRUE(p.isPadBpmManual());
        EXPECT_EQ(p.getPadKey(), "Am");
        EXPECT_TRUE(p.isPadKeyManual());
        EXPECT_EQ(p.getTree().getProperty(ids::padContentHash).toString(), "0123abcd");
        EXPECT_EQ(p.getCuePoint(0), std::optional<float>(0.25f));
        EXPECT_EQ(p.getCuePoint(3), std::optional<float>(0.5f));
        EXPECT_EQ(p.getCuePoints().size(), 2u);
        EXPECT_FALSE(p.isLoading());
    }

    // An empty child of this type is enough for the engine to treat the pad as taken by an
    // instrument and refuse samples for it.
    void hostInstrument(int index)
    {
        pad(index).getTree().appendChild(juce::ValueTree(ids::padInstrument), nullptr);
    }

    ovra::test::TempFolder folder;
    juce::ValueTree root{ids::projectState};
    ovra::PadManager pads{root};
    // Declaration order matters here. The engine refers to the pads and is destroyed before them,
    // while the listener is destroyed before the engine, which is why the fixture's destructor has
    // to unregister it.
    std::unique_ptr<ovra::AudioEngine> engine = std::make_unique<ovra::AudioEngine>(pads);
    RecordingAssignmentListener listener;
};
} // namespace

//==============================================================================
TEST_F(SampleAssignment, AFileIsGivenToThePadAtOnceAndDecodedInTheBackground)
{
    const auto file = writeWav("kick.wav");
    const auto path = file.getFullPathName();
    AssignmentOutcome outcome;
    engine->assignSampleToPadAsync(4, file, outcome.completion());

    EXPECT_EQ(outcome.calls, 0) << "never from within the call";
    EXPECT_EQ(pad(4).getSampleId(), path);
    EXPECT_TRUE(pad(4).isLoading());

    ASSERT_TRUE(waitUntil([&] { return outcome.calls > 0; }));
    // The wait above ends at the first call. Settling gives a second, unwanted call the chance to
    // arrive before the count is checked.
    settleAssignments(*engine);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.last.ok) << outcome.last.error;
    EXPECT_FALSE(pad(4).isLoading());
    ASSERT_NE(engine->getSampleCache().getBuffer(path), nullptr);
    // The file was written at 44100 Hz, so this rate shows that the sound was converted on its way
    // into the cache.
    EXPECT_EQ(engine->getSampleCache().getRate(path), std::optional<double>(assignmentRate));
    EXPECT_EQ(listener.calls, (std::vector<std::pair<int, juce::String>>{{4, path}}));
}

TEST_F(SampleAssignment, ASoundStoredAtAnotherRateIsBroughtToTheEngineRate)
{
    // The engine was prepared for 48 kHz while the cache still conditions to the machine
    // rate alone (as when a prepare comes in while a job runs): the stored sound follows.
    engine->prepareToPlay(48000.0, 512);
    // Set after prepareToPlay(), so that nothing done there can replace it.
    engine->getSampleCache().setTargetRate(0.0);
    const auto file = writeWav("snare.wav");
    const auto path = file.getFullPathName();
    AssignmentOutcome outcome;
    engine->assignSampleToPadAsync(2, file, outcome.completion());

    ASSERT_TRUE(waitUntil([&] { return outcome.calls > 0; }));
    EXPECT_TRUE(outcome.last.ok) << outcome.last.error;
    // The completion may come while the entry still has its first rate, so the conversion to 48000
    // Hz is waited for separately.
    ASSERT_TRUE(
        waitUntil([&] { return engine->getSampleCache().getRate(path) == std::optional<double>(48000.0); }))
        << "the cache entry stays at " << engine->getSampleCache().getRate(path).value_or(-1.0);
    settleAssignments(*engine);
}

TEST_F(SampleAssignment, RequestsThatCannotStartReportInTheirOrderAndTouchNothing)
{
    // Nothing is served here. The server is needed for its request count, which would show a
    // refused URL being fetched anyway.
    ovra::test::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    const auto present = writeWav("present.wav");
    const auto missing = folder.file("missing.wav");
    hostInstrument(6);

    struct Case
    {
        int pad;
        std::optional<juce::File> file; // otherwise a remote URL
        juce::String expected;
    };
    // Indices 32 and -1 lie just outside the valid range of 0 to 31, one on each side. A folder
    // and an empty File count as files that do not exist, and the empty one leaves nothing after
    // the colon in the message.
    const Case cases[] = {
        {32, present, "Invalid pad index: 32"},
        {-1, present, "Invalid pad index: -1"},
        {32, std::nullopt, "Invalid pad index: 32"},
        {6, present, "Pad hosts an instrument - clear it first"},
        // The file is tested before the instrument.
        {6, missing, "File does not exist: " + missing.getFullPathName()},
        // Remote URLs are not tested for existence.
        {6, std::nullopt, "Pad hosts an instrument - clear it first"},
        {2, missing, "File does not exist: " + missing.getFullPathName()},
        {2, folder.path(), "File does not exist: " + folder.path().getFullPathName()},
        {2, juce::File(), "File does not exist: "},
    };

    for (const auto& c : cases)
    {
        AssignmentOutcome outcome;
        if (c.file)
            engine->assignSampleToPadAsync(c.pad, *c.file, outcome.completion());
        else
            engine->assignSampleToPadAsync(c.pad, server.url("/never.wav"), outcome.completion());
        // Even a request refused at the start reports through a message, so a caller need not
        // expect its completion to run before the call returns.
        EXPECT_EQ(outcome.calls, 0) << c.expected;
        settleAssignments(*engine);
        EXPECT_EQ(outcome.calls, 1) << c.expected;
        EXPECT_FALSE(outcome.last.ok);
        EXPECT_EQ(outcome.last.error, c.expected);
    }

    for (int p = 0; p < 32; ++p)
    {
        EXPECT_TRUE(pad(p).getSampleId().isEmpty()) << p;
        EXPECT_FALSE(pad(p).isLoading()) << p;
    }
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(server.requestsServed(), 0);
}

TEST_F(SampleAssignment, AFailedDropGivesThePadBackEverythingItHad)
{
    ovra::test::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.serve("/empty.wav", {});
    ovra::test::LoopbackHttpServer::Response claimsTooMuch;
    // The announced length and the zeros sent agree, so the refusal comes from the size and not
    // from a transfer that was cut short.
    claimsTooMuch.announcedLength = ovra::kMaxUrlBodyBytes;
    claimsTooMuch.zerosAfterBody = ovra::kMaxUrlBodyBytes;
    server.serve("/huge.wav", claimsTooMuch);

    const auto damaged = writeDamagedWav("damaged.wav");
    auto tooLong = writeWav("too-long.wav", 0.5, 1, 8000.0);
    // The header now claims 601 * 8000 = 4,808,000 frames, which is 601 s at 8000 Hz and one
    // second over the limit. The file still holds only half a second of audio, so the refusal has
    // to come from the header.
    ASSERT_TRUE(ovra::test::editWavHeader(tooLong, {601 * 8000, std::nullopt, std::nullopt}));

    struct Case
    {
        // Files and URLs use different overloads, so each case carries the call itself. The
        // lambdas capture the sources by reference, and these live until the loop is over.
        std::function<void(std::function<void(LoadResult)>)> assign;
        juce::String sourceId;
        // Empty means that some error is required but its text is left open, as for the damaged
        // file.
        juce::String expected;
    };
    const auto emptyUrl = server.url("/empty.wav");
    const auto hugeUrl = server.url("/huge.wav");
    const Case cases[] = {
        {[&](auto done) { engine->assignSampleToPadAsync(3, damaged, std::move(done)); },
         damaged.getFullPathName(),
         {}},
        {[&](auto done) { engine->assignSampleToPadAsync(3, tooLong, std::move(done)); },
         tooLong.getFullPathName(), "Sample exceeds 600s limit"},
        {[&](auto done) { engine->assignSampleToPadAsync(3, emptyUrl, std::move(done)); },
         emptyUrl.toString(false), "Empty URL stream: " + emptyUrl.toString(false)},
        {[&](auto done) { engine->assignSampleToPadAsync(3, hugeUrl, std::move(done)); },
         hugeUrl.toString(false), "File too large (>256 MB): " + hugeUrl.toString(false)},
    };

    for (const auto& c : cases)
    {
        // Described again for each case, so that a case does not depend on the one before having
        // restored the pad correctly.
        describePad(3, "/old/dusty-kick.wav");
        listener.calls.clear();
        AssignmentOutcome outcome;
        c.assign(outcome.completion());
        // The new id shows at once and the old description is gone, so the engine must have put
        // the old state aside during the call to be able to restore it after a failure.
        EXPECT_EQ(pad(3).getSampleId(), c.sourceId);
        EXPECT_TRUE(pad(3).getPadName().isEmpty()) << "the new id starts without the old description";

        ASSERT_TRUE(waitUntil([&] { return outcome.calls > 0; })) << c.sourceId;
        settleAssignments(*engine);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.last.ok);
        if (c.expected.isNotEmpty())
            EXPECT_EQ(outcome.last.error, c.expected);
        else
            EXPECT_TRUE(outcome.last.error.isNotEmpty());
        expectDescribed(3, "/old/dusty-kick.wav");
        EXPECT_TRUE(listener.calls.empty()) << "a refused load is no assignment the project keeps";
    }
}

TEST_F(SampleAssignment, TwoQuickAssignmentsLeaveThePadWithTheSecond)
{
    // The first file is twenty times as long as the second, so its decode is likely to end last.
    // The pad must go by the order of the requests, not by the order in which the jobs finish.
    const auto first = writeWav("first.wav", 2.0);
    const auto second = writeWav("second.wav", 0.1);
    AssignmentOutcome firstOutcome, secondOutcome;
    engine->assignSampleToPadAsync(1, first, firstOutcome.completion());
    engine->assignSampleToPadAsync(1, second, secondOutcome.completion());
    settleAssignments(*engine);

    EXPECT_EQ(firstOutcome.calls, 0) << "a superseded success is silent";
    EXPECT_EQ(secondOutcome.calls, 1);
    EXPECT_TRUE(secondOutcome.last.ok);
    EXPECT_EQ(pad(1).getSampleId(), second.getFullPathName());
    EXPECT_FALSE(pad(1).isLoading());
    EXPECT_NE(engine->getSampleCache().getBuffer(first.getFullPathName()), nullptr)
        << "the superseded sound is still cached under its own id";
}

TEST_F(SampleAssignment, ASupersededFailureOnlyReportsItself)
{
    const auto damaged = writeDamagedWav("damaged.wav");
    const auto good = writeWav("good.wav");
    // This is the state a failure would restore if the first request were still the current one.
    describePad(1, "/old/dusty-kick.wav");
    AssignmentOutcome failing, succeeding;
    engine->assignSampleToPadAsync(1, damaged, failing.completion());
    engine->assignSampleToPadAsync(1, good, succeeding.completion());
    settleAssignments(*engine);

    // Unlike a superseded success, a superseded failure is reported, so its caller still learns of
    // the error. It must leave the pad alone, which by now belongs to the second request.
    EXPECT_EQ(failing.calls, 1);
    EXPECT_FALSE(failing.last.ok);
    EXPECT_EQ(succeeding.calls, 1);
    EXPECT_TRUE(succeeding.last.ok);
    EXPECT_EQ(pad(1).getSampleId(), good.getFullPathName()) << "the failure did not restore the pad";
    EXPECT_FALSE(pad(1).isLoading());
}

TEST_F(SampleAssignment, ClearingDuringAnAssignmentWins)
{
    const auto file = writeWav("long.wav", 3.0);
    AssignmentOutcome outcome;
    engine->assignSampleToPadAsync(0, file, outcome.completion());
    // No message is pumped between the assignment and the clear, so the result is not delivered
    // before the clear, even if the decode is quick.
    engine->clearPadSample(0);
    settleAssignments(*engine);

    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(pad(0).getSampleId().isEmpty());
    EXPECT_FALSE(pad(0).isLoading());
    // The decoded sound still goes into the cache; only its tie to the pad is cut. The single
    // notice below, with an empty id, comes from the clear.
    EXPECT_NE(engine->getSampleCache().getBuffer(file.getFullPathName()), nullptr);
    EXPECT_EQ(listener.calls, (std::vector<std::pair<int, juce::String>>{{0, {}}}));
}

TEST_F(SampleAssignment, DeleteDoesWhatClearDoes)
{
    const std::pair<const char*, std::function<void(ovra::ISampleLoader&, int)>> operations[] = {
        {"clear", [](ovra::ISampleLoader& loader, int p) { loader.clearPadSample(p); }},
        {"delete", [](ovra::ISampleLoader& loader, int p) { loader.deletePadSample(p); }},
    };
    for (const auto& [name, operation] : operations)
    {
        describePad(7, "/old/dusty-kick.wav");
        // Set by hand to stand for a load in progress, because clearing has to switch the flag off
        // as well.
        pad(7).getTree().setProperty(ids::loading, true, nullptr);
        listener.calls.clear();
        // Empties the queue, so that the one command found below can only come from this
        // operation.
        while (engine->getPadCommands().waiting() > 0)
            engine->getPadCommands().drain([](const ovra::PadCommand&) {});

        operation(*engine, 7);
        settleAssignments(*engine);
        EXPECT_TRUE(pad(7).getSampleId().isEmpty()) << name;
        EXPECT_TRUE(pad(7).getPadName().isEmpty()) << name;
        EXPECT_TRUE(pad(7).getCuePoints().empty()) << name;
        EXPECT_FALSE(pad(7).isLoading()) << name;
        std::vector<ovra::PadCommand> queued;
        engine->getPadCommands().drain([&](const ovra::PadCommand& c) { queued.push_back(c); });
        ASSERT_EQ(queued.size(), 1u) << name;
        EXPECT_EQ(queued[0].kind, ovra::PadCommand::cut) << name;
        EXPECT_EQ(queued[0].pad, 7) << name;
        EXPECT_EQ(listener.calls, (std::vector<std::pair<int, juce::String>>{{7, {}}})) << name;
    }

    // An invalid index is ignored: no command is queued for it.
    engine->clearPadSample(32);
    engine->clearPadSample(-1);
    EXPECT_EQ(engine->getPadCommands().waiting(), 0);
}

TEST_F(SampleAssignment, AMediaContainerGoesToTheMediaDecoder)
{
    const auto movie = folder.file("clip.mov");
    // The WAV helper cannot write AAC in a MOV container, hence the encoder. The clip has 22050
    // frames at 44100 Hz, which is half a second of stereo.
    ASSERT_TRUE(
        ovra::test::encodeWithFfmpeg(movie, "mov", "aac", ovra::test::makeSines(2, 22050, 44100.0), 44100));
    AssignmentOutcome outcome;
    engine->assignSampleToPadAsync(9, movie, outcome.completion());
    settleAssignments(*engine);
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.last.ok) << outcome.last.error;
    EXPECT_NE(engine->getSampleCache().getBuffer(movie.getFullPathName()), nullptr);
}

TEST_F(SampleAssignment, AnIdThatIsCachedAndCurrentKeepsItsBuffer)
{
    const auto file = writeWav("kick.wav");
    AssignmentOutcome first, again;
    engine->assignSampleToPadAsync(2, file, first.completion());
    settleAssignments(*engine);
    // The address is kept, not a copy: finding the same address after the second assignment shows
    // that the cache entry was not replaced.
    const auto* cached = engine->getSampleCache().getBuffer(file.getFullPathName());
    ASSERT_NE(cached, nullptr);

    engine->assignSampleToPadAsync(2, file, again.completion());
    settleAssignments(*engine);
    EXPECT_EQ(again.calls, 1);
    EXPECT_TRUE(again.last.ok);
    EXPECT_EQ(engine->getSampleCache().getBuffer(file.getFullPathName()), cached);
}

TEST_F(SampleAssignment, CommitsStoreUnchangedAndCallTheHook)
{
    int hookCalls = 0;
    engine->setCommitHook([&] { ++hookCalls; });

    juce::AudioBuffer<float> edited(1, 100);
    // A new AudioBuffer has undefined contents, so it is cleared before the one sample is set.
    edited.clear();
    edited.setSample(0, 10, 0.5f);
    const auto first = engine->commitSample("edit:reverse", edited, 26040.0);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(hookCalls, 1);
    const auto* stored = engine->getSampleCache().getBuffer("edit:reverse");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getSample(0, 10), 0.5f) << "committed sounds are stored as given";

    // This commit has another shape, 2 channels of 50 samples, under the same id. The pointer
    // check below shows that the held buffer stays and the new one is not taken.
    const auto again = engine->commitSample("edit:reverse", juce::AudioBuffer<float>(2, 50), 26040.0);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(hookCalls, 2) << "a commit under a held, current id still calls the hook";
    EXPECT_EQ(engine->getSampleCache().getBuffer("edit:reverse"), stored);

    // An empty function takes the hook off, so commits work without one. It also drops the
    // reference to hookCalls, a local that goes out of scope before the fixture's engine does.
    engine->setCommitHook({});
    EXPECT_TRUE(engine->commitSample("edit:other", juce::AudioBuffer<float>(1, 10), 26040.0).ok);
    EXPECT_EQ(hookCalls, 2);
}

//==============================================================================
TEST_F(SampleAssignment, LoadingAtOnceChecksThePadThenTheFile)
{
    const auto good = writeWav("good.wav");
    const auto damaged = writeDamagedWav("damaged.wav");
    auto tooLong = writeWav("too-long.wav", 0.5, 1, 8000.0);
    ASSERT_TRUE(ovra::test::editWavHeader(tooLong, {601 * 8000, std::nullopt, std::nullopt}));
    auto tooManyFrames = writeWav("too-many-frames.wav", 0.5, 1, 200000.0);
    // At 200000 Hz these frames last just over 576 s, which is within 600 s, so a check of the
    // duration alone would let the file through. The number is one more than 600 s at 192000 Hz
    // would give.
    ASSERT_TRUE(ovra::test::editWavHeader(tooManyFrames, {115'200'001, std::nullopt, std::nullopt}));
    hostInstrument(5);

    struct Case
    {
        int pad;
        juce::File file;
        juce::String expected;
    };
    const Case cases[] = {
        {32, good, "Invalid pad index: 32"},
        {-1, good, "Invalid pad index: -1"},
        {5, good, "Pad hosts an instrument - clear it first"},
        {1, folder.file("nothing.wav"),
         "File does not exist: " + folder.file("nothing.wav").getFullPathName()},
        // The noise after the cut-off format chunk declares 7680 channels: refused by its header.
        {1, damaged, "Too many channels (7680), at most 64 are supported"},
        {1, tooLong, "Sample exceeds 600s limit"},
        // 576 s at its rate, but more frames than any decode may hold.
        {1, tooManyFrames, "Sample exceeds 600s limit"},
    };
    for (const auto& c : cases)
    {
        // The result is the return value, so no waiting is needed, and the first failing check
        // decides the text.
        const auto result = engine->loadSampleFile(c.pad, c.file);
        EXPECT_FALSE(result.ok) << c.expected;
        EXPECT_EQ(result.error, c.expected);
    }
    // Settling before these checks gives notices wrongly posted by refused loads time to arrive.
    settleAssignments(*engine);
    EXPECT_TRUE(pad(1).getSampleId().isEmpty());
    EXPECT_TRUE(listener.calls.empty());

    const auto loaded = engine->loadSampleFile(1, good);
    EXPECT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(pad(1).getSampleId(), good.getFullPathName());
    EXPECT_FALSE(pad(1).isLoading()) << "a load at once never marks the pad as loading";
    // The pad is filled by the time the call returns, but the notice to the listeners is still
    // posted and has to be waited for.
    settleAssignments(*engine);
    EXPECT_EQ(listener.calls, (std::vector<std::pair<int, juce::String>>{{1, good.getFullPathName()}}));
}

TEST_F(SampleAssignment, AtMostTwoChannelsAreKept)
{
    // Six channels are within the 64 that are supported, so the file is accepted and cut down to
    // two instead of being refused.
    const auto surround = writeWav("surround.wav", 0.25, 6);
    EXPECT_TRUE(engine->loadSampleFile(0, surround).ok);
    ASSERT_NE(engine->getSampleCache().getBuffer(surround.getFullPathName()), nullptr);
    EXPECT_EQ(engine->getSampleCache().getBuffer(surround.getFullPathName())->getNumChannels(), 2);
}

//==============================================================================
TEST_F(SampleAssignment, UrlsAreFetchedAndDecoded)
{
    // Keeps a proxy configured on the test machine from taking the requests meant for the loopback
    // server.
    ovra::test::ScopedEnvironment noProxy("no_proxy", "127.0.0.1");
    ovra::test::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());

    const auto wav = writeWav("tone.wav");
    const auto movie = folder.file("clip.mov");
    ASSERT_TRUE(
        ovra::test::encodeWithFfmpeg(movie, "mov", "aac", ovra::test::makeSines(1, 22050, 44100.0), 44100));
    for (const auto& [path, file] :
         {std::pair{"/sounds/tone.wav", wav}, std::pair{"/video/My%20Clip.mov", movie}})
    {
        ovra::test::LoopbackHttpServer::Response response;
        file.loadFileAsData(response.body);
        response.announcedLength = static_cast<int64_t>(response.body.getSize());
        server.serve(path, response);
    }
    // The announced length is left unset here, so the reader has to accept a body whose size it is
    // not told beforehand.
    ovra::test::LoopbackHttpServer::Response unannounced;
    wav.loadFileAsData(unannounced.body);
    server.serve("/sounds/unannounced.wav", unannounced);
    ovra::test::LoopbackHttpServer::Response claimsTooMuch;
    claimsTooMuch.announcedLength = ovra::kMaxUrlBodyBytes;
    claimsTooMuch.zerosAfterBody = ovra::kMaxUrlBodyBytes;
    server.serve("/sounds/huge.wav", claimsTooMuch);
    server.serve("/sounds/empty.wav", {});

    // A port nothing listens on.
    juce::StreamingSocket closed;
    // Port 0 lets the system choose a free port. The URL has to be built while the socket is open,
    // because the port number is read from it; after close() a connection to that port finds no
    // listener.
    ASSERT_TRUE(closed.createListener(0, "127.0.0.1"));
    const juce::URL dead("http://127.0.0.1:" + juce::String(closed.getBoundPort()) + "/gone.wav");
    closed.close();

    struct Case
    {
        juce::URL url;
        juce::String expected; // empty: success
    };
    // The engine uses the URL without its GET parameters as the sample id and in its error texts.
    // Building the expectations the same way keeps them comparable.
    const auto text = [](const juce::URL& url) { return url.toString(false); };
    // A path the server does not know gives the same text as an empty body, while a connection
    // that cannot be made has a text of its own.
    const Case cases[] = {
        {server.url("/sounds/tone.wav"), {}},
        {server.url("/sounds/unannounced.wav"), {}},
        // The name says media container: the bytes go to the media decoder.
        {server.url("/video/My%20Clip.mov"), {}},
        {server.url("/sounds/empty.wav"), "Empty URL stream: " + text(server.url("/sounds/empty.wav"))},
        {server.url("/sounds/huge.wav"), "File too large (>256 MB): " + text(server.url("/sounds/huge.wav"))},
        {server.url("/sounds/missing.wav"), "Empty URL stream: " + text(server.url("/sounds/missing.wav"))},
        {dead, "Could not open URL: " + text(dead)},
    };
    for (const auto& c : cases)
    {
        AssignmentOutcome outcome;
        engine->assignSampleToPadAsync(12, c.url, outcome.completion());
        EXPECT_EQ(pad(12).getSampleId(), text(c.url));
        ASSERT_TRUE(waitUntil([&] { return outcome.calls > 0; })) << text(c.url);
        settleAssignments(*engine);
        EXPECT_EQ(outcome.calls, 1);
        if (c.expected.isEmpty())
        {
            EXPECT_TRUE(outcome.last.ok) << text(c.url) << ": " << outcome.last.error;
            EXPECT_EQ(pad(12).getSampleId(), text(c.url));
            EXPECT_NE(engine->getSampleCache().getBuffer(text(c.url)), nullptr);
        }
        else
        {
            EXPECT_FALSE(outcome.last.ok);
            EXPECT_EQ(outcome.last.error, c.expected);
            EXPECT_TRUE(pad(12).getSampleId().isEmpty()) << "the previous (empty) id is back";
        }
        EXPECT_FALSE(pad(12).isLoading());
        // The next case then starts from an empty id, which is what a failing case is expected to
        // bring back.
        engine->clearPadSample(12);
    }
}

TEST_F(SampleAssignment, FileUrlsTakeTheFileRoad)
{
    const auto file = writeWav("local kick.wav");
    AssignmentOutcome outcome;
    // The pad gets the plain path as its id, not the text of the URL, so a file finds the same
    // cache entry whichever way it was given. The space in the name checks that URL escaping is
    // undone.
    engine->assignSampleToPadAsync(8, juce::URL(file), outcome.completion());
    EXPECT_EQ(pad(8).getSampleId(), file.getFullPathName());
    settleAssignments(*engine);
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.last.ok) << outcome.last.error;
    EXPECT_NE(engine->getSampleCache().getBuffer(file.getFullPathName()), nullptr);

    AssignmentOutcome missing;
    engine->assignSampleToPadAsync(8, juce::URL(folder.file("gone.wav")), missing.completion());
    settleAssignments(*engine);
    EXPECT_EQ(missing.last.error, "File does not exist: " + folder.file("gone.wav").getFullPathName());
}

//==============================================================================
TEST_F(SampleAssignment, ListenersAreToldInOrderOnTheMessageThread)
{
    RecordingAssignmentListener second;
    // A null observer is ignored. Adding the same one twice is not: it is then told twice.
    engine->addDocumentObserver(nullptr);
    engine->addDocumentObserver(&second);
    engine->addDocumentObserver(&second);

    engine->notifySampleAssignmentListeners(3, "a");
    EXPECT_TRUE(listener.calls.empty()) << "notices are posted";
    settleAssignments(*engine);
    EXPECT_EQ(listener.calls, (std::vector<std::pair<int, juce::String>>{{3, "a"}}));
    EXPECT_EQ(second.calls.size(), 2u) << "added twice, told twice";

    // One removal has to take out both registrations, because this listener goes out of scope
    // before the engine does.
    engine->removeDocumentObserver(&second);
    engine->notifySampleAssignmentListeners(4, "b");
    settleAssignments(*engine);
    EXPECT_EQ(second.calls.size(), 2u);
    EXPECT_EQ(listener.calls.size(), 2u);
}

TEST_F(SampleAssignment, TheStockKitTellsTheListenersOfEveryPadItFills)
{
    // Pad 4 already has a sample, so the stock kit fills 31 of the 32 pads and leaves this one
    // alone.
    describePad(4, "/mine.wav");
    EXPECT_EQ(engine->loadStockSamples(), 31);
    settleAssignments(*engine);
    ASSERT_EQ(listener.calls.size(), 31u);
    EXPECT_EQ(listener.calls.front(), std::make_pair(0, pad(0).getSampleId()));
    EXPECT_TRUE(listener.calls.front().second.startsWith("stock:"));

    listener.calls.clear();
    // Clearing touches only the pads that hold stock sounds. The last notice is for pad 31 with an
    // empty id, and pad 4 keeps its own sample.
    EXPECT_EQ(engine->clearStockSamples(), 31);
    settleAssignments(*engine);
    EXPECT_EQ(listener.calls.size(), 31u);
    EXPECT_EQ(listener.calls.back(), std::make_pair(31, juce::String()));
    EXPECT_EQ(pad(4).getSampleId(), "/mine.wav");
}

TEST_F(SampleAssignment, NoticesAndResultsAfterTheEngineIsGoneAreDropped)
{
    // A minute of stereo audio keeps the jobs busy while the engine goes away.
    const auto big = writeWav("minute.wav", 60.0, 2);
    int completions = 0;
    for (int p = 0; p < 6; ++p)
        engine->assignSampleToPadAsync(p, big, [&](LoadResult) { ++completions; });
    engine->previewFile(big);
    engine->auditionSampleOnPad(10, big, 1, [&](bool) { ++completions; });
    engine->decodeFileForCommitAsync(
        big, [&](std::unique_ptr<juce::AudioBuffer<float>>, double) { ++completions; }, 0.0, true);
    // Nothing pumps messages before the engine is gone, so this notice and the results of jobs
    // that finish early are still undelivered at that point.
    engine->notifySampleAssignmentListeners(1, "late");
    // Most jobs are running when the engine goes, some may still be queued: neither may
    // report, so no timing of theirs makes this pass or fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    // Held separately, so that the jobs can be watched to their end after the engine is destroyed.
    const auto pool = engine->getJobPool();
    engine.reset();
    // Every job has ended, and everything they and the engine posted has been delivered.
    ASSERT_TRUE(ovra::test::waitUntil([&pool] { return pool->getNumJobs() == 0; }));
    // An empty pool says that the jobs are over, not that their messages have been delivered.
    // Without this step the counts could be zero merely because nothing had arrived yet.
    ASSERT_TRUE(ovra::test::deliverEverythingPostedSoFar());
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(listener.calls.empty());

    // The fixture's destructor settles the engine and unregisters the listener, so both are put
    // back as it expects them.
    engine = std::make_unique<ovra::AudioEngine>(pads);
    engine->addDocumentObserver(&listener);
}

TEST(AudioEngineInterfaces, AnyInterfaceDeletesTheWholeEngine)
{
    juce::ValueTree root{ids::projectState};
    ovra::PadManager pads{root};
    // Each entry gives ownership to a unique_ptr of one interface type, so the delete goes through
    // that base. This is only defined if the interface has a virtual destructor, which is why each
    // one is tried.
    const std::function<void(ovra::AudioEngine*)> deleters[] = {
        [](ovra::AudioEngine* e) { std::unique_ptr<ovra::ISampleLoader>(e).reset(); },
        [](ovra::AudioEngine* e) { std::unique_ptr<ovra::IPadTrigger>(e).reset(); },
        [](ovra::AudioEngine* e) { std::unique_ptr<ovra::IEditorPlayback>(e).reset(); },
        [](ovra::AudioEngine* e) { std::unique_ptr<ovra::IPreviewPlayback>(e).reset(); },
        [](ovra::AudioEngine* e) { std::unique_ptr<ovra::IPadAuditionOverlay>(e).reset(); },
        [](ovra::AudioEngine* e) { std::unique_ptr<ovra::ISampleCommitter>(e).reset(); },
        [](ovra::AudioEngine* e) { std::unique_ptr<ovra::IPadActivitySource>(e).reset(); },
    };
    for (size_t i = 0; i < std::size(deleters); ++i)
    {
        auto* engine = new ovra::AudioEngine(pads);
        // Taken before the delete, since the engine cannot be asked afterwards. The token does not
        // keep the engine alive, and it expires once the engine has been destroyed.
        const auto alive = engine->getLivenessToken();
        deleters[i](engine);
        EXPECT_TRUE(alive.expired()) << "interface " << i << ": the engine's destructor ran";
    }
}
