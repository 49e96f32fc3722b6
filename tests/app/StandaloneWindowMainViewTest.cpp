// The window over the program's real processor and editor: the main view reaches the window's
// document verbs, and the window's files, views and undo reach the main view.
#include "app/StandaloneWindow.h"

#include "engine/AudioEngine.h"
#include "engine/FileSampler.h"
#include "model/EditHistory.h"
#include "model/PadManager.h"
#include "model/Identifiers.h"
#include "model/PadParameters.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "padedit/UndoableSampleLoader.h"
#include "performance/PerformanceModeManager.h"
#include "processor/PluginProcessor.h"
#include "project/AutosaveController.h"
#include "project/ProjectFolders.h"
#include "sequencer/SequenceEvent.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/ProgramWindowRig.h"
#include "support/QueuedMessages.h"
#include "support/ScriptedShellDialogs.h"
#include "support/TempFolder.h"
#include "ui/UiWaits.h"
#include "ui/editor/PluginEditor.h"
#include "ui/mainview/FaceTopComponent.h"
#include "ui/mainview/FaceplateComponent.h"
#include "ui/face/PerformanceComponent.h"
#include "ui/frontpanel/MainMenusComponent.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/MachineView.h"
#include "ui/plugins/PluginBrowserComponent.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
using DialogLog = ovra::test::ScriptedShellDialogs::Log;

struct WindowWithMainView : ::testing::Test, ovra::test::ProgramWindowRig
{
    WindowWithMainView()
        : ProgramWindowRig("WindowMainView")
    {
    }

    bool waitFor(const std::function<bool()>& condition, int ms = 10000)
    {
        return ovra::test::pumpMessagesUntil(condition, ms / 1000.0);
    }

    ovra::project::ProjectDocument& document() { return owner.processor->getProjectDocument(); }

    // A short stereo tone as a wave file.
    juce::File toneFile(const juce::String& name, float hz)
    {
        const auto file = temp.file(name);
        juce::AudioBuffer<float> audio(2, 4800);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample(c, i, 0.4f * std::sin(2.0f * juce::MathConstants<float>::pi * hz * i / 48000.0f));
        file.deleteFile();
        std::unique_ptr<juce::OutputStream> out = file.createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(out.get(), 48000.0, 2, 16, {}, 0));
        if (writer == nullptr)
            return {};
        out.release();
        writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
        return file;
    }

    juce::String padSample(int pad) { return owner.processor->getPadManager().padParameters(pad).sampleIdSnapshot(); }
};

// Mouse events through the program window's own peer, in the window's coordinates, as the
// system delivers them (the test driver of the views would put a window of its own in place).
class WindowPointer
{
public:
    explicit WindowPointer(juce::Component& window)
        : mWindow(window)
    {
    }
    void press(juce::Point<int> p)
    {
        send(p, {});
        send(p, juce::ModifierKeys::leftButtonModifier);
    }
    void dragTo(juce::Point<int> p) { send(p, juce::ModifierKeys::leftButtonModifier); }
    void release(juce::Point<int> p) { send(p, {}); }
    void click(juce::Point<int> p)
    {
        press(p);
        release(p);
    }

private:
    void send(juce::Point<int> p, juce::ModifierKeys mods)
    {
        auto* peer = mWindow.getPeer();
        ASSERT_NE(peer, nullptr);
        const auto inPeer = peer->getComponent().getLocalPoint(&mWindow, p);
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer.toFloat(), mods,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis(), {}, 0);
        juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
        ovra::test::deliverQueuedMessages();
    }

    juce::Component& mWindow;
};
} // namespace

TEST_F(WindowWithMainView, TheMainViewsVerbsAreTheWindowsOwn)
{
    auto* view = window->mainView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(static_cast<bool>(view->onShellSave));
    EXPECT_TRUE(static_cast<bool>(view->onShellNewProject));
    EXPECT_TRUE(static_cast<bool>(view->onShellOpenProject));
    EXPECT_TRUE(static_cast<bool>(view->onShellImportSp12));

    // The editor's save key on an untitled project opens the window's save dialog.
    view->documents().saveProjectOrAskName(false);
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    EXPECT_EQ(dialogs->fileRequests[0].title, "Save Project");
    dialogs->choose(temp.file("docs/From Window.ovra"));
    ASSERT_TRUE(waitFor([&] { return document().getFile().existsAsFile() && !document().isSaving(); }));
    EXPECT_TRUE(owner.processor->holdsProjectSettings());

    view->documents().newProjectFromMenu();
    ASSERT_TRUE(waitFor([&] { return document().getFile() == juce::File(); }));
}

