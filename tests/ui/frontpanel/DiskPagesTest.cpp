// The disk pages over a real processor and its project document, with real project files in a
// temporary documents folder: save from the panel, the project list, loading back, a damaged
// file, a load the document refuses, the export progress page.
#include "processor/PluginProcessor.h"
#include "project/ProjectDocument.h"
#include "project/ProjectFolders.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "ui/FaceTestSupport.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/frontpanel/ScriptedPanelServices.h"
#include "ui/mainview/ProcessorPanelServices.h"

#include "frontpanel/MenuNavigationManager.h"
#include "frontpanel/ScreenModeManager.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>

#include <functional>

using ovra::test::UiDriver;

namespace
{
// Sets the documents root before the processor is built and clears it afterwards.
struct DocumentsRootInTemp
{
    explicit DocumentsRootInTemp(const juce::File& root)
    {
        // Takes effect for the whole process, so just one of these should be alive at a time.
        ovra::project::setDocumentsRootFromSetting(root.getFullPathName());
    }
    ~DocumentsRootInTemp() { ovra::project::setDocumentsRootFromSetting(juce::String()); }
};

// What the main view does for the disk pages: the document's events to the panel, the panel's
// disk callbacks to the document.
struct DiskRig : ovra::project::ProjectDocument::Listener
{
    DiskRig()
    {
        // TMPDIR already names this folder through the member below, but setting a variable
        // creates nothing on disk.
        temp.file("tmp").createDirectory();
        panel.setMenuNavigationManager(&menus);
        panel.setScreenModeManager(&screen);
        ovra::ui::mainview::ProcessorPanelServices::connect(panel, processor);
        panel.services.disk.attach(&disk);
        auto& doc = document();
        doc.addListener(this);
        // These answers ask the document anew at each call, so the panel sees its present state
        // and not the one at construction.
        disk.script.getProjectName = [this] { return document().projectName(); };
        // A default File stands for a project that was never saved; the save page then offers Save
        // As instead of Save.
        disk.script.hasProjectFile = [this] { return document().getFile() != juce::File(); };
        disk.script.isProjectDirty = [this] { return document().isDirty(); };
        disk.script.isProjectSaving = [this] { return document().isSaving(); };
        disk.script.getSaveProgress = [this] { return document().saveProgress(); };
        disk.script.saveProjectInPlace = [this] { document().saveTo(document().getFile()); };
        // The suggested name is ignored. nextName plays the user's answer to the name question,
        // and the counter shows how often it was asked.
        disk.script.saveProjectAs = [this](juce::String)
        {
            ++nameQuestions;
            const auto name = nextName;
            document().saveAs(ovra::project::projectsFolder().getChildFile(name + ".ovra"), name);
        };
        disk.script.listProjectFiles = []
        {
            auto files =
                ovra::project::projectsFolder().findChildFiles(juce::File::findFiles, false, "*.ovra");
            // A folder search promises no order, while the tests step through the list by position
            // and need it alphabetical.
            files.sort();
            return files;
        };
        // Gives the load list its first row, From Disk, so projects begin at the second entry.
        disk.script.offersBrowse = [] { return true; };
        disk.script.browseForProject = [this] { ++browses; };
        disk.script.offersSaveToDisk = [] { return true; };
        disk.script.saveProjectToDisk = [this] { ++diskChoosers; };
        // The returned text is the reason the load could not start, and an empty one means it is
        // under way. How the load ended comes later through loadFinished.
        disk.script.openProjectFile = [this](const juce::File& file)
        {
            // Returns before the document is touched, so a refusal leads to no loadFinished event.
            if (refuseLoads)
                return juce::String("Project busy");
            // The load may end within the click's own message delivery: what the LCD shows
            // while it starts is kept here.
            rowsAtLoadStart = dump();
            const auto started = document().open(file);
            return started.ok ? juce::String() : started.error;
        };
        // Closes the circle: the panel reports the discard, the document tells its listeners, and
        // changesDiscarded below counts it.
        disk.script.onChangesDiscarded = [this] { document().notifyChangesDiscarded(); };
        panel.setSize(400, 640);
        panel.refreshLcd();
        // Made after the panel has its size and first LCD contents, since clicks are aimed at the
        // centres of laid-out keys.
        driver = std::make_unique<UiDriver>(panel);
        EXPECT_TRUE(ovra::test::waitForWindowArrival(panel));
    }

    // Runs before the members are destroyed, so the document, which belongs to the processor, is
    // still there to be asked.
    ~DiskRig() override { document().removeListener(this); }

    ovra::project::ProjectDocument& document() { return processor.getProjectDocument(); }

