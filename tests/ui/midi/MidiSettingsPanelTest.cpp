/*
 * Exercises the MIDI settings panel and its row components through a processor whose MIDI devices
 * are scripted. A test changes state by mouse, by a box's selection or behind the panel's back in
 * the router, learn controller or undo history, then turns the message loop and reads the widgets.
 * Changes made elsewhere reach the panel through its tick, and refreshes are posted, so most
 * expectations follow a tick or a short run of the loop. The row tests build a single row with
 * plain callbacks and check what it reports and how it divides its width.
 */
#include "ui/midi/MidiSettingsPanel.h"
#include "ui/midi/MidiSettingsRows.h"

#include "midi/MidiLearnController.h"
#include "midi/MidiMappingStore.h"
#include "midi/MidiRouter.h"
#include "model/EditHistory.h"
#include "processor/PluginProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/ScriptedMidiDevices.h"
#include "support/TestControlTargets.h"
#include "ui/help/HelpLookup.h"
#include "ui/FaceTestSupport.h"
#include "ui/face/FaceRig.h"
#include "ui/mainview/PanelServices.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace
{
using ovra::ui::MidiSettingsPanel;
using ovra::ui::MidiSettingsViewModel;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

// A panel on a window of the test display over a processor with scripted MIDI inputs (and,
// standalone, a scripted MIDI output listing the devices given).
struct PanelRig
{
    explicit PanelRig(juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Standalone,
                      juce::Array<juce::MidiDeviceInfo> outputs = {})
        : scriptedOutputs(std::move(outputs))
        , face(type)
    {
        // Starts with no saved mappings, so a file written by an earlier test can neither load
        // here nor make a check for a missing file fail. This runs after the processor has been
        // built, since the members come before the constructor body.
        ovra::MidiMappingStore::mappingsFolder().deleteRecursively();
        processor().getControlRegistry().registerControl(
            ovra::test::testTargetOn(faderValue, "app", "testFader", "Test Fader"));
    }
    ~PanelRig()
    {
        // A test may already have destroyed the panel, as the reset test does, so it can be null
        // here.
        if (panel != nullptr)
            panel->removeFromDesktop();
    }

    ovra::PluginProcessor& processor() { return face.processor(); }
    ovra::MidiRouter& router() { return processor().getMidiRouter(); }

    MidiSettingsPanel& open(int width = 520, int height = 700)
    {
        // The panel takes its devices from the processor at this point, so a test that cares about
        // the slot chosen first plugs its controllers in before calling open. The driver is made
        // last because it works on a panel that is sized, on the desktop and visible.
        panel = std::make_unique<MidiSettingsPanel>(ovra::ui::mainview::midiSettingsServices(processor()));
        panel->setSize(width, height);
        panel->addToDesktop(0);
        panel->setVisible(true);
        driver = std::make_unique<UiDriver>(*panel);
        UiDriver::runFor(60);
        return *panel;
    }
    // One turn of the settings screen's timer and the messages it posts.
    void tick()
    {
        panel->tick();
        UiDriver::runFor(20);
    }
    // Writes one binding straight into the router's table, past the panel and the learn
    // controller. The panel hears of it by ticking, so callers tick before they look for the row.
    // A failed ASSERT in here leaves this helper, not the test that called it.
    void bind(int slot, ovra::BindingClass messageClass, int channel, int number, const juce::String& id,
              ovra::BindingMode mode = ovra::BindingMode::absolute7Bit, uint8_t flags = 0)
    {
        ovra::MidiRouter::TableEdit edit;
        const auto address =
            processor().getControlRegistry().internAddress(ovra::ControlAddress::stable("app", id));
        edit.bindings.push_back({slot, static_cast<uint8_t>(messageClass), channel, number,
                                 ovra::CompiledBindingTable::packEntry(
                                     address, mode, ovra::RelativeEncoding::twosComplement, flags)});
        ASSERT_TRUE(router().editTable(edit));
    }
    // Sends count controllers on channel 1, numbered from 20 up, with the index as value and
    // sample position: a count of 10 gives CC 20 to CC 29. Controller numbers end at 127, so count
    // must stay at 108 or below.
    void controlChangesOnHost(int count)
    {
        juce::MidiBuffer midi;
        for (int i = 0; i < count; ++i)
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 20 + i, i), i);
        router().process(midi, 1024);
    }
    // Scrolls the element into the outer viewport and clicks it with the mouse.
    void click(juce::Component& component)
    {
        auto& viewport = panel->viewport();
        const auto inContent = panel->content().getLocalArea(&component, component.getLocalBounds());
        // Leaves the element 40 pixels below the top edge; one nearer the start than that would
        // give a negative position, hence the floor of 0. The loop runs before the centre is
        // taken, so that the click goes to where the element is after scrolling, and again
        // afterwards to deliver the click.
        viewport.setViewPosition(0, std::max(0, inContent.getY() - 40));
        UiDriver::runFor(20);
        driver->click(driver->centreOf(component));
        UiDriver::runFor(20);
    }

    float faderValue = 0.0f;
    // The order of these members matters. The scripted outputs must be in place before the face
    // creates its processor, and the controllers need the router that the face owns. Destruction
    // runs backwards, so the driver goes before the panel it holds, and the panel before the
    // processor.
    ovra::test::ScopedScriptedMidiOutputs scriptedOutputs;
    ovra::test::FaceRig face;
    ovra::test::ScriptedControllers controllers{router().getDeviceManager()};
    std::unique_ptr<MidiSettingsPanel> panel;
    std::unique_ptr<UiDriver> driver;
};

