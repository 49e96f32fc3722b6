/*
 * Plugs scripted MIDI controllers in and out and checks how the main view's watch answers. Each
 * watch() call compares the connected devices with those of the poll before: a newcomer that is
 * not acknowledged is asked about in a prompt, while an acknowledged one is only announced or gets
 * its saved map. Clicks on the prompt lead on to the acknowledgement store, the mapping store or
 * MIDI Assign, and the tests read the outcome from the toast, the undo name and the router's
 * table. The first poll only sets the baseline for prompts, so a test that wants one must poll
 * once before plugging the device in.
 */
#include "ui/mainview/ControllerWatch.h"
#include "controls/assign/MidiAssignController.h"
#include "midi/MidiConnectAckStore.h"
#include "midi/MidiMappingFile.h"
#include "midi/MidiMappingStore.h"
#include "midi/MidiRouter.h"
#include "model/EditHistory.h"
#include "processor/PluginProcessor.h"
#include "support/ScriptedMidiDevices.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/MainViewRig.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::MainViewRig;
using ovra::test::UiDriver;

// A main view whose processor sees the controllers the test plugs in. Every rig starts with no
// acknowledgements and no saved maps; what one rig writes, the next finds (as a restart does).
struct WatchRig
{
    // With fresh false the files of the rig before are kept, which stands for a restart. The
    // members are built before this body runs, so the processor has to load its acknowledgements
    // again once their file is gone.
    explicit WatchRig(bool fresh = true)
    {
        if (fresh)
        {
            acks().file().deleteFile();
            acks().load();
            ovra::MidiMappingStore::mappingsFolder().deleteRecursively();
        }
    }

    ovra::ui::mainview::MachineView& view() { return *main.view; }
    ovra::PluginProcessor& processor() { return main.rig.processor(); }
    ovra::MidiConnectAckStore& acks() { return processor().getMidiConnectAcks(); }
    ovra::ui::MidiConnectPromptComponent& prompt() { return view().connectPrompt(); }
    juce::String toast() { return view().toast().text(); }
    // The description of the newest undo step, which shows whether loading a map went through the
    // edit history.
    juce::String undoName() { return processor().getEditHistory().getUndoManager().getUndoDescription(); }
    // Counts how often the router has put out a new binding table. An unchanged count across a
    // poll proves that no map was loaded in it.
    uint64_t publications() { return processor().getMidiRouter().tablePublications(); }
    // A saved map for the device that routes its channel 10 to the pads only.
    void saveMap(const juce::String& device)
    {
        ovra::MidiDeviceProfile profile;
        profile.device = device;
        profile.routes.push_back({10, ovra::RouteKind::padTrigger, 0xFF, 0});
        // The store itself names the file, so the map lies where the store will look for that
        // device. The folder has to be made first because a fresh rig deletes it.
        const auto file = processor().getMidiMappingStore().fileForDevice(device);
        file.getParentDirectory().createDirectory();
        file.replaceWithText(ovra::writeMappingJson(profile));
    }
    // The view on the test display, once it shows there (a prompt that hides itself hands the
    // keyboard focus to the view). The view's timer may poll meanwhile, as it does in use.
    UiDriver& driver()
    {
        // Made on the first click and then kept, so a test that never clicks does not wait for the
        // view to show.
        if (mDriver == nullptr)
        {
            mDriver = std::make_unique<UiDriver>(view());
            // EXPECT and not ASSERT, because ASSERT returns without a value and this function has
            // to return a reference.
            EXPECT_TRUE(main.waitFor([this] { return view().isShowing(); }));
        }
        return *mDriver;
    }
    // Answers the showing prompt with real clicks. The toggle comes first, since the button closes
    // the prompt and takes the toggle with it.
    void answer(juce::Button& button, bool dontAskAgain = false)
    {
        if (dontAskAgain)
            driver().click(driver().centreOf(prompt().dontAskAgainToggle()));
        driver().click(driver().centreOf(button));
    }

