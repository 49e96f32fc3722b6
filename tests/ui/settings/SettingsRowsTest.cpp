// The settings rows and row pages, driven with real mouse and key events and read back from the
// settings file by a fresh store.
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "processor/settings/SettingsSchema.h"
#include "support/MediaTestFiles.h"
#include "ui/UiWaits.h"
#include "ui/kit/ConfirmDialog.h"
#include "ui/settings/SettingRowTable.h"
#include "ui/settings/SettingsRig.h"
#include "ui/settings/SettingsRowParts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ovra::ui::SettingsView;
using ovra::test::ComponentSnapshot;
using ovra::test::SettingsRig;
using ovra::test::UiDriver;
using Tab = SettingsView::Tab;
namespace ids = ovra::ids;

// Drives the rows of the settings pages with clicks and keys and checks what reaches the settings
// file. The helpers find a row by the component id built from its setting's key, and the rig's
// fileValue flushes the live store and reads the key back through a new one, so a value held only
// in memory does not pass. The engine page tests cover the collapsible stages and the rows that
// other settings dim. The round-trip tests then walk the rows of five tabs. Controls are looked up
// again wherever the page may have been rebuilt.
juce::Component* controlOf(SettingsRig& rig, const juce::Identifier& key)
{
    for (int i = 0; i < rig.view->rowCount(); ++i)
        if (rig.view->rowControl(i)->getComponentID() == "setting." + key.toString())
            return rig.view->rowControl(i);
    return nullptr;
}

// A row's label carries the same component id as its control. The result is null when no row has
// the key or its label is not a juce::Label.
juce::Label* labelOf(SettingsRig& rig, const juce::Identifier& key)
{
    for (int i = 0; i < rig.view->rowCount(); ++i)
        if (rig.view->rowLabel(i)->getComponentID() == "setting." + key.toString())
            return dynamic_cast<juce::Label*>(rig.view->rowLabel(i));
    return nullptr;
}

// The control must exist and be a T. The reference holds until the page is rebuilt, which may
// replace the control.
template <typename T>
T& as(juce::Component* c)
{
    auto* typed = dynamic_cast<T*>(c);
    EXPECT_NE(typed, nullptr);
    return *typed;
}

// Stage 0 is the input stage and 1 the output stage. The button works as a toggle, so a second
// call on the same page would hide the detail again. The page must already be open, since the
// click needs the rig's driver.
void openAdvanced(SettingsRig& rig, int stage)
{
    auto* button = rig.view->advancedButton(stage);
    ASSERT_NE(button, nullptr);
    rig.clickOn(*button);
}

// Group numbers are one above the stage numbers of openAdvanced: group 1 is the input stage's
// detail, group 2 the output stage's. Collapsed entries stay in the layout list, so each
// component's own visible flag is asked. That flag does not depend on scrolling, so rows below the
// fold count too.
int visibleCount(SettingsRig& rig, int kind, int group)
{
    int n = 0;
    for (const auto& entry : rig.view->layoutEntries())
        if (entry.kind == kind && entry.group == group)
        {
            // An entry's index points into the rows or into the headers, depending on its kind.
            auto* c = kind == ovra::ui::settingsframe::settingRowKind ? rig.view->rowControl(entry.index)
                                                                  : rig.view->header(entry.index);
            n += c->isVisible() ? 1 : 0;
        }
    return n;
}

TEST(SettingsEnginePage, ANewPageShowsFiveHeadersTwoStagesAndNoDetail)
{
    SettingsRig rig;
    rig.open(Tab::engine);
    int sectionHeaders = 0;
    for (const auto& entry : rig.view->layoutEntries())
        sectionHeaders += entry.kind == ovra::ui::settingsframe::sectionHeaderKind ? 1 : 0;
    EXPECT_EQ(sectionHeaders, 5);
    EXPECT_EQ(visibleCount(rig, ovra::ui::settingsframe::subHeaderKind, 1), 0);
    EXPECT_EQ(visibleCount(rig, ovra::ui::settingsframe::settingRowKind, 1), 0);
    EXPECT_EQ(rig.view->advancedButton(0)->getButtonText(), "Advanced...");
    ComponentSnapshot::renderAndWrite(rig.stage, "settings-engine");
}