// Returns null when no alert is open, which the tests also use to show that nothing was asked. The
// search runs from the end of the window list, so with several alerts the last listed wins.
juce::AlertWindow* openAlertWindow()
{
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)))
            return alert;
    return nullptr;
}

// The alert window once it is open (it opens on the next turns of the message loop).
juce::AlertWindow* waitForAlert()
{
    // The result of the wait is dropped on purpose: after a timeout the lookup below gives null,
    // and the caller's assertion reports it.
    ovra::test::waitUntil([] { return openAlertWindow() != nullptr; });
    return openAlertWindow();
}

// Depth-first search for an exact match of the button text, needed because an alert's buttons are
// reached here only as child components. Gives null when nothing matches.
juce::Button* buttonNamed(juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getButtonText() == text)
            return button;
        if (auto* found = buttonNamed(*child, text))
            return found;
    }
    return nullptr;
}
} // namespace

TEST(MidiSettingsPanel, TheHostInputAloneIsChosenAndAHardwareDeviceComesFirst)
{
    {
        // The inner scope ends this rig before the second one is built, so the two processors and
        // their scripted devices do not overlap.
        PanelRig rig;
        auto& panel = rig.open();
        EXPECT_EQ(panel.selectedSlot(), 0);
        EXPECT_EQ(panel.deviceChoice().getText(), "Host");
        EXPECT_EQ(panel.slotStatusLine().getText(), "Slot 0 - this app's own input from its host, not a device");
        EXPECT_EQ(panel.mappingSourceLine().getText(), "Mapping source: No mapping");
        EXPECT_FALSE(panel.resetButton().isEnabled());
        EXPECT_TRUE(panel.emptyMappingLine().isVisible());
        EXPECT_EQ(panel.routeRowCount(), 16);
        EXPECT_FALSE(panel.routingNote().isVisible());
        EXPECT_FALSE(panel.deviceWarningsLine().isVisible()) << "standalone, one device";
        EXPECT_TRUE(panel.outputChoice().isVisible());
        EXPECT_EQ(panel.outputChoice().getText(), "None (closed)");
        EXPECT_FALSE(panel.closeOutputButton().isEnabled());
        // The content is narrower than the panel by the scroll bar, so the bar covers no element.
        EXPECT_EQ(panel.content().getWidth(), 520 - panel.viewport().getScrollBarThickness());
        ComponentSnapshot::renderAndWrite(panel, "midi_settings_panel_host");
    }
    PanelRig rig;
    rig.controllers.plug("TestPad", "20-0");
    auto& panel = rig.open();
    EXPECT_EQ(panel.selectedSlot(), 1) << "the host row listed first is passed over";
    EXPECT_EQ(panel.slotStatusLine().getText(), "Slot 1 - connected");

    // The other slot chosen in the device list.
    panel.deviceChoice().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(panel.selectedSlot(), 0);
    EXPECT_EQ(panel.slotStatusLine().getText(), "Slot 0 - this app's own input from its host, not a device");
}

