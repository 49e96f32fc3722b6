/*
 * Drives three overlay dialogs, for fine pitch, for renaming and for picking a sound's source,
 * with real clicks and key presses inside a host window. A fixture template owns the host, the
 * dialog and the input driver, and each test sets the callbacks it needs, opens the dialog and
 * compares what was reported and in which order. Text fields send some of their reports through
 * the message queue, so the tests deliver queued messages before they check. Several tests open
 * the same dialog again, which also shows that nothing is carried over from the last opening.
 */
#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"
#include "ui/help/HelpModeViewModel.h"
#include "ui/kit/RenamePadDialog.h"
#include "ui/pads/LoadSoundSourceDialog.h"
#include "ui/pads/PadsTestSupport.h"
#include "ui/waveform/FinePitchDialog.h"

#include <gtest/gtest.h>

using ovra::test::deliverQueuedMessages;
using ovra::test::UiDriver;

namespace
{
// A window that hosts help mode and one overlay dialog over its whole area.
template <typename Dialog>
struct DialogHost : ::testing::Test
{
    // The window is at the same time the help mode host, so a test can switch help mode through
    // host.help and watch how the dialog above it reacts.
    struct Host : ovra::test::FaceStage, ovra::ui::help::HelpModeHost
    {
        Host()
            : ovra::test::FaceStage(800, 600)
        {
        }
        ovra::ui::help::HelpModeViewModel help;
        ovra::ui::help::HelpModeViewModel& getHelpModeViewModel() override { return help; }
    };

    // Destruction runs backwards from the driver: it goes first, then the dialog, then the host
    // that is its parent.
    ovra::test::LoadedFaceAssets assets;
    Host host;
    Dialog dialog;
    std::unique_ptr<UiDriver> driver;

    DialogHost()
    {
        // Added as a hidden child, so a dialog is not on screen until a test opens it.
        host.addChildComponent(dialog);
        dialog.setBounds(host.getLocalBounds());
        driver = std::make_unique<UiDriver>(host);
    }
    ~DialogHost() override
    {
        // The dialog is hidden while the host and the driver still exist; the members are
        // destroyed after this body.
        dialog.setVisible(false);
        ovra::test::parkDisplayPointer(); // clickAt moved it onto this window
    }

    juce::Point<int> centreOf(juce::Component& c) { return driver->centreOf(c); }
    // A click at p with the display's real pointer resting there: the crossing events the window
    // gets when a dialog opens over it come late on a loaded machine, and from wherever the real
    // pointer is, they would move the driven pointer off the control between its press and its
    // release, and the click would be lost.
    void clickAt(juce::Point<int> p)
    {
        // p is in the host's coordinates, which the driver takes as they are, while the desktop
        // wants a screen position.
        juce::Desktop::setMousePosition(host.localPointToGlobal(p));
        driver->click(p);
    }
    void clickOn(juce::Component& c) { clickAt(centreOf(c)); }
    // A key press for the component through the window. While another test's window holds the
    // display's focus the framework gives this window none, and the press is handed to the
    // component the way the window would hand it on: to it, then to its parents, until one uses it.
    void keyInto(juce::Component& target, const juce::KeyPress& key)
    {
        // Focus is requested when neither the component nor a child of it has it, and just while
        // it is on screen, as JUCE does not allow the request for a component that is not showing.
        if (!target.hasKeyboardFocus(true) && target.isShowing())
            target.grabKeyboardFocus();
        if (target.hasKeyboardFocus(true))
        {
            driver->key(key);
            return;
        }
        // The work is in the loop's condition: keyPressed is called on the target, then on one
        // parent after another, and the walk ends at the first that returns true or at the top.
        for (auto* c = &target; c != nullptr && !c->keyPressed(key); c = c->getParentComponent())
        {
        }
    }
    void type(juce::Component& target, const juce::String& text)
    {
        // One key press per character, not per byte, so a kana or an emoji arrives as a single
        // press. A field that reports its changes can do so for every partial text on the way.
        for (auto c : text)
            keyInto(target, juce::KeyPress(c, {}, c));
        deliverQueuedMessages();
    }
    void clearAndType(juce::TextEditor& field, const juce::String& text)
    {
        // Selecting all and pressing backspace empties the field as a user would, so the clearing
        // itself may cause a report before the new text is typed.
        field.grabKeyboardFocus();
        field.selectAll();
        keyInto(field, juce::KeyPress(juce::KeyPress::backspaceKey));
        type(field, text);
    }
};

using FinePitch = DialogHost<ovra::ui::waveform::FinePitchDialog>;
using Rename = DialogHost<ovra::ui::RenamePadDialog>;
using LoadSource = DialogHost<ovra::ui::LoadSoundSourceDialog>;
} // namespace