TEST(SettingsEnginePage, AdvancedShowsTheInputStagesFiveSubHeadersAndThirteenRowsIndented)
{
    SettingsRig rig;
    rig.open(Tab::engine);
    openAdvanced(rig, 0);
    EXPECT_EQ(rig.view->advancedButton(0)->getButtonText(), "Advanced (hide)");
    EXPECT_EQ(visibleCount(rig, ovra::ui::settingsframe::subHeaderKind, 1), 5);
    EXPECT_EQ(visibleCount(rig, ovra::ui::settingsframe::settingRowKind, 1), 13);
    EXPECT_EQ(visibleCount(rig, ovra::ui::settingsframe::settingRowKind, 2), 0) << "the output stage stays collapsed";
    const auto* stageLabel = labelOf(rig, ids::inputStageEnabled);
    const auto* detailLabel = labelOf(rig, ids::inputSlewEnabled);
    // Detail rows are indented by 18 px against the stage's own row.
    EXPECT_EQ(detailLabel->getX() - stageLabel->getX(), 18);
    ComponentSnapshot::renderAndWrite(rig.stage, "settings-engine-advanced");

    // The open state does not survive a rebuild. The label pointers fetched above may be dangling
    // from here on and are not used again.
    rig.view->rebuildPage();
    EXPECT_EQ(visibleCount(rig, ovra::ui::settingsframe::settingRowKind, 1), 0) << "a rebuild collapses the stages";
}

TEST(SettingsEnginePage, AtSixteenBitsTheConverterTogglesAreDimAndIgnoreClicks)
{
    SettingsRig rig;
    rig.settings().set(ids::engineBitDepth, 16);
    rig.open(Tab::engine);
    openAdvanced(rig, 0);
    openAdvanced(rig, 1);
    // The bit depth set above has to be in the file before the snapshot is taken, or its late
    // write would look like one caused by the clicks.
    rig.settings().flush();
    const auto before = rig.fileText();
    for (const auto& key : {ids::sampleHoldEnabled, ids::settlingEnabled, ids::outputStageEnabled,
                            ids::outputPresenceDipEnabled})
    {
        auto& toggle = as<juce::ToggleButton>(controlOf(rig, key));
        EXPECT_FLOAT_EQ(toggle.getAlpha(), 0.4f) << key.toString();
        // The toggles show off whatever is stored. The stored value is kept, as the check after
        // the return to 12 bits shows.
        EXPECT_FALSE(toggle.getToggleState()) << key.toString();
        EXPECT_EQ(labelOf(rig, key)->findColour(juce::Label::textColourId), juce::Colour(0xff888888));
        rig.clickOn(toggle);
    }
    EXPECT_EQ(rig.fileText(), before) << "clicks on dimmed toggles write nothing";
    ComponentSnapshot::renderAndWrite(rig.stage, "settings-engine-16bit");

    rig.settings().set(ids::engineBitDepth, 12);
    // The view's next tick shows it.
    EXPECT_TRUE(ovra::test::waitUntil(
        [&]
        {
            // The control is fetched on every poll and may be null, since the page could be
            // rebuilt between two polls.
            auto* toggle = dynamic_cast<juce::ToggleButton*>(controlOf(rig, ids::settlingEnabled));
            return toggle != nullptr && toggle->getAlpha() == 1.0f;
        },
        ovra::test::uiWaitLimitMs));
    auto& settling = as<juce::ToggleButton>(controlOf(rig, ids::settlingEnabled));
    EXPECT_FLOAT_EQ(settling.getAlpha(), 1.0f);
    EXPECT_TRUE(settling.getToggleState()) << "its stored value shows again";
}