TEST(MidiSettingsPanel, ALearntControlShowsInATickAndDeleteRemovesItUndoably)
{
    PanelRig rig;
    auto& panel = rig.open();
    ASSERT_EQ(panel.bindingRowCount(), 0);

    // Learnt elsewhere (the assign mode of the face): the next tick shows it.
    auto& learn = rig.processor().getMidiLearn();
    // Learning takes two steps in this order: arm names the target and the slot, then offer
    // supplies the message that gets bound, here slot 0, channel 1, controller 7.
    ASSERT_TRUE(learn.arm(ovra::ControlAddress::stable("app", "testFader"), 0));
    ASSERT_TRUE(learn.offer({0, ovra::BindingClass::controlChange, 1, 7, false, 100}));
    rig.tick();
    rig.tick();
    ASSERT_EQ(panel.bindingRowCount(), 1);
    EXPECT_EQ(panel.bindingRow(0).sourceLabel().getText(), "Ch 1 CC 7");
    EXPECT_EQ(panel.bindingRow(0).targetLabel().getText(), "Test Fader");
    EXPECT_FALSE(panel.emptyMappingLine().isVisible());
    ComponentSnapshot::renderAndWrite(panel, "midi_settings_panel_binding");

    rig.click(panel.bindingRow(0).deleteButton());
    EXPECT_EQ(panel.statusLine().getText(), "Removed Ch 1 CC 7.");
    EXPECT_EQ(panel.statusLine().findColour(juce::Label::textColourId), juce::Colour(0xff2796dd));
    rig.tick();
    EXPECT_EQ(panel.bindingRowCount(), 0);

    // The undo goes to the history directly and not through the panel, so the row can return only
    // if the tick notices that the mapping has changed.
    rig.processor().getEditHistory().getUndoManager().undo();
    rig.tick();
    ASSERT_EQ(panel.bindingRowCount(), 1) << "the undo brings the control back";
    EXPECT_EQ(panel.bindingRow(0).sourceLabel().getText(), "Ch 1 CC 7");

    // Invert clicked on the row: the edit goes through with the row's mode and Pickup.
    rig.click(panel.bindingRow(0).invertToggle());
    EXPECT_TRUE(panel.statusLine().getText().isNotEmpty());
    rig.tick();
    ASSERT_EQ(panel.bindingRowCount(), 1);
    EXPECT_TRUE(panel.bindingRow(0).invertToggle().getToggleState());
    // The toggle could show the click alone; the row's data proves that the edit reached the table
    // and came back.
    EXPECT_TRUE(panel.bindingRow(0).row().invert);
}

TEST(MidiSettingsPanel, ManyNoticesBeforeTheMessageLoopRunsLeadToOneRefresh)
{
    PanelRig rig;
    auto& panel = rig.open();
    const int before = panel.refreshCount();
    // Each rebuild sends a notice, but the loop does not run in between, so the count has to stand
    // still until runFor and then rise by one, not by twenty.
    for (int i = 0; i < 20; ++i)
        panel.viewModel().rebuild();
    EXPECT_EQ(panel.refreshCount(), before);
    UiDriver::runFor(30);
    EXPECT_EQ(panel.refreshCount(), before + 1);
    panel.tick();
    EXPECT_EQ(panel.refreshCount(), before + 1) << "the tick finds nothing pending";

    // A refresh keeps the page where it was scrolled.
    panel.viewport().setViewPosition(0, 600);
    panel.viewModel().rebuild();
    UiDriver::runFor(30);
    EXPECT_EQ(panel.refreshCount(), before + 2);
    EXPECT_EQ(panel.viewport().getViewPosition().y, 600);
}

TEST(MidiSettingsPanel, SlotSevenHasNoThruAndARouteChangeIsAStep)
{
    PanelRig rig;
    // Seven devices fill slots 1 to 7, after the host in slot 0, which makes the last slot
    // reachable.
    for (int i = 1; i <= 7; ++i)
        rig.controllers.plug("Unit " + juce::String(i), "id-" + juce::String(i));
    auto& panel = rig.open();
    panel.deviceChoice().setSelectedId(8, juce::sendNotificationSync);
    ASSERT_EQ(panel.selectedSlot(), 7);
    EXPECT_TRUE(panel.routingNote().isVisible());
    EXPECT_TRUE(panel.routingNote().getText().startsWith("MIDI Thru is not available on this slot."));
    ASSERT_EQ(panel.routeRowCount(), 16);
    for (int t = 0; t < 3; ++t)
    {
        EXPECT_FALSE(panel.routeRow(0).thruToggle(t).isEnabled());
        EXPECT_EQ(panel.routeRow(0).thruToggle(t).findColour(juce::ToggleButton::textColourId),
                  ovra::ui::midiPanel::dim);
    }

    panel.deviceChoice().setSelectedId(2, juce::sendNotificationSync);
    ASSERT_EQ(panel.selectedSlot(), 1);
    EXPECT_FALSE(panel.routingNote().isVisible());
    auto& history = rig.processor().getEditHistory().getUndoManager();
    // Route rows count from 0 and channels from 1, so row 2 is channel 3. Toggle 0 is the lowest
    // bit of the thru mask, which the last check of this test reads with & 1.
    rig.click(panel.routeRow(2).thruToggle(0));
    EXPECT_EQ(history.getUndoDescription(), "Edit MIDI Routing");
    rig.tick();
    EXPECT_TRUE(panel.routeRow(2).thruToggle(0).getToggleState());
    EXPECT_EQ(panel.routeRow(2).row().thru & 1, 1);
}