TEST_F(FinePitch, OpensOnItsValueInACentredCard)
{
    // 12.04 is rounded as it comes in. The baseline is 12.0 too, so the value equals the baseline
    // and Apply has nothing to do.
    dialog.show(12.04f);
    host.settle();
    // Centred in the 800 by 600 host: 170 + 460 + 170 across and 169 + 262 + 169 down.
    EXPECT_EQ(dialog.cardBounds(), juce::Rectangle<int>(170, 169, 460, 262));
    EXPECT_EQ(dialog.centsField().getText(), "12");
    EXPECT_EQ(dialog.readOutText(), "+12 c");
    EXPECT_EQ(dialog.baselineCents(), 12.0f);
    EXPECT_FALSE(dialog.applyButton().isEnabled());
    const auto image = ovra::test::ComponentSnapshot::renderAndWrite(host, "fine_pitch_dialog");
    EXPECT_TRUE(ovra::test::closeColour(ovra::test::ComponentSnapshot::colourAt(image, {175, 300}),
                                        juce::Colour(0xff2a2a2a)));
    // The backdrop: black at half alpha over the host's ground.
    EXPECT_TRUE(ovra::test::closeColour(ovra::test::ComponentSnapshot::colourAt(image, {20, 20}),
                                        juce::Colour(0xff101010), 3));
    // A value beyond the range opens at the limit, 100.
    dialog.show(250.0f);
    EXPECT_EQ(dialog.centsField().getText(), "100");
}

TEST_F(FinePitch, TypedValuesAreReadWithACommaAndClamped)
{
    std::vector<float> reported;
    dialog.onCentsChanged = [&](float c) { reported.push_back(c); };
    dialog.show(0.0f);
    clearAndType(dialog.centsField(), "1,5");
    ASSERT_FALSE(reported.empty());
    // Typing "1,5" passes through shorter texts that may be reported as well, so the last report
    // is the one that counts.
    EXPECT_FLOAT_EQ(reported.back(), 1.5f);
    EXPECT_NEAR(dialog.slider().getValue(), 1.5, 1e-6);
    EXPECT_EQ(dialog.readOutText(), "+1.5 c");
    EXPECT_TRUE(dialog.applyButton().isEnabled());

    for (const juce::String bad : {"-", ".", "-.", "1-", "1.2.3"})
    {
        // Only the last keystroke makes the text invalid for good.
        clearAndType(dialog.centsField(), bad.dropLastCharacters(1));
        // The text before the last keystroke can be a valid number, such as "1" in "1-" or "1.2"
        // in "1.2.3", and would have been reported. Emptying the list leaves what the last
        // keystroke caused.
        reported.clear();
        type(dialog.centsField(), bad.getLastCharacters(1));
        EXPECT_FALSE(dialog.applyButton().isEnabled()) << bad;
        EXPECT_TRUE(reported.empty()) << bad;
        // Text that is not a number shows as 0 in the read-out, while the field keeps what was
        // typed and nothing is reported.
        EXPECT_EQ(dialog.readOutText(), "0 c") << bad;
        EXPECT_EQ(dialog.centsField().getText(), bad);
    }
    clearAndType(dialog.centsField(), "150");
    EXPECT_FLOAT_EQ(reported.back(), 100.0f);
    // "-0" is read as zero, which is the value the dialog opened with, so there is no change to
    // apply.
    clearAndType(dialog.centsField(), "-0");
    EXPECT_FALSE(dialog.applyButton().isEnabled());
}

