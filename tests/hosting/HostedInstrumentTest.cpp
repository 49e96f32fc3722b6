/*
 * Feeds a HostedInstrument a synthetic plug-in and checks what its status, state, sound and
 * parameters become. An instance is published once the instrument has both the instance and a
 * block size, in either order. Notes and the reset and silence requests only wait until the next
 * render, which passes them to the plug-in or, with none published, drops them. The test instance
 * records what reaches it, and the tests read that through a raw pointer while the instrument owns
 * it.
 */
#include "hosting/HostedInstrument.h"

#include "hosting/HostedPluginDescription.h"
#include "model/Identifiers.h"
#include "support/TestSynthInstance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ovra::test::TestSynthInstance;

constexpr int blockSize = 64;

// The instrument is new for each test and starts unprepared, so a test that needs a running
// plug-in calls load first.
struct Instrument : ::testing::Test
{
    // A prepared instrument with a published test instance.
    TestSynthInstance* load(const TestSynthInstance::Options& options = {})
    {
        instrument.prepare(blockSize, 48000.0);
        auto instance = std::make_unique<TestSynthInstance>(options);
        // The instrument takes ownership below, so this pointer is valid only while it keeps the
        // instance. One it refuses, such as a plug-in without MIDI input, is not kept.
        auto* raw = instance.get();
        instrument.onInstanceCreated(std::move(instance), {});
        return raw;
    }

    ovra::HostedInstrument instrument;
};

// A value other than 0 lets a test tell samples that were cleared from samples that were never
// touched.
juce::AudioBuffer<float> filled(int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), value, samples);
    return buffer;
}
} // namespace

TEST_F(Instrument, StatusFollowsTheLoadingStates)
{
    EXPECT_EQ(instrument.statusText(), "not ready");

    // Created while the engine has no block size yet: not published, still "not ready".
    instrument.onInstanceCreated(std::make_unique<TestSynthInstance>(), {});
    EXPECT_FALSE(instrument.isLoaded());
    EXPECT_EQ(instrument.statusText(), "not ready");
    // The first prepare with a block size publishes it.
    int loadedCalls = 0;
    // Set after the instance was handed over and before the prepare, so the one call counted can
    // only come from the publishing.
    instrument.setOnLoaded([&loadedCalls] { ++loadedCalls; });
    instrument.prepare(blockSize, 48000.0);
    EXPECT_TRUE(instrument.isLoaded());
    EXPECT_EQ(instrument.statusText(), "");
    EXPECT_EQ(loadedCalls, 1);
}

TEST_F(Instrument, FailedCreationsSayWhy)
{
    // In the options the first value is the MIDI input and the second the number of output
    // channels: {false, 2} has outputs but takes no notes, {true, 0} takes notes but cannot be
    // heard.
    const struct
    {
        const char* what;
        bool instance;
        TestSynthInstance::Options options;
        const char* error;
        const char* status;
    } cases[] = {
        {"no instance", false, {}, "  ", "failed to load"},
        {"no MIDI", true, {false, 2}, "", "no MIDI input"},
        {"no output", true, {true, 0}, "", "no audio output"},
    };
    for (const auto& c : cases)
    {
        ovra::HostedInstrument fresh;
        fresh.prepare(blockSize, 48000.0);
        fresh.onInstanceCreated(c.instance ? std::make_unique<TestSynthInstance>(c.options) : nullptr,
                                c.error);
        EXPECT_FALSE(fresh.isLoaded()) << c.what;
        EXPECT_FALSE(fresh.hasInstance()) << c.what << ": the instance is not kept";
        EXPECT_EQ(fresh.statusText(), c.status) << c.what;
    }
    // An error text of nothing but white space counts as none, so a general sentence takes its
    // place. A real text is kept with its ends trimmed.
    ovra::HostedInstrument failed;
    failed.onInstanceCreated(nullptr, " \t ");
    EXPECT_EQ(failed.getErrorText(), "the plugin could not be instantiated");
    EXPECT_EQ(ovra::hosted::describeLoadFailure({}, "  Bad bundle \n"), "Bad bundle");
}

TEST_F(Instrument, ADescriptionWithoutAResolverIsNotFound)
{
    juce::ValueTree node(ovra::ids::padInstrument);
    juce::ValueTree plugin(ovra::ids::hostedPlugin);
    plugin.setProperty(ovra::ids::pluginName, "Somewhere", nullptr);
    node.appendChild(plugin, nullptr);
    instrument.loadFromTree(node);
    EXPECT_EQ(instrument.statusText(), "plugin not found");
    // The description survives the failed search, so the name of the absent plug-in can still be
    // shown.
    EXPECT_EQ(instrument.getDescription().name, "Somewhere");

    ovra::HostedInstrument empty;
    empty.loadFromTree(juce::ValueTree(ovra::ids::padInstrument));
    EXPECT_EQ(empty.statusText(), "not ready") << "nothing described, nothing looked for";
}

