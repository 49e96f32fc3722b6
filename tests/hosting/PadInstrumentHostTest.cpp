/*
 * Rebuilds, plays and drops pads on an instrument host with a test synth that records the MIDI it
 * receives, and checks note bookkeeping, replacement and retirement. Control calls such as
 * rebuildPad and dropPad come between blocks, while renderBlock stands for the audio side: it
 * flushes the note-offs that are due, then renders the pad's live instrument. Both sides share the
 * render counters, which tell the host whether a block is in progress. A dropped instrument is
 * therefore retired first, and is due for freeing only when no render can still be using it.
 */
#include "hosting/PadInstrumentHost.h"

#include "realtime/Retirer.h"
#include "model/Identifiers.h"
#include "support/TestSynthInstance.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using ovra::test::TestSynthInstance;

constexpr int hostBlock = 64;

// GoogleTest builds a new fixture for each test, so note counts, retired instruments and scan
// totals start afresh.
struct Host : ::testing::Test
{
    Host()
    {
        host.attachRenderCounters(&counters);
        host.prepare(hostBlock, 48000.0);
        // A newly allocated AudioBuffer holds undefined samples.
        buffer.clear();
    }

    // One block of the pad's instrument as the renderer plays it.
    void renderBlock(int pad, int samples = hostBlock)
    {
        // Enter and exit must stay paired around all use of the instrument: without the exit,
        // dropPad would see a block that never ends.
        counters.enterRender();
        // Flushing before rendering lets a note-off that falls due reach the plug-in within this
        // same block.
        host.flushPendingNoteOffs(samples);
        if (auto* instrument = host.liveInstrument(pad))
            instrument->render(buffer, samples);
        counters.exitRender();
    }

    // Declared before the host so that it outlives it: members are destroyed in reverse order, and
    // the host was given this object's address.
    ovra::RenderCounters counters;
    ovra::PadInstrumentHost host;
    juce::AudioBuffer<float> buffer{2, hostBlock};
};
} // namespace

TEST_F(Host, PadsOutsideTheMachineAreIgnored)
{
    for (int pad : {-1, 32, 100})
    {
        host.rebuildPad(pad, ovra::test::makeTestInstrumentTree(60));
        EXPECT_EQ(host.getInstrument(pad), nullptr);
        EXPECT_EQ(host.rootNote(pad), 60);
        host.noteOn(pad, 60, 100, 0, true);
    }
    // An index that was wrapped instead of rejected would show up here: 100 modulo 32, for
    // example, would land on pad 4.
    for (int pad = 0; pad < 32; ++pad)
        EXPECT_EQ(host.getInstrument(pad), nullptr);
}

TEST_F(Host, RootNotesAreClampedAndOnlyNumbersCount)
{
    // Numbers are clamped to 0..127 and lose their fraction, so 64.7 gives 64. Text and a void
    // value are not numbers and give the default 60, even where the text reads "61".
    const struct
    {
        juce::var value;
        int expected;
    } cases[] = {{200, 127}, {-5, 0}, {64.7, 64}, {"61", 60}, {juce::var(), 60}};
    for (const auto& c : cases)
    {
        auto node = ovra::test::makeTestInstrumentTree(60);
        node.setProperty(ovra::ids::rootNote, c.value, nullptr);
        host.rebuildPad(3, node);
        EXPECT_EQ(host.rootNote(3), c.expected) << c.value.toString();
    }
}

TEST_F(Host, TheSamePluginKeepsItsInstrumentAndAnotherReplacesIt)
{
    host.rebuildPad(2, ovra::test::makeTestInstrumentTree(60));
    auto* first = host.getInstrument(2);
    ASSERT_NE(first, nullptr);

    auto same = ovra::test::makeTestInstrumentTree(62);
    juce::MemoryBlock state("new", 3);
    same.setProperty(ovra::ids::opaqueState, state.toBase64Encoding(), nullptr);
    host.rebuildPad(2, same);
    // The same address means the plug-in was kept, not created again with equal settings.
    EXPECT_EQ(host.getInstrument(2), first);
    EXPECT_EQ(first->getStateBlob(), state) << "the kept instrument takes the new tree";
    EXPECT_EQ(host.rootNote(2), 62);

    // The fields that identify a plug-in. Changing one at a time proves that a difference in any
    // of them is enough to replace the instrument.
    const juce::Identifier* changes[] = {&ovra::ids::pluginUid, &ovra::ids::pluginName,
                                         &ovra::ids::pluginManufacturer, &ovra::ids::pluginFormat,
                                         &ovra::ids::pluginFileOrId};
    for (const auto* property : changes)
    {
        auto* before = host.getInstrument(2);
        auto other = ovra::test::makeTestInstrumentTree(60);
        auto plugin = other.getChildWithName(ovra::ids::hostedPlugin);
        plugin.setProperty(*property, *property == ovra::ids::pluginUid ? juce::var(99) : juce::var("other"),
                           nullptr);
        host.rebuildPad(2, other);
        EXPECT_NE(host.getInstrument(2), before) << property->toString();
        // Restores the base plug-in, so the next round again differs from it in a single field.
        host.rebuildPad(2, ovra::test::makeTestInstrumentTree(60));
    }

    host.rebuildPad(2, juce::ValueTree());
    EXPECT_EQ(host.getInstrument(2), nullptr);
    EXPECT_FALSE(host.hostsInstrument(2));
}