TEST_F(FinePitch, NudgesApplyAndCancelReportInOrder)
{
    juce::StringArray events;
    dialog.onCentsChanged = [&](float c) { events.add("live " + juce::String(c, 1)); };
    dialog.onCommit = [&](float a, float b)
    { events.add("commit " + juce::String(a, 1) + " " + juce::String(b, 1)); };
    dialog.onClosed = [&] { events.add("closed"); };
    // A nudge is one cent, so 99.5 would become 100.5 and is held at 100. The second nudge changes
    // nothing but still reports 100.0.
    dialog.show(99.5f);
    clickOn(dialog.nudgeUpButton());
    clickOn(dialog.nudgeUpButton());
    EXPECT_EQ(events, juce::StringArray("live 100.0", "live 100.0"));
    events.clear();
    clickOn(dialog.applyButton());
    // The commit carries the opening value first and the new one second, and it comes before the
    // closing report.
    EXPECT_EQ(events, juce::StringArray("commit 99.5 100.0", "closed"));
    EXPECT_FALSE(dialog.isVisible());

    events.clear();
    dialog.show(0.0f);
    clickOn(dialog.resetButton());
    clickOn(dialog.nudgeDownButton());
    clickAt({20, 20}); // the backdrop
    // Reset reports even though the value was already 0. A click on the backdrop cancels: the
    // opening value is reported live again, taking back the -1.0, and then the dialog closes.
    EXPECT_EQ(events, juce::StringArray("live 0.0", "live -1.0", "live 0.0", "closed"));
    dialog.cancel();
    EXPECT_EQ(events.size(), 4) << "a second cancel while hidden does nothing";
}

TEST_F(FinePitch, TheFieldsLateReportsAfterClosingAreDropped)
{
    juce::StringArray events;
    dialog.onCentsChanged = [&](float c) { events.add("live " + juce::String(c, 1)); };
    dialog.onClosed = [&] { events.add("closed"); };
    dialog.show(0.0f);
    clearAndType(dialog.centsField(), "7");
    // Drops the live report for the 7, so the list holds just what Escape causes.
    events.clear();
    // Escape in the field: the cancel arrives later, then the field loses the focus.
    keyInto(dialog.centsField(), juce::KeyPress(juce::KeyPress::escapeKey));
    deliverQueuedMessages();
    host.grabKeyboardFocus();
    // focusLost is called by hand as well, so the field handles the loss even if the display never
    // gave this window the focus.
    dialog.centsField().focusLost(juce::Component::focusChangedDirectly);
    deliverQueuedMessages();
    // Cancelling reports the opening value once and closes. A further live 7 would mean that the
    // field's late report had got through.
    EXPECT_EQ(events, juce::StringArray("live 0.0", "closed"));

    // Return twice in the field commits once.
    int commits = 0;
    dialog.onCommit = [&](float, float) { ++commits; };
    dialog.show(0.0f);
    clearAndType(dialog.centsField(), "5");
    // Two Returns before their reports arrive, as the field receives them.
    keyInto(dialog.centsField(), juce::KeyPress(juce::KeyPress::returnKey));
    keyInto(dialog.centsField(), juce::KeyPress(juce::KeyPress::returnKey));
    deliverQueuedMessages();
    // The first Return closes the dialog, and the second one's report reaches it when it is
    // already closed.
    EXPECT_EQ(commits, 1);
}

