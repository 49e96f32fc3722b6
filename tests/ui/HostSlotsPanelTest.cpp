/*
 * Runs the Macro settings page in a desktop window on a real processor and checks its layout,
 * colours, row buttons, target picker and Reset All question. The fixture prepares the control
 * registry before it builds the panel, so that Macros 1 to 4 have usable pitch targets and later
 * ones of the default map are missing. Clicks go through the window's peer to the rows, and their
 * effect is read back from the labels, the processor's slot table and its undo history. Changes
 * made behind the panel's back show only after refreshSlots.
 */
#include "ui/settings/HostSlotsPanel.h"

#include "controls/HostSlots.h"
#include "processor/PluginProcessor.h"
#include "ui/mainview/PanelServices.h"
#include "support/MessagePump.h"
#include "support/TestControlTargets.h"

#include "PeerMouse.h"

#include <gtest/gtest.h>

#include <algorithm>

using ovra::ui::HostSlotsPanel;

namespace
{
// Lies beside the test executable, so the pictures land in the same place whatever the working
// directory is. Creating a folder that already exists does no harm.
juce::File snapshotFolder()
{
    auto folder = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                      .getParentDirectory()
                      .getChildFile("snapshots");
    folder.createDirectory();
    return folder;
}

// Renders the component into an image, writes it as a PNG and returns the same image for pixel
// checks. The scale multiplies the pixel size: the 900 x 600 window at 2.0 gives 1800 x 1200.
juce::Image snapshot(juce::Component& component, const juce::String& name, float scale = 1.0f)
{
    auto image = component.createComponentSnapshot(component.getLocalBounds(), true, scale);
    const auto file = snapshotFolder().getChildFile(name + ".png");
    // A FileOutputStream on an existing file continues at its end, so an old picture has to go
    // first or the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return image;
}

// The settings screen's background behind the page.
struct SettingsWindow : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff1e1e1e)); }
};

// A window on the desktop holding the panel at 900 x 600, on a processor whose first pads'
// pitch targets are registered (Macros 5.. of the default map show as missing).
struct HostSlotsPanelTest : testing::Test
{
    HostSlotsPanelTest()
    {
        // The processor registers every pad's targets itself: the pads from the fifth on lose
        // their pitch target here, so that their Macros show as missing.
        for (int pad = 4; pad < 32; ++pad)
            processor.getControlRegistry().unregisterControl(ovra::ControlAddress::stable(ovra::padScope(pad), "pitch"));
        for (int pad = 0; pad < 4; ++pad)
            processor.getControlRegistry().registerControl(
                ovra::test::testTargetOn(values[static_cast<size_t>(pad)], ovra::padScope(pad), "pitch",
                                         "Pad " + juce::String(pad + 1) + " Pitch"));
        // The panel is built after the registry is arranged, so its first reading of the slots
        // already sees the usable and missing targets.
        panel = std::make_unique<HostSlotsPanel>(ovra::ui::mainview::hostSlotsServices(processor), nullptr);
        window.setBounds(0, 0, 900, 600);
        panel->setBounds(window.getLocalBounds());
        window.addAndMakeVisible(*panel);
        // PeerMouse works on a window with a native peer, which the window gets here. The queued
        // messages are then delivered so that a test starts from a settled panel.
        window.addToDesktop(0);
        window.setVisible(true);
        ovra::test::deliverQueuedMessages();
    }
    ~HostSlotsPanelTest() override
    {
        // The panel goes first, while the window it sits in and the processor behind its services
        // still exist.
        panel.reset();
        window.removeFromDesktop();
    }

    // Declared before the processor, so the values outlive the registry whose targets were made on
    // them.
    std::array<float, 4> values{};
    ovra::PluginProcessor processor;
    SettingsWindow window;
    std::unique_ptr<HostSlotsPanel> panel;
};
} // namespace

