// The programming panel inside the real main view, driven by clicks on its keys: the disk
// menu saves and loads real project files, clears as one undo step, the undo history lists the
// document's checkpoints, the MIDI clock page changes the processor's settings, a typed tempo is
// one undo step and the sampling page reaches the engine's live sampler.
#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "processor/settings/SettingsStore.h"
#include "support/QueuedMessages.h"
#include "ui/mainview/MainViewRig.h"

#include "frontpanel/MenuNavigationManager.h"

#include <gtest/gtest.h>

#include <functional>

using ovra::test::MainViewRig;
using ovra::test::UiDriver;

namespace
{
// Holds references into the rig's view, so it is made after the MainViewRig and must go before it.
// Its helpers click at the real places of the keys, apart from openMenu, which calls the menu
// navigation directly.
struct PanelDriver
{
    explicit PanelDriver(MainViewRig& r)
        : rig(r)
        , panel(*r.view->programmingPanel())
        , driver(*r.view)
    {
        // Messages queued while the rig was built are handled before the first click, so they
        // cannot change the panel in the middle of a test.
        ovra::test::deliverQueuedMessages();
    }

    void key(int number)
    {
        // The array's order has to match the panel's key number constants, which callers pass as
        // the index. The index is not checked, so only 0 to 3 may come in.
        juce::Component* keys[4] = {&panel.tempoKey(), &panel.leftKey(), &panel.rightKey(),
                                    &panel.enterKey()};
        driver.click(driver.centreOf(*keys[number]));
    }
    void digit(int d) { driver.click(driver.centreOf(panel.numpadButton(d))); }
    void openMenu(ovra::frontpanel::MenuNavigationManager::MenuId menu)
    {
        rig.view->faceplate().top().menuNavigation().openMenu(menu);
    }
    juce::String dump()
    {
        // The four LCD rows in one string, added to failure messages to show where the menu stood.
        return "[" + rig.lcdRow(0) + "|" + rig.lcdRow(1) + "|" + rig.lcdRow(2) + "|" + rig.lcdRow(3) + "]";
    }

    MainViewRig& rig;
    ovra::ui::MasterControlComponent& panel;
    UiDriver driver;
};

// Returns the processor's own parameters by reference, so a name set through it is a change to the
// live pad.
ovra::PadParameters& pad(MainViewRig& rig, int number)
{
    return rig.rig.processor().getPadManager().padParameters(number);
}

// A notice of the LCD stands for a moment. A slow build can deliver a whole backlog of
// messages, the notice and its end among them, before a test's wait looks again, so it is
// watched for by a timer inside the message loop, from before the action on.
struct LcdNoticeWatch : juce::Timer
{
    // The text is copied into the lambda because the parameter ends with the constructor. The rig
    // is held by reference and must outlive the watch.
    LcdNoticeWatch(MainViewRig& rig, juce::String text)
        : shown([&rig, text] { return rig.lcdShows(text); })
    {
        // A tick every 5 ms gets its turn among the other messages, so the notice can be seen
        // between its arrival and its end.
        startTimer(5);
    }
    // Stopped here, before shown and seen are destroyed, since the callback uses both.
    ~LcdNoticeWatch() override { stopTimer(); }
    // Once true, seen stays true, and the LCD is no longer read.
    void timerCallback() override { seen = seen || shown(); }
    // Also looks at the LCD now, for a notice that came up after the last tick.
    bool wasShown() { return seen || shown(); }

    std::function<bool()> shown;
    bool seen = false;
};
} // namespace