TEST_F(Instrument, StoredStateIsHandedToTheNextInstance)
{
    juce::MemoryBlock state("abc-state", 9);
    juce::ValueTree node(ovra::ids::padInstrument);
    node.setProperty(ovra::ids::opaqueState, state.toBase64Encoding(), nullptr);
    instrument.loadFromTree(node);
    EXPECT_EQ(instrument.getStateBlob(), state);

    auto* synth = load();
    EXPECT_EQ(synth->restoredState, state);
    // Until an instance is live the blob is the stored one; from then on it is asked of the
    // plug-in, so the 9 bytes loaded give way to the synth's own 11.
    EXPECT_EQ(instrument.getStateBlob(), juce::MemoryBlock("synth-state", 11)) << "the live plug-in's state";

    // A text without "." cannot be read: the next creation starts from the plug-in's defaults.
    ovra::HostedInstrument other;
    node.setProperty(ovra::ids::opaqueState, "not a state", nullptr);
    other.loadFromTree(node);
    EXPECT_EQ(other.getStateBlob().getSize(), 0u);

    // A well-formed text of no bytes replaces a state held before with nothing.
    node.setProperty(ovra::ids::opaqueState, "0.", nullptr);
    // By now the node holds the empty state, so a second tree carries the earlier one. The holder
    // has to have bytes first, or the empty result would prove nothing.
    ovra::HostedInstrument emptied;
    juce::ValueTree stated(ovra::ids::padInstrument);
    stated.setProperty(ovra::ids::opaqueState, state.toBase64Encoding(), nullptr);
    emptied.loadFromTree(stated);
    ASSERT_EQ(emptied.getStateBlob(), state);
    emptied.loadFromTree(node);
    EXPECT_EQ(emptied.getStateBlob().getSize(), 0u);
}

TEST_F(Instrument, RenderBeforePublishingClearsAndDropsTheNotes)
{
    // Both requests come before any instance exists. Were they kept, the note would start late, in
    // the first block after the plug-in has loaded.
    instrument.queueMidi(0x90, 60, 100);
    instrument.requestReset();
    auto buffer = filled(2, blockSize, 0.7f);
    instrument.render(buffer, blockSize);
    EXPECT_EQ(buffer.getMagnitude(0, blockSize), 0.0f);

    auto* synth = load();
    // This second render is the first to reach the plug-in, and would deliver anything still
    // waiting.
    instrument.render(buffer, blockSize);
    EXPECT_TRUE(synth->received.empty()) << "the early note and reset were dropped";
    EXPECT_EQ(synth->resets, 0);
}

TEST_F(Instrument, NotesPlaySampleAccuratelyAndOnlyOneBlockIsWritten)
{
    auto* synth = load();
    instrument.queueMidi(0x90, 60, 100, 10);
    // The buffer is longer than the prepared block: of the 100 samples asked for, 0 to 63 are
    // rendered and 64 to 99 keep their 0.5.
    auto buffer = filled(2, 100, 0.5f);
    instrument.render(buffer, 100);
    // The note was queued at offset 10, so sample 9 is the last silent one.
    EXPECT_EQ(buffer.getSample(0, 9), 0.0f);
    EXPECT_FLOAT_EQ(buffer.getSample(0, 10), TestSynthInstance::heldLevel(60));
    EXPECT_FLOAT_EQ(buffer.getSample(1, blockSize - 1), TestSynthInstance::heldLevel(60));
    EXPECT_EQ(buffer.getSample(0, blockSize), 0.5f) << "beyond the block size the buffer keeps its content";
    EXPECT_EQ(synth->lastBlockSamples, blockSize);
    EXPECT_GT(instrument.getOutputLevelDb(), -120.0f);
}

TEST_F(Instrument, ResetAndSilenceRequestsComeBeforeTheQueuedNotes)
{
    auto* synth = load();
    instrument.queueMidi(0x90, 64, 90, 3);
    instrument.queueMidi(0x90, 65, 90, blockSize); // beyond the block: dropped
    // Asked for after the notes were queued, yet carried out before them: otherwise the reset
    // would cut off the very notes meant to follow it.
    instrument.requestReset();
    auto buffer = filled(2, blockSize, 0.0f);
    instrument.render(buffer, blockSize);
    // 16 messages, one all-notes-off (controller 123) for each MIDI channel, and then the one note
    // that lies inside the block.
    ASSERT_EQ(synth->received.size(), 17u);
    for (int ch = 0; ch < 16; ++ch)
    {
        EXPECT_EQ(synth->received[static_cast<size_t>(ch)].status, 0xB0 | ch);
        EXPECT_EQ(synth->received[static_cast<size_t>(ch)].data1, 123);
    }
    EXPECT_EQ(synth->received[16].status, 0x90);
    EXPECT_EQ(synth->received[16].samplePosition, 3);
    EXPECT_EQ(synth->resets, 1);

    // Emptied so that the next count covers the second render alone: three controllers and the
    // note-off make 4.
    synth->received.clear();
    instrument.queueMidi(0x80, 64, 0, 0);
    instrument.requestAllNotesOff();
    instrument.render(buffer, blockSize);
    ASSERT_EQ(synth->received.size(), 4u);
    // The order matters: the sustain pedal (64) is lifted first, since a held pedal may keep notes
    // sounding after all notes off (123); all sound off (120) then ends what still rings. Unlike
    // the reset, this goes to the first channel only.
    const uint8_t controllers[] = {64, 123, 120};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(synth->received[i].status, 0xB0);
        EXPECT_EQ(synth->received[i].data1, controllers[i]);
        EXPECT_EQ(synth->received[i].data2, 0);
    }
    EXPECT_EQ(synth->received[3].status, 0x80);
    EXPECT_EQ(synth->resets, 1) << "silencing does not reset the plug-in";
}