// The host input alone: the activity line and the slot line agree (no device is connected, and
// the host input is not called connected); Save with nothing mapped says that what it wrote is
// empty; only an Instrument route shows a target pad, and its choice reads whole.
TEST(MidiSettingsPanel, TheHostInputIsNoDeviceAnEmptySaveSaysSoAndTargetPadsReadWhole)
{
    PanelRig rig;
    auto& panel = rig.open();
    EXPECT_EQ(panel.deviceChoice().getText(), "Host");
    EXPECT_TRUE(panel.activityStatusLine().getText().startsWith("No MIDI device is connected"))
        << panel.activityStatusLine().getText();
    EXPECT_FALSE(panel.slotStatusLine().getText().containsIgnoreCase("connected"))
        << "beside \"no device is connected\": " << panel.slotStatusLine().getText();

    // Save with nothing mapped asks first; Cancel writes nothing and says so.
    const auto file = rig.processor().getMidiMappingStore().fileForDevice("Host");
    ASSERT_FALSE(file.exists());
    rig.click(panel.saveButton());
    auto* alert = waitForAlert();
    ASSERT_NE(alert, nullptr) << "an empty save is asked about";
    EXPECT_EQ(alert->getName(), "Save an empty mapping?");
    buttonNamed(*alert, "Cancel")->triggerClick();
    // The answer comes back through the message loop some time after the click, so the test waits
    // for the text and does not read it at once.
    EXPECT_TRUE(ovra::test::waitUntil([&] { return panel.statusLine().getText() == "Nothing saved."; }))
        << panel.statusLine().getText();
    EXPECT_FALSE(file.exists()) << "cancelled, nothing is written";
    // Saved when asked for: the line says that what it wrote is empty.
    rig.click(panel.saveButton());
    alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    buttonNamed(*alert, "Save Empty")->triggerClick();
    EXPECT_TRUE(ovra::test::waitUntil([&] { return file.existsAsFile(); }));
    EXPECT_TRUE(panel.statusLine().getText().startsWith("Saved an empty mapping to ")) << panel.statusLine().getText();
    EXPECT_TRUE(panel.statusLine().getText().contains("no control is mapped"));
    // With something mapped, Save asks nothing.
    rig.bind(0, ovra::BindingClass::controlChange, 1, 9, "testFader");
    rig.tick();
    rig.tick();
    rig.click(panel.saveButton());
    EXPECT_TRUE(ovra::test::waitUntil([&] { return panel.statusLine().getText().startsWith("Saved to "); }))
        << panel.statusLine().getText();
    // Checked after the Saved line has appeared: by then the save is over, and a box asking about
    // it would have opened first.
    EXPECT_EQ(openAlertWindow(), nullptr);

    ASSERT_EQ(panel.routeRowCount(), 16);
    // isShowing also asks whether the parents are visible, so it tells what a user could see and
    // not just the box's own flag.
    for (int i = 0; i < panel.routeRowCount(); ++i)
        EXPECT_FALSE(panel.routeRow(i).padChoice().isShowing()) << "channel " << i + 1;
    panel.routeRow(2).routeChoice().setSelectedId(3, juce::sendNotificationSync); // Instrument
    rig.tick();
    auto& pad = panel.routeRow(2).padChoice();
    ASSERT_TRUE(pad.isShowing());
    EXPECT_FALSE(panel.routeRow(3).padChoice().isShowing());
    // A ComboBox draws its text in a child Label. Its inner width, less the border, is the room
    // the text really has, and a wider string would be shortened or squeezed.
    juce::Label* shown = nullptr;
    for (auto* child : pad.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            shown = label;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getText(), "None");
    const auto room = shown->getBorderSize().subtractedFrom(shown->getLocalBounds()).getWidth();
    EXPECT_LE(shown->getFont().getStringWidthFloat(shown->getText()), static_cast<float>(room))
        << "the target pad's text is not cut";
    ComponentSnapshot::renderAndWrite(panel, "midi_settings_panel_instrument_route");
}

