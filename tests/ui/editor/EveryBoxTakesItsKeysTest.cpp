// Every box the program shows, opened as the program opens it in both builds (the standalone
// program's window and the plug-in's editor in a window of a host), with real keys pressed on
// it through the X server: while it is up every key is its own (Space, Delete, Backspace, a
// letter, a pad's key and a digit change nothing behind it and leave it up), the field it opens
// for typing has the keyboard, Escape presses its cancel and Return its drawn default, which
// never destroys work. The table is built from the program's own list of boxes (BoxKind): a new
// kind without a row fails.
#include "EditorRig.h"
#include "RealInput.h"
#include "XTestKeys.h"

#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/settings/EffectPresetStore.h"
#include "project/ProjectDocument.h"
#include "support/ToneFile.h"
#include "support/ProgramWindowRig.h"
#include "support/TempFolder.h"
#include "ui/editor/AboutPanel.h"
#include "ui/effects/EffectPickerComponent.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/kit/BoxKind.h"
#include "ui/kit/ConfirmDialog.h"
#include "ui/kit/ContentCard.h"
#include "ui/kit/DialogStyle.h"
#include "ui/kit/PadSelectorMenu.h"
#include "ui/kit/RenamePadDialog.h"
#include "ui/kit/ShellDialogs.h"
#include "ui/library/LibraryBrowserComponent.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/ProjectHolderQuestions.h"
#include "ui/midi/MidiConnectPromptComponent.h"
#include "ui/midi/PadMidiDialog.h"
#include "ui/mixer/OpenMenu.h"
#include "ui/pads/LoadSoundSourceDialog.h"
#include "ui/settings/HostSlotsPanel.h"
#include "ui/settings/MacroTargetPickerComponent.h"
#include "ui/settings/SettingsView.h"
#include "ui/waveform/FinePitchDialog.h"
#include "ui/waveform/TimestretchDialog.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace
{
namespace realinput = ovra::test::realinput;
namespace xtest = ovra::test::xtest;
using ovra::ui::BoxKind;

// X key codes of the keys pressed on every box.
enum EveryBoxKey : int
{
    everyBoxReturn = 36,
    everyBoxEscape = 9,
    everyBoxSpace = 65,
    everyBoxDelete = 119,
    everyBoxBackspace = 22,
    everyBoxQ = 24, // a letter: one of the face's menu keys
    everyBoxZ = 52, // a pad's key
    everyBox1 = 10, // a digit: the face's numpad
};

struct EveryBoxKeyName
{
    int key;
    const char* name;
};
constexpr EveryBoxKeyName everyBoxKeys[] = {
    {everyBoxSpace, "Space"}, {everyBoxDelete, "Delete"}, {everyBoxBackspace, "Backspace"},
    {everyBoxQ, "Q"},         {everyBoxZ, "Z (a pad)"},   {everyBox1, "1"},
};

// A mono tone written as a WAV file.
juce::File everyBoxTone(const ovra::test::TempFolder& folder)
{
    return ovra::test::writeToneFile(folder.file("every-box-tone.wav"), 6000);
}

// The program in one of its builds, on the test display with the keyboard, pad 0 holding a
// sound, selected, and part of it selected in the waveform editor (Delete would cut it).
class BoxBench
{
public:
    explicit BoxBench(bool standalone)
        : mStandalone(standalone)
    {
        if (standalone)
        {
            mWindow = std::make_unique<ovra::test::ProgramWindowRig>("EveryBox");
            mWindow->window->setBounds(40, 40, 1000, 760);
            mKeys = std::make_unique<realinput::Keyboard>(*mWindow->window);
        }
        else
        {
            mPlugin = std::make_unique<ovra::test::EditorRig>(juce::AudioProcessor::wrapperType_VST3);
            mPlugin->settings().set(ovra::ids::helpIntroSeen, true);
            mPlugin->open();
            mDesktop = std::make_unique<ovra::test::EditorOnDesktop>(*mPlugin->editor);
            mKeys = std::make_unique<realinput::Keyboard>(*mPlugin->editor);
        }
        processor().getSettingsStore().set(ovra::ids::helpIntroSeen, true);
        dialogs = ovra::ui::ShellDialogs::makeNative(view());
        lcdColour = processor().getSettingsStore().get(ovra::ids::lcdTextColor).toString();
    }
    ~BoxBench()
    {
        closeAll();
        hostedBox.reset();
        dialogs.reset();
    }

    bool standalone() const { return mStandalone; }
    ovra::PluginProcessor& processor()
    {
        return mStandalone ? *mWindow->owner.processor : mPlugin->processor();
    }
    ovra::ui::PluginEditor& editor()
    {
        return mStandalone ? *dynamic_cast<ovra::ui::PluginEditor*>(mWindow->window->getContentComponent())
                           : *mPlugin->editor;
    }
    juce::Component& window()
    {
        return mStandalone ? static_cast<juce::Component&>(*mWindow->window) : *mPlugin->editor;
    }
    ovra::ui::mainview::MachineView& view() { return *editor().machineView(); }
    const ovra::test::TempFolder& folder() { return mStandalone ? mWindow->temp : mPlugin->folder; }

    // The window in front with the keyboard in the editor.
    bool focus() { return realinput::takeFocus(window(), editor()); }
    bool tap(int key) { return mKeys->send(key, true) && mKeys->send(key, false); }
    bool down(int key) { return mKeys->send(key, true); }
    bool up(int key) { return mKeys->send(key, false); }

    // Pad 0 with a sound, selected; the rest as a new project has them.
    void prepareSound()
    {
        ASSERT_TRUE(processor().getSampleLoader().loadSampleFile(0, everyBoxTone(folder())).ok);
        processor().getPadManager().setSelectedPad(0);
        processor().getEditHistory().getUndoManager().clearUndoHistory();
    }
    // The waveform editor on pad 0 with part of its sound selected.
    ovra::ui::waveform::WaveformEditorComponent& waveformWithSelection()
    {
        view().openView(ovra::ui::ViewId::waveformEditor);
        auto& waveform = *view().waveformEditor();
        realinput::waitFor([&] { return waveform.isShowing() && waveform.sampleLength() > 0; });
        waveform.writePlayRange(processor().getPadManager().padParameters(0), 500, 2499);
        realinput::settle();
        return waveform;
    }

    // Every full view and side panel closed, at rest on the machine.
    void closeAll()
    {
        for (int i = 0; i < 20; ++i)
        {
            auto* box = ovra::ui::boxes::frontmostShowing();
            if (box == nullptr)
                break;
            if (auto* modal = dynamic_cast<ovra::ui::ModalBox*>(box))
                modal->pressCancel();
            else
                box->exitModalState(0);
            realinput::waitFor([box] { return ovra::ui::boxes::frontmostShowing() != box; }, 5000);
        }
        juce::PopupMenu::dismissAllActiveMenus();
        if (editor().machineView() != nullptr)
        {
            view().hideLibraryBrowser();
            view().hidePluginBrowser();
            view().closeFullScreenViews(nullptr);
        }
        realinput::settle();
    }

    std::unique_ptr<ovra::ui::ShellDialogs> dialogs;
    // What the row's box answered (its own callbacks record here).
    std::optional<juce::String> answer;
    // Pad 0's name as the rename box opened on it, and the LCD's colour before any box.
    juce::String padName;
    juce::String lcdColour;
    juce::AudioDeviceManager devices;
    // A box the test lays over the view itself, where the program shows it elsewhere.
    std::unique_ptr<juce::Component> hostedBox;

private:
    bool mStandalone;
    xtest::KeyboardTurn mTurn;
    ovra::test::LoadedFaceAssets mAssets;
    std::unique_ptr<ovra::test::ProgramWindowRig> mWindow;
    std::unique_ptr<ovra::test::EditorRig> mPlugin;
    std::unique_ptr<ovra::test::EditorOnDesktop> mDesktop;
    std::unique_ptr<realinput::Keyboard> mKeys;
};

// What lies behind a box and must stay as it was while the box is up: the history, every pad
// (its fine pitch aside, which the fine pitch box previews live and puts back), the transport,
// the mutes, the selected pad, help mode and the views that show.
struct Behind
{
    juce::StringArray steps;
    juce::String pads;
    bool playing = false;
    std::vector<bool> muted;
    int selectedPad = -1;
    bool help = false;
    juce::String views;
    bool operator==(const Behind&) const = default;
};

Behind behindOf(BoxBench& bench)
{
    auto& processor = bench.processor();
    Behind b;
    b.steps = processor.getEditHistory().getUndoManager().getUndoDescriptions();
    for (int pad = 0; pad < 32; ++pad)
    {
        auto tree = processor.getPadManager().padParameters(pad).getTree().createCopy();
        tree.removeProperty(ovra::ids::finePitchCents, nullptr);
        b.pads << tree.toXmlString();
        b.muted.push_back(processor.getSequencerState().isPadMuted(pad));
    }
    b.playing = processor.getEngine().getInternalTransport().playing.load();
    b.selectedPad = processor.getPadManager().getSelectedPad();
    auto& view = bench.view();
    b.help = view.getHelpModeViewModel().isHelpMode();
    b.views << (view.isFullScreenViewShowing() ? "full view " : "")
            << (view.isSettingsViewVisible() ? "settings " : "")
            << (view.libraryBrowser() != nullptr && view.libraryBrowser()->isVisible() ? "library " : "");
    return b;
}

juce::String describe(const Behind& b)
{
    juce::String text;
    text << "steps [" << b.steps.joinIntoString(", ") << "] playing " << (int)b.playing << " pad "
         << b.selectedPad << " help " << (int)b.help << " views " << b.views;
    return text;
}

// How a box that is on screen is found: the front box of the program's list, of the row's kind.
juce::Component* shownBoxOf(BoxKind kind)
{
    auto* box = ovra::ui::boxes::frontmostShowing();
    for (const auto& entry : ovra::ui::boxes::all())
        if (entry.box == box)
            return entry.kind == kind ? box : nullptr;
    return nullptr;
}

// The texts of the buttons on screen in `box` drawn as its default.
juce::StringArray drawnDefaultsIn(juce::Component& box)
{
    juce::StringArray texts;
    if (auto* button = dynamic_cast<juce::Button*>(&box);
        button != nullptr && button->isShowing() && ovra::ui::dialogStyle::isDefaultButton(*button))
        texts.add(button->getButtonText());
    for (auto* child : box.getChildren())
        texts.addArray(drawnDefaultsIn(*child));
    return texts;
}

// The text field of a framework box (a prompt's name, a chooser's file name), or null.
juce::TextEditor* firstFieldIn(juce::Component& box)
{
    if (auto* field = dynamic_cast<juce::TextEditor*>(&box);
        field != nullptr && field->isShowing() && !field->isReadOnly())
        return field;
    for (auto* child : box.getChildren())
        if (auto* field = firstFieldIn(*child))
            return field;
    return nullptr;
}

struct BoxRow
{
    BoxKind kind;
    const char* what;
    bool standalone;
    bool plugin;
    // Opens the box as the program does (the bench's sound is loaded and selected).
    std::function<void(BoxBench&)> open;
    // The field that has the keyboard when the box opens; null for a box without one.
    std::function<juce::TextEditor*(BoxBench&, juce::Component& box)> field;
    // Whether Return closes the box (a picker with nothing chosen stays up).
    bool returnCloses;
    // What the default did once Return closed the box: never destroyed work; empty: nothing.
    std::function<void(BoxBench&)> afterReturn;    // The text of the one button drawn as the default, the one Return presses; null: the box
    // draws none (a picker, whose default is the row chosen, a call-out).
    const char* drawnDefault = nullptr;
};

using Answer = ovra::ui::ShellDialogs::Answer;
namespace wf = ovra::ui::waveform;

std::vector<BoxRow> everyBoxRows()
{
    const auto noField = [](BoxBench&, juce::Component&) -> juce::TextEditor* { return nullptr; };
    const auto frameworkField = [](BoxBench&, juce::Component& box) { return firstFieldIn(box); };
    const auto answered = [](const char* expected)
    {
        return [expected](BoxBench& bench)
        {
            ASSERT_TRUE(bench.answer.has_value()) << "Return gave no answer";
            EXPECT_EQ(*bench.answer, expected);
        };
    };
    return {
        {BoxKind::confirm, "\"Overwrite?\" (confirming replaces a project)", true, true,
         [](BoxBench& bench)
         {
             auto& dialog = bench.view().confirmDialog();
             dialog.onConfirm = [&bench] { bench.answer = "Replace"; };
             dialog.onClose = [&bench]
             {
                 if (!bench.answer)
                     bench.answer = "Cancel";
             };
             dialog.setBounds(bench.view().getLocalBounds());
             dialog.show("Overwrite?", "\"Keys\" already exists. Replace it?", "Replace",
                         ovra::ui::ConfirmDialog::Confirming::destroysWork);
         },
         noField, true, answered("Cancel"), "Cancel"},
        {BoxKind::copySwap, "Copy/Swap of a dropped pad", true, true,
         [](BoxBench& bench) { bench.view().askCopyOrSwap(0, 1); }, noField, true,
         [](BoxBench& bench)
         {
             EXPECT_EQ(bench.processor().getEditHistory().getUndoManager().getUndoDescriptions().size(), 1)
                 << "Return copies, one step to undo";
         }, "Copy"},
        {BoxKind::finePitch, "More > Fine Pitch over a selection", true, true,
         [](BoxBench& bench) { bench.waveformWithSelection().openFinePitchDialog(); },
         [](BoxBench& bench, juce::Component&) -> juce::TextEditor*
         { return &bench.view().waveformEditor()->finePitchDialog().centsField(); },
         true,
         [](BoxBench& bench)
         {
             const auto tree = bench.processor().getPadManager().padParameters(0).getTree();
             EXPECT_FLOAT_EQ(static_cast<float>(tree.getProperty(ovra::ids::finePitchCents, 0.0f)), 0.0f)
                 << "nothing changed, nothing applied";
         }, "Apply"},
        {BoxKind::loadSoundSource,
         "Load Sound's source (the pads' own view)",
         true,
         true,
         [](BoxBench& bench)
         {
             // Only the pads' own view (the standalone program without its editor) shows it:
             // here over the main view.
             auto made = std::make_unique<ovra::ui::LoadSoundSourceDialog>();
             auto* dialog = made.get();
             bench.hostedBox = std::move(made);
             dialog->onSourceChosen = [&bench](int choice) { bench.answer = juce::String(choice); };
             bench.view().addChildComponent(*dialog);
             dialog->setBounds(bench.view().getLocalBounds());
             dialog->setVisible(true);
             dialog->toFront(true);
         },
         noField,
         false,
         {}},
        {BoxKind::padMidi, "the pad menu's MIDI Note...", true, true,
         [](BoxBench& bench) { bench.view().openPadMidiDialog(0); },
         [](BoxBench& bench, juce::Component&) -> juce::TextEditor*
         { return &bench.view().padMidiDialog().noteEditor(); },
         true,
         [](BoxBench& bench)
         {
             EXPECT_TRUE(bench.processor().getEditHistory().getUndoManager().getUndoDescriptions().isEmpty())
                 << "saving what it read makes no step";
         }, "Save"},
        {BoxKind::rename, "the pad menu's Rename Pad...", true, true,
         [](BoxBench& bench)
         {
             bench.padName = ovra::ui::PadSelectorMenu::displayName(bench.processor().getPadManager(), 0);
             bench.view().openPadRename(0);
         },
         [](BoxBench& bench, juce::Component&) -> juce::TextEditor*
         { return &bench.view().renamePadDialog().nameField(); },
         true,
         [](BoxBench& bench)
         {
             EXPECT_EQ(ovra::ui::PadSelectorMenu::displayName(bench.processor().getPadManager(), 0),
                       bench.padName)
                 << "Return keeps the name it offered";
         }, "Rename"},
        {BoxKind::projectLoad,
         "the report of an opened project",
         true,
         true,
         [](BoxBench& bench)
         {
             auto& report = bench.view().projectLoadDialog();
             report.setBounds(bench.view().getLocalBounds());
             report.begin(0, "Keys");
             report.showReport({"Project loaded", {"8 segments", "32 pads"}});
         },
         noField,
         true,
         {}, "OK"},
        {BoxKind::timestretch, "More > Time Stretch over a selection", true, true,
         [](BoxBench& bench) { bench.waveformWithSelection().openTimeStretchDialog(); },
         [](BoxBench& bench, juce::Component&) -> juce::TextEditor*
         { return &bench.view().waveformEditor()->timestretchDialog().getPercentEditor(); },
         true,
         [](BoxBench& bench)
         {
             EXPECT_TRUE(bench.processor().getEditHistory().getUndoManager().getUndoDescriptions().isEmpty())
                 << "nothing changed, nothing stretched";
         }, "Apply"},
        {BoxKind::midiConnect, "a MIDI controller plugged in", true, true,
         [](BoxBench& bench)
         {
             auto& prompt = bench.view().connectPrompt();
             prompt.onOutcome = [&bench](ovra::ui::MidiConnectPromptComponent::Outcome outcome, bool)
             { bench.answer = juce::String(static_cast<int>(outcome)); };
             prompt.setBounds(bench.view().getLocalBounds());
             prompt.setDevice("MIDI Controller", "TestPad has no mapping.", false);
         },
         noField, true, answered("1"), "Map it"}, // Map it: starts learning, changes nothing
        {BoxKind::effectPicker,
         "the pad menu's Load Instrument...",
         true,
         true,
         [](BoxBench& bench) { bench.view().openInstrumentPicker(4); },
         [](BoxBench& bench, juce::Component&) -> juce::TextEditor*
         { return &bench.view().instrumentPicker().getSearchBox(); },
         false,
         {}},
        {BoxKind::macroTargetPicker,
         "Options > Settings... > Macros > Choose",
         false,
         true,
         [](BoxBench& bench)
         {
             auto& view = bench.view();
             view.showSettings();
             view.settingsView().selectTab(ovra::ui::SettingsView::Tab::macros);
             realinput::settle();
             auto* panel = view.settingsView().macrosPanel();
             ASSERT_NE(panel, nullptr);
             panel->getRow(1).chooseButton.triggerClick();
         },
         [](BoxBench& bench, juce::Component&) -> juce::TextEditor*
         { return &bench.view().settingsView().macrosPanel()->getPicker().getSearchBox(); },
         false,
         {}},
        {BoxKind::audioSettings, "Options > Audio Device Setup...", true, false,
         [](BoxBench& bench)
         {
             // The program's device manager is the whole program's; a manager of the test's
             // stands in under the same box.
             ovra::ui::ContentCard::open(bench.window(), BoxKind::audioSettings, "Audio/MIDI Settings",
                                         std::make_unique<juce::AudioDeviceSelectorComponent>(
                                             bench.devices, 0, 0, 2, 64, false, false, true, true),
                                         "Close", [&bench] { bench.answer = "closed"; });
         },
         noField, true, answered("closed"), "Close"},
        {BoxKind::about,
         "Help > About Ovra",
         true,
         true,
         [](BoxBench& bench) { ovra::ui::AboutPanel::showDialog(bench.window()); },
         noField,
         true,
         {}, "OK"},
        {BoxKind::question, "\"Project changed elsewhere\" on saving", true, true,
         [](BoxBench& bench)
         {
             ovra::project::ProjectDocument::SaveConflict conflict;
             conflict.kind = ovra::project::ProjectDocument::SaveConflict::Kind::changedOnDisk;
             conflict.text = "\"Keys\" was saved by another copy of Ovra.";
             ovra::ui::mainview::askAboutSaveConflict(*bench.dialogs, &bench.view(), conflict,
                                                      [&bench](ovra::ui::mainview::SaveConflictAnswer a)
                                                      {
                                                          using A = ovra::ui::mainview::SaveConflictAnswer;
                                                          bench.answer = a == A::overwrite ? "Overwrite"
                                                                         : a == A::saveAs  ? "Save As..."
                                                                                           : "Cancel";
                                                      });
         },
         noField, true, answered("Save As..."), "Save As..."},
        {BoxKind::question, "\"Project open elsewhere\" on opening", true, true,
         [](BoxBench& bench)
         {
             ovra::project::ProjectLockHolder holder;
             ovra::ui::mainview::askAboutHeldProject(*bench.dialogs, &bench.view(),
                                                     bench.folder().file("Keys.ovra"), holder,
                                                     [&bench](ovra::ui::mainview::HeldProjectAnswer a)
                                                     {
                                                         using A = ovra::ui::mainview::HeldProjectAnswer;
                                                         bench.answer = a == A::openCopy   ? "Open a Copy"
                                                                        : a == A::takeOver ? "Take Over"
                                                                                           : "Cancel";
                                                     });
         },
         noField, true, answered("Open a Copy"), "Open a Copy"},
        {BoxKind::confirm, "the chooser's \"Replace File?\" on saving over a file", true, true,
         [](BoxBench& bench)
         {
             const auto taken = bench.folder().file("Taken.ovra");
             ASSERT_TRUE(taken.replaceWithText("saved work"));
             ovra::ui::ShellDialogs::chooseFileIn(
                 bench.view(), {"Save Project As", taken, "*.ovra", true, true, false},
                 [&bench](const juce::File& file) { bench.answer = file.getFileName(); });
             // The chooser offers the file's own name: Return there asks before replacing it.
             ASSERT_TRUE(realinput::waitFor([] { return shownBoxOf(BoxKind::fileChooser) != nullptr; }));
             ASSERT_TRUE(realinput::settle());
             ASSERT_TRUE(bench.tap(everyBoxReturn));
         },
         noField, true,
         [](BoxBench& bench)
         {
             EXPECT_FALSE(bench.answer.has_value()) << "Return replaced the file";
             EXPECT_EQ(bench.folder().file("Taken.ovra").loadFileAsString(), juce::String("saved work"));
         },
         "Cancel"}, // Cancel: back to the chooser, nothing chosen
        {BoxKind::namePrompt, "the rack's Save chain as...", true, true,
         [](BoxBench& bench)
         {
             bench.view().openView(ovra::ui::ViewId::effectsRack);
             auto* rack = bench.view().effectsRack();
             ASSERT_NE(rack, nullptr);
             ASSERT_TRUE(realinput::waitFor([rack] { return rack->isShowing(); }));
             const auto at = rack->localPointToGlobal(rack->chainPresetChipBounds().getCentre());
             ASSERT_TRUE(realinput::movePointer(at));
             realinput::sendButton(1, true);
             realinput::sendButton(1, false);
             ASSERT_TRUE(realinput::waitFor([] { return ovra::test::OpenMenu::window() != nullptr; }));
             ASSERT_TRUE(ovra::test::OpenMenu::choose(juce::String::fromUTF8("Save chain as\u2026")));
         },
         frameworkField, true,
         [](BoxBench& bench)
         {
             EXPECT_EQ(bench.processor().getEffectsController().presetStore().listChainPresets(),
                       juce::StringArray("My Chain"))
                 << "Return saves the name it offered, which nothing held";
         }, "Save"},
        {BoxKind::callOut, "Settings > Appearance > LCD text colour", true, true,
         [](BoxBench& bench)
         {
             auto& view = bench.view();
             view.showSettings();
             view.settingsView().selectTab(ovra::ui::SettingsView::Tab::appearance);
             realinput::settle();
             auto* button = view.settingsView().appearance().lcdTextColourButton();
             ASSERT_NE(button, nullptr);
             button->triggerClick();
         },
         noField, true,
         [](BoxBench& bench)
         {
             EXPECT_EQ(bench.processor().getSettingsStore().get(ovra::ids::lcdTextColor).toString(),
                       bench.lcdColour)
                 << "closing keeps the colour it showed";
         }},
        {BoxKind::fileChooser, "File > Save Project As...'s chooser", true, true,
         [](BoxBench& bench)
         {
             ovra::ui::ShellDialogs::chooseFileIn(
                 bench.view(),
                 {"Save Project As", bench.folder().file("Keys.ovra"), "*.ovra", true, true, false},
                 [&bench](const juce::File& file) { bench.answer = file.getFileName(); });
         },
         frameworkField, true, answered("Keys.ovra"), "Save"},
    };
}

class EveryBox : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (!xtest::available())
            GTEST_SKIP() << "the display has no X test extension";
    }
};