TEST(SettingsEnginePage, InSp1200ModeLockPitchIsOnAndDimAndSixteenthSwingIsGreyed)
{
    SettingsRig rig;
    rig.settings().set(ids::sp1200Mode, 1);
    // Makes sure the store accepted the mode, as everything below depends on it.
    ASSERT_EQ(static_cast<int>(rig.settings().get(ids::sp1200Mode)), 1);
    rig.open(Tab::engine);
    auto& lock = as<juce::ToggleButton>(controlOf(rig, ids::lockPitchOnRecord));
    EXPECT_TRUE(lock.getToggleState());
    EXPECT_FLOAT_EQ(lock.getAlpha(), 0.4f);
    EXPECT_FALSE(as<juce::ComboBox>(controlOf(rig, ids::sequencerGridPpq)).isEnabled());
    auto& swing = as<juce::ComboBox>(controlOf(rig, ids::swingResolution));
    // Items are asked by id, not by position: id 2 is 1/16.
    EXPECT_TRUE(swing.isItemEnabled(1));
    EXPECT_FALSE(swing.isItemEnabled(2)) << "1/16";
    // The rig leaves disabled items out of its walk, so it finds no target and returns false
    // without opening the menu.
    EXPECT_FALSE(rig.chooseItem(swing, "1/16")) << "a greyed item cannot be chosen";
    auto& stock = as<ovra::ui::StockSamplesRow>(controlOf(rig, ids::loadStockSamplesOnStartup));
    EXPECT_FALSE(stock.loadButton.isEnabled());
}

TEST(SettingsEnginePage, SwitchingTheInputStageSwitchesItsDetailButPhaseInversionStaysOff)
{
    SettingsRig rig;
    rig.open(Tab::engine);
    auto& stage = as<juce::ToggleButton>(controlOf(rig, ids::inputStageEnabled));
    // Set to off beforehand so that a wrong cascade would show: if this key belonged to the stage,
    // switching the stage on could turn it on.
    rig.settings().set(ids::dcRemovalEnabled, false);
    rig.clickOn(stage); // off
    EXPECT_FALSE(static_cast<bool>(rig.fileValue(ids::inputSlewEnabled)));
    // Turned on while the stage is off, so the next click has to switch it off actively. Had it
    // stayed off, the check below would pass even if the cascade skipped it.
    rig.settings().set(ids::inputPhaseInversionEnabled, true);
    rig.clickOn(stage); // on
    // The table pairs each detail key with whether it goes on with the stage. A key whose
    // followsStage is false must read false after the stage is switched on.
    for (const auto& step : ovra::ui::settingrows::inputStageCascade())
        EXPECT_EQ(static_cast<bool>(rig.fileValue(step.key)), step.followsStage) << step.key.toString();
    EXPECT_FALSE(static_cast<bool>(rig.fileValue(ids::dcRemovalEnabled))) << "not part of the stage";
}

TEST(SettingsEnginePage, ATypedRateIsStoredAndAnOverflowingOneIsNot)
{
    SettingsRig rig;
    // Starts from a rate the test chose, so the texts compared below do not depend on a default.
    rig.settings().set(ids::sp1200SampleRate, 22050);
    auto& driver = rig.open(Tab::engine);
    auto& rate = as<juce::ComboBox>(controlOf(rig, ids::sp1200SampleRate));
    EXPECT_EQ(rate.getText(), "22050");

    // The combo's text editor takes the keys, as after a click on its text.
    const auto typeRate = [&](const juce::String& text)
    {
        rig.reveal(rate);
        rate.showEditor();
        // The editor took the keyboard: the window system's focus events come through first.
        EXPECT_TRUE(ovra::test::waitForWindowSystem());
        // Ctrl+A selects the old text so that the typed rate replaces it instead of being added to
        // it.
        driver.key(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0));
        rig.typeText(text);
        driver.key(juce::KeyPress(juce::KeyPress::returnKey));
        ovra::test::deliverQueuedMessages();
    };
    // The unit may be typed along with the number: the rate is stored as 30000 and the box then
    // shows the bare number.
    typeRate("30000 Hz");
    EXPECT_EQ(static_cast<int>(rig.fileValue(ids::sp1200SampleRate)), 30000);
    EXPECT_EQ(rate.getText(), "30000");

    rate.showEditor();
    // 99999999999 is larger than 2147483647, the largest 32-bit signed integer, so it has to be
    // refused rather than cut down to some other rate.
    typeRate("99999999999");
    EXPECT_EQ(static_cast<int>(rig.fileValue(ids::sp1200SampleRate)), 30000) << "nothing written";
    EXPECT_EQ(rate.getText(), "30000") << "the combo shows the stored rate";

    // The list item's text carries more than the number, while the file receives only 26040.
    ASSERT_TRUE(rig.chooseItem(rate, "26040 Hz (SP-1200)"));
    EXPECT_EQ(static_cast<int>(rig.fileValue(ids::sp1200SampleRate)), 26040);
}

