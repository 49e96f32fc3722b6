// Every enabled item of the program window's menus, chosen from the main view as the menu bar
// chooses it: the item is found by the text the menu shows, must be enabled there, and is
// answered through the window's menu model with the id the menu carries. Each row then checks
// what a user sees: a chooser or a question, a written file, a step of the history taken back,
// a view in front, a mode on, a panel. The menus are read as built in every state the rows
// arrange, before and after their choice, and every enabled item met must be one a row chose.
#include "app/StandaloneApp.h"
#include "app/StandaloneWindow.h"

#include "app/WindowSettings.h"
#include "controls/assign/MidiAssignController.h"
#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectFolders.h"
#include "support/ToneFile.h"
#include "support/BuiltMenus.h"
#include "support/FailingFolders.h"
#include "support/MessagePump.h"
#include "support/PadNameStep.h"
#include "support/ProgramWindowRig.h"
#include "support/ScriptedShellDialogs.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/editor/AboutPanel.h"
#include "ui/editor/AppMenuBarModel.h"
#include "ui/editor/PluginEditor.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/kit/ContentCard.h"
#include "ui/library/LibraryBrowserComponent.h"
#include "ui/mainview/MachineView.h"
#include "ui/kit/LCDDisplayComponent.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/mainview/MainViewToast.h"
#include "ui/kit/ViewIds.h"
#include "ui/midi/MidiAssignToggle.h"
#include "ui/mixer/MixerDeskComponent.h"
#include "ui/overlays/EditorOverlays.h"
#include "ui/settings/SettingsView.h"
#include "ui/song/SongTimelineComponent.h"
#include "ui/song/SongTrackerComponent.h"
#include "ui/turntable/TurntableComponent.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace
{

// The About box on the screen, or none.
ovra::ui::ContentCard* windowMenuAboutDialog()
{
    for (const auto& entry : ovra::ui::boxes::all())
        if (entry.kind == ovra::ui::BoxKind::about && entry.box->isShowing())
            return dynamic_cast<ovra::ui::ContentCard*>(entry.box);
    return nullptr;
}

// The program window over the real processor and editor, at rest on the main view, its
// window's and its view's boxes and choosers scripted into one log, the addresses it opens
// recorded and its quits counted.
struct WindowMenuBench : ovra::test::ProgramWindowRig
{
    WindowMenuBench()
        : ProgramWindowRig("WindowMenu")
    {
        view().setShellDialogs(std::make_unique<ovra::test::ScriptedShellDialogs>(dialogs));
        if (auto* editor = dynamic_cast<ovra::ui::PluginEditor*>(window->getContentComponent()))
            editor->openUrl = [this](const juce::String& address) { opened.add(address); };
        window->quitApplication = [this] { ++quits; };
        window->setBounds(0, 0, 1100, 820);
        window->setVisible(true);
        waitFor([this] { return view().isShowing(); });
    }
    ~WindowMenuBench()
    {
        if (auto* about = windowMenuAboutDialog())
        {
            about->close();
            waitFor([] { return windowMenuAboutDialog() == nullptr; });
        }
        while (!dialogs->pendingChoices.empty())
            dialogs->choose({});
        while (!dialogs->pendingAnswers.empty())
            dialogs->answer(-1);
        waitFor([this] { return !document().isSaving() && !document().isLoading() && !document().isExporting(); });
    }

    static bool waitFor(const std::function<bool()>& condition, double seconds = 60.0)
    {
        return ovra::test::pumpMessagesUntil(condition, seconds);
    }

    ovra::ui::mainview::MachineView& view() { return *window->mainView(); }
    ovra::ui::PluginEditor* editor() { return dynamic_cast<ovra::ui::PluginEditor*>(window->getContentComponent()); }
    ovra::PluginProcessor& processor() { return *owner.processor; }
    ovra::project::ProjectDocument& document() { return processor().getProjectDocument(); }
    juce::String padName(int pad) { return processor().getPadManager().padParameters(pad).getPadName(); }

    // A project saved under a name in the projects folder, with no changes left.
    juce::File saveUnder(const juce::String& name)
    {
        const auto file =
            ovra::project::ensureFolder(ovra::project::projectsFolder()).getChildFile(name + ".ovra");
        EXPECT_TRUE(document().saveAs(file, name).ok);
        EXPECT_TRUE(waitFor([this] { return !document().isSaving(); }));
        return file;
    }
    void edit()
    {
        processor().getPadManager().padParameters(0).setPadName("edited");
        document().markExternalEdit();
    }
    // Two steps of the history on pad 6: "Name One" then "Name Two".
    void twoSteps()
    {
        auto& pads = processor().getPadManager();
        ASSERT_TRUE(processor().getEditHistory().perform(new ovra::test::PadNameStep(pads, 5, "one"), 5, "Name One"));
        ASSERT_TRUE(processor().getEditHistory().perform(new ovra::test::PadNameStep(pads, 5, "two"), 5, "Name Two"));
    }
    // File > Export Mixdown... answered with Mix.wav, the audio prepared as the program's device
    // prepares it: the capture waits for Play, as the File menu's top says.
    void startMixdown()
    {
        // As the program's device does before anything plays.
        processor().prepareToPlay(48000.0, 512);
        if (dialogs->fileRequests.empty())
        {
            const auto id = enabledItem("File", "Export Mixdown...");
            ASSERT_TRUE(id.has_value());
            window->menuModel().menuItemSelected(*id, 0);
        }
        ASSERT_TRUE(waitFor([&] { return !dialogs->fileRequests.empty(); })) << "no chooser";
        EXPECT_EQ(dialogs->fileRequests.back().title, "Export Mixdown");
        dialogs->choose(temp.file("Mix.wav"));
        ASSERT_TRUE(waitFor([&] { return shownStatus(); }))
            << "the File menu does not show the running export"
            << (dialogs->last() != nullptr ? " (told: " + dialogs->last()->text + ")" : juce::String());
    }
    // Whether the File menu's first item is the running export's status, shown disabled.
    bool shownStatus()
    {
        const auto menu = window->menuModel().getMenuForIndex(0, "File");
        juce::PopupMenu::MenuItemIterator it(menu);
        return it.next() && it.getItem().text == "Record Beat is waiting for Play" && !it.getItem().isEnabled;
    }
    juce::UndoManager& undoManager() { return processor().getEditHistory().getUndoManager(); }

    // A short tone as a WAV file in the test's folder.
    juce::File tone(const juce::String& name)
    {
        return ovra::test::writeToneFile(temp.file(name));
    }

    // Whether a click at the middle of `component` reaches it: it shows, in front of the rest.
    bool inFront(juce::Component* component)
    {
        if (component == nullptr || !component->isShowing())
            return false;
        const auto centre = window->getLocalPoint(component, component->getLocalBounds().getCentre());
        auto* hit = window->getComponentAt(centre);
        return hit != nullptr && (hit == component || component->isParentOf(hit));
    }

    // The enabled item with that text anywhere in the menu (its submenus too), as the menu bar
    // builds it now.
    std::optional<int> enabledItem(const juce::String& menuName, const juce::String& text)
    {
        auto& model = window->menuModel();
        const int index = model.getMenuBarNames().indexOf(menuName);
        if (index < 0)
            return std::nullopt;
        std::optional<int> found;
        std::function<void(const juce::PopupMenu&)> look = [&](const juce::PopupMenu& menu)
        {
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            {
                const auto& item = it.getItem();
                if (item.subMenu != nullptr)
                    look(*item.subMenu);
                else if (item.text == text && item.isEnabled && item.itemID != 0)
                    found = item.itemID;
            }
        };
        look(model.getMenuForIndex(index, menuName));
        return found;
    }

    // Every enabled item the window's menus offer now, as the menu bar builds them.
    std::vector<ovra::test::BuiltMenuItem> offeredItems() { return ovra::test::enabledItemsOf(window->menuModel()); }

    juce::StringArray opened;
    int quits = 0;
    // The projects folder made unreadable, while a row needs it so.
    std::unique_ptr<ovra::test::ScopedUnreadableFolder> unreadable;
};

using Bench = WindowMenuBench;
using Check = std::function<void(Bench&)>;

// A chooser with that title (and those patterns, unless empty) is up; it is then cancelled.
Check asksForFile(const char* title, const char* patterns, bool save)
{
    return [=](Bench& bench)
    {
        ASSERT_TRUE(Bench::waitFor([&] { return !bench.dialogs->fileRequests.empty(); })) << "no chooser";
        const auto& request = bench.dialogs->fileRequests.back();
        EXPECT_EQ(request.title, title);
        if (juce::String(patterns).isNotEmpty())
        {
            EXPECT_EQ(request.patterns, patterns);
        }
        EXPECT_EQ(request.save, save);
    };
}

// A chooser with that title is up; it is answered with `name` in the test's folder, and that
// file is then written.
Check writesChosenFile(const char* title, const char* name)
{
    return [=](Bench& bench)
    {
        ASSERT_TRUE(Bench::waitFor([&] { return !bench.dialogs->fileRequests.empty(); })) << "no chooser";
        EXPECT_EQ(bench.dialogs->fileRequests.back().title, title);
        EXPECT_TRUE(bench.dialogs->fileRequests.back().save);
        const auto target = bench.temp.file(name);
        bench.dialogs->choose(target);
        EXPECT_TRUE(Bench::waitFor(
            [&]
            {
                return target.existsAsFile() && target.getSize() > 0 && !bench.document().isSaving() &&
                       !bench.document().isExporting();
            }))
            << target.getFullPathName() << " is not written"
            << (bench.dialogs->last() != nullptr ? " (told: " + bench.dialogs->last()->title + ": " +
                                                       bench.dialogs->last()->text + ")"
                                                 : juce::String());
    };
}

// The view shows in front of the machine once chosen.
Check showsInFront(std::function<juce::Component*(Bench&)> viewOf)
{
    return [=](Bench& bench)
    { EXPECT_TRUE(Bench::waitFor([&] { return bench.inFront(viewOf(bench)); })) << "the view is not in front"; };
}

const Check nothing = [](Bench&) {};

TEST(StandaloneWindowMenu, EveryEnabledItemOfEveryMenuDoesWhatItSaysFromTheMainView)
{
    struct Row
    {
        const char* menu;
        const char* item;
        Check arrange;
        Check effect;
    };
    const auto withAFile = [](Bench& bench)
    {
        bench.saveUnder("Before");
        bench.edit();
    };
    const auto twoSteps = [](Bench& bench) { bench.twoSteps(); };
    const auto withASoundOnPadA1 = [](Bench& bench)
    {
        ASSERT_TRUE(bench.processor().getSampleLoader().loadSampleFile(0, bench.tone("tone.wav")).ok);
        bench.processor().getPadManager().setSelectedPad(0);
    };
    const auto drumGrid = [](Bench& bench) -> juce::Component* { return bench.view().drumGridEditor(); };

    const Row rows[] = {
        // File
        {"File", "New Project", [](Bench& bench) { bench.saveUnder("Before"); },
         [](Bench& bench)
         {
             EXPECT_TRUE(Bench::waitFor(
                 [&] { return bench.document().getFile() == juce::File() && !bench.document().isLoading(); }))
                 << "a new untitled project";
             EXPECT_EQ(bench.window->getName(), "Untitled - Ovra");
         }},
        {"File", "New SP1200 Project (Original)", nothing,
         [](Bench& bench)
         { EXPECT_TRUE(Bench::waitFor([&] { return bench.processor().getEngine().getMachineMode() == 1; })); }},
        {"File", "New SP1200 Project (Reissue)", nothing,
         [](Bench& bench)
         { EXPECT_TRUE(Bench::waitFor([&] { return bench.processor().getEngine().getMachineMode() == 2; })); }},
        {"File", "Open Project...", nothing, asksForFile("Open Project", "*.ovra;*.sp12;*.hfe", false)},
        // Open Recent's entry: the older of two saved projects is opened again.
        {"File", "Older.ovra",
         [](Bench& bench)
         {
             bench.saveUnder("Older");
             bench.saveUnder("Newer");
             ASSERT_TRUE(Bench::waitFor([&] { return bench.enabledItem("File", "Older.ovra").has_value(); }))
                 << "Open Recent lists the project";
         },
         [](Bench& bench)
         {
             EXPECT_TRUE(Bench::waitFor(
                 [&]
                 {
                     return bench.document().getFile().getFileName() == "Older.ovra" &&
                            !bench.document().isLoading();
                 }));
         }},
        // A projects folder the program may not read: Open Recent says so and offers to show it.
        {"File", "Allow Access to Documents...",
         [](Bench& bench)
         {
             bench.unreadable = std::make_unique<ovra::test::ScopedUnreadableFolder>(
                 ovra::project::ensureFolder(ovra::project::projectsFolder()));
             ASSERT_TRUE(bench.unreadable->usable()) << "no unreadable folder to try";
         },
         [](Bench& bench)
         {
             EXPECT_EQ(bench.opened, juce::StringArray(ovra::project::projectsFolder().getFullPathName()))
                 << "the folder is shown with the desktop's opener";
         }},
        {"File", "Import Legacy Project...", nothing, asksForFile("Import Legacy Project", "*.ovra", false)},
        {"File", "Import SP-1200 Disk...", nothing, asksForFile("Import SP-1200 Disk", "*.sp12;*.hfe", false)},
        {"File", "Save Project", nothing, writesChosenFile("Save Project", "Chosen.ovra")},
        {"File", "Save \"Before\"", withAFile,
         [](Bench& bench)
         {
             EXPECT_TRUE(
                 Bench::waitFor([&] { return !bench.document().isDirty() && !bench.document().isSaving(); }))
                 << "saved in place";
             EXPECT_EQ(bench.document().getFile().getFileName(), "Before.ovra");
             EXPECT_TRUE(bench.dialogs->fileRequests.empty()) << "no chooser";
         }},
        {"File", "Save Project As...", withAFile,
         [](Bench& bench)
         {
             writesChosenFile("Save Project", "Renamed.ovra")(bench);
             EXPECT_EQ(bench.document().getFile().getFileName(), "Renamed.ovra");
             EXPECT_FALSE(bench.document().isDirty());
         }},
        {"File", "Save a Copy...", withAFile,
         [](Bench& bench)
         {
             writesChosenFile("Save a Copy", "Kept.ovra")(bench);
             EXPECT_EQ(bench.document().getFile().getFileName(), "Before.ovra") << "the project keeps its file";
             EXPECT_TRUE(bench.document().isDirty()) << "and its changes";
         }},
        {"File", "Save as SP1200 Disk (.sp12)...", nothing,
         writesChosenFile("Save as SP1200 Disk (.sp12)", "Disk.sp12")},
        {"File", "Save as SP1200 Disk (.HFE)...", nothing, writesChosenFile("Save as SP1200 Disk (.HFE)", "Disk.hfe")},
        // The mixdown records the beat as it plays: once its file is chosen it waits for Play, and
        // the File menu says so at its top, with an item that cancels it.
        {"File", "Export Mixdown...", nothing,
         [](Bench& bench)
         {
             bench.startMixdown();
             EXPECT_TRUE(Bench::waitFor([&] { return bench.enabledItem("File", "Cancel Export").has_value(); }));
         }},
        {"File", "Cancel Export", [](Bench& bench) { bench.startMixdown(); },
         [](Bench& bench)
         {
             EXPECT_TRUE(Bench::waitFor([&] { return !bench.document().isExporting(); })) << "the export ends";
             EXPECT_FALSE(bench.enabledItem("File", "Cancel Export").has_value());
             EXPECT_FALSE(bench.temp.file("Mix.wav").existsAsFile());
         }},
        // A project whose sequence plays nothing has no stems: the export says so.
        {"File", "Export Stems...", nothing,
         [](Bench& bench)
         {
             asksForFile("Export Stems", "*.zip", true)(bench);
             bench.dialogs->choose(bench.temp.file("Stems.zip"));
             ASSERT_TRUE(Bench::waitFor([&] { return bench.dialogs->last() != nullptr; })) << "nothing is told";
             EXPECT_EQ(bench.dialogs->last()->title, "Could not export");
             EXPECT_EQ(bench.dialogs->last()->text, "Nothing to export");
             EXPECT_FALSE(bench.temp.file("Stems.zip").existsAsFile());
         }},
        {"File", "Export Pad...", withASoundOnPadA1, writesChosenFile("Export Pad", "Pad.wav")},
        {"File", "Load Sample...", nothing,
         [](Bench& bench)
         {
             asksForFile("Load sample to pad A1", "", false)(bench);
             bench.dialogs->choose(bench.tone("loaded.wav"));
             EXPECT_TRUE(Bench::waitFor(
                 [&]
                 {
                     return bench.processor().getPadManager().padParameters(0).sampleIdSnapshot().isNotEmpty() &&
                            !bench.processor().getSampleLoader().isBusy(0);
                 }))
                 << "the sound lands on pad A1";
         }},
        {"File", "Quit", nothing, [](Bench& bench) { EXPECT_EQ(bench.quits, 1) << "a clean project quits at once"; }},
        // Edit
        {"Edit", "Undo Name Two", twoSteps,
         [](Bench& bench)
         {
             EXPECT_TRUE(Bench::waitFor([&] { return bench.padName(5) == "one"; }));
             EXPECT_EQ(bench.undoManager().getRedoDescription(), "Name Two");
         }},
        {"Edit", "Redo Name Two",
         [](Bench& bench)
         {
             bench.twoSteps();
             bench.view().undo();
         },
         [](Bench& bench)
         {
             EXPECT_TRUE(Bench::waitFor([&] { return bench.padName(5) == "two"; }));
             EXPECT_FALSE(bench.undoManager().canRedo());
         }},
        // History: the oldest step chosen takes back both.
        {"Edit", "Name One", twoSteps,
         [](Bench& bench)
         {
             EXPECT_TRUE(Bench::waitFor([&] { return !bench.undoManager().canUndo(); }));
             EXPECT_NE(bench.padName(5), "one");
             EXPECT_NE(bench.padName(5), "two");
         }},
        {"Edit", "Name Two",
         [](Bench& bench)
         {
             bench.twoSteps();
             bench.view().undo();
             bench.view().undo();
         },
         [](Bench& bench)
         {
             EXPECT_TRUE(Bench::waitFor([&] { return bench.padName(5) == "two"; })) << "both steps are redone";
             EXPECT_FALSE(bench.undoManager().canRedo());
         }},
        // View
        {"View", "Toggle Fullscreen", nothing,
         [](Bench& bench)
         {
             EXPECT_TRUE(bench.window->isFullscreenOn());
             ASSERT_NE(bench.window->getPeer(), nullptr);
             EXPECT_TRUE(Bench::waitFor([&] { return bench.window->getPeer()->isFullScreen(); }));
         }},
        {"View", "Sample Library", nothing,
         showsInFront([](Bench& bench) -> juce::Component* { return bench.view().libraryBrowser(); })},
        {"View", "Waveform Editor", nothing,
         showsInFront([](Bench& bench) -> juce::Component* { return bench.view().waveformEditor(); })},
        {"View", "Drum Grid", nothing,
         [=](Bench& bench)
         {
             showsInFront(drumGrid)(bench);
             EXPECT_EQ(bench.view().drumGridHelpView(), 2) << "the grid, not the piano roll";
         }},
        {"View", "Piano Roll", nothing,
         [=](Bench& bench)
         {
             showsInFront(drumGrid)(bench);
             EXPECT_EQ(bench.view().drumGridHelpView(), 3) << "the piano roll";
         }},
        {"View", "Song Timeline", nothing,
         showsInFront([](Bench& bench) -> juce::Component* { return bench.view().songTimeline(); })},
        {"View", "Tracker", nothing,
         showsInFront([](Bench& bench) -> juce::Component* { return bench.view().songTracker(); })},
        {"View", "Effects Rack", nothing,
         showsInFront([](Bench& bench) -> juce::Component* { return bench.view().effectsRack(); })},
        {"View", "Plugin Browser", nothing,
         showsInFront([](Bench& bench) -> juce::Component* { return bench.view().pluginBrowser(); })},
        {"View", "Mixer", nothing,
         showsInFront([](Bench& bench) -> juce::Component* { return bench.view().mixerDesk(); })},
        {"View", "Turntable", nothing,
         showsInFront([](Bench& bench) -> juce::Component* { return bench.view().turntable(); })},
        {"View", "MIDI Assign", nothing,
         [](Bench& bench)
         {
             EXPECT_TRUE(bench.processor().getMidiAssignController().isAssignMode());
             EXPECT_TRUE(Bench::waitFor(
                 [&] { return bench.view().assignOverlay() != nullptr && bench.view().assignOverlay()->isShowing(); }))
                 << "assign mode is shown";
         }},
        // Options
        {"Options", "Settings...", nothing,
         showsInFront([](Bench& bench) -> juce::Component* { return &bench.view().settingsView(); })},
        // Help
        {"Help", "Ovra User Manual", nothing,
         [](Bench& bench) { EXPECT_EQ(bench.opened, juce::StringArray(ovra::ui::PluginEditor::manualUrl())); }},
        {"Help", "News", nothing,
         [](Bench& bench)
         {
             ASSERT_NE(bench.editor(), nullptr);
             EXPECT_TRUE(Bench::waitFor(
                 [&]
                 {
                     auto* news = bench.editor()->overlays().newsOverlay();
                     return news != nullptr && news->isShowing();
                 }))
                 << "the news panel shows";
         }},
        {"Help", "About Ovra", nothing,
         [](Bench&)
         { EXPECT_TRUE(Bench::waitFor([] { return windowMenuAboutDialog() != nullptr; })) << "no About panel"; }},
    };

    ovra::test::MenuTableCoverage coverage(ovra::test::appMenuKey);
    // Items whose rows are tests of their own, each named here.
    coverage.chosen(ovra::test::appMenuKey({"Options", "Options", "Audio Device Setup...",
                                            ovra::ui::AppMenuBarModel::audioDeviceSetupId}));
    for (const auto& row : rows)
    {
        SCOPED_TRACE(juce::String(row.menu) + " > " + row.item);
        Bench bench;
        ASSERT_NE(bench.window->mainView(), nullptr);
        row.arrange(bench);
        bench.dialogs->shown.clear();
        bench.dialogs->fileRequests.clear();
        ASSERT_FALSE(bench.view().isFullScreenViewShowing()) << "chosen from the main view";
        const auto offered = bench.offeredItems();
        coverage.offered(offered, juce::String("arranging ") + row.item);
        const auto item = ovra::test::findEnabledItem(offered, row.menu, row.item);
        ASSERT_TRUE(item.has_value()) << "the menu does not offer it enabled";
        coverage.chosen(ovra::test::appMenuKey(*item));
        bench.window->menuModel().menuItemSelected(item->id,
                                                   bench.window->menuModel().getMenuBarNames().indexOf(row.menu));
        row.effect(bench);
        coverage.offered(bench.offeredItems(), juce::String("choosing ") + row.item);
        bench.unreadable.reset();
    }
    coverage.expectEveryItemHasARow();
}

// A mixdown chosen from a full-window view waits for Play on the panel's LCD: the view gives way
// to the panel, whose LCD says what waits, wherever the user chose it from.
TEST(StandaloneWindowMenu, AnExportWaitingForPlayFromAFullWindowViewShowsThePanelThatWaits)
{
    std::vector<std::pair<juce::String, std::function<void(Bench&)>>> views;
    for (const auto& entry : ovra::ui::launcherEntries)
        views.emplace_back("view " + juce::String(static_cast<int>(entry.view)),
                           [view = entry.view](Bench& bench) { bench.view().openView(view); });
    views.emplace_back("settings", [](Bench& bench) { bench.view().showSettings(); });
    for (const auto& [name, open] : views)
    {
        SCOPED_TRACE(name.toStdString());
        Bench bench;
        auto* panel = bench.view().programmingPanel();
        ASSERT_NE(panel, nullptr);
        open(bench);
        ovra::test::deliverQueuedMessages();
        bench.startMixdown();
        EXPECT_TRUE(Bench::waitFor([&] { return bench.inFront(&panel->lcd()); }))
            << "the LCD that waits is not in front";
        EXPECT_FALSE(bench.view().isFullScreenViewShowing());
        EXPECT_TRUE(panel->lcdLines().joinIntoString(" ").contains("Press Play"))
            << panel->lcdLines().joinIntoString(" / ");
        // The export that waits is cancelled as the File menu cancels it.
        const auto cancel = bench.enabledItem("File", "Cancel Export");
        ASSERT_TRUE(cancel.has_value());
        bench.window->menuModel().menuItemSelected(*cancel, 0);
        ASSERT_TRUE(Bench::waitFor([&] { return !bench.document().isExporting(); }));
    }
}

// A notice of the LCD while a full-window view shows is shown in the view, which stays.
TEST(StandaloneWindowMenu, ANoticeOfTheLcdShowsOverAFullWindowView)
{
    Bench bench;
    bench.view().openView(ovra::ui::ViewId::songTracker);
    ASSERT_TRUE(Bench::waitFor([&] { return bench.view().isFullScreenViewShowing(); }));
    // The sample memory runs out while the tracker shows.
    ASSERT_TRUE(bench.processor().getSampleLoader().hooks.onMemoryFull);
    bench.processor().getSampleLoader().hooks.onMemoryFull();
    EXPECT_TRUE(bench.view().toast().isShowingNotice());
    EXPECT_EQ(bench.view().toast().text(), "MEMORY FULL!");
    EXPECT_TRUE(bench.view().toast().isShowing());
    EXPECT_TRUE(bench.view().isFullScreenViewShowing()) << "a notice asks nothing: the view stays";
}

// The device settings belong to the program's own audio device, which only the whole program
// holds: started as the program starts, Options > Audio Device Setup... shows them.
TEST(StandaloneWindowMenu, AudioDeviceSetupShowsTheDeviceSettingsOfTheProgram)
{
    const auto shownSettings = []() -> ovra::ui::ContentCard*
    {
        for (const auto& entry : ovra::ui::boxes::all())
            if (auto* card = dynamic_cast<ovra::ui::ContentCard*>(entry.box);
                card != nullptr && card->isShowing() &&
                dynamic_cast<juce::AudioDeviceSelectorComponent*>(&card->panel()) != nullptr)
                return card;
        return nullptr;
    };
    auto app = std::make_unique<ovra::app::StandaloneApp>();
    app->initialise({});
    ASSERT_NE(app->mainWindow(), nullptr);
    auto& model = app->mainWindow()->menuModel();
    std::optional<int> id;
    const auto options = model.getMenuForIndex(3, "Options");
    for (juce::PopupMenu::MenuItemIterator it(options); it.next();)
        if (it.getItem().text == "Audio Device Setup..." && it.getItem().isEnabled)
            id = it.getItem().itemID;
    ASSERT_TRUE(id.has_value()) << "the menu does not offer it enabled";
    model.menuItemSelected(*id, 3);
    EXPECT_TRUE(WindowMenuBench::waitFor([&] { return shownSettings() != nullptr; })) << "no device settings";
    if (auto* card = shownSettings())
    {
        EXPECT_EQ(card->titleText(), "Audio/MIDI Settings");
        card->close();
    }
    app->shutdown();
    app.reset();
    ovra::test::deliverQueuedMessages();
}
} // namespace