// The table has a row for every kind of box on the program's list.
TEST(EveryBoxRows, EveryKindOfBoxHasARow)
{
    std::set<int> kinds;
    for (const auto& row : everyBoxRows())
        kinds.insert(static_cast<int>(row.kind));
    for (int kind = 0; kind < ovra::ui::boxKindCount; ++kind)
        EXPECT_EQ(kinds.count(kind), 1u)
            << ovra::ui::boxKindName(static_cast<BoxKind>(kind)) << " has no row";
}

TEST_P(EveryBox, TakesEveryKeyPressesItsDefaultOnReturnAndItsCancelOnEscape)
{
    const bool standalone = GetParam();
    BoxBench bench(standalone);
    ASSERT_TRUE(bench.focus());
    ASSERT_NO_FATAL_FAILURE(bench.prepareSound());
    for (const auto& row : everyBoxRows())
    {
        if (!(standalone ? row.standalone : row.plugin))
            continue;
        SCOPED_TRACE(juce::String(ovra::ui::boxKindName(row.kind)) + ": " + row.what);
        const auto openBox = [&]() -> juce::Component*
        {
            bench.closeAll();
            bench.processor().getEditHistory().getUndoManager().clearUndoHistory();
            bench.answer.reset();
            if (!bench.focus())
                return nullptr;
            row.open(bench);
            juce::Component* box = nullptr;
            if (!realinput::waitFor([&] { return (box = shownBoxOf(row.kind)) != nullptr; }))
                ADD_FAILURE() << "the box did not come up";
            return box;
        };

        auto* box = openBox();
        ASSERT_NE(box, nullptr);
        // The keyboard is the box's (its field's when it has one).
        auto* field = row.field(bench, *box);
        EXPECT_TRUE(realinput::waitFor(
            [&] { return field != nullptr ? field->hasKeyboardFocus(false) : box->hasKeyboardFocus(true); }))
            << (field != nullptr ? "its field" : "the box") << " does not have the keyboard";
        EXPECT_TRUE(bench.window().getPeer() != nullptr && bench.window().getPeer()->isFocused())
            << "the keys go to another window";
        // Return presses what is drawn as the default: one button, the row's.
        EXPECT_EQ(drawnDefaultsIn(*box).joinIntoString(" | ").toStdString(),
                  std::string(row.drawnDefault != nullptr ? row.drawnDefault : ""))
            << "the buttons drawn as the default";
        // It comes up inside the window it is for (a host's window too), not elsewhere on the screen.
        EXPECT_TRUE(bench.window().getScreenBounds().contains(box->getScreenBounds()))
            << "the box at " << box->getScreenBounds().toString() << " outside the window at "
            << bench.window().getScreenBounds().toString();
        const auto before = behindOf(bench);
        auto& grid = bench.view().faceplate().bottom().padGrid();
        for (const auto& key : everyBoxKeys)
        {
            SCOPED_TRACE(key.name);
            ASSERT_TRUE(bench.down(key.key));
            EXPECT_EQ(grid.heldPad(0), -1) << "a pad plays behind the box";
            ASSERT_TRUE(bench.up(key.key));
            ASSERT_TRUE(realinput::settle());
            EXPECT_EQ(shownBoxOf(row.kind), box) << "the key closed the box";
            const auto now = behindOf(bench);
            EXPECT_TRUE(now == before)
                << "behind the box: " << describe(before) << "\n  became " << describe(now);
        }
        // Escape cancels: the box goes and nothing behind it changed.
        ASSERT_TRUE(bench.tap(everyBoxEscape));
        EXPECT_TRUE(realinput::waitFor([&] { return shownBoxOf(row.kind) == nullptr; }))
            << "Escape left it up";
        const auto afterEscape = behindOf(bench);
        EXPECT_TRUE(afterEscape == before)
            << "Escape changed " << describe(before) << "\n  into " << describe(afterEscape);

        // Return presses the default, drawn as such, which destroys no work.
        box = openBox();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(realinput::settle());
        ASSERT_TRUE(bench.tap(everyBoxReturn));
        ASSERT_TRUE(realinput::settle());
        if (!row.returnCloses)
        {
            EXPECT_EQ(shownBoxOf(row.kind), box) << "with nothing chosen Return chooses nothing";
            ASSERT_TRUE(bench.tap(everyBoxEscape));
        }
        EXPECT_TRUE(realinput::waitFor([&] { return shownBoxOf(row.kind) == nullptr; }))
            << "Return left it up";
        if (row.afterReturn)
            row.afterReturn(bench);
    }
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, EveryBox, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Standalone" : "Plugin"; });
} // namespace