TEST(PanelWiring, SaveProjectFromTheDiskMenuWritesTheRealFileAndTheLcdSaysSo)
{
    MainViewRig rig;
    PanelDriver panel(rig);
    auto& doc = rig.document();

    // Untitled: the first option asks for a name in the view's dialog.
    panel.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu);
    // Digit 1 only brings the item up on the LCD; digit 9 carries it out. The title can therefore
    // be checked in between.
    panel.digit(1);
    EXPECT_EQ(rig.lcdRow(0), "Save Project") << panel.dump();
    panel.digit(9);
    EXPECT_TRUE(rig.view->renamePadDialog().isVisible());
    // The dialog is put away unanswered, so the document is still untitled when saveAs names it
    // below.
    rig.view->renamePadDialog().setVisible(false);

    const auto file = rig.projects().getChildFile("Groove.ovra");
    ASSERT_TRUE(doc.saveAs(file, "Groove").ok);
    ASSERT_TRUE(rig.saved());
    // The file dates from an hour ago: the save below dates it anew, however coarse the file
    // system's clock and however quick the save.
    ASSERT_TRUE(file.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(1.0)));
    // Read back from the file rather than computed, so any rounding by the file system is in both
    // sides of the later comparison.
    const auto before = file.getLastModificationTime();
    rig.rig.processor().setProjectBpm(141.0);
    // Waiting for the dirty flag matters: without it, the wait after the save could pass at once
    // on the clean state that saveAs left.
    ASSERT_TRUE(rig.waitFor([&] { return doc.isDirty(); }));

    panel.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu);
    panel.digit(1);
    EXPECT_EQ(rig.lcdRow(1), ">Save") << panel.dump();
    panel.digit(9);
    // Not saving is also true before a save has begun; only together with a cleared dirty flag
    // does it show that the save is done.
    ASSERT_TRUE(rig.waitFor([&] { return !doc.isSaving() && !doc.isDirty(); }));
    EXPECT_TRUE(rig.waitFor([&] { return rig.lcdShows("Saved Groove"); })) << panel.dump();
    EXPECT_GT(file.getLastModificationTime(), before);
}

TEST(PanelWiring, TheProjectListListsRealFilesAndLoadsTheChosenOne)
{
    MainViewRig rig;
    PanelDriver panel(rig);
    auto& doc = rig.document();
    auto& p = rig.rig.processor();

    p.setProjectBpm(97.0);
    const auto first = rig.projects().getChildFile("Alpha.ovra");
    ASSERT_TRUE(doc.saveCopyAs(first).ok);
    ASSERT_TRUE(rig.saved());
    // The project is left at 150, so finding 97 later can only come from loading Alpha.
    p.setProjectBpm(150.0);
    ASSERT_TRUE(doc.saveCopyAs(rig.projects().getChildFile("Bravo.ovra")).ok);
    ASSERT_TRUE(rig.saved());

    panel.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu);
    panel.digit(2);
    // The standalone program lists the projects folder below its "From Disk" row.
    EXPECT_EQ(rig.lcdRow(1), ">From Disk") << panel.dump();
    // Both names are looked for in either row, so the test does not depend on the order of the
    // list.
    const juce::StringArray listed{rig.lcdRow(2), rig.lcdRow(3)};
    EXPECT_TRUE(listed.contains("Alpha") && listed.contains("Bravo")) << panel.dump();

    const auto files = panel.panel.services.disk->listProjectFiles();
    ASSERT_EQ(files.size(), 2);
    // One press more than the file's index, because the cursor starts on "From Disk": a file at
    // index 0 needs one press, at index 1 two.
    for (int step = 0; step <= files.indexOf(first); ++step)
        panel.key(ovra::ui::MasterControlComponent::rightKeyNumber);
    // The notice stands for a moment: it is watched for from the choice on.
    LcdNoticeWatch watch(rig, "Loaded Alpha");
    panel.digit(9);
    // The prompt depends on whether the document has unsaved changes, so it is answered only if it
    // is open.
    if (panel.panel.isConfirmPromptOpen())
        panel.digit(9); // "Discard changes?"
    // The file alone could already be set while the load is still running, so the end of loading
    // is waited for too.
    ASSERT_TRUE(rig.waitFor([&] { return doc.getFile() == first && !doc.isLoading(); })) << panel.dump();
    EXPECT_NEAR(p.getProjectBpm(), 97.0, 1e-6);
    EXPECT_TRUE(rig.waitFor([&] { return watch.wasShown(); })) << panel.dump();
}