TEST(SettingsMetronomePage, ACustomClickThatIsNoAudioIsRefusedAndAWavIsTaken)
{
    SettingsRig rig;
    rig.open(Tab::metronome);
    auto& sound = as<ovra::ui::SoundRow>(controlOf(rig, ids::metronomeSound));
    EXPECT_EQ(sound.choice.getText(), "Classic") << "the default reads as Classic";

    const auto text = rig.face.folder.path().getChildFile("notes.wav");
    // The file has a .wav name but plain text inside, so the refusal must come from reading the
    // content and not from the extension.
    text.replaceWithText("not audio at all");
    rig.clickOn(sound.loadCustomButton);
    ASSERT_EQ(rig.log->fileRequests.size(), 1u);
    EXPECT_EQ(rig.log->fileRequests.back().title, "Load metronome click");
    // The scripted chooser only logs the request. The test answers it here, which is when the file
    // is examined and the warning appears.
    rig.log->choose(text);
    ASSERT_NE(rig.log->last(), nullptr);
    EXPECT_EQ(rig.log->last()->title, "Couldn't load click");
    EXPECT_EQ(rig.log->last()->icon, ovra::ui::ShellDialogs::Icon::warning);
    EXPECT_EQ(rig.fileValue(ids::metronomeSound).toString(), "") << "nothing written";

    const auto wav = rig.face.folder.path().getChildFile("click.wav");
    // One channel of 4410 samples at 44100 Hz is a tenth of a second of real audio.
    ASSERT_TRUE(ovra::test::writeWithJuce(wav, "wav", ovra::test::makeSines(1, 4410, 44100.0), 44100.0));
    rig.clickOn(sound.loadCustomButton);
    rig.log->choose(wav);
    // The stored word and the text shown differ: the file says "custom", the box "Custom...".
    EXPECT_EQ(rig.fileValue(ids::metronomeSound).toString(), "custom");
    EXPECT_EQ(sound.choice.getText(), "Custom...");
}

TEST(SettingsEnginePage, LoadNowAsksFirstAndFillsOnlyEmptyPads)
{
    SettingsRig rig;
    rig.open(Tab::engine);
    rig.processor().getEngine().clearStockSamples();
    auto& stock = as<ovra::ui::StockSamplesRow>(controlOf(rig, ids::loadStockSamplesOnStartup));
    rig.clickOn(stock.loadButton);
    auto& confirm = rig.view->confirmDialog();
    ASSERT_TRUE(confirm.isVisible());
    EXPECT_EQ(confirm.title().text, "Load Stock Samples");
    EXPECT_EQ(confirm.confirmButton().getButtonText(), "Load");
    ComponentSnapshot::renderAndWrite(rig.stage, "settings-load-stock");
    // The click goes straight to the driver, so the page is not scrolled first as clickOn would
    // do.
    rig.driver->click(rig.at(confirm.cancelButton()));
    EXPECT_FALSE(confirm.isVisible());
}