TEST_F(WindowWithMainView, AnOpenedFileIsReportedByTheMainViewBeforeTheContinuationRuns)
{
    auto* view = window->mainView();
    ASSERT_NE(view, nullptr);
    const auto text = temp.file("notes.ovra");
    ASSERT_TRUE(text.replaceWithText("not a project"));
    int continued = 0;
    window->loadAndReport(text, [&] { ++continued; });
    auto& dialog = view->projectLoadDialog();
    ASSERT_TRUE(waitFor([&] { return dialog.state().phase == 2; }));
    EXPECT_EQ(dialog.state().resultTitle, "Load failed");
    EXPECT_TRUE(dialogs->shown.empty()); // no message box of the window's own
    EXPECT_EQ(continued, 0);
    dialog.dismiss();
    EXPECT_EQ(continued, 1);
}

TEST_F(WindowWithMainView, ViewsUndoAndTheSp1200ProjectReachTheMainView)
{
    auto* view = window->mainView();
    ASSERT_NE(view, nullptr);
    window->viewRequested(ovra::ui::ViewId::pluginBrowser);
    ASSERT_NE(view->pluginBrowser(), nullptr);
    EXPECT_TRUE(view->pluginBrowser()->isVisible());

    struct Step : juce::UndoableAction
    {
        explicit Step(int& value)
            : mValue(value)
        {
        }
        bool perform() override { return ++mValue > 0; }
        bool undo() override { return --mValue >= 0; }
        int& mValue;
    };
    int value = 0;
    auto& history = owner.processor->getEditHistory();
    ASSERT_TRUE(history.perform(new Step(value), -1, "One"));
    ASSERT_TRUE(history.perform(new Step(value), -1, "Two"));
    window->undoStepsRequested(5);
    EXPECT_EQ(value, 0);
    window->redoRequested();
    EXPECT_EQ(value, 1);

    window->newSp1200ProjectRequested(2);
    ASSERT_TRUE(waitFor([&] { return owner.processor->getEngine().getMachineMode() == 2; }, 3000));
}

TEST_F(WindowWithMainView, FileLoadSampleOpensThePadsChooserAndTheFileLandsOnTheSelectedPadAsOneStep)
{
    auto* view = window->mainView();
    ASSERT_NE(view, nullptr);
    auto* panel = view->programmingPanel();
    ASSERT_NE(panel, nullptr);
    auto viewDialogs = std::make_shared<ovra::test::ScriptedShellDialogs::Log>();
    view->setShellDialogs(std::make_unique<ovra::test::ScriptedShellDialogs>(viewDialogs));
    auto& pads = owner.processor->getPadManager();
    auto& undo = owner.processor->getEditHistory().getUndoManager();
    pads.setSelectedPad(9);
    const auto first = toneFile("first.wav", 220.0f);
    const auto second = toneFile("second.wav", 330.0f);
    ASSERT_TRUE(first.existsAsFile() && second.existsAsFile());

    // File > Load Sample... opens the chooser for the selected pad.
    window->menuModel().menuItemSelected(ovra::ui::AppMenuBarModel::loadSampleId, 0);
    ASSERT_EQ(viewDialogs->fileRequests.size(), 1u) << "the menu item opens a chooser";
    EXPECT_EQ(viewDialogs->fileRequests[0].title, "Load sample to pad B2");
    EXPECT_FALSE(viewDialogs->fileRequests[0].save);
    EXPECT_TRUE(viewDialogs->fileRequests[0].patterns.contains("*.wav"));
    viewDialogs->choose(first);
    ASSERT_TRUE(waitFor([&] { return padSample(9).isNotEmpty() && !owner.processor->getSampleLoader().isBusy(9); }))
        << "the chosen file lands on the pad";
    EXPECT_TRUE(panel->lcdLines().joinIntoString("/").contains("Loaded to pad B2"));
    const auto firstSample = padSample(9);
    EXPECT_TRUE(padSample(8).isEmpty() && padSample(10).isEmpty());

    // A second file over the pad's sound is one undo step that brings the first back.
    const int stepsBefore = undo.getUndoDescriptions().size();
    window->menuModel().menuItemSelected(ovra::ui::AppMenuBarModel::loadSampleId, 0);
    ASSERT_EQ(viewDialogs->fileRequests.size(), 2u);
    viewDialogs->choose(second);
    ASSERT_TRUE(waitFor([&] { return padSample(9) != firstSample && !owner.processor->getSampleLoader().isBusy(9); }))
        << panel->lcdLines().joinIntoString("/");
    EXPECT_EQ(undo.getUndoDescriptions().size(), stepsBefore + 1);
    EXPECT_EQ(undo.getUndoDescription(), "Load Sample");
    window->undoRequested();
    ASSERT_TRUE(waitFor([&] { return padSample(9) == firstSample; }));

    // Cancelled: nothing happens.
    window->menuModel().menuItemSelected(ovra::ui::AppMenuBarModel::loadSampleId, 0);
    ASSERT_EQ(viewDialogs->fileRequests.size(), 3u);
    viewDialogs->choose(juce::File());
    EXPECT_EQ(padSample(9), firstSample);

    // While the front panel waits for an answer, the menu item leaves it alone.
    panel->requestNormalizeSound(9);
    ASSERT_TRUE(panel->isAnyModalPanelOpen());
    window->menuModel().menuItemSelected(ovra::ui::AppMenuBarModel::loadSampleId, 0);
    EXPECT_EQ(viewDialogs->fileRequests.size(), 3u);
}