TEST_F(Host, ARepeatedNoteRetriggersAndStaysHeldUntilEveryNoteOff)
{
    auto* synth = ovra::test::installTestInstrument(host, 0);
    ASSERT_NE(synth, nullptr);
    host.noteOn(0, 60, 100, 0, true);
    host.noteOn(0, 60, 90, 0, true);
    renderBlock(0);
    ASSERT_EQ(synth->received.size(), 3u);
    EXPECT_EQ(synth->received[0].status, 0x90);
    EXPECT_EQ(synth->received[1].status, 0x80) << "the held note ends before it is struck again";
    EXPECT_EQ(synth->received[2].status, 0x90);
    EXPECT_EQ(host.noteCount(0, 60), 2);

    host.noteOff(0, 60);
    EXPECT_TRUE(host.isNoteHeld(0, 60));
    host.noteOff(0, 60);
    EXPECT_FALSE(host.isNoteHeld(0, 60));
    EXPECT_EQ(host.heldNoteCount(0), 0);
    host.noteOff(0, 60); // not held: nothing
    renderBlock(0);
    // One from the retrigger and one from each of the two note-offs that found the note held; the
    // third added nothing.
    EXPECT_EQ(synth->withStatus(0x80).size(), 3u);
}

TEST_F(Host, LastNoteAndVelocitiesAreClamped)
{
    auto* synth = ovra::test::installTestInstrument(host, 4);
    // Note 300 becomes 127 and velocity 0 becomes 1. The lower limit matters because MIDI reads a
    // note-on with velocity 0 as a note-off.
    host.noteOn(4, 300, 0, 0, true);
    EXPECT_EQ(host.lastNote(4), 127);
    host.noteOn(4, 50, 500, 0, false);
    EXPECT_EQ(host.lastNote(4), 127) << "only remembered when asked";
    // Ends only the remembered note, 127; note 50 was played without being remembered and goes on
    // sounding.
    host.releaseLastNote(4);
    EXPECT_EQ(host.lastNote(4), -1);
    EXPECT_FALSE(host.isNoteHeld(4, 127));
    EXPECT_TRUE(host.isNoteHeld(4, 50));
    renderBlock(4);
    ASSERT_GE(synth->received.size(), 2u);
    EXPECT_EQ(synth->received[0].data2, 1);
    EXPECT_EQ(synth->received[1].data2, 127);
}

TEST_F(Host, ATimedNoteEndsAtTheStartOfTheSecondBlockAfterIt)
{
    auto* synth = ovra::test::installTestInstrument(host, 1);
    // Block 0: the note starts after the block's flush, as the render's events do.
    host.flushPendingNoteOffs(hostBlock);
    // The length is exactly one block. Struck in block 0, the note is still held after the flush
    // of block 1 and is ended by the flush of block 2.
    host.noteOn(1, 60, 100, hostBlock, false);
    host.liveInstrument(1)->render(buffer, hostBlock);
    renderBlock(1);
    EXPECT_TRUE(host.isNoteHeld(1, 60)) << "one block after: still sounding";
    EXPECT_TRUE(synth->withStatus(0x80).empty());
    renderBlock(1);
    EXPECT_FALSE(host.isNoteHeld(1, 60));
    ASSERT_EQ(synth->withStatus(0x80).size(), 1u);
    EXPECT_EQ(host.timedNotesInUse(), 0);
}

TEST_F(Host, AFullTableOfTimedNotesEndsTheNextOneAtOnce)
{
    ovra::test::installTestInstrument(host, 0);
    ovra::test::installTestInstrument(host, 1);
    // Notes 0 to 31 go to pad 0 and 32 to 63 to pad 1, which shows that the 64 entries are shared
    // between pads.
    for (int note = 0; note < 64; ++note)
        host.noteOn(note < 32 ? 0 : 1, note, 100, 1000, false);
    EXPECT_EQ(host.timedNotesInUse(), 64);
    // With no entry free, nothing would end this note later, so it must not stay held.
    host.noteOn(1, 100, 100, 1000, false);
    EXPECT_FALSE(host.isNoteHeld(1, 100));
    EXPECT_EQ(host.timedNotesInUse(), 64);
    host.noteOn(0, 5, 100, 20, false); // an existing entry is re-timed
    EXPECT_EQ(host.timedNotesInUse(), 64);
}