TEST_F(HostSlotsPanelTest, LayoutTextsAndColours)
{
    snapshot(window, "HostSlotsPanel");
    snapshot(window, "HostSlotsPanel@2x", 2.0f);
    // The button fills the right end of the 900 pixels (780 + 120). The header stops 12 pixels
    // before it at 768, and (56 - 36) / 2 = 10 centres the button in the header's height.
    EXPECT_EQ(panel->getResetAllButton().getBounds(), juce::Rectangle<int>(780, 10, 120, 36));
    EXPECT_EQ(panel->getResetAllButton().getButtonText(), "Reset All");
    EXPECT_EQ(panel->getResetAllButton().getComponentID(), "macros.reset-all");
    EXPECT_EQ(panel->getHeaderLabel().getBounds(), juce::Rectangle<int>(0, 0, 768, 56));
    EXPECT_EQ(panel->getViewport().getY(), 62);

    // Rows are asked for by Macro number, counted from 1, while pad scopes count from 0: Macro 1
    // belongs to pad.0.
    auto& first = panel->getRow(1);
    EXPECT_EQ(first.getComponentID(), "macros.slot#1");
    EXPECT_EQ(first.getName(), "MacroRow1");
    EXPECT_EQ(first.getHeight(), 48);
    EXPECT_EQ(first.defaultButton.getWidth(), 80) << "a wide row gets 80-pixel buttons";
    EXPECT_LT(first.chooseButton.getX(), first.learnButton.getX());
    EXPECT_LT(first.clearButton.getX(), first.defaultButton.getX());
    EXPECT_EQ(first.nameLabel.getText(), "Macro 1");
    EXPECT_EQ(first.targetLabel.getText(), "Pad 1 Pitch");
    EXPECT_EQ(first.targetLabel.findColour(juce::Label::textColourId), juce::Colour(0xffcccccc));
    EXPECT_FALSE(first.defaultButton.isEnabled()) << "already the default";
    EXPECT_TRUE(first.clearButton.isEnabled());

    // Macro 6 defaults to pad.5, one of the pads that lost their pitch target in the fixture. The
    // mapping is kept, so its address is still shown and it can still be cleared.
    auto& missing = panel->getRow(6);
    EXPECT_EQ(missing.targetLabel.getText(), "Missing");
    EXPECT_EQ(missing.targetLabel.findColour(juce::Label::textColourId), juce::Colour(0xffe0a030));
    EXPECT_EQ(missing.detailLabel.getText(), "pad.5/pitch");
    EXPECT_LE(missing.targetLabel.getWidth(), 80) << "a narrow target label beside the address";
    EXPECT_TRUE(missing.clearButton.isEnabled());

    // Stripes on even rows only (pixels of the row away from its labels and buttons).
    const auto even = snapshot(panel->getRow(2), "HostSlotsPanelRow2");
    const auto odd = snapshot(panel->getRow(3), "HostSlotsPanelRow3");
    // A row rendered alone has nothing behind it, so the pixel keeps the stripe's own translucent
    // colour, 0x59333333, and an odd row stays fully transparent.
    const auto stripe = even.getPixelAt(2, 2);
    EXPECT_EQ(stripe.getAlpha(), 0x59);
    EXPECT_EQ(stripe.getRed(), 0x33);
    EXPECT_EQ(stripe.getGreen(), 0x33);
    EXPECT_EQ(odd.getPixelAt(2, 2).getAlpha(), 0);

    // On the window's background the stripe lightens every second row.
    const auto whole = snapshot(window, "HostSlotsPanelRows");
    // The rows start at y 62 and are 48 high without a gap, so y 65 is 3 pixels into row 1 and y
    // 113 is 3 pixels into row 2. There the stripe lifts 0x1e to about 0x25.
    EXPECT_EQ(whole.getPixelAt(3, 62 + 3), juce::Colour(0xff1e1e1e));
    EXPECT_EQ(whole.getPixelAt(3, 62 + 48 + 3),
              juce::Colour(0xff1e1e1e).overlaidWith(juce::Colour(0x59333333)));
}

TEST_F(HostSlotsPanelTest, NarrowRowsGetSmallButtons)
{
    panel->setSize(420, 300);
    EXPECT_EQ(panel->getRow(1).chooseButton.getWidth(), 52);
}

TEST_F(HostSlotsPanelTest, ClearAndDefaultClickThroughTheRealRows)
{
    ovra::test::PeerMouse mouse(window);
    auto& row = panel->getRow(2);
    mouse.clickCentre(row.clearButton);
    EXPECT_EQ(row.targetLabel.getText(), "Unmapped");
    EXPECT_EQ(row.targetLabel.findColour(juce::Label::textColourId), juce::Colour(0xff888888));
    // The buttons follow the state: an unmapped Macro has nothing to clear, but it now differs
    // from its default.
    EXPECT_FALSE(row.clearButton.isEnabled());
    EXPECT_TRUE(row.defaultButton.isEnabled());
    EXPECT_EQ(processor.getEditHistory().getUndoManager().getUndoDescription(), "Clear Macro");

    mouse.clickCentre(row.defaultButton);
    EXPECT_EQ(row.targetLabel.getText(), "Pad 2 Pitch");

    // Undo elsewhere: the rows follow on the next refresh.
    ASSERT_TRUE(processor.getEditHistory().undo());
    panel->refreshSlots();
    // The undo takes back only the Default step, which leaves the row as the Clear click had made
    // it.
    EXPECT_EQ(row.targetLabel.getText(), "Unmapped");
}