    void saveStarted() override { panel.onProjectSaveStarted(); }
    void saveFinished(const ovra::LoadResult& r) override
    {
        // The second argument has two meanings: the file's path after a success, the error text
        // after a failure.
        panel.onProjectSaveFinished(r.ok, r.ok ? document().getFile().getFullPathName() : r.error);
    }
    void loadFinished(const ovra::LoadResult& r) override
    {
        // Counts failed loads as well as good ones, so tests can wait on it for either end.
        ++loadsFinished;
        panel.onLoadFinished(r.ok, r.ok ? document().getFile().getFileNameWithoutExtension() : r.error, 0, {},
                             {});
    }
    void changesDiscarded() override { ++discards; }

    // Delivers messages until done() holds (at most 30 s), then what that posted.
    bool pumpUntil(const std::function<bool()>& done)
    {
        // The result is kept before the remaining messages are delivered, as these may change what
        // done() looks at. False means the time ran out.
        const bool held = ovra::test::pumpMessagesUntil(done, 30.0);
        ovra::test::deliverQueuedMessages();
        return held;
    }

    void clickKey(int key)
    {
        // Indexed by the panel's key numbers, so the order here has to match those constants.
        juce::Component* keys[4] = {&panel.tempoKey(), &panel.leftKey(), &panel.rightKey(),
                                    &panel.enterKey()};
        driver->click(driver->centreOf(*keys[key]));
    }
    void clickDigit(int digit) { driver->click(driver->centreOf(panel.numpadButton(digit))); }
    juce::String row(int r) const { return panel.lcd().rowText(r); }
    bool shows(const juce::String& text) const
    {
        // A row must equal the text after trimming; a part of a row does not count. Which row it
        // is does not matter.
        for (int r = 0; r < 4; ++r)
            if (row(r).trim() == text)
                return true;
        return false;
    }
    juce::String dump() const { return "[" + row(0) + "|" + row(1) + "|" + row(2) + "|" + row(3) + "]"; }

    // Saves the live project under a name through the panel's save page.
    void saveThroughPanel(const juce::String& name)
    {
        // Set before the clicks, because the save asks for the name while the second click is
        // handled.
        nextName = name;
        menus.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu);
        // Digit 1 opens the save page from the disk menu and digit 9 confirms the selected option.
        clickDigit(1);
        clickDigit(9);
        // A failed ASSERT leaves only this helper and the calling test runs on, so callers check
        // for the file themselves.
        ASSERT_TRUE(pumpUntil([this] { return !document().isSaving(); }));
    }

    // The order of the members matters from here on: the folder exists before the settings that
    // name it, and those are in place before the processor is built. Destruction runs the other
    // way, so the folder goes last.
    ovra::test::TempFolder temp;
    ovra::test::ScopedEnvironment settingsDir{"OVRA_SETTINGS_DIR",
                                              temp.file("settings").getFullPathName().toRawUTF8()};
    ovra::test::ScopedEnvironment tempDir{"TMPDIR", temp.file("tmp").getFullPathName().toRawUTF8()};
    DocumentsRootInTemp root{temp.file("docs")};
    ovra::test::LoadedFaceAssets assets;
    ovra::PluginProcessor processor;
    ovra::frontpanel::MenuNavigationManager menus;
    ovra::frontpanel::ScreenModeManager screen;
    // The disk services as the main view answers them, over the processor's document.
    ovra::test::DiskScript disk;
    // Declared after the processor, the managers and the disk script it points to, so it is
    // destroyed before them.
    ovra::ui::MasterControlComponent panel;
    std::unique_ptr<UiDriver> driver;
    juce::String nextName = "Beat";
    int nameQuestions = 0;
    int browses = 0;
    int diskChoosers = 0;
    int loadsFinished = 0;
    juce::String rowsAtLoadStart;
    int discards = 0;
    bool refuseLoads = false;
};
} // namespace