    MainViewRig main;
    // Declared after main because its initialiser reaches through main to the router's device
    // manager. Being destroyed in reverse order, it also goes before the processor does.
    ovra::test::ScriptedControllers controllers{processor().getMidiRouter().getDeviceManager()};

private:
    // The last member, so it is destroyed first, while the view it drives still exists.
    std::unique_ptr<UiDriver> mDriver;
};
} // namespace

// Follows two devices, one there before the first poll and one that arrives after it, through
// being asked about, acknowledged, unplugged and plugged in again.
TEST(ControllerWatch, TheFirstPollSetsTheBaselineAndANewDeviceIsAsked)
{
    WatchRig rig;
    rig.controllers.plug("EarlyPad", "20-0");
    rig.view().controllerWatch().watch();
    EXPECT_FALSE(rig.view().controllerWatch().isPromptShowing()) << "connected before the view: no prompt";
    EXPECT_FALSE(rig.prompt().isVisible());

    rig.controllers.plug("TestPad", "24-0");
    rig.view().controllerWatch().watch();
    ASSERT_TRUE(rig.prompt().isVisible());
    EXPECT_EQ(rig.prompt().titleText(), "TestPad");
    EXPECT_TRUE(rig.prompt().messageText().startsWith("\"TestPad\" is connected and has no mapping yet."));
    // The device has no mapping, so the prompt has nothing to offer behind its Load button.
    EXPECT_FALSE(rig.prompt().loadButton().isVisible());

    // "Don't ask again" keeps the device's name, and the file has it after a restart.
    rig.answer(rig.prompt().notNowButton(), true);
    EXPECT_FALSE(rig.prompt().isVisible());
    EXPECT_TRUE(rig.acks().isAcknowledged("TestPad"));
    // A second store on the same folder has only the file to go by, so this shows that the answer
    // reached the disk and not just the processor's memory.
    EXPECT_EQ(ovra::MidiConnectAckStore(ovra::appDataFolder()).getAcknowledged(),
              juce::StringArray{"TestPad"});

    // The device connected before the view is asked about once it comes back.
    rig.controllers.unplug("20-0");
    // The poll between unplugging and plugging in is needed. Without it the next poll would find
    // the same list as before and no return to ask about.
    rig.view().controllerWatch().watch();
    EXPECT_EQ(rig.toast(), "EarlyPad disconnected");
    rig.controllers.plug("EarlyPad", "20-0");
    rig.view().controllerWatch().watch();
    ASSERT_TRUE(rig.prompt().isVisible());
    EXPECT_EQ(rig.prompt().titleText(), "EarlyPad");
    rig.answer(rig.prompt().notNowButton());
    // Not acknowledged: asked again at every return.
    rig.controllers.unplug("20-0");
    rig.view().controllerWatch().watch();
    rig.controllers.plug("EarlyPad", "20-0");
    rig.view().controllerWatch().watch();
    EXPECT_TRUE(rig.prompt().isVisible());
}

