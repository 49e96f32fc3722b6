/*
 * Drives the rack's effect and chain preset menus through their popup and alert windows, then
 * checks what they did to the effect model, the undo history and the preset store. A PresetMenus
 * test opens a menu through the fixture, reads its texts, chooses an item by its text and answers
 * the alert that follows, if there is one. Menus and checks share one ProjectModel, whose store
 * writes to a settings file in a temporary folder. The messages that follow an answer are
 * delivered before the next check, so the result can be read straight from the model.
 */
#include "ui/effects/rack/RackPresetMenus.h"

#include "effectcontrol/EffectsController.h"
#include "model/Identifiers.h"
#include "processor/settings/EffectPresetStore.h"
#include "ui/effects/rack/PresetMenuActions.h"

#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "support/ProjectModel.h"
#include "support/ScopedFileSizeCap.h"
#include "support/TempFolder.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"
#include "ui/mixer/OpenMenu.h"

#include <gtest/gtest.h>

using ovra::EffectChainTarget;
using ovra::EffectType;
using ovra::test::OpenMenu;

namespace
{
// A window of its own: painted, as a desktop window must be.
struct PresetMenuHost : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }
};

// Searches from the last top-level window to the first and returns the first alert that is
// showing. The isShowing test passes over an alert that still exists but is already hidden. The
// pointer is borrowed: the alert can be deleted as soon as messages run.
juce::AlertWindow* openPresetAlert()
{
    // With three windows this visits 2, 1 and 0; with none, the first test already sees -1 and the
    // body never runs.
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::TopLevelWindow::getTopLevelWindow(i));
            alert != nullptr && alert->isShowing())
            return alert;
    return nullptr;
}

// Searches depth first, since the button may sit at any depth under the root. The root itself is
// not tested, and the text must match in full, case included.
juce::Button* presetDialogButton(juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->getButtonText() == text)
            return button;
        if (auto* found = presetDialogButton(*child, text))
            return found;
    }
    return nullptr;
}

// Presses a button of the alert on screen with a real click; false when none shows it.
bool answerPresetDialog(const juce::String& button)
{
    auto* alert = openPresetAlert();
    // No alert at all and an alert without such a button both end as a null b.
    auto* b = alert != nullptr ? presetDialogButton(*alert, button) : nullptr;
    if (b == nullptr)
        return false;
    // The click is posted; the alert's answer follows as a message once it leaves its modal state.
    juce::Component::SafePointer<juce::Component> shown(alert);
    b->triggerClick();
    // The alert may be deleted while messages are pumped, which turns the SafePointer null. That
    // counts as answered, and it is tested first so that a deleted alert is not asked for its
    // modal state.
    const bool answered = ovra::test::waitUntil([&shown] { return shown == nullptr || !shown->isCurrentlyModal(); },
                                                ovra::test::uiWaitLimitMs);
    // Lets the answer's callback run before returning, so a caller can check the stored preset or
    // look for a follow-up box at once, as the overwrite test does after saving "Warm" again.
    ovra::test::deliverQueuedMessages();
    return answered;
}

// Gives each test a fresh model, store file, host window and menus, with helpers that open a menu
// or fill in the name prompt. The chip is what the menus are opened at.
struct PresetMenus : testing::Test
{
    PresetMenus()
    {
        // Set before a test saves anything, so that presets go to the temporary file, which the
        // tests also read back directly.
        model.effects.setPresetStoreFile(folder.file("settings.xml"));
        host.setSize(400, 300);
        chip.setBounds(20, 20, 80, 24);
        host.addAndMakeVisible(chip);
        // A component counts as showing only when it or a parent has a desktop window, and the
        // chip's screen bounds follow from where that window is.
        host.addToDesktop(0);
        host.setVisible(true);
    }
    // The body runs before the members are destroyed, so an open menu or alert is closed while the
    // menus object and the host still exist.
    ~PresetMenus() override
    {
        OpenMenu::dismiss();
        // More than one alert may be up, so the loop goes on until none is showing.
        while (auto* alert = openPresetAlert())
        {
            juce::Component::SafePointer<juce::Component> shown(alert);
            alert->exitModalState(0);
            // openPresetAlert would find the same alert again until it is hidden, so each round
            // waits for that. A wait that times out ends the loop instead of repeating it for
            // ever.
            if (!ovra::test::waitUntil([&shown] { return shown == nullptr || !shown->isShowing(); },
                                       ovra::test::uiWaitLimitMs))
                break;
        }
    }