TEST(MidiSettingsPanel, APlugInHasNoOutputToChooseAndSaysWhy)
{
    PanelRig rig(juce::AudioProcessor::wrapperType_VST3);
    // The wrapper type alone makes the difference here: as a plugin the panel replaces the output
    // controls with a note and shows the warnings line, which the standalone test expects hidden.
    auto& panel = rig.open();
    EXPECT_FALSE(panel.outputChoice().isVisible());
    EXPECT_FALSE(panel.closeOutputButton().isVisible());
    EXPECT_FALSE(panel.outputCaption().isVisible());
    EXPECT_EQ(panel.outputNote().getText(),
              "Your host carries MIDI out of this plugin. Pick a MIDI output device in the standalone app.");
    EXPECT_TRUE(panel.deviceWarningsLine().isVisible());
    EXPECT_TRUE(panel.deviceWarningsLine().getText().startsWith("Plugin build: your host forwards MIDI"));
    // 456 + 96 warnings + 48 empty mapping + 184 + 16 routes + 44 + 96 output note + 56.
    EXPECT_EQ(panel.content().getHeight(), 456 + 96 + 48 + 184 + 16 * 48 + 44 + 96 + 56);
}

TEST(MidiSettingsPanel, AnOpenOutputNoLongerListedStaysSelectedAndCanBeClosed)
{
    juce::Array<juce::MidiDeviceInfo> devices;
    devices.add({"Desk Synth", "out-1"});
    PanelRig rig(juce::AudioProcessor::wrapperType_Standalone, devices);
    auto* port = ovra::test::ScopedScriptedMidiOutputs::of(rig.processor());
    ASSERT_NE(port, nullptr);
    port->manualDrain = true;
    // Opened before the panel exists, with an identifier the device list lacks, so the panel meets
    // a port that is already open and unlisted. The list then holds three items: None, Desk Synth
    // and this one.
    ASSERT_TRUE(port->openDevice("gone-7"));
    auto& panel = rig.open();
    EXPECT_EQ(panel.outputChoice().getText(), "gone-7 (open, not connected)");
    EXPECT_EQ(panel.outputChoice().getNumItems(), 3);
    EXPECT_TRUE(panel.closeOutputButton().isEnabled());

    // Id 2 is the first listed device, one after None. The notification is synchronous, so the
    // status line and the port can be read without running the loop.
    panel.outputChoice().setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(panel.statusLine().getText(), "MIDI output set to \"Desk Synth\".");
    EXPECT_EQ(port->deviceIdentifier, "out-1");
    rig.click(panel.closeOutputButton());
    EXPECT_GT(panel.viewport().getViewPosition().y, 0)
        << "the refresh after the choice kept the page scrolled";
    EXPECT_EQ(panel.statusLine().getText(), "MIDI output closed.");
    EXPECT_FALSE(port->isOpen());
}

TEST(MidiSettingsPanel, TheMonitorListsIncomingMidiWhileThePanelIsVisible)
{
    PanelRig rig;
    auto& panel = rig.open();
    rig.controlChangesOnHost(10);
    rig.tick();
    // Ten controllers numbered 20 to 29 went in, so row 0 holds 29. The heights agree with 22 for
    // the titles, 20 for each row and 2 at the end: 224 for ten rows, 244 for eleven.
    ASSERT_EQ(panel.monitorList().rows.size(), 10u);
    EXPECT_EQ(panel.monitorList().getHeight(), 224);
    EXPECT_EQ(panel.monitorList().rows[0].number, "29") << "newest first";
    rig.controlChangesOnHost(1);
    rig.tick();
    EXPECT_EQ(panel.monitorList().getHeight(), 244);
    EXPECT_EQ(panel.monitorList().getWidth(),
              panel.monitorViewport().getWidth() - panel.monitorViewport().getScrollBarThickness());
    ComponentSnapshot::renderAndWrite(panel, "midi_settings_panel_monitor");

    // Hidden, it stops; shown again it starts from an empty list.
    panel.setVisible(false);
    EXPECT_FALSE(panel.activityModel().isActive());
    // These three arrive while the panel is hidden and must not turn up in the list after it is
    // shown again.
    rig.controlChangesOnHost(3);
    panel.setVisible(true);
    EXPECT_TRUE(panel.activityModel().isActive());
    rig.tick();
    EXPECT_EQ(panel.activityModel().rows().size(), 0u);

    // A second monitor is refused: its status line says where the first one is.
    MidiSettingsPanel second(ovra::ui::mainview::midiSettingsServices(rig.processor()));
    second.setVisible(true);
    second.tick();
    EXPECT_EQ(second.activityStatusLine().getText(), "The MIDI monitor is already open somewhere else.");
}