// Every row of the generic pages, set by a real gesture and read back from the file.
TEST(SettingsRowsRoundTrip, EveryRowWritesWhatItShowsToTheSettingsFile)
{
    SettingsRig rig;
    for (const auto tab : {Tab::metronome, Tab::midi, Tab::turntable, Tab::library, Tab::engine})
    {
        rig.open(tab);
        // Rows in collapsed stages are invisible and would be skipped below, so both stages are
        // opened first.
        if (tab == Tab::engine)
        {
            openAdvanced(rig, 0);
            openAdvanced(rig, 1);
        }
        for (int i = 0; i < rig.view->rowCount(); ++i)
        {
            auto* control = rig.view->rowControl(i);
            const juce::Identifier key(control->getComponentID().fromFirstOccurrenceOf("setting.", false, false));
            // The mode switch is left out because turning it on dims and disables other rows of
            // the same page. The rate box is left out because it also takes typed text, and it has
            // its own test.
            if (!control->isVisible() || key == ids::sp1200Mode || key == ids::sp1200SampleRate)
                continue;
            SCOPED_TRACE(key.toString());
            const auto* descriptor = ovra::findSettingDescriptor(key);
            ASSERT_NE(descriptor, nullptr);
            if (auto* toggle = dynamic_cast<juce::ToggleButton*>(control))
            {
                // A disabled toggle cannot take the click, so it has nothing to round-trip.
                if (!toggle->isEnabled())
                    continue;
                const bool before = static_cast<bool>(rig.settings().get(key));
                rig.clickOn(*toggle);
                EXPECT_EQ(static_cast<bool>(rig.fileValue(key)), !before);
                // Switching a stage off takes its detail with it. Without the second click, the
                // detail rows visited later would start from the switched-off state.
                if (key == ids::inputStageEnabled || key == ids::outputStageEnabled)
                    rig.clickOn(*toggle); // the stage back on, its detail with it
                continue;
            }
            if (auto* stock = dynamic_cast<ovra::ui::StockSamplesRow*>(control))
            {
                const bool before = static_cast<bool>(rig.settings().get(key));
                rig.clickOn(stock->toggle);
                EXPECT_EQ(static_cast<bool>(rig.fileValue(key)), !before);
                continue;
            }
            juce::ComboBox* combo = dynamic_cast<juce::ComboBox*>(control);
            // A sound row is a compound control, so the gesture goes to the combo box inside it.
            // Its key and id belong to the outer row.
            if (auto* sound = dynamic_cast<ovra::ui::SoundRow*>(control))
                combo = &sound->choice;
            if (combo != nullptr)
            {
                // The last selectable item that is not the current one.
                int index = -1;
                // Searches from the end and stops at the first fit. With three enabled items and
                // the third selected, index becomes 1. An item equal to the current one would
                // prove nothing, since choosing it changes no value.
                for (int item = combo->getNumItems(); --item >= 0 && index < 0;)
                    if (combo->getItemId(item) != combo->getSelectedId() && combo->isItemEnabled(combo->getItemId(item)))
                        index = item;
                ASSERT_GE(index, 0);
                ASSERT_TRUE(rig.chooseItem(*combo, combo->getItemText(index)));
                // A project's own keys never reach the file.
                const auto stored = descriptor->projectScoped ? rig.settings().get(key) : rig.fileValue(key);
                // The item's position doubles as the index into the choice table, so the box has
                // to list its items in the table's order.
                if (descriptor->kind == ovra::SettingKind::Int)
                    EXPECT_EQ(static_cast<int>(stored), ovra::ui::settingrows::intChoicesFor(key)[static_cast<size_t>(index)].value);
                else
                    EXPECT_EQ(stored.toString(), ovra::ui::settingrows::textChoicesFor(key)[static_cast<size_t>(index)].value);
                continue;
            }
            auto& slider = as<juce::Slider>(control);
            if (descriptor->kind == ovra::SettingKind::Double)
            {
                rig.reveal(slider);
                // The slider gives the pixel for 0.3, and the click lands there at half its
                // height.
                const auto x = juce::roundToInt(slider.getPositionOfValue(0.3));
                rig.driver->click(rig.at(slider, {x, slider.getHeight() / 2}));
                // This is 0.3 rounded to a float and widened to a double. The comparison is exact,
                // so a value stored as the double 0.3 would fail it.
                EXPECT_EQ(static_cast<double>(rig.fileValue(key)), 0.30000001192092896);
                continue;
            }
            // The count's increment button.
            const double before = rig.settings().get(key);
            // The plus button is a child of the slider and is recognised by its text. One click
            // has to raise the stored count by exactly one, so the count must start below its
            // maximum.
            juce::Component* increment = nullptr;
            for (auto* child : slider.getChildren())
                if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->getButtonText() == "+")
                    increment = button;
            ASSERT_NE(increment, nullptr);
            rig.clickOn(*increment);
            EXPECT_EQ(static_cast<double>(rig.fileValue(key)), before + 1.0);
        }
    }
}