    // Opens the menu of a slot on pad 0 and returns its texts, section headings such as "Factory"
    // included. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value.
    juce::StringArray openSlotMenu(int64_t id, EffectType type)
    {
        menus.showEffectPresetMenu(EffectChainTarget::Pad, 0, id, static_cast<int>(type), chip);
        EXPECT_NE(ovra::test::waitForMenuWindow(), nullptr);
        return OpenMenu::texts();
    }
    juce::StringArray openChainMenu(EffectChainTarget target, int index)
    {
        // The chain menu is placed by a screen rectangle, where the slot menu takes the chip
        // itself.
        menus.showChainPresetMenu(target, index, chip.getScreenBounds());
        EXPECT_NE(ovra::test::waitForMenuWindow(), nullptr);
        return OpenMenu::texts();
    }
    // The open name prompt's field.
    juce::TextEditor* nameField()
    {
        auto* prompt = openPresetAlert();
        // With no prompt open the loop runs over an empty array and the result is null. Only the
        // alert's direct children are looked at.
        for (auto* child : prompt != nullptr ? prompt->getChildren() : juce::Array<juce::Component*>())
            if (auto* field = dynamic_cast<juce::TextEditor*>(child))
                return field;
        return nullptr;
    }
    // Types the name into the open prompt and presses its Save button.
    void saveAs(const juce::String& name)
    {
        // A failed ASSERT leaves only saveAs, not the test that called it, so callers check the
        // outcome themselves afterwards.
        ASSERT_TRUE(menus.dialogs().isNamePromptOpen());
        auto* field = nameField();
        ASSERT_NE(field, nullptr);
        // Replaces the proposed name as a whole; true also sends the field's change message, as
        // typing would.
        field->setText(name, true);
        ASSERT_TRUE(answerPresetDialog("Save"));
    }
    // Looks a slot up by its place in the chain, not by its instance id. A place past the end
    // gives an invalid tree, which the undo check on pad 5 relies on.
    juce::ValueTree slot(EffectChainTarget target, int index, int position)
    {
        return model.effects.findSlotAt(target, index, position);
    }
    // The name of the step that the next undo would take back.
    juce::String lastStep() { return model.history.getUndoManager().getUndoDescription(); }
    // Counts the steps that can still be undone, so tests compare it with a count taken just
    // before the action.
    int steps() { return model.history.getUndoManager().getUndoDescriptions().size(); }

    // The order of these members matters: menus is built from model.effects and host, so both must
    // come before it, and it is destroyed before them. The folder likewise outlives the model
    // whose store file lies in it.
    ovra::test::LoadedFaceAssets assets;
    ovra::test::TempFolder folder;
    ProjectModel model;
    PresetMenuHost host;
    // Its boxes come up inside the host's window.
    ovra::ui::RackPresetMenus menus{model.effects, host};
    juce::TextButton chip{"Preset"};
};

// Builds the expected list; comparing two StringArrays takes order and case into account.
juce::StringArray presetMenuTexts(std::initializer_list<juce::String> items)
{
    juce::StringArray list;
    for (const auto& item : items)
        list.add(item);
    return list;
}

// The ellipsis is one character outside ASCII, not three dots, so the literal has to go through
// fromUTF8.
const juce::String saveAsText = juce::String::fromUTF8("Save as\u2026");
const juce::String saveChainAsText = juce::String::fromUTF8("Save chain as\u2026");
} // namespace

TEST(PresetMenuActions, TheChosenIdRunsItsActionOnceAndADismissRunsNone)
{
    juce::PopupMenu menu;
    ovra::ui::MenuActionList list(menu);
    std::vector<int> ran;
    // Ids follow the order of adding and start at 1, as 0 is what a PopupMenu reports on a
    // dismissal. Each lambda copies i and so records its own number.
    for (int i = 1; i <= 3; ++i)
        list.addAction("Item " + juce::String(i), [&ran, i] { ran.push_back(i); });
    EXPECT_EQ(menu.getNumItems(), 3);
    const auto result = list.resultCallback();
    result(2);
    // 0 is the dismissal and 4 lies past the last of the three ids. Neither may run an action,
    // which leaves just the 2.
    result(0);
    result(4);
    EXPECT_EQ(ran, std::vector<int>{2});
}