TEST(PanelWiring, ClearsMakeACheckpointAndOneUndoStep)
{
    struct Case
    {
        // The digit that picks the item in the disk menu.
        int item;
        int bank;
        const char* step;
        const char* lcd;
    };
    // Item 6 clears the active bank, where index 2 is Bank C; item 7 clears them all, so its bank
    // only says where the named pad lies.
    const Case cases[] = {{6, 2, "Clear Bank C", "Bank C cleared"},
                          {7, 0, "Clear All Banks", "All banks cleared"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        // A new rig for each case, so the history and the checkpoints of one clear cannot pass for
        // those of the next.
        MainViewRig rig;
        PanelDriver panel(rig);
        auto& p = rig.rig.processor();
        auto& history = p.getEditHistory();
        // The fourth pad of the bank: 8 * 2 + 3 = 19 in Bank C, 3 in the first bank.
        const int padNumber = 8 * c.bank + 3;
        pad(rig, padNumber).setPadName("Kick Deep");
        // The menu item carries no bank number, so the bank to clear is chosen here, before the
        // menu opens.
        p.getPadManager().setActiveBank(c.bank);
        ovra::test::deliverQueuedMessages();

        LcdNoticeWatch watch(rig, c.lcd);
        panel.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu);
        panel.digit(c.item);
        auto& menus = rig.view->faceplate().top().menuNavigation();
        // The second 9 is pressed only while a prompt or a selection still waits for it; otherwise
        // it would be a stray key.
        if (panel.panel.isConfirmPromptOpen() || menus.isSelectionInProgress())
            panel.digit(9);
        EXPECT_NE(pad(rig, padNumber).getPadName(), "Kick Deep");
        EXPECT_EQ(history.getUndoManager().getUndoDescription(), c.step);
        EXPECT_TRUE(rig.waitFor([&] { return watch.wasShown(); })) << panel.dump();
        const auto checkpoints = rig.document().listCheckpoints();
        ASSERT_FALSE(checkpoints.empty());
        EXPECT_EQ(checkpoints.front().label, c.step);

        // A single undo must bring the name back, which shows that the whole clear is one step.
        history.undo();
        EXPECT_EQ(pad(rig, padNumber).getPadName(), "Kick Deep");
    }
}

TEST(PanelWiring, AClearDuringAnExportOnlySaysSo)
{
    MainViewRig rig;
    PanelDriver panel(rig);
    auto& doc = rig.document();
    pad(rig, 3).setPadName("Snare");
    // Counted before the refused clear, to show at the end that it made no checkpoint either.
    const auto checkpoints = doc.listCheckpoints().size();
    doc.setExporting(true);
    // Called on the service directly, so the refusal can be read from its return value.
    EXPECT_FALSE(panel.panel.services.disk->clearBank(0));
    EXPECT_TRUE(rig.lcdShows("Export in progress")) << panel.dump();
    doc.setExporting(false);
    EXPECT_EQ(pad(rig, 3).getPadName(), "Snare");
    EXPECT_EQ(doc.listCheckpoints().size(), checkpoints);
}

TEST(PanelWiring, TheUndoHistoryPageListsTheDocumentsCheckpoints)
{
    MainViewRig rig;
    PanelDriver panel(rig);
    auto& doc = rig.document();
    ASSERT_TRUE(doc.createCheckpoint("First Beat", true).has_value());
    // The tempo changes in between, so the two checkpoints hold different states of the project.
    rig.rig.processor().setProjectBpm(111.0);
    ASSERT_TRUE(doc.createCheckpoint("Second Beat", true).has_value());

    const auto rows = panel.panel.services.history->getHistoryRows();
    const auto listed = doc.listCheckpoints();
    // The loop indexes both lists by the same i, so unequal sizes have to end the test here.
    ASSERT_EQ(rows.size(), listed.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].id, listed[i].id);
        EXPECT_EQ(rows[i].label, listed[i].label);
    }

    // "15. Undo History" as the disk menu hands it over.
    panel.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu);
    // Fifteen is not a single digit key, so the choice is handed to the panel directly.
    panel.panel.submenuSelected(ovra::frontpanel::MenuNavigationManager::diskMenu, 15);
    ASSERT_TRUE(panel.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::history)) << panel.dump();
    const auto page = panel.dump();
    // Both labels must be within the four rows shown at once, as nothing is scrolled.
    EXPECT_TRUE(page.contains("Second Beat")) << page;
    EXPECT_TRUE(page.contains("First Beat")) << page;
}