// An acknowledged device never brings up the prompt here: its saved map is loaded at the first
// poll, and later returns give only a toast.
TEST(ControllerWatch, AnAcknowledgedDeviceGetsItsSavedMapAtStartAndIsOnlyAnnouncedWhenItReturns)
{
    WatchRig rig;
    rig.acks().acknowledge("TestPad");
    rig.acks().acknowledge("Ovra Example Controller");
    rig.saveMap("TestPad");
    rig.controllers.plug("TestPad", "20-0");
    rig.controllers.plug("Ovra Example Controller", "21-0");
    // Both devices are there before this first poll, so it sets the baseline and also loads the
    // saved map of the acknowledged one.
    rig.view().controllerWatch().watch();
    EXPECT_EQ(rig.toast(), "Loaded mapping: TestPad");
    EXPECT_EQ(rig.undoName(), "Load MIDI Mapping");
    const auto& table = rig.processor().getMidiRouter().getTable();
    // TestPad was plugged in first and is device 1 in the table. Its channel 10 carries the pad
    // route that saveMap wrote, so the map has reached the router and not only the toast.
    EXPECT_EQ(ovra::CompiledBindingTable::routeKind(table.routeWord(1, 10)), ovra::RouteKind::padTrigger);
    // Only a built-in map: nothing is loaded for it.
    EXPECT_EQ(rig.processor().getMidiRouter().getTable().routeWord(2, 1),
              ovra::CompiledBindingTable::defaultRouteWord);
    EXPECT_FALSE(rig.prompt().isVisible());

    // Read after the first load, so that any later rise would mean the map was loaded a second
    // time.
    const auto before = rig.publications();
    rig.controllers.unplug("20-0");
    rig.view().controllerWatch().watch();
    EXPECT_EQ(rig.toast(), "TestPad disconnected");
    rig.controllers.plug("TestPad", "20-0");
    rig.view().controllerWatch().watch();
    EXPECT_EQ(rig.toast(), "TestPad reconnected");
    EXPECT_EQ(rig.publications(), before) << "no reload";
    EXPECT_FALSE(rig.prompt().isVisible());

    // A poll with nothing changed does nothing.
    rig.view().controllerWatch().watch();
    EXPECT_EQ(rig.publications(), before);
}

// The system numbers its MIDI ports anew at every start: an answer kept under the port's
// identifier would silence another controller that gets that number next time, and ask again
// about the one the user answered for.
TEST(ControllerWatch, DontAskAgainFollowsTheDeviceNameNotItsPortNumber)
{
    {
        // The inner block destroys this rig before the second is made, as if the program had been
        // closed and started again.
        WatchRig first;
        first.view().controllerWatch().watch();
        first.controllers.plug("TestPad", "20-0");
        first.view().controllerWatch().watch();
        ASSERT_TRUE(first.prompt().isVisible());
        first.answer(first.prompt().notNowButton(), true);
        EXPECT_FALSE(first.acks().isAcknowledged("20-0"));
    }
    // Keeps the files of the first rig, so TestPad is still acknowledged.
    WatchRig second(false);
    second.view().controllerWatch().watch();
    // The port numbers change hands: 20-0 was TestPad's and is now OtherPad's, while TestPad comes
    // back on 24-0. An answer kept by number would get both devices wrong.
    second.controllers.plug("OtherPad", "20-0");
    second.controllers.plug("TestPad", "24-0");
    second.view().controllerWatch().watch();
    ASSERT_TRUE(second.prompt().isVisible()) << "the other controller on the old port number is asked about";
    EXPECT_EQ(second.prompt().titleText(), "OtherPad");
    // The prompt shows one device at a time, so a second question would be waiting here and not on
    // the screen.
    EXPECT_TRUE(second.view().controllerWatch().pendingPromptNames().isEmpty())
        << "TestPad is not asked about again";
}

