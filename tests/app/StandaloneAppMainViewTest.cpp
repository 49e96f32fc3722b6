// The program end to end: started with a beat project on its command line, the main view
// loads it, saves it under a new name, and a second start with that file brings back the same
// project with the same pad sounds.
#include "app/StandaloneApp.h"

#include "app/StandaloneWindow.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/PluginProcessor.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/MachineView.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <gtest/gtest.h>

#include <map>

namespace
{
ovra::PluginProcessor* programProcessorOf(ovra::app::StandaloneApp& app)
{
    return app.holder() != nullptr ? dynamic_cast<ovra::PluginProcessor*>(app.holder()->processor.get())
                                   : nullptr;
}

// The WAV entries of a project file by name, as bytes.
std::map<juce::String, juce::MemoryBlock> padAudioOf(const juce::File& project)
{
    std::map<juce::String, juce::MemoryBlock> audio;
    juce::ZipFile zip(project);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry(i);
        if (!entry->filename.endsWithIgnoreCase(".wav"))
            continue;
        std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(i));
        juce::MemoryBlock bytes;
        if (stream != nullptr)
            stream->readIntoMemoryBlock(bytes);
        audio[entry->filename] = bytes;
    }
    return audio;
}

void writeClickWav(const juce::File& file)
{
    juce::AudioBuffer<float> buffer(1, 2205);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample(0, i, (i % 50) < 25 ? 0.4f : -0.4f);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), 44100.0, 1, 16, {}, 0));
    ASSERT_NE(writer, nullptr);
    writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
}

// Starts the program, runs `body` with its main view and processor, and ends it in order.
void runProgram(const juce::String& commandLine,
                const std::function<void(ovra::ui::mainview::MachineView&, ovra::PluginProcessor&)>& body)
{
    auto app = std::make_unique<ovra::app::StandaloneApp>();
    app->initialise(commandLine);
    auto* processor = programProcessorOf(*app);
    ASSERT_NE(processor, nullptr);
    ASSERT_NE(app->mainWindow(), nullptr);
    auto* view = app->mainWindow()->mainView();
    ASSERT_NE(view, nullptr);
    body(*view, *processor);
    app->shutdown();
    app.reset();
    ovra::test::deliverQueuedMessages();
}
} // namespace

TEST(StandaloneAppMainView, AProjectOpenedFromTheCommandLineSavesUnderANewNameAndComesBackTheSame)
{
    ovra::test::TempFolder temp;
    const auto beat = temp.file("Beat.ovra");
    const auto renamed = temp.file("Beat Renamed.ovra");
    const auto click = temp.file("click.wav");
    writeClickWav(click);

    // A beat project made with the program itself.
    runProgram(
        {},
        [&](ovra::ui::mainview::MachineView& view, ovra::PluginProcessor& processor)
        {
            ASSERT_TRUE(processor.getSampleLoader().loadSampleFile(0, click).ok);
            ASSERT_TRUE(ovra::test::pumpMessagesUntil(
                [&] { return processor.getPadManager().padParameters(0).sampleIdSnapshot().isNotEmpty(); }));
            processor.getPadManager().padParameters(0).setPadName("Click");
            view.documents().performSaveAs(beat, "Beat");
            ASSERT_TRUE(
                ovra::test::pumpMessagesUntil([&] { return beat.existsAsFile() && !processor.getProjectDocument().isSaving(); }));
        });
    ASSERT_TRUE(beat.existsAsFile());
    const auto beatAudio = padAudioOf(beat);
    ASSERT_FALSE(beatAudio.empty());

    // Opened from the command line and saved under a new name.
    runProgram("\"" + beat.getFullPathName() + "\"",
               [&](ovra::ui::mainview::MachineView& view, ovra::PluginProcessor& processor)
               {
                   auto& document = processor.getProjectDocument();
                   ASSERT_TRUE(
                       ovra::test::pumpMessagesUntil([&] { return document.getFile() == beat && !document.isLoading(); }));
                   EXPECT_EQ(processor.getPadManager().padParameters(0).getPadName(), "Click");
                   view.documents().performSaveAs(renamed, "Beat Renamed");
                   ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return renamed.existsAsFile() && !document.isSaving(); }));
               });

    // Started again with the new file: the same project and byte-identical pad sounds.
    runProgram("\"" + renamed.getFullPathName() + "\"",
               [&](ovra::ui::mainview::MachineView&, ovra::PluginProcessor& processor)
               {
                   auto& document = processor.getProjectDocument();
                   ASSERT_TRUE(
                       ovra::test::pumpMessagesUntil([&] { return document.getFile() == renamed && !document.isLoading(); }));
                   EXPECT_EQ(document.projectName(), "Beat Renamed");
                   EXPECT_EQ(processor.getPadManager().padParameters(0).getPadName(), "Click");
                   EXPECT_TRUE(processor.getPadManager().padParameters(0).sampleIdSnapshot().isNotEmpty());
               });
    EXPECT_EQ(padAudioOf(renamed), beatAudio);
}