TEST(DiskPages, SaveListAndLoadBackRealProjects)
{
    DiskRig r;
    r.menus.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu);
    r.clickDigit(1);
    EXPECT_EQ(r.row(0).trim(), "Save Project");
    // The project has no file yet, so Save As stands first and there is no plain Save.
    EXPECT_EQ(r.row(1).trimEnd(), ">Save As...");
    EXPECT_EQ(r.row(2).trimEnd(), " Save to Disk...");
    r.clickDigit(0);
    EXPECT_FALSE(r.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::save));

    // A tempo to recognise the saved project by: 133 goes into the file, and the later 101 exists
    // only in memory.
    r.processor.setProjectBpm(133.0);
    r.saveThroughPanel("Alpha");
    EXPECT_EQ(r.nameQuestions, 1);
    EXPECT_TRUE(r.shows("Saved Alpha")) << r.dump();
    EXPECT_FALSE(r.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::save));
    const auto alpha = ovra::project::projectsFolder().getChildFile("Alpha.ovra");
    ASSERT_TRUE(alpha.existsAsFile());

    // Four more projects beside it, saved as copies; the open project stays Alpha.
    for (const auto* name : {"Bravo", "Charlie", "Delta", "Echo"})
    {
        // The result covers only the start of the copy, so the end is waited for before the next
        // one begins.
        ASSERT_TRUE(
            r.document()
                .saveCopyAs(ovra::project::projectsFolder().getChildFile(juce::String(name) + ".ovra"))
                .ok);
        ASSERT_TRUE(r.pumpUntil([&r] { return !r.document().isSaving(); }));
    }
    // The message about the save covers the LCD for a while, and rows read before it goes would
    // not be the page's.
    ASSERT_TRUE(r.pumpUntil([&r] { return !r.panel.isTransientShowing(); }));
    // Saved under a file now: the first option saves in place.
    r.menus.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu);
    r.clickDigit(1);
    EXPECT_EQ(r.row(1).trimEnd(), ">Save");
    r.clickDigit(0);

    // Makes the project dirty, which is what brings up the question before the load.
    r.processor.setProjectBpm(101.0);
    ASSERT_TRUE(r.document().isDirty());
    r.menus.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu);
    r.clickDigit(2);
    // Six entries: From Disk and the five projects.
    EXPECT_EQ(r.row(0), "Load Project     1/6");
    EXPECT_EQ(r.row(1).trimEnd(), ">From Disk");
    EXPECT_EQ(r.row(2).trimEnd(), " Alpha");
    EXPECT_EQ(r.row(3).trimEnd(), " Bravo");
    // Five presses reach the last entry; the sixth shows that the selection stops there and does
    // not wrap to the top.
    for (int i = 0; i < 6; ++i)
        r.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber);
    EXPECT_EQ(r.row(0), "Load Project     6/6");
    // Three rows are visible under the title, so with entry 6 selected they hold entries 4 to 6:
    // Charlie, Delta and Echo.
    EXPECT_EQ(r.row(1).trimEnd(), " Charlie") << "the window follows the selection";
    EXPECT_EQ(r.row(3).trimEnd(), ">Echo");
    // Four steps back from entry 6 lead to entry 2. The window scrolls only as far as needed, so
    // Alpha appears in its top row.
    for (int i = 0; i < 4; ++i)
        r.clickKey(ovra::ui::MasterControlComponent::leftKeyNumber);
    EXPECT_EQ(r.row(1).trimEnd(), ">Alpha");

    r.clickKey(ovra::ui::MasterControlComponent::enterKeyNumber);
    EXPECT_TRUE(r.shows("Discard changes?")) << r.dump();
    EXPECT_TRUE(r.shows("Alpha"));
    r.clickDigit(9);
    // Read from the copy taken as the load began, because the load may be over by the time the
    // click returns.
    EXPECT_TRUE(r.rowsAtLoadStart.contains("Loading")) << r.rowsAtLoadStart;
    ASSERT_TRUE(r.pumpUntil([&r] { return r.loadsFinished > 0; }));
    EXPECT_TRUE(r.shows("Loaded Alpha")) << r.dump();
    EXPECT_FALSE(r.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::projectList));
    // 133 can only have come from the file, as the open project stood at 101 before the load.
    EXPECT_NEAR(r.processor.getProjectBpm(), 133.0, 1e-9) << "the saved project came back";
    EXPECT_EQ(r.discards, 1) << "the edits are given up once the load is in";
}