TEST_F(PresetMenus, AVinylSlotOffersItsFactoryPresetsAndWornLpAppliesAsOneStep)
{
    const auto vinyl = model.effects.addEffect(EffectChainTarget::Pad, 0, EffectType::vinyl, 0);
    const auto texts = openSlotMenu(vinyl, EffectType::vinyl);
    EXPECT_EQ(texts, presetMenuTexts({"Factory", "Dusty 45", "Worn LP", "Charred", saveAsText})) << texts.joinIntoString("|");
    ovra::test::ComponentSnapshot::renderAndWrite(*OpenMenu::window(), "rack-preset-menu-vinyl");
    // Counted after the effect was added, so the difference below belongs to the choice alone.
    const int before = steps();
    ASSERT_TRUE(OpenMenu::choose("Worn LP"));

    const auto s = slot(EffectChainTarget::Pad, 0, 0);
    const auto params = s.getChildWithName(ovra::ids::effectParams);
    EXPECT_EQ(params.getNumProperties(), 4);
    EXPECT_DOUBLE_EQ(static_cast<double>(params.getProperty("noise")), 50.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(params.getProperty("crackle")), 35.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(params.getProperty("tone")), 3200.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(params.getProperty("seed")), 7.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(s.getProperty(ovra::ids::wetDry)), 1.0);
    // The four parameters are written as one undo step, not one each.
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(lastStep(), "Apply preset");

    const auto tape = model.effects.addEffect(EffectChainTarget::Pad, 0, EffectType::tapeWobble, 1);
    EXPECT_EQ(openSlotMenu(tape, EffectType::tapeWobble),
              presetMenuTexts({"Factory", "Gentle Tape", "Old Cassette", "Warped", saveAsText}));
    OpenMenu::dismiss();
    const auto gain = model.effects.addEffect(EffectChainTarget::Pad, 0, EffectType::gain, 2);
    // No factory presets: no "Factory" heading over nothing.
    EXPECT_EQ(openSlotMenu(gain, EffectType::gain), presetMenuTexts({saveAsText}));
    OpenMenu::dismiss();
    // An empty slot has no menu.
    // A menu opens at the call (its window is made there) or from a message it posts.
    menus.showEffectPresetMenu(EffectChainTarget::Pad, 0, 0, 1, chip);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(OpenMenu::window(), nullptr);
}

// A name is stored trimmed; an existing user name asks first and Cancel keeps the stored one; a
// factory preset's name asks nothing; the user presets are listed and deletable next time.
TEST_F(PresetMenus, SavingAsksBeforeOverwritingAUserPresetAndListsItAfterARestart)
{
    const auto delay = model.effects.addEffect(EffectChainTarget::Pad, 0, EffectType::delay, 0);
    // 0.4 marks the first saved version, so that an overwrite with the later 0.9 would show.
    model.effects.setWetDry(EffectChainTarget::Pad, 0, delay, 0.4f);
    openSlotMenu(delay, EffectType::delay);
    ASSERT_TRUE(OpenMenu::choose(saveAsText));
    ASSERT_TRUE(ovra::test::waitUntil([&] { return nameField() != nullptr; }, ovra::test::uiWaitLimitMs));
    // The prompt proposes the effect's display name. 17 is the type number under which the store
    // keeps the delay's presets, as the listing after the save shows.
    EXPECT_EQ(nameField()->getText(), ovra::effectDisplayName(17));
    ovra::test::ComponentSnapshot::renderAndWrite(*openPresetAlert(), "rack-preset-name-prompt");
    saveAs("  Warm  ");
    EXPECT_EQ(model.effects.presetStore().listPresets(17), presetMenuTexts({"Warm"}));

    model.effects.setWetDry(EffectChainTarget::Pad, 0, delay, 0.9f);
    openSlotMenu(delay, EffectType::delay);
    ASSERT_TRUE(OpenMenu::choose(saveAsText));
    saveAs("Warm");
    auto* question = openPresetAlert();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getName(), "Overwrite preset?");
    ASSERT_TRUE(answerPresetDialog("Cancel"));
    // 0.4f widened to double is not the double 0.4, so the expected value is widened the same way
    // to match exactly.
    EXPECT_DOUBLE_EQ(static_cast<double>(model.effects.presetStore().findPreset("Warm", 17).getProperty(ovra::ids::wetDry)),
                     static_cast<double>(0.4f));

    const auto vinyl = model.effects.addEffect(EffectChainTarget::Pad, 0, EffectType::vinyl, 1);
    openSlotMenu(vinyl, EffectType::vinyl);
    ASSERT_TRUE(OpenMenu::choose(saveAsText));
    saveAs("Dusty 45");
    EXPECT_EQ(openPresetAlert(), nullptr) << "a factory name asks nothing";
    // The other factory presets are absent: listPresets names what the user saved. The vinyl
    // presets are kept under type 20, apart from the delay's.
    EXPECT_EQ(model.effects.presetStore().listPresets(20), presetMenuTexts({"Dusty 45"}));

    // Another store on the same file (the next start) lists it, under "User", with its delete item.
    ovra::EffectPresetStore restarted(folder.file("settings.xml"));
    EXPECT_EQ(restarted.listPresets(17), presetMenuTexts({"Warm"}));
    EXPECT_EQ(openSlotMenu(delay, EffectType::delay), presetMenuTexts({"User", "Warm", saveAsText, "Delete \"Warm\""}));
    // This deletes through the model's own store; the restarted one only served to read the file.
    ASSERT_TRUE(OpenMenu::choose("Delete \"Warm\""));
    auto* confirm = openPresetAlert();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->getName(), "Delete preset?");
    ASSERT_TRUE(answerPresetDialog("OK"));
    EXPECT_TRUE(model.effects.presetStore().listPresets(17).isEmpty());
}