TEST(MidiSettingsPanel, ResetAsksFirstAndOnlyItsResetButtonActs)
{
    PanelRig rig;
    auto& panel = rig.open();
    rig.bind(0, ovra::BindingClass::controlChange, 1, 9, "testFader");
    rig.tick();
    rig.tick();
    ASSERT_EQ(panel.bindingRowCount(), 1);
    // The host input has no built-in map: the button stays off.
    EXPECT_FALSE(panel.resetButton().isEnabled());
    // Asked directly (as a click would on a device with a built-in map), Cancel leaves all.
    panel.resetButton().setEnabled(true);
    rig.click(panel.resetButton());
    UiDriver::runFor(100);
    auto* alert = openAlertWindow();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getName(), "Reset MIDI mapping?");
    auto* cancel = buttonNamed(*alert, "Cancel");
    ASSERT_NE(cancel, nullptr);
    cancel->triggerClick();
    UiDriver::runFor(100);
    EXPECT_EQ(openAlertWindow(), nullptr);
    // An empty status line together with the surviving row shows that Cancel neither acted nor
    // reported anything.
    EXPECT_EQ(panel.statusLine().getText(), "");
    EXPECT_EQ(panel.bindingRowCount(), 1);

    panel.resetButton().setEnabled(true);
    rig.click(panel.resetButton());
    UiDriver::runFor(100);
    alert = openAlertWindow();
    ASSERT_NE(alert, nullptr);
    auto* reset = buttonNamed(*alert, "Reset");
    ASSERT_NE(reset, nullptr);
    reset->triggerClick();
    UiDriver::runFor(100);
    EXPECT_TRUE(panel.statusLine().getText().isNotEmpty()) << "the view model's answer shows";

    // A box answered after the panel has gone does nothing.
    panel.resetButton().setEnabled(true);
    rig.click(panel.resetButton());
    UiDriver::runFor(100);
    alert = openAlertWindow();
    ASSERT_NE(alert, nullptr);
    // The driver holds the panel: it goes first (taking the panel off the desktop).
    rig.driver.reset();
    rig.panel.reset();
    // The box is a top-level window of its own and outlives the panel. Its answer is delivered in
    // the run below, when the panel is gone, so the callback must not reach into it.
    buttonNamed(*alert, "Reset")->triggerClick();
    UiDriver::runFor(100);
}

TEST(MidiSettingsRows, ABindingRowReportsAllThreeValuesAndLaysOutItsShares)
{
    MidiSettingsViewModel::BindingRow row;
    row.sourceLabel = "Ch 1 CC 7";
    row.targetLabel = "(unassigned target)";
    // An unresolved target is what turns the label to the warning colour checked below.
    row.targetResolved = false;
    row.mode = ovra::BindingMode::relative;
    row.softTakeover = true;
    struct Edit
    {
        ovra::BindingMode mode;
        bool invert;
        bool softTakeover;
    };
    std::vector<Edit> edits;
    int deletes = 0;
    ovra::ui::BindingRowComponent component(
        row, [&](MidiSettingsViewModel::BindingRow) { ++deletes; },
        [&](MidiSettingsViewModel::BindingRow, ovra::BindingMode mode, bool invert, bool soft) {
            edits.push_back({mode, invert, soft});
        });
    EXPECT_EQ(component.targetLabel().findColour(juce::Label::textColourId), juce::Colour(0xffe0a030));
    EXPECT_EQ(component.modeChoice().getText(), "Relative");

    component.setSize(300, 48);
    // Of 300 pixels, 296 lie inside the 2 pixel inset. Delete, Pickup, Invert and the mode box
    // take 72 + 84 + 80 + 48 = 284, so the two labels are squeezed to 2 each. The mode box starts
    // at 10, after both labels and a gap of 4.
    EXPECT_EQ(component.deleteButton().getBounds(), juce::Rectangle<int>(2 + 296 - 72, 2, 72, 44));
    EXPECT_EQ(component.pickupToggle().getWidth(), 84);
    EXPECT_EQ(component.invertToggle().getWidth(), 80);
    EXPECT_EQ(component.sourceLabel().getWidth(), 2);
    EXPECT_EQ(component.targetLabel().getWidth(), 2);
    EXPECT_EQ(component.modeChoice().getBounds(), juce::Rectangle<int>(2 + 2 + 2 + 4, 2, 48, 44));

    component.invertToggle().triggerClick();
    UiDriver::runFor(10);
    // One click on Invert reports the mode and Pickup as well, because the receiver gets all three
    // values and not just the one that changed.
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].mode, ovra::BindingMode::relative);
    EXPECT_TRUE(edits[0].invert);
    EXPECT_TRUE(edits[0].softTakeover);
    // Unlike triggerClick, a synchronous selection calls back before it returns, so no run of the
    // loop is needed. Id 4 is Toggle.
    component.modeChoice().setSelectedId(4, juce::sendNotificationSync);
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[1].mode, ovra::BindingMode::toggle);
    EXPECT_FALSE(component.row().invert) << "the row's own copy stays";
    component.deleteButton().triggerClick();
    UiDriver::runFor(10);
    EXPECT_EQ(deletes, 1);
}