TEST(DiskPages, DamagedOrRefusedLoadKeepsTheOpenProject)
{
    DiskRig r;
    r.saveThroughPanel("Good");
    const auto good = ovra::project::projectsFolder().getChildFile("Good.ovra");
    ASSERT_TRUE(good.existsAsFile());
    juce::MemoryBlock bytes;
    ASSERT_TRUE(good.loadFileAsData(bytes));
    const auto damaged = ovra::project::projectsFolder().getChildFile("Damaged.ovra");
    // Only the first third of a good file is kept, so it opens as a file but its contents break
    // off.
    ASSERT_TRUE(damaged.replaceWithData(bytes.getData(), bytes.getSize() / 3));

    // An unsaved edit whose value must survive both failures below.
    r.processor.setProjectBpm(117.0);
    ASSERT_TRUE(r.document().isDirty());
    r.menus.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu);
    r.clickDigit(2);
    r.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber); // Damaged (after From Disk)
    // The first 9 picks the entry and brings up the question, the second one answers it.
    r.clickDigit(9);
    ASSERT_TRUE(r.shows("Discard changes?")) << r.dump();
    r.clickDigit(9);
    ASSERT_TRUE(r.pumpUntil([&r] { return r.loadsFinished > 0; }));
    EXPECT_TRUE(r.shows("Load failed")) << r.dump();
    EXPECT_NEAR(r.processor.getProjectBpm(), 117.0, 1e-9);
    EXPECT_TRUE(r.document().isDirty()) << "the edits stand";
    EXPECT_EQ(r.discards, 0) << "nothing told the document that the edits were given up";
    EXPECT_FALSE(r.panel.isLoadingOnPanel());

    // A load the document refuses outright reports at once, and the list's keys work again.
    r.refuseLoads = true;
    ASSERT_TRUE(r.pumpUntil([&r] { return !r.panel.isTransientShowing(); })) << "the failure's lines go";
    // The list is still open with Damaged selected, so the same two clicks start the next attempt
    // without going through the menu.
    r.clickDigit(9);
    ASSERT_TRUE(r.shows("Discard changes?")) << r.dump();
    r.clickDigit(9);
    // Waits on the panel and not on loadsFinished, which a refused load does not raise and which
    // is already 1 from the damaged file.
    ASSERT_TRUE(r.pumpUntil([&r] { return !r.panel.isLoadingOnPanel(); }));
    EXPECT_TRUE(r.shows("Load failed")) << r.dump();
    EXPECT_TRUE(r.shows("Project busy")) << r.dump();
    EXPECT_EQ(r.discards, 0);
    ASSERT_TRUE(r.pumpUntil([&r] { return !r.panel.isTransientShowing(); }));
    r.clickDigit(0);
    EXPECT_FALSE(r.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::projectList))
        << "0 closes the list";
}

TEST(DiskPages, ExportProgressAndResults)
{
    DiskRig r;
    long long capture = 0;
    bool cancelled = false;
    // Captured by reference, so the test moves the export along by assigning to the variable, and
    // the page picks it up at its next tick.
    r.disk.script.getExportCaptureState = [&capture] { return capture; };
    r.disk.script.onCancelExport = [&cancelled] { cancelled = true; };
    r.panel.onExportStarted("Record Beat", "Seg 01");
    EXPECT_EQ(r.row(0).trim(), "Record Beat");
    EXPECT_EQ(r.row(1).trim(), "Press Play");
    EXPECT_EQ(r.row(2).trim(), "Seg 01");
    EXPECT_EQ(r.row(3).trimEnd(), "0=Cancel");
    // The page's progress tick redraws it.
    capture = 2;
    // Positive values are the recorded seconds plus one: 2 shows 00:01, and 66 shows 65 seconds as
    // 01:05.
    EXPECT_TRUE(r.pumpUntil([&r] { return r.row(1).trim() == "REC 00:01"; })) << r.dump();
    capture = 66;
    EXPECT_TRUE(r.pumpUntil([&r] { return r.row(1).trim() == "REC 01:05"; })) << r.dump();
    capture = -2;
    EXPECT_TRUE(r.pumpUntil([&r] { return r.row(1).trim() == "Finishing..."; })) << r.dump();
    // The key only asks for the cancel. The page closes when the finished event below reports it,
    // with ok false and cancelled true.
    r.clickDigit(0);
    EXPECT_TRUE(cancelled);
    r.panel.onExportFinished(false, true, {}, {}, {});
    EXPECT_TRUE(r.shows("Export cancelled"));
    EXPECT_FALSE(r.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::exportProgress));

    struct Case
    {
        bool ok;
        const char* name;
        const char* error;
        std::vector<juce::String> rows;
    };
    // The rows show a limit of 20 characters. "Exported Kick Loop 1" fits exactly, while the name
    // ending in 12 makes 21 and is cut to 19 and a tilde. Errors wrap at words into three rows,
    // the last marked with a tilde if text is left. "writing: the disk is" fills all 20, so "is"
    // gives way to the mark.
    const Case cases[] = {
        {true, "Kick Loop 1", "", {"Exported Kick Loop 1"}},
        {true, "Kick Loop 12", "", {"Exported Kick Loop ~"}},
        {false, "", "Disk full\nline two\nline three\nline four", {"Export failed", "Disk full", "line two", "line three~"}},
        {false, "", "Could not open mix2.wav for writing: no permission to write in that folder",
         {"Export failed", "Could not open", "mix2.wav for", "writing: no~"}},
        {false, "", "Could not open mix2.wav for writing: the disk is read-only",
         {"Export failed", "Could not open", "mix2.wav for", "writing: the disk~"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Opens the progress page anew, so each result replaces a running export and not the
        // message of the case before.
        r.panel.onExportStarted("Export", {});
        capture = -1;
        r.panel.onExportFinished(c.ok, false, c.name, {}, c.error);
        for (const auto& text : c.rows)
            EXPECT_TRUE(r.shows(text)) << text << " " << r.dump();
        // Only three rows are left under the title, so a fourth line of an error must not push out
        // an earlier one.
        EXPECT_FALSE(r.shows("line four"));
    }
}