TEST(PanelWiring, TheMidiClockPageReadsAndChangesTheProcessorsSettings)
{
    MainViewRig rig;
    PanelDriver panel(rig);
    auto& settings = rig.rig.processor().getSettingsStore();
    // Both settings start from known values, so that one step to the right has one known result
    // each.
    settings.set(ovra::ids::midiClockSyncSource, "internal");
    settings.set(ovra::ids::midiClockSendEnabled, false);

    panel.openMenu(ovra::frontpanel::MenuNavigationManager::midiMenu);
    panel.digit(5);
    ASSERT_TRUE(panel.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::midiClock)) << panel.dump();
    EXPECT_EQ(rig.lcdRow(1), ">Source: <Internal>") << panel.dump();
    panel.key(ovra::ui::MasterControlComponent::rightKeyNumber);
    EXPECT_EQ(settings.get(ovra::ids::midiClockSyncSource).toString(), "external");
    EXPECT_EQ(rig.lcdRow(1), ">Source: <External>") << panel.dump();

    // Enter moves the cursor from the source row to the row below; the ">" is then found in row 2
    // instead of row 1.
    panel.key(ovra::ui::MasterControlComponent::enterKeyNumber);
    panel.key(ovra::ui::MasterControlComponent::rightKeyNumber);
    EXPECT_TRUE(static_cast<bool>(settings.get(ovra::ids::midiClockSendEnabled)));
    EXPECT_EQ(rig.lcdRow(2), ">Send Clk: <On>") << panel.dump();
}

TEST(PanelWiring, ATempoTypedOnThePanelIsOneUndoStep)
{
    MainViewRig rig;
    PanelDriver panel(rig);
    auto& p = rig.rig.processor();
    p.setProjectBpm(90.0);
    auto& undo = p.getEditHistory().getUndoManager();
    // Cleared after the tempo is set to 90, so the history holds only what the panel does from
    // here on.
    undo.clearUndoHistory();

    panel.key(ovra::ui::MasterControlComponent::tempoKeyNumber);
    // The last two of five digits are hundredths: 1 3 2 5 0 reads as 132.50.
    for (int d : {1, 3, 2, 5, 0})
        panel.digit(d);
    EXPECT_NEAR(p.getProjectBpm(), 132.5, 1e-6) << panel.dump();
    EXPECT_EQ(undo.getUndoDescription(), "Tempo");
    p.getEditHistory().undo();
    EXPECT_NEAR(p.getProjectBpm(), 90.0, 1e-6);
    // Nothing is left after one undo, so five key presses made a single step and no step per
    // digit.
    EXPECT_FALSE(undo.canUndo());
    p.getEditHistory().redo();
    EXPECT_NEAR(p.getProjectBpm(), 132.5, 1e-6);
}