// Follows the queue of waiting prompts: it keeps the order of arrival, loses devices that leave,
// and moves on when an answer is given.
TEST(ControllerWatch, PromptsWaitInOrderWhileSomethingElseHasTheScreen)
{
    WatchRig rig;
    rig.view().controllerWatch().watch();
    auto& loadDialog = rig.view().projectLoadDialog();
    // The dialog is simply made visible with no load running, since its being on the screen is
    // enough to hold prompts back.
    loadDialog.setVisible(true);
    rig.controllers.plug("PadA", "20-0");
    rig.controllers.plug("PadB", "21-0");
    rig.controllers.plug("PadC", "22-0");
    rig.view().controllerWatch().watch();
    EXPECT_FALSE(rig.prompt().isVisible()) << "a prompt waits while the load dialog shows";
    EXPECT_EQ(rig.view().controllerWatch().pendingPromptNames(), (juce::StringArray{"PadA", "PadB", "PadC"}));

    // One that leaves before its turn is dropped.
    rig.controllers.unplug("21-0");
    rig.view().controllerWatch().watch();
    EXPECT_EQ(rig.view().controllerWatch().pendingPromptNames(), (juce::StringArray{"PadA", "PadC"}));

    loadDialog.setVisible(false);
    // This poll finds the screen free and shows the front of the queue.
    rig.view().controllerWatch().watch();
    ASSERT_TRUE(rig.prompt().isVisible());
    EXPECT_EQ(rig.prompt().titleText(), "PadA");
    // No poll follows this answer: the prompt moves on by itself. PadB has left the queue, so PadC
    // is next.
    rig.answer(rig.prompt().notNowButton());
    ASSERT_TRUE(rig.prompt().isVisible()) << "the next one follows the answer at once";
    EXPECT_EQ(rig.prompt().titleText(), "PadC");

    // The device being asked about leaves: the question goes unanswered, and nothing is kept.
    rig.driver().click(rig.driver().centreOf(rig.prompt().dontAskAgainToggle()));
    rig.controllers.unplug("22-0");
    rig.view().controllerWatch().watch();
    EXPECT_FALSE(rig.prompt().isVisible());
    EXPECT_FALSE(rig.view().controllerWatch().isPromptShowing());
    // Return pressed on the hidden prompt must not answer for the device that has gone.
    rig.prompt().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(rig.acks().getAcknowledged().isEmpty());
}

// Two of the answers open something that needs the user's attention, the file chooser and assign
// mode. Each holds back the next prompt until it has ended.
TEST(ControllerWatch, LoadFromFileAndMapItKeepFurtherPromptsWaiting)
{
    WatchRig rig;
    rig.view().controllerWatch().watch();
    rig.controllers.plug("PadA", "20-0");
    rig.view().controllerWatch().watch();
    rig.answer(rig.prompt().loadFromFileButton());
    // The rig's dialogs record the request instead of opening a system chooser, and the test
    // answers it later through choose().
    ASSERT_FALSE(rig.main.dialogs->fileRequests.empty());
    EXPECT_EQ(rig.main.dialogs->fileRequests.back().title, "Load MIDI Mapping");
    EXPECT_TRUE(rig.view().documents().isMappingChooserOpen());

    rig.controllers.plug("PadB", "21-0");
    rig.view().controllerWatch().watch();
    EXPECT_FALSE(rig.prompt().isVisible()) << "no prompt while the chooser is open";
    // An empty choice closes the chooser without a file. The next poll may then ask about PadB.
    rig.main.dialogs->choose({});
    rig.view().controllerWatch().watch();
    ASSERT_TRUE(rig.prompt().isVisible());
    EXPECT_EQ(rig.prompt().titleText(), "PadB");

    // "Map it" first ends a pending Macro assignment, then turns assign mode on.
    auto& assign = rig.processor().getMidiAssignController();
    // Macro 3 is left waiting for a control, so that the answer has something to end. A pending
    // macro of 0 means none is waiting.
    assign.beginMacroAssign(3);
    ASSERT_EQ(assign.pendingMacro(), 3);
    rig.answer(rig.prompt().mapItButton());
    EXPECT_EQ(assign.pendingMacro(), 0);
    EXPECT_TRUE(assign.isAssignMode());

    rig.controllers.plug("PadC", "22-0");
    rig.view().controllerWatch().watch();
    EXPECT_FALSE(rig.prompt().isVisible()) << "prompts wait while assign mode is on";
    // Ending assign mode frees the screen, and PadC, which arrived meanwhile, is asked about at
    // the next poll.
    assign.setAssignMode(false);
    rig.view().controllerWatch().watch();
    ASSERT_TRUE(rig.prompt().isVisible());
    EXPECT_EQ(rig.prompt().titleText(), "PadC");
}

