/*
 * Runs exports of a live project model inside a temporary folder and decodes the WAV files they
 * leave. A test puts sounds on pads and hits into a segment, starts an export on the document and
 * calls waitForExport, which pumps messages until the listener has the result; decodeWav then
 * turns a file into floats that can be checked. The engine rate is a template argument, so a
 * fixture has its rate fixed from the moment its processor is built.
 */
#pragma once

#include "TestExportProcessor.h"

#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "sequencer/SequenceEvent.h"
#include "project/ProjectDocument.h"
#include "project/ProjectFolders.h"
#include "project/ProjectMetadata.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

// Records the export notifications of a document.
struct ExportListener final : ovra::project::ProjectDocument::Listener
{
    void exportStarted(const juce::String& jobName, const juce::String& detail) override
    {
        started.push_back(jobName + "|" + detail);
    }
    void exportFinished(const ovra::project::ExportResult& result) override { finished.push_back(result); }

    std::vector<juce::String> started;
    std::vector<ovra::project::ExportResult> finished;
};

// A decoded WAV file.
struct DecodedWav
{
    bool ok = false;
    double sampleRate = 0.0;
    int channels = 0;
    int bits = 0;
    juce::AudioBuffer<float> audio;
};

inline DecodedWav decodeWav(const juce::File& file)
{
    DecodedWav decoded;
    juce::WavAudioFormat wav;
    // The format takes over the released stream; true makes it delete the stream when no reader
    // can be made, so it does not leak either way.
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr)
        return decoded;
    decoded.ok = true;
    decoded.sampleRate = reader->sampleRate;
    decoded.channels = static_cast<int>(reader->numChannels);
    decoded.bits = static_cast<int>(reader->bitsPerSample);
    decoded.audio.setSize(decoded.channels, static_cast<int>(reader->lengthInSamples));
    // The buffer overload fills every channel and converts integer samples to floats.
    reader->read(&decoded.audio, 0, static_cast<int>(reader->lengthInSamples), 0, true, true);
    return decoded;
}

// A document over the real project model, engine and sequencer, with the documents root,
// the settings folder and the temporary folder inside a temporary folder.
template <double EngineRate = 26040.0>
struct ExportTestBase : ::testing::Test
{
    ExportTestBase()
        : settingsDir("OVRA_SETTINGS_DIR", temp.file("settings").getFullPathName().toRawUTF8())
        , tempDir("TMPDIR", temp.file("tmp").getFullPathName().toRawUTF8())
    {
        temp.file("tmp").createDirectory();
        ovra::project::setDocumentsRootFromSetting(temp.file("docs").getFullPathName());
        ovra::project::ensureMetadata(processor.model.root);
        document = std::make_unique<ovra::project::ProjectDocument>(processor);
        processor.document = document.get();
        document->addListener(&listener);
    }

    ~ExportTestBase() override
    {
        // Stops the callback first, so it is not running while the document is detached and
        // destroyed below.
        processor.stopCallback();
        if (document != nullptr)
            document->removeListener(&listener);
        processor.document = nullptr;
        document.reset();
        ovra::project::setDocumentsRootFromSetting(juce::String());
    }

    template <typename Condition>
    bool pumpUntil(Condition done, int seconds = 30)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > until)
                return false;
            ovra::test::deliverQueuedMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Waits for the export's exportFinished and answers it.
    ovra::project::ExportResult waitForExport()
    {
        // Only results that arrive after this point count. Call this before pumping messages by
        // other means, or the notification may already have been delivered and the wait would look
        // for another one.
        const auto before = listener.finished.size();
        EXPECT_TRUE(
            pumpUntil([&] { return listener.finished.size() > before || !document->isExporting(); }, 60));
        // The exporting flag can drop before the notification is delivered, so the first wait may
        // end without a result. This one goes on pumping for it.
        pumpUntil([&] { return listener.finished.size() > before; }, 60);
        // If nothing new came, this is the newest earlier result, or a default one when there is
        // none.
        return listener.finished.empty() ? ovra::project::ExportResult{} : listener.finished.back();
    }

    void setSetting(const juce::Identifier& key, const juce::var& value) { processor.settings.set(key, value); }

    // A constant sound on the pad, in the cache at the engine rate, played by the engine.
    void giveConstantSound(int pad, const juce::String& id, float value = 0.5f, int samples = 26040, int channels = 1)
    {
        // Channel 0 holds the value and the others its negative, so 0.5 in stereo gives 0.5 and
        // -0.5. Swapped channels show as a changed sign, and a sum of the two as silence.
        auto sound = std::make_unique<juce::AudioBuffer<float>>(channels, samples);
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill(sound->getWritePointer(c), value * (c == 0 ? 1.0f : -1.0f), samples);
        // ASSERT_TRUE returns from this method only, which is why it has to return void; the
        // calling test goes on. The pad is given the id only once the cache has accepted the
        // sound.
        ASSERT_TRUE(processor.cache().insertProcessed(id, sound, processor.model.engine.getEngineRate()).ok);
        processor.model.pads.padParameters(pad).resetSampleInfo(id);
    }

    // Segment `segment` of `bars` bars of 4/4 is the active one, with hits (pad, tick).
    void makeSegment(int segment, int bars, const std::vector<std::pair<int, int>>& hits)
    {
        auto& sequencer = processor.model.sequencer;
        auto tree = sequencer.segment(segment).getSegmentTree();
        tree.setProperty(ovra::ids::lengthBars, bars, nullptr);
        tree.setProperty(ovra::ids::timeSignature, "4/4", nullptr);
        // Hits are added to whatever events the segment already holds, so a second call for the
        // same segment accumulates them.
        for (const auto& [pad, tick] : hits)
        {
            ovra::SequenceEvent e;
            e.eventPad = pad;
            e.tick = tick;
            e.velocity = 1.0f;
            // Ids come from the sequencer's own counter, so they do not clash with ids it hands
            // out later.
            e.eventId = sequencer.takeNextEventId();
            juce::ValueTree node(ovra::ids::event);
            // The node is filled before it is attached, so anything listening to the tree sees a
            // complete event.
            ovra::SegmentEvents::writeEvent(node, e);
            juce::ValueTree events = sequencer.segment(segment).getEventsTree();
            events.appendChild(node, nullptr);
        }
        processor.model.root.getChildWithName(ovra::ids::sequencer)
            .setProperty(ovra::ids::activeSegment, segment, nullptr);
        // The tempo is copied into the transport here, so a test that wants another one sets
        // processor.bpm before this call.
        processor.model.engine.getInternalTransport().bpm.store(processor.bpm);
    }

    // The folder must be declared ahead of the overrides that take paths from it, and those ahead
    // of the processor.
    ovra::test::TempFolder temp;
    ovra::test::ScopedEnvironment settingsDir;
    ovra::test::ScopedEnvironment tempDir;
    TestExportProcessor processor{EngineRate};
    std::unique_ptr<ovra::project::ProjectDocument> document;
    ExportListener listener;
};

using ExportTest = ExportTestBase<>;