TEST(PanelWiring, TheSamplingMembersReachTheEnginesLiveSampler)
{
    MainViewRig rig;
    PanelDriver panel(rig);
    auto& sampler = rig.rig.processor().getEngine().getLiveSampler();
    auto& pnl = panel.panel;

    struct Level
    {
        float given;
        float stored;
    };
    // Thresholds are held between 0.001 and 16: 0 is raised to 0.001, 20 is lowered to 16, and 0.5
    // passes unchanged.
    for (const auto& c : {Level{0.0f, 0.001f}, Level{20.0f, 16.0f}, Level{0.5f, 0.5f}})
    {
        pnl.services.sampling->setSamplingThreshold(c.given);
        EXPECT_FLOAT_EQ(sampler.getThreshold(), c.stored);
    }
    // The gain has an upper limit of 10, so 12 is stored as 10.
    pnl.services.sampling->setInputGain(12.0f);
    EXPECT_FLOAT_EQ(sampler.getInputGain(), 10.0f);

    // Without an SP-1200 mode the length alone limits a take, at most 60 s.
    for (const auto& c : {Level{90.0f, 60.0f}, Level{0.0f, 0.0f}, Level{5.0f, 5.0f}})
    {
        // Only the upper end is limited: 90 becomes 60, while 0 stays 0 and is not raised to some
        // smallest length.
        pnl.services.sampling->setMaxSampleLength(c.given);
        EXPECT_FLOAT_EQ(sampler.getMaxSeconds(), c.stored);
    }
    pnl.services.sampling->setSamplingTargetPad(10);
    EXPECT_EQ(sampler.getTargetPad(), 10);

    // No input device here: record now leaves the sampler idle, and the page is refused.
    pnl.services.sampling->startLiveRecording();
    EXPECT_FALSE(pnl.services.sampling->isLiveRecording());
    EXPECT_NE(pnl.services.sampling->openSamplingInput(), 1) << "the standalone program opens its own input";
    pnl.services.sampling->stopLiveSampling();
    // With no recording made there is no take, so the commit reports false even after a stop.
    EXPECT_FALSE(pnl.services.sampling->commitLiveTake());
    EXPECT_TRUE(rig.document().listCheckpoints().empty()) << "an empty pad makes no checkpoint";
}

TEST(PanelWiring, APluginBuildBrowsesThroughTheViewsChooserAndHasNoClockSourceChoice)
{
    // The wrapper type makes the processor behave as a plugin inside a host, where the projects
    // folder is not used for browsing.
    MainViewRig rig(juce::AudioProcessor::wrapperType_VST3);
    PanelDriver panel(rig);

    panel.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu);
    panel.digit(2);
    EXPECT_EQ(rig.lcdRow(1), ">From Disk") << panel.dump();
    panel.digit(9);
    // The rig's dialogs record each request instead of opening a window. The size is asserted
    // first because the lines below read element 0.
    ASSERT_EQ(rig.dialogs->fileRequests.size(), 1u);
    EXPECT_EQ(rig.dialogs->fileRequests[0].title, "Open Project");
    EXPECT_TRUE(rig.dialogs->fileRequests[0].patterns.contains("*.ovra"));
    EXPECT_TRUE(rig.dialogs->fileRequests[0].patterns.contains("*.sp12"));
    // An empty choice answers the request as a cancelled chooser would, before the next menu is
    // opened.
    rig.dialogs->choose({});

    panel.openMenu(ovra::frontpanel::MenuNavigationManager::midiMenu);
    panel.digit(5);
    // The value stands without the angle brackets that the standalone program puts around a source
    // that can be changed.
    EXPECT_EQ(rig.lcdRow(1), ">Source: Host") << panel.dump();

    // Bluetooth MIDI pairing does not exist on this system: a notice with OK only.
    panel.key(ovra::ui::MasterControlComponent::tempoKeyNumber);
    panel.panel.submenuSelected(ovra::frontpanel::MenuNavigationManager::midiMenu, 6);
    auto& notice = rig.view->confirmDialog();
    ASSERT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.title().text, "No Bluetooth MIDI");
    EXPECT_EQ(notice.confirmButton().getButtonText(), "OK");
    EXPECT_FALSE(notice.cancelButton().isVisible());
}

TEST(PanelWiring, ThePadMenuIsServedByThePanelAndReachesTheViewsDialogs)
{
    MainViewRig rig;
    PanelDriver panel(rig);
    pad(rig, 4).setPadName("Clap");
    panel.panel.requestRenamePad(4);
    EXPECT_TRUE(rig.view->renamePadDialog().isVisible());

    // The export question names the selected pad.
    rig.rig.processor().getPadManager().setSelectedPad(4);
    // The same selected pad gives a different text for each argument: 3 names the pad itself, 4 a
    // segment, and 13 warns instead of naming anything.
    EXPECT_EQ(panel.panel.services.disk->exportPromptDetail(3), "Clap");
    EXPECT_EQ(panel.panel.services.disk->exportPromptDetail(4), "Seg 01");
    EXPECT_TRUE(panel.panel.services.disk->exportPromptDetail(13).startsWith("WON'T EXPORT: "));
}