// Calls the timer's duties by hand, once as the standalone program and once as a plug-in, with the
// same acknowledged device connected.
TEST(ControllerWatch, TheTimerPollsOnItsFirstTickOnlyInTheStandaloneProgram)
{
    {
        WatchRig rig;
        rig.controllers.plug("TestPad", "20-0");
        rig.acks().acknowledge("TestPad");
        rig.saveMap("TestPad");
        // No watch() call comes before this, so the toast can only come from a poll made by the
        // timer's first tick.
        rig.view().runTimerDuties();
        EXPECT_EQ(rig.toast(), "Loaded mapping: TestPad");
    }
    // A plain MainViewRig deletes nothing, so the map saved above is still on the disk. The
    // missing toast is therefore due to the wrapper type and not to a missing map.
    MainViewRig plugin(juce::AudioProcessor::wrapperType_VST3);
    ovra::test::ScriptedControllers controllers(plugin.rig.processor().getMidiRouter().getDeviceManager());
    plugin.rig.processor().getMidiConnectAcks().acknowledge("TestPad");
    controllers.plug("TestPad", "20-0");
    plugin.view->runTimerDuties();
    EXPECT_TRUE(plugin.view->toast().text().isEmpty()) << "the host carries MIDI in a plug-in";
}

// The menu lists devices by name, in the order they first appear, so two ports with one name give
// one entry.
TEST(ControllerWatch, TwoUnitsOfOneNameAreOneEntryOfTheMidiMenu)
{
    WatchRig rig;
    rig.controllers.plug("TestPad", "20-0");
    rig.controllers.plug("TestPad", "21-0");
    rig.controllers.plug("Desk", "22-0");
    EXPECT_EQ(rig.view().documents().listMidiDevices(), (juce::StringArray{"TestPad", "Desk"}));
    // The menu's verbs answer with the model's own words.
    EXPECT_EQ(rig.view().documents().runMidiMappingVerb(3, "Desk"),
              "There is no saved or built-in mapping for \"Desk\".");
    EXPECT_EQ(rig.view().documents().runMidiMappingVerb(2, "Desk"),
              "Saved an empty mapping to " +
                  rig.processor().getMidiMappingStore().fileForDevice("Desk").getFileName() +
                  ": no control is mapped and no channel is routed for \"Desk\".");
    // A number that belongs to no verb gives an empty answer.
    EXPECT_EQ(rig.view().documents().runMidiMappingVerb(9, "Desk"), "");
}

// The pairing request ends in the general confirm dialog, used here as a notice with a single
// button.
TEST(ControllerWatch, BluetoothPairingExplainsThatThisSystemHasNone)
{
    WatchRig rig;
    rig.view().controllerWatch().openBluetoothPairing();
    auto& dialog = rig.view().confirmDialog();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.title().text, "No Bluetooth MIDI");
    EXPECT_TRUE(dialog.message().contains("Bluetooth MIDI pairing is not available"));
    EXPECT_FALSE(dialog.message().contains("Mac"));
    EXPECT_EQ(dialog.confirmButton().getButtonText(), "OK");
    EXPECT_FALSE(dialog.cancelButton().isVisible()) << "a notice, not a question";
    // Leaves a picture of the notice under this name. The checks around it do not depend on the
    // picture.
    ComponentSnapshot::renderAndWrite(rig.view(), "main-view-bluetooth-notice");
    rig.driver().click(rig.driver().centreOf(dialog.confirmButton()));
    EXPECT_FALSE(dialog.isVisible());
}