TEST_F(WindowWithMainView, TheSampleMenusSampleFromFileOpensTheChooserAndSamplesTheFileOntoThePad)
{
    auto* view = window->mainView();
    ASSERT_NE(view, nullptr);
    auto* panel = view->programmingPanel();
    ASSERT_NE(panel, nullptr);
    auto viewDialogs = std::make_shared<ovra::test::ScriptedShellDialogs::Log>();
    view->setShellDialogs(std::make_unique<ovra::test::ScriptedShellDialogs>(viewDialogs));
    auto& processor = *owner.processor;
    processor.prepareToPlay(48000.0, 512);
    processor.getPadManager().setSelectedPad(9);
    const auto file = toneFile("sampled.wav", 440.0f);
    ASSERT_TRUE(file.existsAsFile());
    ASSERT_TRUE(waitFor([&] { return window->getPeer() != nullptr; }));

    // A press of the mouse on a face button, through the window's own peer.
    const auto press = [&](juce::Component& button)
    {
        auto& peer = *window->getPeer();
        const auto at = peer.globalToLocal(button.localPointToGlobal(button.getLocalBounds().getCentre()).toFloat());
        for (const auto mods : {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                juce::ModifierKeys()})
        {
            juce::ModifierKeys::currentModifiers = mods;
            peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::Time::currentTimeMillis(), {}, 0);
            ovra::test::deliverQueuedMessages();
        }
    };
    const auto lcd = [&] { return panel->lcdLines().joinIntoString("/"); };
    // Once a page shows (a slow machine may take a while), the sampling pages' own timer ticks
    // a few times: a page that would leave does so by then.
    const auto letThePageTick = [&]
    {
        ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(33, 4));
        ovra::test::deliverQueuedMessages();
    };

    // Sample, then 2 ("Sample from File"): the pad page stays, and Enter opens the chooser.
    press(view->faceplate().top().menus().menuKey(3).button);
    press(panel->numpadButton(2));
    ASSERT_TRUE(waitFor([&] { return lcd().contains("Select Pad"); }, 60000)) << lcd();
    letThePageTick();
    ASSERT_TRUE(lcd().contains("Select Pad")) << lcd();
    press(panel->enterKey());
    ASSERT_EQ(viewDialogs->fileRequests.size(), 1u) << "no chooser; the LCD shows " << lcd();
    EXPECT_EQ(viewDialogs->fileRequests[0].title, "Sample from file to pad B2");
    EXPECT_TRUE(viewDialogs->fileRequests[0].patterns.contains("*.wav"));
    viewDialogs->choose(file);
    ASSERT_TRUE(waitFor([&] { return lcd().contains("Set Speed"); }, 60000)) << lcd();
    letThePageTick();
    ASSERT_TRUE(lcd().contains("Set Speed")) << lcd();

    // Yes at 33 rpm: the file plays through the sampler onto the pad (the test renders the
    // blocks a device would ask for).
    press(panel->numpadButton(9));
    juce::AudioBuffer<float> block(2, 512);
    juce::MidiBuffer midi;
    ASSERT_TRUE(waitFor(
        [&]
        {
            for (int i = 0; i < 8; ++i)
            {
                block.clear();
                processor.processBlock(block, midi);
            }
            return padSample(9).isNotEmpty();
        },
        20000))
        << lcd();

    // The panel hears that the file was taken in by a message of its own, which may come after
    // the sound is on the pad; until then the speed page shows "Loading..." and keeps the Tempo
    // key.
    ASSERT_TRUE(waitFor([&] { return !lcd().contains("Set Speed"); }, 20000)) << lcd();

    // Leaving the sampling pages ends the file's playing through the sampler: the output falls
    // silent.
    if (view->faceplate().top().performanceMode().getMode() == 10)
        press(panel->tempoKey());
    ASSERT_TRUE(waitFor([&] { return view->faceplate().top().performanceMode().getMode() != 10; }, 3000)) << lcd();
    EXPECT_FALSE(processor.getEngine().getFileSampler().isActive());
    float loudest = 1.0f;
    ASSERT_TRUE(waitFor(
        [&]
        {
            loudest = 0.0f;
            for (int i = 0; i < 8; ++i)
            {
                block.clear();
                processor.processBlock(block, midi);
                loudest = std::max(loudest, block.getMagnitude(0, block.getNumSamples()));
            }
            return loudest < 1.0e-4f;
        },
        5000))
        << "still sounding at " << loudest;
    processor.releaseResources();
}