TEST(MidiSettingsRows, ARouteRowReportsTheStoredHalfOfWhatDidNotChange)
{
    MidiSettingsViewModel::RouteRow row;
    row.channel = 5;
    row.kind = ovra::RouteKind::padTrigger;
    // Thru is a mask with one bit for each toggle, so 4 means that the third one is on.
    row.thru = 4;
    row.instrumentPad = -1;
    struct Change
    {
        int channel;
        ovra::RouteKind kind;
        uint8_t mask;
        bool kindChanged;
    };
    std::vector<Change> changes;
    std::vector<int> pads;
    ovra::ui::RouteRowComponent component(
        row, true,
        [&](int channel, ovra::RouteKind kind, uint8_t mask, bool kindChanged) {
            changes.push_back({channel, kind, mask, kindChanged});
        },
        [&](int, int pad) { pads.push_back(pad); });
    EXPECT_EQ(component.channelLabel().getText(), "Ch 5");
    EXPECT_EQ(component.padChoice().getText(), "None");
    // Item 0 is None and the pads follow in banks of eight, so item 32 is pad 31: bank 31 / 8 = 3,
    // which is D, and place 31 % 8 + 1 = 8.
    EXPECT_EQ(component.padChoice().getItemText(32), "D8");
    EXPECT_FALSE(component.padChoice().isEnabled());
    EXPECT_FALSE(component.padChoice().isVisible()) << "no target pad outside an Instrument route";
    // A selection made in code gets through even though the box is disabled and hidden, so the row
    // itself has to drop it.
    component.padChoice().setSelectedId(3, juce::sendNotificationSync);
    EXPECT_TRUE(pads.empty()) << "not an Instrument route";

    component.routeChoice().setSelectedId(3, juce::sendNotificationSync);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, ovra::RouteKind::instrument);
    EXPECT_EQ(changes[0].mask, 4) << "the stored Thru";
    EXPECT_TRUE(changes[0].kindChanged);
    component.thruToggle(0).triggerClick();
    UiDriver::runFor(10);
    ASSERT_EQ(changes.size(), 2u);
    // The box already shows Instrument, but the row's stored data has not changed, so a Thru click
    // reports the old kind. The mask is the stored 4 with bit 0 added, which makes 5.
    EXPECT_EQ(changes[1].kind, ovra::RouteKind::padTrigger) << "the stored kind";
    EXPECT_EQ(changes[1].mask, 5);
    EXPECT_FALSE(changes[1].kindChanged);

    component.setSize(500, 48);
    EXPECT_EQ(component.channelLabel().getBounds(), juce::Rectangle<int>(2, 2, 56, 44));
    EXPECT_EQ(component.thruToggle(2).getRight(), 498);
    EXPECT_LT(component.thruToggle(0).getX(), component.thruToggle(1).getX()) << "Notes, Ctrl, Clock";
    EXPECT_EQ(component.padChoice().getWidth(), 88);
    // 2 of inset, 56 for the channel label and a gap of 4.
    EXPECT_EQ(component.routeChoice().getX(), 62);

    row.kind = ovra::RouteKind::instrument;
    row.instrumentPad = 9;
    // False turns the Thru toggles off, as for slot 7. The route callback is left empty, which
    // holds because just the pad is changed on this row.
    ovra::ui::RouteRowComponent instrument(row, false, {}, [&](int, int pad) { pads.push_back(pad); });
    EXPECT_EQ(instrument.padChoice().getText(), "B2");
    EXPECT_TRUE(instrument.padChoice().isVisible());
    instrument.padChoice().setSelectedId(1, juce::sendNotificationSync);
    ASSERT_EQ(pads.size(), 1u);
    // Id 1 is None and is reported as -1, so an id is the pad plus 2. Pad 9 reads B2 by the same
    // banks of eight.
    EXPECT_EQ(pads[0], -1);
    EXPECT_FALSE(instrument.thruToggle(1).isEnabled());
}