TEST_F(HostSlotsPanelTest, ChoosingAControlInThePickerMapsThatMacro)
{
    ovra::test::PeerMouse mouse(window);
    auto& row = panel->getRow(7);
    mouse.clickCentre(row.chooseButton);
    auto& picker = panel->getPicker();
    ASSERT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.getSlotLabel(), "Macro 7");
    EXPECT_EQ(panel->getPickerSlot(), 7);
    EXPECT_EQ(picker.getModel().sections.size(), 4u);
    snapshot(window, "HostSlotsPanelPicker");

    // Type to narrow the list, tap "Pad 3 Pitch" once to select it and once more to map it.
    picker.getSearchBox().setText("pad 3", true);
    // The text editor posts its change message instead of calling back at once, so the list is
    // narrowed only after this delivery.
    ovra::test::deliverQueuedMessages();
    const auto& rows = picker.getRows();
    const auto entry = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.key == "pad.2/pitch"; });
    ASSERT_NE(entry, rows.end());
    // Scrolls the entry to the top of the viewport so that the clicks land on a visible row. Its
    // bounds are in the coordinates of the rows component, which is also what the clicks are given
    // in.
    picker.getViewport().setViewPosition(0, entry->bounds.getY());
    const auto rowArea = entry->bounds;
    auto& list = picker.getRowsComponent();
    mouse.click(list, rowArea.getCentre());
    EXPECT_EQ(picker.getSelectedKey(), "pad.2/pitch");
    EXPECT_TRUE(picker.isVisible()) << "the first tap only selects";
    mouse.click(list, picker.mapButtonOf(*entry).getCentre());

    EXPECT_FALSE(picker.isVisible());
    // Slot 0 means that no Macro is waiting for a choice; real ones start at 1.
    EXPECT_EQ(panel->getPickerSlot(), 0);
    EXPECT_EQ(processor.getHostSlots()->addressText(7), "pad.2/pitch");
    EXPECT_EQ(row.targetLabel.getText(), "Pad 3 Pitch");
    // A target belongs to one Macro at a time, so mapping pad.2/pitch to Macro 7 takes it from
    // Macro 3, whose default it is.
    EXPECT_EQ(panel->getRow(3).targetLabel.getText(), "Unmapped") << "Macro 3 gave the target up";

    // A click outside the card dismisses without a choice.
    mouse.clickCentre(panel->getRow(1).chooseButton);
    ASSERT_TRUE(picker.isVisible());
    mouse.click(picker, {2, 2});
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(processor.getHostSlots()->addressText(1), "pad.0/pitch");
}

TEST_F(HostSlotsPanelTest, HidingAnAncestorClosesThePicker)
{
    ovra::test::PeerMouse mouse(window);
    mouse.clickCentre(panel->getRow(4).chooseButton);
    ASSERT_TRUE(panel->getPicker().isVisible());
    // The window is hidden, not the panel, so the picker has to notice a change in an ancestor's
    // visibility.
    window.setVisible(false);
    EXPECT_FALSE(panel->getPicker().isVisible());
    window.setVisible(true);
    EXPECT_FALSE(panel->getPicker().isVisible()) << "shown again without the picker";
    EXPECT_TRUE(panel->getRow(4).isShowing());
}

TEST_F(HostSlotsPanelTest, ResetAllAsksFirstAndDoesNothingOnceThePanelIsGone)
{
    std::function<void()> pending;
    juce::String asked;
    // This second panel takes a callback that stores the question and the action instead of
    // asking, so the test decides when the answer comes. Both variables are declared first because
    // the callback refers to them.
    auto confirmed =
        std::make_unique<HostSlotsPanel>(ovra::ui::mainview::hostSlotsServices(processor),
                                         [&](const juce::String& message, std::function<void()> run)
                                         {
                                             asked = message;
                                             pending = std::move(run);
                                         });
    ASSERT_TRUE(processor.getHostSlots()->applyMapping(2, "", ""));
    // triggerClick posts the click, so the question is asked only once the messages are delivered.
    confirmed->getResetAllButton().triggerClick();
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(asked, "Reset all 64 Macros to the default map? (Undo restores them.)");
    EXPECT_EQ(processor.getHostSlots()->addressText(2), "") << "nothing until confirmed";
    pending();
    EXPECT_EQ(processor.getHostSlots()->addressText(2), "pad.1/pitch");

    // Macro 2 is cleared again so that a reset would be visible: had the late answer still worked,
    // it would read pad.1/pitch.
    ASSERT_TRUE(processor.getHostSlots()->applyMapping(2, "", ""));
    confirmed->getResetAllButton().triggerClick();
    ovra::test::deliverQueuedMessages();
    confirmed.reset();
    pending();
    EXPECT_EQ(processor.getHostSlots()->addressText(2), "") << "the page was closed in between";
}
