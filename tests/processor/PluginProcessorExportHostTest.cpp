/*
 * Renders a mixdown through the processor's project document and checks both the WAV it writes and
 * the state the processor is left in. The fixture prepares one pad, one event and one bar, then
 * listens to the document. startCapture begins the render, and the tests deliver queued messages
 * until the listener holds a result. One test lets the render finish and then drives processBlock
 * by hand; the other cancels right after the start.
 */
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectDocument.h"
#include "sequencer/SequenceEvent.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"

#include "ProcessorTestRig.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// The processor as the exports' host: a mixdown renders offline through the document while
// the callback stays silent, and the callback plays again afterwards.

namespace
{
struct FinishedExports final : ovra::project::ProjectDocument::Listener
{
    void exportFinished(const ovra::project::ExportResult& result) override { results.push_back(result); }
    std::vector<ovra::project::ExportResult> results;
};

struct ProcessorExport : ::testing::Test
{
    ProcessorExport()
    {
        processor.prepareToPlay(48000.0, 512);
        ovra::test::giveConstantSound(processor, 0, "test:kick", 0.5f, 3000);
        processor.setProjectBpm(120.0);
        auto& sequencer = processor.getSequencerState();
        juce::ValueTree segment = sequencer.segment(1).getSegmentTree();
        // One bar fixes the length of the mixdown: 4 beats at 120 bpm are 2 s, or 96000 samples at
        // 48 kHz.
        segment.setProperty(ovra::ids::lengthBars, 1, nullptr);
        ovra::SequenceEvent e;
        e.eventPad = 0;
        e.velocity = 1.0f;
        e.eventId = sequencer.takeNextEventId();
        juce::ValueTree node(ovra::ids::event);
        ovra::SegmentEvents::writeEvent(node, e);
        juce::ValueTree events = sequencer.segment(1).getEventsTree();
        events.appendChild(node, nullptr);
        processor.getProjectState().getChildWithName(ovra::ids::sequencer).setProperty(ovra::ids::activeSegment, 1,
                                                                                      nullptr);
        processor.getSettingsStore().set(ovra::ids::exportRealtimeCapture, false);
        processor.getSettingsStore().set(ovra::ids::exportSampleRate, 48000);
        processor.getProjectDocument().addListener(&listener);
    }

    // Members are destroyed in reverse order, the listener before the processor, so it is
    // unregistered here while both still exist.
    ~ProcessorExport() override { processor.getProjectDocument().removeListener(&listener); }

    bool waitForExport()
    {
        // The limit turns a render that never reports into a failed assertion instead of a hung
        // run.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (listener.results.empty() && std::chrono::steady_clock::now() < until)
        {
            ovra::test::deliverQueuedMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !listener.results.empty();
    }

    ovra::test::TempFolder temp;
    // Declared before the processor, so the wrapper type is already standalone while the processor
    // is constructed and stays so until it is destroyed.
    const ovra::test::ScopedWrapperType wrapper{juce::AudioProcessor::wrapperType_Standalone};
    ovra::PluginProcessor processor;
    FinishedExports listener;
};
} // namespace

TEST_F(ProcessorExport, AMixdownRendersOfflineAndGivesTheCallbackBack)
{
    const auto target = temp.file("Beat.wav");
    auto& document = processor.getProjectDocument();
    ASSERT_TRUE(document.startCapture(target).ok);
    ASSERT_TRUE(waitForExport());
    const auto& result = listener.results.front();
    ASSERT_TRUE(result.ok) << result.error;

    juce::WavAudioFormat wav;
    // The reader takes over the released stream; the last argument has it deleted even when no
    // reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(target.createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->sampleRate, 48000.0);
    EXPECT_EQ(reader->lengthInSamples, 96000) << "one bar at 120 bpm";
    juce::AudioBuffer<float> head(2, 2000);
    reader->read(&head, 0, 2000, 0, true, true);
    EXPECT_GT(head.getMagnitude(0, 0, 2000), 0.05f);

    EXPECT_FALSE(processor.isRenderingOffline());
    EXPECT_FALSE(processor.isSuspended());
    EXPECT_FALSE(processor.getEngine().isOfflineRender());
    // The live callback plays the pad again.
    processor.getEngine().triggerPad(0, 1.0f);
    juce::AudioBuffer<float> block(2, 512);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    // Eight blocks of 512 are 4096 samples, about 85 ms at 48 kHz, so a pad that starts a block or
    // two late is still heard.
    for (int i = 0; i < 8; ++i)
    {
        processor.processBlock(block, midi);
        peak = std::max(peak, ovra::test::peakOf(block, 0));
    }
    EXPECT_GT(peak, 0.05f);
}

TEST_F(ProcessorExport, ACancelledRenderKeepsNoFileAndResumesTheCallback)
{
    const auto target = temp.file("Cancelled.wav");
    auto& document = processor.getProjectDocument();
    ASSERT_TRUE(document.startCapture(target).ok);
    // Checked before any message is delivered: the offline state has to begin inside startCapture
    // itself.
    EXPECT_TRUE(processor.isRenderingOffline());
    document.cancelExport();
    ASSERT_TRUE(waitForExport());
    EXPECT_TRUE(listener.results.front().cancelled);
    EXPECT_FALSE(target.exists());
    EXPECT_FALSE(processor.isRenderingOffline());
    EXPECT_FALSE(processor.isSuspended());
}