TEST_F(Instrument, AMonoInstrumentIsHeardOnBothChannels)
{
    TestSynthInstance::Options mono;
    mono.outputChannels = 1;
    auto* synth = load(mono);
    ASSERT_NE(synth, nullptr);
    instrument.queueMidi(0x90, 40, 100);
    auto buffer = filled(2, blockSize, 0.0f);
    instrument.render(buffer, blockSize);
    // The plug-in writes a single channel, so the right one can only hold the note if render
    // copies it there.
    EXPECT_FLOAT_EQ(buffer.getSample(0, 5), TestSynthInstance::heldLevel(40));
    EXPECT_FLOAT_EQ(buffer.getSample(1, 5), TestSynthInstance::heldLevel(40));
}

TEST_F(Instrument, AudioInputsAreSwitchedOffOrKeptWhenThePluginInsists)
{
    TestSynthInstance::Options withInputs;
    withInputs.audioInputs = true;
    auto* synth = load(withInputs);
    // The instance came with audio inputs; they are switched off on the way to being published,
    // while its two outputs stay.
    EXPECT_EQ(synth->getTotalNumInputChannels(), 0);
    EXPECT_EQ(synth->getTotalNumOutputChannels(), 2);

    ovra::HostedInstrument stubborn;
    stubborn.prepare(blockSize, 48000.0);
    // This plug-in refuses to run without its inputs, which must not make the load fail.
    withInputs.needsInputs = true;
    auto instance = std::make_unique<TestSynthInstance>(withInputs);
    auto* kept = instance.get();
    stubborn.onInstanceCreated(std::move(instance), {});
    ASSERT_TRUE(stubborn.isLoaded());
    EXPECT_EQ(kept->getTotalNumInputChannels(), 3);
    stubborn.queueMidi(0x90, 50, 100);
    auto buffer = filled(2, blockSize, 0.0f);
    stubborn.render(buffer, blockSize);
    // The plug-in works in place on one buffer that needs the larger of its input and output
    // counts, here 3 against 2. The caller's buffer has only two channels, so the output is copied
    // back from the scratch buffer.
    EXPECT_EQ(kept->lastBlockChannels, 3) << "rendered through the scratch buffer";
    EXPECT_FLOAT_EQ(buffer.getSample(1, 1), TestSynthInstance::heldLevel(50));
}

TEST_F(Instrument, NonFiniteOutputBecomesSilence)
{
    TestSynthInstance::Options broken;
    broken.nonFiniteOutput = true;
    load(broken);
    auto buffer = filled(2, blockSize, 0.0f);
    instrument.render(buffer, blockSize);
    EXPECT_EQ(buffer.getSample(0, 0), 0.0f);
    EXPECT_EQ(buffer.getSample(1, 1), 0.0f);
    // The level is taken from the cleaned samples: a NaN or an infinity that reached the meter
    // would show here.
    EXPECT_EQ(instrument.getOutputLevelDb(), -120.0f) << "nothing finite sounded";
}

TEST_F(Instrument, LatencyFollowsThePlugin)
{
    TestSynthInstance::Options slow;
    slow.latencySamples = 32;
    auto* synth = load(slow);
    EXPECT_EQ(instrument.getLatencySamples(), 32);
    // Changed while loaded, with no prepare or render in between, so the next query must already
    // give the new figure.
    synth->setLatencySamples(80);
    EXPECT_EQ(instrument.getLatencySamples(), 80);
}

TEST_F(Instrument, TheParameterTableListsEveryParameterAndEnablesTheFirstSixteen)
{
    TestSynthInstance::Options many;
    // More than sixteen, so that the limit falls inside the list: indices 0 to 15 start enabled
    // and 16 to 19 do not, though all 20 are listed.
    many.parameters = 20;
    load(many);
    const auto& table = instrument.getParameterTable();
    ASSERT_EQ(table.size(), 20u);
    EXPECT_EQ(table[3].id, "p3");
    EXPECT_EQ(table[3].name, "Param 3");
    EXPECT_EQ(table[3].minValue, 0.0f);
    EXPECT_EQ(table[3].maxValue, 1.0f);
    EXPECT_FLOAT_EQ(table[3].defaultValue, 0.25f);
    EXPECT_EQ(instrument.getParameters().size(), 20u);
    const auto& enabled = instrument.getParameterEnabled();
    EXPECT_TRUE(enabled[15]);
    EXPECT_FALSE(enabled[16]);
}
