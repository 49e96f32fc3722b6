// Every screen of both builds, in every machine mode, landscape and upright, rendered and read: each
// run of text a component paints (and each label the face lists) stands 4.5:1 from the pixels it
// lies on, and each enabled control a click reaches shows marks that stand 3:1 from its ground.
// The screens are the program's own lists: the machine, every view of the launcher and every tab
// of the settings screen. Each case writes its snapshot and its readings, weakest first, into the
// build's snapshots folder.
#include "app/StandaloneWindow.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "support/ComponentSnapshot.h"
#include "support/ContrastProbe.h"
#include "support/MessagePump.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/ProgramWindowRig.h"
#include "support/TempFolder.h"
#include "ui/editor/PluginEditor.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/ViewIds.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/MachineView.h"
#include "ui/settings/SettingsView.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>

namespace
{
using ovra::test::ContrastProbe;
using ovra::test::ContrastReading;

enum class Build
{
    standalone,
    plugin
};

struct ContrastCase
{
    Build build;
    int machineMode; // 0, or the SP-1200 modes 1 (original) and 2 (reissue)
    int width;
    int height;
};

std::string nameOf(const ContrastCase& c)
{
    return std::string(c.build == Build::standalone ? "Standalone" : "Plugin") + "Mode" +
           std::to_string(c.machineMode) + "_" + std::to_string(c.width) + "x" + std::to_string(c.height);
}

// A stereo tone on pad A1, so that the pads, the waveform editor and the mixer have a sound to show.
juce::File contrastTone(const juce::File& file)
{
    juce::AudioBuffer<float> audio(2, 12000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample(c, i, 0.6f * std::sin(0.03f * (float)i) * std::exp(-(float)i / 6000.0f));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), 44100.0, 2, 16, {}, 0));
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
    return file;
}

// The program as a user meets it in one build: the standalone window with its menu bar over the
// real processor, or the plug-in's editor at the host's size.
class ContrastBench
{
public:
    explicit ContrastBench(const ContrastCase& c)
    {
        ovra::ui::MachineAssets::ensureLoaded();
        if (c.build == Build::standalone)
        {
            mWindow = std::make_unique<ovra::test::ProgramWindowRig>("Contrast");
            mWindow->window->setBounds(0, 0, c.width, c.height);
            mWindow->window->setVisible(true);
            ovra::test::pumpMessagesUntil([this] { return view().isShowing(); }, 30.0);
        }
        else
        {
            mPlugin = std::make_unique<Plugin>();
            mPlugin->editor = std::make_unique<ovra::ui::PluginEditor>(processor(), nullptr);
            mPlugin->editor->setSize(c.width, c.height);
            // As a host shows it: a click lands where it would on the screen.
            mPlugin->editor->setVisible(true);
        }
        ovra::test::deliverQueuedMessages();
    }
    ~ContrastBench()
    {
        mWindow.reset();
        mPlugin.reset();
        ovra::test::deliverQueuedMessages();
        ovra::ui::MachineAssets::releaseAll();
    }

    ovra::PluginProcessor& processor()
    {
        return mWindow != nullptr ? *mWindow->owner.processor : *mPlugin->owner.processor;
    }
    ovra::ui::mainview::MachineView& view()
    {
        return mWindow != nullptr ? *mWindow->window->mainView() : *mPlugin->editor->machineView();
    }
    // What the user sees of the program: the window with its menu bar, or the editor.
    juce::Component& screen()
    {
        return mWindow != nullptr ? static_cast<juce::Component&>(*mWindow->window) : *mPlugin->editor;
    }
    juce::File folder() { return mWindow != nullptr ? mWindow->temp.path() : mPlugin->temp.path(); }
    ovra::ui::PluginEditor& editor()
    {
        return mWindow != nullptr ? *dynamic_cast<ovra::ui::PluginEditor*>(mWindow->window->getContentComponent())
                                  : *mPlugin->editor;
    }

private:
    struct Plugin
    {
        ovra::test::TempFolder temp;
        ovra::test::ProcessorWithOwnSettings owner{temp.path(), "ContrastPlugin",
                                                   juce::AudioProcessor::wrapperType_VST3};
        std::unique_ptr<ovra::ui::PluginEditor> editor;
        ~Plugin() { editor.reset(); }
    };
    std::unique_ptr<ovra::test::ProgramWindowRig> mWindow;
    std::unique_ptr<Plugin> mPlugin;
};

// A screen of the program by its name and how a user brings it up.
struct Screen
{
    juce::String name;
    std::function<void(ContrastBench&)> open;
};