// After opening a project, a fader dragged with the mouse through the window: in the mode the
// panel starts in (faders off) the drag is a performance gesture that nothing saves, so the
// project keeps its mark and a quit asks nothing; in Mix it sets the level of a pad, which the
// project saves: one undo step, the project marked changed, the title shows it and a quit asks.
TEST_F(WindowWithMainView, AFaderDragMarksTheProjectExactlyWhenItChangesWhatIsSaved)
{
    auto* view = window->mainView();
    ASSERT_NE(view, nullptr);
    const auto file = temp.file("docs/Faders.ovra");
    ASSERT_TRUE(document().saveAs(file, "Faders").ok);
    ASSERT_TRUE(waitFor([&] { return !document().isSaving(); }));

    struct Case
    {
        const char* what;
        int mode;
        bool changesTheProject;
    };
    // The quit that goes through comes last: the window stays quitting after it.
    const Case cases[] = {
        {"mix", ovra::frontpanel::PerformanceModeState::mixMode, true},
        {"faders off, as the panel starts", ovra::frontpanel::PerformanceModeState::neutralMode, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(document().open(file).ok);
        ASSERT_TRUE(waitFor([&] { return !document().isLoading(); }));
        auto& loaded = view->projectLoadDialog();
        waitFor([&] { return loaded.state().phase == 2; }, 2000);
        if (loaded.isVisible())
            loaded.dismiss();
        ovra::test::deliverQueuedMessages();
        ASSERT_FALSE(document().isDirty());
        auto& top = view->faceplate().top();
        auto& performance = top.performance();
        auto& manager = top.performanceMode();
        EXPECT_EQ(manager.getMode(), ovra::frontpanel::PerformanceModeState::neutralMode)
            << "the mode the panel starts in";
        // The mode button, as a user presses it, until the case's mode is lit.
        WindowPointer driver(*window);
        const auto inWindow = [&](juce::Component& c, juce::Point<int> p) { return window->getLocalPoint(&c, p); };
        for (int presses = 0; manager.getMode() != c.mode && presses < 4; ++presses)
            driver.click(inWindow(performance.modeButton(), performance.modeButton().getLocalBounds().getCentre()));
        ASSERT_EQ(manager.getMode(), c.mode);
        ASSERT_FALSE(document().isDirty()) << "choosing a mode changes nothing saved";

        auto& fader = performance.fader(0);
        auto& history = owner.processor->getEditHistory().getUndoManager();
        const int stepsBefore = history.getUndoDescriptions().size();
        const float volumeBefore = owner.processor->getPadManager().padParameters(0).mirror().getFloat(
            ovra::PadMirrorField::volume);
        const double valueBefore = fader.getValue();
        const auto cap = inWindow(fader, fader.capBounds().getCentre().roundToInt());
        driver.press(cap);
        for (int dy = 10; dy <= 60; dy += 10)
            driver.dragTo(cap.translated(0, dy));
        driver.release(cap.translated(0, 60));
        ovra::test::deliverQueuedMessages();
        EXPECT_LT(fader.getValue(), valueBefore) << "the fader follows the pointer in every mode";

        const float volumeAfter = owner.processor->getPadManager().padParameters(0).mirror().getFloat(
            ovra::PadMirrorField::volume);
        EXPECT_EQ(volumeAfter != volumeBefore, c.changesTheProject);
        EXPECT_EQ(history.getUndoDescriptions().size(), stepsBefore + (c.changesTheProject ? 1 : 0))
            << history.getUndoDescriptions().joinIntoString(" | ") << " (before: " << stepsBefore << ")";
        EXPECT_EQ(document().isDirty(), c.changesTheProject);
        EXPECT_EQ(window->getName().contains("*"), c.changesTheProject) << window->getName();

        const auto boxes = dialogs->shown.size();
        int quits = 0;
        window->quitApplication = [&quits] { ++quits; };
        window->requestQuit();
        ovra::test::deliverQueuedMessages();
        if (c.changesTheProject)
        {
            ASSERT_EQ(dialogs->shown.size(), boxes + 1) << "a quit asks about the change";
            EXPECT_EQ(dialogs->last()->title, "Unsaved changes");
            EXPECT_EQ(quits, 0);
            dialogs->answer(2); // Cancel: the program stays
        }
        else
        {
            EXPECT_EQ(dialogs->shown.size(), boxes) << "nothing to lose, nothing to ask";
            EXPECT_EQ(quits, 1);
        }
        window->quitApplication = [] {};
        manager.setFaderMode(ovra::frontpanel::PerformanceModeState::neutralMode);
    }
}

// A project reopened with its load report up, then unsaved work recovered over it: the report
// still up tells what is loaded now, the recovered work's segment, not the saved file's none.
TEST_F(WindowWithMainView, TheLoadReportUpWhenWorkIsRecoveredOverItTellsTheRecoveredWork)
{
    auto* view = window->mainView();
    ASSERT_NE(view, nullptr);
    auto& sequencer = owner.processor->getSequencerState();
    ovra::SequenceEvent hit;
    hit.eventPad = 0;
    hit.tick = 0;
    hit.velocity = 1.0f;
    hit.eventId = sequencer.takeNextEventId();
    juce::ValueTree node(ovra::ids::event);
    ovra::SegmentEvents::writeEvent(node, hit);
    auto events = sequencer.segment(1).getEventsTree();
    events.appendChild(node, nullptr);
    const auto work = temp.file("docs/Work.ovra");
    ASSERT_TRUE(document().saveAs(work, "Work").ok);
    ASSERT_TRUE(waitFor([&] { return !document().isSaving(); }));
    const auto snapshot = ovra::project::ensureFolder(ovra::project::autosaveFolder())
                              .getChildFile("untitled-0123456789abcdef0123456789abcdef.ovra");
    ASSERT_TRUE(work.copyFileTo(snapshot));
    events.removeAllChildren(nullptr);
    const auto beat = temp.file("docs/Beat.ovra");
    ASSERT_TRUE(document().saveAs(beat, "Beat").ok);
    ASSERT_TRUE(waitFor([&] { return !document().isSaving(); }));

    ovra::project::RecoverableSnapshot found;
    found.snapshot = snapshot;
    found.untitled = true;
    found.displayName = "Untitled";
    window->putOffRecovery(found);
    window->loadAndReport(beat, {});
    auto& dialog = view->projectLoadDialog();
    ASSERT_TRUE(waitFor([&] { return dialog.isVisible() && dialog.state().phase == 2; }));
    EXPECT_EQ(dialog.state().resultTitle, "Project loaded");
    EXPECT_TRUE(dialog.state().lines.contains("0 segments loaded")) << dialog.state().lines.joinIntoString("|");
    ASSERT_TRUE(waitFor([&] { return !dialogs->shown.empty(); }));
    EXPECT_EQ(dialogs->last()->title, "Recover unsaved project");
    dialogs->answer(0);

    ASSERT_TRUE(document().isDirty()) << "the recovered work is open";
    ASSERT_TRUE(dialog.isVisible());
    const auto& lines = dialog.state().lines;
    EXPECT_TRUE(lines.contains("1 segment loaded")) << lines.joinIntoString("|");
    EXPECT_FALSE(lines.contains("0 segments loaded")) << lines.joinIntoString("|");
    EXPECT_TRUE(lines.contains("Unsaved work recovered (not saved yet)")) << lines.joinIntoString("|");
}