// The store cannot write its file: the user is told which file, and nothing changes.
TEST_F(PresetMenus, AFailedWriteSaysPresetNotSavedNamingTheFileAndChangesNothing)
{
    const auto delay = model.effects.addEffect(EffectChainTarget::Pad, 0, EffectType::delay, 0);
    // Saved without the cap, so the file has content that a failed write could damage.
    ASSERT_TRUE(model.effects.saveEffectPreset("Kept", EffectChainTarget::Pad, 0, delay));
    const auto file = folder.file("settings.xml");
    const auto before = file.loadFileAsString();
    // A ValueTree is a reference to shared data, so only a deep copy keeps the state from before
    // the failure.
    const auto presets = model.effects.presetStore().presetsTree().createCopy();

    openSlotMenu(delay, EffectType::delay);
    ASSERT_TRUE(OpenMenu::choose(saveAsText));
    {
        // The cap spans the press of Save, whose callback writes the file before saveAs returns.
        // It ends with this block, so the snapshot written further down is not held back by it.
        ovra::test::ScopedFileSizeCap full(8);
        // Without a working cap the save would succeed and the test would not exercise the
        // failure.
        ASSERT_TRUE(full.active());
        saveAs("Lost");
    }
    auto* box = openPresetAlert();
    ASSERT_NE(box, nullptr) << "a failed save must not pass for a saved one";
    EXPECT_EQ(box->getName(), "Preset not saved");
    ovra::test::ComponentSnapshot::renderAndWrite(*box, "rack-preset-not-saved");
    // The text is broken into lines that fit the window: the whole path is in it.
    EXPECT_TRUE(box->getDescription().removeCharacters("\n").contains(file.getFullPathName()))
        << box->getDescription();
    ASSERT_TRUE(answerPresetDialog("OK"));
    EXPECT_EQ(file.loadFileAsString(), before);
    EXPECT_TRUE(model.effects.presetStore().presetsTree().isEquivalentTo(presets));
    EXPECT_EQ(model.effects.presetStore().listPresets(17), presetMenuTexts({"Kept"}));

    // A failed delete says so too and keeps the preset.
    openSlotMenu(delay, EffectType::delay);
    ASSERT_TRUE(OpenMenu::choose("Delete \"Kept\""));
    {
        // The file is written when the deletion is confirmed, so the cap needs to cover only this
        // answer.
        ovra::test::ScopedFileSizeCap full(8);
        ASSERT_TRUE(answerPresetDialog("OK"));
    }
    ASSERT_NE(openPresetAlert(), nullptr);
    EXPECT_EQ(openPresetAlert()->getName(), "Preset not saved");
    ASSERT_TRUE(answerPresetDialog("OK"));
    EXPECT_EQ(model.effects.presetStore().listPresets(17), presetMenuTexts({"Kept"}));
}