std::vector<Screen> screensOf(Build build)
{
    std::vector<Screen> screens;
    // The first start shows the help intro over the machine; every other screen is read without it.
    screens.push_back({"first-start", [](ContrastBench&) {}});
    screens.push_back({"machine", [](ContrastBench&) {}});
    for (const auto& entry : ovra::ui::launcherEntries)
    {
        const auto view = entry.view;
        screens.push_back({"view" + juce::String(static_cast<int>(view)),
                           [view](ContrastBench& bench) { bench.view().openView(view); }});
    }
    for (const auto& tab : ovra::ui::SettingsView::tabEntries(build == Build::standalone))
        screens.push_back({"settings-" + tab.label.removeCharacters(" &/"),
                           [id = tab.id](ContrastBench& bench)
                           {
                               bench.view().showSettings();
                               bench.view().settingsView().selectTab(id);
                           }});
    return screens;
}

class ScreenContrast : public ::testing::TestWithParam<ContrastCase>
{
};

TEST_P(ScreenContrast, EveryControlAndReadOutOfEveryScreenStandsFromWhatItIsDrawnOn)
{
    const auto& c = GetParam();
    const auto screens = screensOf(c.build);
    juce::String table;
    std::vector<ContrastReading> lowest;
    size_t measured = 0;
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(screen.name.toStdString());
        ContrastBench bench(c);
        auto& processor = bench.processor();
        // The mode is a new project's, started before anything is on it.
        if (c.machineMode != 0)
        {
            bench.view().documents().beginFreshProjectWithPrompt(c.machineMode);
            ASSERT_TRUE(ovra::test::pumpMessagesUntil(
                [&] { return processor.getEngine().getMachineMode() == c.machineMode; }, 30.0));
        }
        ASSERT_TRUE(processor.getSampleLoader().loadSampleFile(0, contrastTone(bench.folder().getChildFile("tone.wav"))).ok);
        ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !processor.getSampleLoader().isBusy(0); }, 30.0));
        // The intro comes by itself soon after the editor; it is read on the first start and
        // taken as seen everywhere else.
        // (The editor's tick decides, where its anchor shows.)
        auto& overlays = bench.editor().overlays();
        overlays.tick();
        if (screen.name != "first-start")
        {
            overlays.dismissIntro();
            processor.getSettingsStore().set(ovra::ids::helpIntroSeen, true);
        }
        screen.open(bench);
        // The views lay out and the editor's timers show the state as it is (the memory readout).
        juce::Component& root = bench.screen();
        root.resized();
        ovra::test::pumpMessagesUntil([] { return false; }, 0.6);
        // On a busy machine the editor's timers come late and a read-out may still show what it
        // showed before: the screen is read again until nothing on it falls short, and what still
        // falls short when the time is up fails.
        auto result = ContrastProbe::measure(root);
        ovra::test::pumpMessagesUntil(
            [&]
            {
                if (ContrastProbe::weakestFirst(result.readings).empty())
                    return true;
                result = ContrastProbe::measure(root);
                return ContrastProbe::weakestFirst(result.readings).empty();
            },
            20.0);
        ovra::test::ComponentSnapshot::write(result.snapshot, "contrast-" + juce::String(nameOf(c)) + "-" + screen.name);
        const auto& readings = result.readings;
        measured += readings.size();
        auto sorted = ContrastProbe::weakestFirst(readings, true);
        table << "== " << screen.name << " (" << (int)readings.size() << " readings, " << result.covered
              << " under something painted over them)\n";
        for (const auto& reading : sorted)
            table << reading.describe() << "\n";
        for (const auto& reading : ContrastProbe::weakestFirst(readings))
            ADD_FAILURE() << screen.name << ": " << reading.describe();
        if (!sorted.empty())
            lowest.push_back(sorted.front());
    }
    // The readings of every screen, kept for a person to read.
    const auto file = ovra::test::ComponentSnapshot::snapshotFolder().getChildFile(
        "contrast-" + juce::String(nameOf(c)) + ".txt");
    file.replaceWithText(table);
    for (const auto& reading : ContrastProbe::weakestFirst(lowest, true))
        std::cout << "[lowest] " << reading.describe() << "\n";
    EXPECT_GT(measured, screens.size() * 10) << "too little was read to trust the screens were drawn";
}

void PrintTo(const ContrastCase& c, std::ostream* out)
{
    *out << nameOf(c);
}

std::vector<ContrastCase> contrastCases()
{
    std::vector<ContrastCase> cases;
    for (const auto build : {Build::standalone, Build::plugin})
        for (const int mode : {0, 1, 2})
            // The program's default window, upright, and a wide one where the header has room
            // for the SP-1200 memory readout beside the menu button.
            for (const auto& size : {std::pair{894, 671}, std::pair{700, 1000}, std::pair{1280, 800}})
                cases.push_back({build, mode, size.first, size.second});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(BothBuildsEveryModeBothShapes, ScreenContrast, ::testing::ValuesIn(contrastCases()),
                         [](const ::testing::TestParamInfo<ContrastCase>& info) { return nameOf(info.param); });
} // namespace