TEST_F(FinePitch, EscapeLeavesHelpModeFirst)
{
    dialog.show(0.0f);
    dialog.grabKeyboardFocus();
    host.help.setHelpMode(true);
    // The press counts as used although the dialog stays open: the first Escape ends help mode,
    // and it takes another to close the dialog.
    EXPECT_TRUE(dialog.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(host.help.isHelpMode());
    EXPECT_TRUE(dialog.isVisible());
    // A modified Return is the dialog's too: it does nothing, and nothing behind it sees it.
    EXPECT_TRUE(
        dialog.keyPressed(juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(Rename, NamesAreCleanedAndReportedOnce)
{
    juce::StringArray events;
    dialog.onRename = [&](const juce::String& n) { events.add("rename " + n); };
    dialog.onClosed = [&] { events.add("closed"); };
    // With no title given the card shows "Rename".
    dialog.show({}, "Kick");
    host.settle();
    EXPECT_EQ(dialog.cardBounds(), juce::Rectangle<int>(220, 212, 360, 176));
    EXPECT_EQ(dialog.titleText(), "Rename");
    ovra::test::ComponentSnapshot::renderAndWrite(host, "rename_dialog");
    type(dialog.nameField(), "  Big Snare  ");
    EXPECT_EQ(dialog.nameField().getText(), "  Big Snare  ") << "the initial text was selected";
    // Two Returns before their reports arrive, as the field receives them.
    dialog.nameField().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    dialog.nameField().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    deliverQueuedMessages();
    EXPECT_EQ(events, juce::StringArray("rename Big Snare", "closed")) << "a second Return is dropped";

    events.clear();
    dialog.show("Rename Pad A1", "   ");
    // A name of blanks is empty once trimmed, so the dialog closes without reporting a name.
    clickOn(dialog.renameButton());
    EXPECT_EQ(events, juce::StringArray("closed"));
}

TEST_F(Rename, TheFieldTakesSixtyFourPrintableCharacters)
{
    dialog.show("Save Project", {});
    // Fills the field exactly to its limit, so the "b" that follows is the first character to be
    // refused.
    type(dialog.nameField(), juce::String::repeatedString("a", 64));
    type(dialog.nameField(), "b");
    EXPECT_EQ(dialog.nameField().getText().length(), 64);
    EXPECT_EQ(ovra::ui::RenamePadDialog::trimmedText(juce::String::fromUTF8("Caf\xc3\xa9\t Loop ")),
              juce::String::fromUTF8("Caf\xc3\xa9 Loop"))
        << "a tab goes, the letters stay";
    // Sixty-four characters of any script; the sixty-fifth is refused.
    const auto kana = juce::String::fromUTF8("\xe3\x83\x93");
    dialog.show("Rename Pad A1", {});
    // This kana takes three bytes in UTF-8, so the 64 that are kept are 192 bytes: the limit
    // counts characters, not bytes.
    type(dialog.nameField(), juce::String::repeatedString(kana, 65));
    EXPECT_EQ(dialog.nameField().getText(), juce::String::repeatedString(kana, 64));

    int closed = 0;
    dialog.onClosed = [&] { ++closed; };
    clickAt(dialog.closeBounds().getCentre());
    EXPECT_EQ(closed, 1);
    dialog.show("x", "y");
    clickAt({10, 10});
    // The close button gave the first report and the click on the backdrop the second, one for
    // each opening.
    EXPECT_EQ(closed, 2);
}

// Names typed in any script reach the opener whole; only control characters go.
TEST_F(Rename, TypedNamesKeepTheirLettersInAnyScript)
{
    // The texts are spelled as UTF-8 bytes and must go through fromUTF8. One literal is split
    // before "and" because the letter a is a hex digit and would otherwise be read as part of the
    // escape in front of it.
    const auto u = [](const char* utf8) { return juce::String::fromUTF8(utf8); };
    const struct
    {
        const char* label;
        juce::String typed;
        juce::String reported;
    } cases[] = {
        {"Latin with accents", u("Caf\xc3\xa9 B\xc3\xb6se"), u("Caf\xc3\xa9 B\xc3\xb6se")},
        {"Japanese", u("\xe3\x83\x93\xe3\x83\xbc\xe3\x83\x88"), u("\xe3\x83\x93\xe3\x83\xbc\xe3\x83\x88")},
        {"mixed", u("Caf\xc3\xa9 \xe3\x83\x93\xe3\x83\xbc\xe3\x83\x88 \xc3\xb1" "and\xc3\xba"),
         u("Caf\xc3\xa9 \xe3\x83\x93\xe3\x83\xbc\xe3\x83\x88 \xc3\xb1" "and\xc3\xba")},
        {"emoji", u("Kick \xf0\x9f\xa5\x81"), u("Kick \xf0\x9f\xa5\x81")},
        {"a pad name keeps a slash", u("Hat 1/2"), u("Hat 1/2")},
        {"blanks around", u("  \xe3\x83\x93  "), u("\xe3\x83\x93")},
    };
    for (const auto& c : cases)
    {
        juce::StringArray reported;
        // The callback refers to this round's list, so it is set anew in every round before the
        // dialog opens.
        dialog.onRename = [&](const juce::String& n) { reported.add(n); };
        dialog.show("Rename Pad A1", "Kick");
        host.settle();
        type(dialog.nameField(), c.typed);
        // The field shows the text exactly as typed, outer blanks included; they are trimmed in
        // the reported name.
        EXPECT_EQ(dialog.nameField().getText(), c.typed) << c.label;
        if (juce::String(c.label) == "mixed")
            ovra::test::ComponentSnapshot::renderAndWrite(host, "rename_dialog_mixed_scripts");
        keyInto(dialog.nameField(), juce::KeyPress(juce::KeyPress::returnKey));
        deliverQueuedMessages();
        EXPECT_EQ(reported, juce::StringArray(c.reported)) << c.label;
    }
}

TEST_F(LoadSource, TilesAreChosenByPressAndReleaseOnOneTile)
{
    host.setSize(1000, 800);
    // The host was made larger after the fixture had sized the dialog, so the dialog is given the
    // new area by hand.
    dialog.setBounds(host.getLocalBounds());
    int chosen = -1;
    dialog.onSourceChosen = [&](int c) { chosen = c; };
    dialog.setVisible(true);
    host.settle();
    EXPECT_EQ(dialog.cardBounds(), juce::Rectangle<int>(270, 195, 460, 410));
    EXPECT_EQ(dialog.closeBounds(), juce::Rectangle<int>(690, 203, 32, 32));
    EXPECT_EQ(dialog.titleBounds(), juce::Rectangle<int>(294, 219, 380, 36));
    // The tiles are 84 high and start 98 apart, which leaves gaps of 14. They are inset by 24 on
    // both sides of the card: 270 + 24 = 294 and 460 - 48 = 412.
    EXPECT_EQ(dialog.choiceBounds(0), juce::Rectangle<int>(294, 301, 412, 84));
    EXPECT_EQ(dialog.choiceBounds(1), juce::Rectangle<int>(294, 399, 412, 84));
    EXPECT_EQ(dialog.choiceBounds(2), juce::Rectangle<int>(294, 497, 412, 84));
    EXPECT_TRUE(dialog.hasIcon(0) && dialog.hasIcon(1) && dialog.hasIcon(2));
    ovra::test::ComponentSnapshot::renderAndWrite(host, "load_source_dialog");

    // Press and release fall on different tiles, which must neither choose a source nor close the
    // dialog.
    driver->press(dialog.choiceBounds(1).getCentre());
    driver->release(dialog.choiceBounds(2).getCentre());
    EXPECT_EQ(chosen, -1);
    EXPECT_TRUE(dialog.isVisible());
    clickAt(dialog.choiceBounds(1).getCentre());
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(dialog.isVisible());

    dialog.setVisible(true);
    // A key the dialog has no use for is still taken, so it does not travel on to what lies
    // behind.
    EXPECT_TRUE(dialog.keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(dialog.isVisible());
    clickAt({10, 10});
    EXPECT_FALSE(dialog.isVisible());

    dialog.mShowPhotos = false;
    dialog.setVisible(true);
    // Setting the flag does not lay anything out, so resized() is called to apply it.
    dialog.resized();
    // One tile and its gap fewer: 410 - 84 - 14 = 312. The third tile's bounds are then empty.
    EXPECT_EQ(dialog.cardBounds().getHeight(), 312);
    EXPECT_TRUE(dialog.choiceBounds(2).isEmpty());
    EXPECT_TRUE(dialog.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(dialog.isVisible());
    // Still the choice made by the click on tile 1; closing by the backdrop and by Escape reported
    // no other.
    EXPECT_EQ(chosen, 1);
}