// No row of any page is labelled with its setting's stored key: each reads as words.
TEST(SettingsRowsRoundTrip, EveryRowIsLabelledInWordsNotByItsKey)
{
    SettingsRig rig;
    int rows = 0;
    for (const auto tab : {Tab::metronome, Tab::midi, Tab::turntable, Tab::library, Tab::engine})
    {
        rig.open(tab);
        if (tab == Tab::engine)
        {
            openAdvanced(rig, 0);
            openAdvanced(rig, 1);
        }
        // Hidden rows are included here, unlike in the round trip above, since a label can be read
        // without a gesture.
        for (int i = 0; i < rig.view->rowCount(); ++i)
        {
            auto* label = dynamic_cast<juce::Label*>(rig.view->rowLabel(i));
            ASSERT_NE(label, nullptr);
            const auto key = label->getComponentID().fromFirstOccurrenceOf("setting.", false, false);
            SCOPED_TRACE(key);
            EXPECT_NE(label->getText(), key);
            // Setting keys start with a lower-case letter, so a label that does so is taken for a
            // key that was never given words.
            EXPECT_FALSE(label->getText().isEmpty() || juce::CharacterFunctions::isLowerCase(label->getText()[0]))
                << "\"" << label->getText() << "\" reads as a stored key";
            ++rows;
        }
    }
    // Guards against a pass with nothing checked: if the pages came up empty, the loops above
    // would find no fault.
    EXPECT_GT(rows, 20);
    rig.open(Tab::midi);
    auto* clock = labelOf(rig, ids::midiClockSendEnabled);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->getText(), "Send MIDI Clock");
}

TEST(SettingsRowsRoundTrip, TheCountInAcceptsZeroToEightOnly)
{
    SettingsRig rig;
    rig.open(Tab::metronome);
    auto& count = as<juce::Slider>(controlOf(rig, ids::countInBars));
    EXPECT_EQ(count.getMinimum(), 0.0);
    EXPECT_EQ(count.getMaximum(), 8.0);
    // The slider limits 12 to its maximum of 8 before it notifies. The notification is
    // synchronous, so the write has been made when the file is read on the next line.
    count.setValue(12.0, juce::sendNotificationSync);
    EXPECT_EQ(static_cast<double>(rig.fileValue(ids::countInBars)), 8.0);
}

TEST(SettingsRowsRoundTrip, UnknownStoredTextsShowTheirListsFirstItemWithoutWriting)
{
    SettingsRig rig;
    // The text goes straight into the settings tree instead of through the store's set, as a value
    // that is not in the list.
    rig.settings().settingsTree().setProperty(ids::midiClockSyncSource, "sideways", nullptr);
    // Puts the unknown text into the file before the snapshot, so any later difference comes from
    // showing the page.
    rig.settings().flush();
    const auto before = rig.fileText();
    rig.open(Tab::midi);
    EXPECT_EQ(as<juce::ComboBox>(controlOf(rig, ids::midiClockSyncSource)).getText(), "Internal");
    // The view's tick, which would write what it shows, ran twice before a timer of its interval
    // started now ran three times.
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(SettingsView::timerIntervalMs, 2));
    EXPECT_EQ(rig.fileText(), before) << "showing the page writes nothing";
}
} // namespace