TEST_F(Host, DroppingAPadResetsItsPluginOnceAndForgetsItsNotes)
{
    auto* synth = ovra::test::installTestInstrument(host, 6);
    host.noteOn(6, 60, 100, 0, true);
    renderBlock(6);
    ASSERT_TRUE(synth->isHeld(60));
    host.dropPad(6);
    EXPECT_FALSE(host.hostsInstrument(6));
    EXPECT_EQ(host.getInstrument(6), nullptr);
    // The synth can still be read through this pointer because the drop retires the instrument
    // instead of deleting it.
    EXPECT_EQ(synth->resets, 1) << "the silent block delivered the reset";
    EXPECT_EQ(synth->withStatus(0xB0).size(), 16u) << "all notes off on every channel";
    EXPECT_FALSE(synth->isHeld(60));
    EXPECT_EQ(host.retiredCount(), 1);

    renderBlock(6);
    EXPECT_EQ(host.heldNoteCount(6), 0);
    EXPECT_EQ(host.lastNote(6), -1);
}

TEST_F(Host, RetiredInstrumentsWaitForTheirTimeAndTheRender)
{
    // A render that is still running when the pad is dropped: the drop waits for it.
    ovra::test::installTestInstrument(host, 0);
    counters.enterRender();
    std::thread finisher(
        [this]
        {
            // Still inside its block a while after the drop began: a drop that did not wait
            // would not see it end. The counts below hold either way.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            counters.exitRender();
        });
    host.dropPad(0);
    finisher.join();
    // One clock reading, taken after the drop, serves all the counts below, so the test's own
    // running time cannot change them.
    const uint64_t now = ovra::RetireList::nowMs();
    // countRetired counts the instruments that could be freed at the given time, while
    // retiredCount also includes those still waiting.
    EXPECT_EQ(host.countRetired(now), 0) << "not before its retention time";
    EXPECT_EQ(host.purgeRetired(now), 0);
    EXPECT_EQ(host.countRetired(now + 5000), 1);
    EXPECT_EQ(host.purgeRetired(now + 5000), 1);
    EXPECT_EQ(host.retiredCount(), 0);

    // A render that does not end within the drop's patience: the instrument is retired anyway
    // and stays until that render has ended, whatever the time; the plug-in is not entered
    // from this thread while that render may still be inside it.
    auto* stuck = ovra::test::installTestInstrument(host, 1);
    const int blocksBefore = stuck->processedBlocks; // the silent block before it was published
    counters.enterRender();
    host.dropPad(1);
    EXPECT_EQ(stuck->processedBlocks, blocksBefore);
    EXPECT_EQ(stuck->resets, 0);
    EXPECT_EQ(host.countRetired(now + 60000), 0);
    counters.exitRender();
    // The time asked about is the same as before the exit, so the ended render alone turns the
    // count from 0 to 1.
    EXPECT_EQ(host.countRetired(now + 60000), 1);
}

TEST_F(Host, ReleaseFreesRetiredInstrumentsOnlyOnTheMessageThread)
{
    ovra::test::installTestInstrument(host, 0);
    ovra::test::installTestInstrument(host, 1);
    host.dropPad(0);
    // With true, the call only makes the retired instruments due, cutting their retention short;
    // with false, it frees them itself.
    host.release(true);
    EXPECT_EQ(host.retiredCount(), 1) << "away from the message thread: left to housekeeping";
    EXPECT_EQ(host.countRetired(ovra::RetireList::nowMs()), 1) << "but due at once";
    host.dropPad(1);
    host.release(false);
    // Covers both instruments: the one the first release left behind and the one dropped since.
    EXPECT_EQ(host.retiredCount(), 0);
}

TEST_F(Host, SilencingEveryPadEndsEveryNote)
{
    auto* synth = ovra::test::installTestInstrument(host, 9);
    // Timed and remembered at once, so silencing has to clear the held count as well as the timed
    // entry.
    host.noteOn(9, 60, 100, 500, true);
    renderBlock(9);
    host.silenceAll();
    EXPECT_EQ(host.heldNoteCount(9), 0);
    EXPECT_EQ(host.timedNotesInUse(), 0);
    // No block is rendered after silenceAll, so the call itself must have delivered the messages
    // to the plug-in.
    EXPECT_FALSE(synth->isHeld(60));
    EXPECT_EQ(synth->withStatus(0xB0).size(), 3u) << "sustain off, all notes off, all sound off";
}

TEST_F(Host, AFlushWithNoTimedNoteWalksNone)
{
    auto* synth = ovra::test::installTestInstrument(host, 2);
    for (int b = 0; b < 5; ++b)
        renderBlock(2);
    EXPECT_EQ(host.timedNoteScans(), 0) << "nothing timed: no walk";

    host.noteOn(2, 64, 100, hostBlock, false);
    renderBlock(2);
    EXPECT_TRUE(host.isNoteHeld(2, 64));
    renderBlock(2);
    EXPECT_FALSE(host.isNoteHeld(2, 64)) << "the timed note still ends on time";
    ASSERT_EQ(synth->withStatus(0x80).size(), 1u);
    const int64_t scans = host.timedNoteScans();
    // One walk for each flush with a timed note pending: the first left it sounding, the second
    // ended it.
    EXPECT_EQ(scans, 2);
    for (int b = 0; b < 5; ++b)
        renderBlock(2);
    EXPECT_EQ(host.timedNoteScans(), scans) << "the table is empty again: no walk";
}