// The prompt over the whole view as a user sees it, answered with real clicks.
TEST(ControllerWatch, TheConnectPromptOverTheView)
{
    WatchRig rig;
    rig.view().controllerWatch().watch();
    // Fetched before anything is plugged in, so the view is already on the display when the prompt
    // opens.
    auto& driver = rig.driver();
    rig.controllers.plug("TestPad", "20-0");
    rig.view().controllerWatch().watch();
    ASSERT_TRUE(rig.prompt().isVisible());
    // The prompt covers the view exactly, so the bounds of its buttons can be used below as
    // positions in the view's picture.
    EXPECT_EQ(rig.prompt().getBounds(), rig.view().getLocalBounds());
    const auto image = ComponentSnapshot::renderAndWrite(rig.view(), "main-view-connect-prompt");
    // The green first button is "Map it" without a mapping.
    const auto mapIt = rig.prompt().mapItButton().getBounds();
    // Sampled three pixels in from the corner, which is inside the button's fill and away from its
    // text.
    EXPECT_EQ(ComponentSnapshot::colourAt(image, mapIt.getTopLeft() + juce::Point<int>(3, 3)),
              juce::Colour(0xFF10AC84));
    EXPECT_EQ(ComponentSnapshot::colourAt(image, rig.prompt().notNowButton().getBounds().getTopLeft() +
                                                     juce::Point<int>(3, 3)),
              juce::Colour(0xFF4A4A4A));
    // Clicked step by step instead of through answer(), so that the toggle can be checked before
    // the prompt closes.
    driver.click(driver.centreOf(rig.prompt().dontAskAgainToggle()));
    EXPECT_TRUE(rig.prompt().dontAskAgainToggle().getToggleState());
    driver.click(driver.centreOf(rig.prompt().notNowButton()));
    EXPECT_FALSE(rig.prompt().isVisible());

    // The map has to be saved before the device is plugged in, because the prompt's text and its
    // Load button depend on finding it.
    rig.saveMap("MapPad");
    rig.controllers.plug("MapPad", "21-0");
    rig.view().controllerWatch().watch();
    ASSERT_TRUE(rig.prompt().isVisible());
    EXPECT_EQ(rig.prompt().messageText(), "\"MapPad\" is connected and has a saved mapping. Load it, map it "
                                          "yourself with MIDI Assign, or load a "
                                          "mapping file?");
    EXPECT_TRUE(rig.prompt().loadButton().isVisible());
    ComponentSnapshot::renderAndWrite(rig.view(), "main-view-connect-prompt-load");
    driver.click(driver.centreOf(rig.prompt().loadButton()));
    EXPECT_FALSE(rig.prompt().isVisible());
    // A load chosen in the prompt has its own wording, different from the "Loaded mapping:" toast
    // of the automatic load.
    EXPECT_EQ(rig.toast(), "Loaded the mapping for \"MapPad\".");
    EXPECT_EQ(rig.undoName(), "Load MIDI Mapping");
    // Loading a map is not an acknowledgement, and the tick given for TestPad has not carried over
    // to this prompt.
    EXPECT_FALSE(rig.acks().isAcknowledged("MapPad"));
}

// Device names come from drivers and may hold characters that cannot be shown. Only the displayed
// text is changed, while the stored key stays exact.
TEST(ControllerWatch, ADriversControlCharactersShowAsQuestionMarksWhileTheAnswerKeepsTheExactName)
{
    WatchRig rig;
    rig.view().controllerWatch().watch();
    // The first hex escape ends at the bracket, which is no hex digit. The name is therefore Pad,
    // the escape character, [2JUnit and the delete character.
    const juce::String exact("Pad\x1b[2JUnit\x7f");
    rig.controllers.plug(exact, "31-0");
    rig.view().controllerWatch().watch();
    ASSERT_TRUE(rig.prompt().isVisible());
    // Each of the two control characters becomes one question mark, and the printable [2J between
    // them stays.
    EXPECT_EQ(rig.prompt().titleText(), "Pad?[2JUnit?");
    EXPECT_TRUE(rig.prompt().messageText().startsWith("\"Pad?[2JUnit?\" is connected"));
    rig.answer(rig.prompt().notNowButton(), true);
    EXPECT_TRUE(rig.acks().isAcknowledged(exact)) << "the acknowledgement keys the exact name";
    // The displayed form must not count as acknowledged, or a device really called that would
    // never be asked about.
    EXPECT_FALSE(rig.acks().isAcknowledged("Pad?[2JUnit?"));

    rig.controllers.unplug("31-0");
    rig.view().controllerWatch().watch();
    // The toast cleans the name in the same way as the prompt.
    EXPECT_EQ(rig.toast(), "Pad?[2JUnit? disconnected");
}