TEST_F(PresetMenus, MasterGlueReplacesAPadsChainInOneStepThatUndoRestores)
{
    EXPECT_EQ(openChainMenu(EffectChainTarget::Pad, 5), presetMenuTexts({"Factory", "Tape Bus", "Master Glue", saveChainAsText}));
    OpenMenu::dismiss();
    // A lone reverb gives the preset something to replace; its id is kept to recognise it after
    // the undo.
    const auto old = model.effects.addEffect(EffectChainTarget::Pad, 5, EffectType::reverb, 0);
    const int before = steps();
    openChainMenu(EffectChainTarget::Pad, 5);
    ASSERT_TRUE(OpenMenu::choose("Master Glue"));
    // Removing the reverb and adding a compressor and a limiter count as one step together.
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(lastStep(), "Apply chain preset");
    const auto compressor = slot(EffectChainTarget::Pad, 5, 0);
    const auto limiter = slot(EffectChainTarget::Pad, 5, 1);
    EXPECT_EQ(compressor.getProperty(ovra::ids::effectType).toString(), "qorx160Compressor");
    EXPECT_DOUBLE_EQ(static_cast<double>(compressor.getChildWithName(ovra::ids::effectParams).getProperty("threshold")), -12.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(compressor.getChildWithName(ovra::ids::effectParams).getProperty("ratio")), 2.0);
    EXPECT_EQ(limiter.getProperty(ovra::ids::effectType).toString(), "limiter");
    EXPECT_DOUBLE_EQ(static_cast<double>(limiter.getChildWithName(ovra::ids::effectParams).getProperty("ceiling")), -0.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(limiter.getProperty(ovra::ids::wetDry)), 1.0);

    ASSERT_TRUE(model.history.undo());
    const auto back = slot(EffectChainTarget::Pad, 5, 0);
    // The same instance id shows that undo restored the old slot and did not make a new reverb.
    EXPECT_EQ(static_cast<juce::int64>(back.getProperty(ovra::ids::effectInstanceId)), old);
    EXPECT_FALSE(slot(EffectChainTarget::Pad, 5, 1).isValid());

    // Saved under a name, the chain is listed as a user chain preset with its delete item; the
    // same name again asks first.
    openChainMenu(EffectChainTarget::Pad, 5);
    ASSERT_TRUE(OpenMenu::choose(saveChainAsText));
    ASSERT_TRUE(ovra::test::waitUntil([&] { return nameField() != nullptr; }, ovra::test::uiWaitLimitMs));
    EXPECT_EQ(nameField()->getText(), "My Chain");
    saveAs("Big Room");
    // The chain was saved from pad 5 but is listed on the master too: user chain presets are
    // shared between targets.
    EXPECT_EQ(openChainMenu(EffectChainTarget::Master, 0),
              presetMenuTexts({"Factory", "Tape Bus", "Master Glue", "User", "Big Room", saveChainAsText, "Delete \"Big Room\""}));
    ASSERT_TRUE(OpenMenu::choose(saveChainAsText));
    saveAs("Big Room");
    ASSERT_NE(openPresetAlert(), nullptr);
    EXPECT_EQ(openPresetAlert()->getName(), "Overwrite chain preset?");
    ASSERT_TRUE(answerPresetDialog("Cancel"));
}

// A menu keeps the chain it was opened for: the actions of a menu opened on pad 2 reach pad 2.
TEST_F(PresetMenus, AMenuAppliesToTheChainItWasOpenedFor)
{
    openChainMenu(EffectChainTarget::Pad, 2);
    // Changes another pad while the menu is open, so an action that followed the latest edit would
    // land on pad 7.
    model.effects.addEffect(EffectChainTarget::Pad, 7, EffectType::gain, 0);
    ASSERT_TRUE(OpenMenu::choose("Tape Bus"));
    // Pad 2 was empty, so the preset's first effect is found at position 0.
    EXPECT_EQ(slot(EffectChainTarget::Pad, 2, 0).getProperty(ovra::ids::effectType).toString(), "tapeWobble");
    EXPECT_EQ(slot(EffectChainTarget::Pad, 7, 0).getProperty(ovra::ids::effectType).toString(), "gain");
}