TEST(MidiSettingsRows, AMonitorListDrawsTheRowsThatFit)
{
    ovra::test::LoadedFaceAssets assets;
    ovra::ui::MonitorList list;
    // Twelve rows are more than any height used here can show, so the height alone decides how
    // many are drawn.
    for (int i = 0; i < 12; ++i)
        list.rows.push_back({"Host", "1", "CC", juce::String(i), "64"});
    const juce::Colour field(0xff1e1e1e);
    // Row i lies at 22 + 20 i: at 224 high the list shows ten rows, the eleventh (222..242) needs 242.
    list.setSize(400, 224);
    const auto image = ComponentSnapshot::renderAndWrite(list, "midi_monitor_list_12");
    EXPECT_GT(ComponentSnapshot::countDiffering(image, {4, 22 + 9 * 20, 100, 20}, field), 0) << "tenth row";
    EXPECT_GT(ComponentSnapshot::countDiffering(image, {4, 2, 100, 20}, field), 0) << "titles";
    // One pixel short of the 242 that the eleventh row needs. The area compared runs from 222 to
    // 240 and so stops before the bottom edge line, which would count as a difference.
    list.setSize(400, 241);
    // (Inside the field's one-pixel edge.)
    EXPECT_EQ(ComponentSnapshot::countDiffering(ComponentSnapshot::render(list), {1, 222, 398, 18}, field), 0)
        << "no eleventh row while it does not fit";
    list.setSize(400, 242);
    EXPECT_GT(ComponentSnapshot::countDiffering(ComponentSnapshot::render(list), {0, 222, 400, 20}, field), 0)
        << "the eleventh row once it fits";
}

TEST(MidiSettingsPanel, EveryElementNamesAHelpTextAndTheRowsTheirs)
{
    PanelRig rig;
    // Bound before the panel opens, because without a binding there would be no row to carry the
    // settings.midi.binding ids.
    rig.bind(0, ovra::BindingClass::controlChange, 1, 9, "testFader");
    auto& panel = rig.open();
    rig.tick();
    rig.tick();
    ASSERT_EQ(panel.bindingRowCount(), 1);
    std::set<juce::String> ids;
    // A std::function, because the lambda has to call itself by name to go down the tree.
    std::function<void(juce::Component&)> walk = [&](juce::Component& component)
    {
        for (auto* child : component.getChildren())
        {
            const auto id = child->getComponentID();
            // The framework's own parts (scroll bars, a box's label) carry none.
            if (id.isNotEmpty())
                ids.insert(id);
            walk(*child);
        }
    };
    walk(panel.content());
    // Many rows share an id and the set keeps one of each, so a count of 1 means present
    // somewhere, not present once.
    for (const char* expected : {"settings.midi.activity", "settings.midi.diagnostics", "settings.midi.device",
                                 "settings.midi.device-warnings", "settings.midi.mapping", "settings.midi.mapping.save",
                                 "settings.midi.mapping.load", "settings.midi.mapping.clear",
                                 "settings.midi.mapping.reset", "settings.midi.binding", "settings.midi.binding.mode",
                                 "settings.midi.binding.invert", "settings.midi.binding.pickup",
                                 "settings.midi.binding.delete", "settings.midi.routing", "settings.midi.route",
                                 "settings.midi.route.kind", "settings.midi.route.target-pad",
                                 "settings.midi.route.thru", "setting.midiOutputDevice", "settings.midi.output-close",
                                 "settings.midi.status"})
        EXPECT_EQ(ids.count(expected), 1u) << expected;
    const ovra::ui::help::HelpContext context;
    // Goes through the ids found and not the list above, so an element with a new id but no help
    // text fails here too.
    for (const auto& id : ids)
    {
        const auto text = ovra::ui::help::lookupHelp(id, context);
        ASSERT_TRUE(text.has_value()) << id;
        EXPECT_TRUE(text->text.isNotEmpty()) << id;
    }
    EXPECT_EQ(ovra::ui::help::lookupHelp("settings.midi.mapping.reset", context)->title, "Reset to Built-in");
    EXPECT_EQ(ovra::ui::help::lookupHelp("settings.midi.route.thru", context)->text,
              "Passes this kind of message (notes, controllers or clock) from this channel straight on to the MIDI "
              "output.");
}
