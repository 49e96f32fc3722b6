// The pads' context verbs and the set-up menu's delete over a real processor: the prompts on the
// LCD, the undo steps they make, and the refusals.
#include "engine/AudioEngine.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectDocument.h"
#include "support/ComponentSnapshot.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "ui/FaceTestSupport.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/frontpanel/ScriptedPanelServices.h"
#include "ui/mainview/ProcessorPanelServices.h"
#include "ui/frontpanel/PadSampleEditContext.h"

#include "frontpanel/MenuNavigationManager.h"
#include "frontpanel/ScreenModeManager.h"
#include "model/BankMultiMode.h"
#include "model/PadManager.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

using ovra::test::UiDriver;

namespace
{
// Wires the panel to a real PluginProcessor and runs its pad edits through a context built on the
// processor's own pad manager, sample cache and edit history, so a request made on the panel can
// be checked in the model and in the undo list. The pad verbs and the mixer notices are scripted
// instead. Members are built in declaration order and destroyed in reverse, and the rig relies on
// that order.
struct PadActionRig
{
    PadActionRig()
    {
        temp.file("tmp").createDirectory();
        panel.setMenuNavigationManager(&menus);
        panel.setScreenModeManager(&screen);
        panel.setPadManager(&processor.getPadManager());
        ovra::ui::mainview::ProcessorPanelServices::connect(panel, processor);
        // Attached after connect, so the script has the last word on the verbs a test listens to.
        panel.services.pads.verbs.attach(&pads);
        context.createCheckpoint = [this](const juce::String& name)
        { return processor.getProjectDocument().createCheckpoint(name, false); };
        context.padManager = &processor.getPadManager();
        context.sampleCache = &processor.getEngine().getSampleCache();
        context.sampleCommitter = &processor.getEngine();
        context.editHistory = &processor.getEditHistory();
        panel.setPadEditContext(&context);
        mixes.script.onMuteSoloChanged = [this] { ++muteSoloPushes; };
        panel.services.mixes.attach(&mixes);
        panel.setSize(400, 640);
        panel.refreshLcd();
        driver = std::make_unique<UiDriver>(panel);
        EXPECT_TRUE(ovra::test::waitForWindowArrival(panel));
    }

    // Writes a mono WAV and loads it through the processor's sample loader. A failing ASSERT
    // leaves just this helper, not the calling test, so a test that depends on the sound checks
    // sampleOf itself. Call it once per pad: the file is named by the pad, and a FileOutputStream
    // on an existing file starts at its end.
    void giveTone(int pad)
    {
        const auto file = temp.file("tone" + juce::String(pad) + ".wav");
        juce::AudioBuffer<float> audio(1, 8000);
        // The sine advances 0.05 radians a frame, about 207 Hz at 26040 Hz, and fades from 0.5
        // towards zero over 8000 frames, about 0.31 seconds. The fade makes the start differ from
        // the end, so the sound reversed is not the same sound.
        for (int i = 0; i < 8000; ++i)
            audio.setSample(0, i, 0.5f * static_cast<float>(std::sin(0.05 * i)) * (1.0f - i / 8000.0f));
        juce::WavAudioFormat wav;
        // The writer takes over the stream when it is created, so the file stays open as long as
        // the writer lives.
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(file), 26040.0, 1, 24, {}, 0));
        ASSERT_NE(writer, nullptr);
        writer->writeFromAudioSampleBuffer(audio, 0, 8000);
        // Destroying the writer completes the header and closes the file; without this the loader
        // could read it half written.
        writer.reset();
        const auto result = processor.getSampleLoader().loadSampleFile(pad, file);
        ASSERT_TRUE(result.ok) << result.error;
    }

    // Empty text means the pad has no sample. Tests also compare two results to see whether an
    // edit gave the pad another sample.
    juce::String sampleOf(int pad)
    {
        return ovra::ui::MasterControlComponent::padSampleIdText(&processor.getPadManager(), pad);
    }
    // The newest step comes first, so index 0 names the step the next undo takes back, and an
    // undone step leaves the list.
    juce::StringArray undoNames()
    {
        return processor.getEditHistory().getUndoManager().getUndoDescriptions();
    }
    juce::String row(int r) const { return panel.lcd().rowText(r); }
    // The rows' texts run together: a message that wraps reads whole.
    juce::String shown() const
    {
        // The rows as one text: a message breaks between words.
        juce::StringArray rows;
        // Blank rows are skipped and the others joined by one space. "Exit Multi mode first" has
        // 21 characters, one more than a row holds, yet reads whole here.
        for (int r = 0; r < 4; ++r)
            if (row(r).trim().isNotEmpty())
                rows.add(row(r).trim());
        return rows.joinIntoString(" ");
    }
    void clickDigit(int digit) { driver->click(driver->centreOf(panel.numpadButton(digit))); }

    // Has to come first: both environment values below take their paths from it.
    ovra::test::TempFolder temp;
    // Set before the processor member is built, so its start-up already sees the temporary
    // folders.
    ovra::test::ScopedEnvironment settingsDir{"OVRA_SETTINGS_DIR",
                                              temp.file("settings").getFullPathName().toRawUTF8()};
    ovra::test::ScopedEnvironment tempDir{"TMPDIR", temp.file("tmp").getFullPathName().toRawUTF8()};
    ovra::test::LoadedFaceAssets assets;
    ovra::PluginProcessor processor;
    ovra::frontpanel::MenuNavigationManager menus;
    ovra::frontpanel::ScreenModeManager screen;
    ovra::ui::PadSampleEditContext context;
    // The pad verbs and the mixer notices as the test scripts them.
    ovra::test::PadsScript pads;
    ovra::test::MixesScript mixes;
    // Declared after the models, the context and the scripts it is connected to, so it is
    // destroyed before them.
    ovra::ui::MasterControlComponent panel;
    std::unique_ptr<UiDriver> driver;
    int muteSoloPushes = 0;
};
} // namespace

// Picks item 20 of the set-up menu with 2 and 0. The first 9 answers the menu and opens the
// panel's delete prompt; the second 9 answers the prompt and deletes.
TEST(PadActions, SetupDeleteAsksTwiceAndMakesOneStep)
{
    PadActionRig r;
    r.giveTone(0);
    ASSERT_TRUE(r.sampleOf(0).isNotEmpty());
    // Read after the tone is loaded, so the difference counts the delete alone.
    const int stepsBefore = r.undoNames().size();
    r.menus.openMenu(ovra::frontpanel::MenuNavigationManager::setupMenu);
    r.clickDigit(2);
    r.clickDigit(0);
    EXPECT_TRUE(r.menus.isChoicePending()) << "the menu's own question first";
    r.clickDigit(9);
    EXPECT_TRUE(r.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::deletePrompt));
    EXPECT_TRUE(r.panel.pages().deleteFromMenu);
    EXPECT_EQ(r.row(0).trim(), "Delete Pad A1?");
    EXPECT_EQ(r.row(1).trim(), "Are you sure? (y/n)");
    EXPECT_EQ(r.row(3).trim(), "<  20  >");
    r.clickDigit(9);
    EXPECT_TRUE(r.sampleOf(0).isEmpty());
    ASSERT_EQ(r.undoNames().size(), stepsBefore + 1);
    EXPECT_EQ(r.undoNames()[0], "Delete Pad");
    EXPECT_EQ(r.menus.getCurrentMenu(), ovra::frontpanel::MenuNavigationManager::noMenu);
    r.processor.getEditHistory().getUndoManager().undo();
    EXPECT_TRUE(r.sampleOf(0).isNotEmpty());
}

// Pad 0 must keep its sound through the declined delete, because the multi mode refusal at the end
// needs a pad that could otherwise be deleted.
TEST(PadActions, ContextDeleteNormalizeResampleAndRefusals)
{
    PadActionRig r;
    r.giveTone(0);
    r.giveTone(9);

    r.panel.requestDeleteSound(0);
    EXPECT_EQ(r.row(3).trim(), "<  20  >") << "the same prompt as the set-up menu's";
    r.panel.requestDeleteSound(9);
    EXPECT_EQ(r.panel.pages().deletePad, 0) << "a second request while the prompt is open is ignored";
    r.clickDigit(7);
    EXPECT_FALSE(r.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::deletePrompt));
    EXPECT_TRUE(r.sampleOf(0).isNotEmpty());

    // Pads without a sound, and pads out of range, are ignored.
    for (const int pad : {5, 32, -1})
    {
        // 5 is a real pad left empty, 32 is one past the last of four banks of eight, and -1 is
        // below the first.
        r.panel.requestDeleteSound(pad);
        r.panel.requestNormalizeSound(pad);
        r.panel.requestResamplePad(pad);
        EXPECT_FALSE(r.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::deletePrompt) ||
                     r.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::normalizePrompt) ||
                     r.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::resamplePrompt))
            << pad;
        EXPECT_FALSE(r.panel.isPadMuted(pad));
        EXPECT_TRUE(r.panel.instrumentStatusText(pad).isEmpty());
    }

    r.panel.requestNormalizeSound(9);
    EXPECT_EQ(r.row(0).trim(), "Normalize Sound");
    EXPECT_EQ(r.row(3).trim(), "Confirm? (yes/no)");
    // Answers no, so no prompt is open when the resample is requested.
    r.clickDigit(7);
    int resampled = -1;
    r.pads.script.onResamplePad = [&resampled](int pad) { resampled = pad; };
    r.panel.requestResamplePad(9);
    // Pads count from 0 in banks of eight: 9 is 8 + 1, the second pad of bank B.
    EXPECT_EQ(r.row(0).trim(), "Resample Pad B2");
    r.clickDigit(9);
    EXPECT_EQ(resampled, 9);

    // A multi bank keeps its pads' sounds: the context menu refuses like the set-up menu.
    auto& pads = r.processor.getPadManager();
    auto& multi = *pads.bankMultiMode(0);
    multi.ensureMultiModeTree();
    ovra::MultiModeSnapshot snapshot;
    snapshot.mode = 1;
    multi.applySnapshot(snapshot);
    // With mode 0 the request below would be the ordinary delete that opened its prompt earlier,
    // so the refusal could not be tested.
    ASSERT_NE(multi.getActiveMode(), 0);
    r.panel.requestDeleteSound(0);
    EXPECT_FALSE(r.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::deletePrompt));
    EXPECT_EQ(r.shown(), "Exit Multi mode first");
    EXPECT_TRUE(r.sampleOf(0).isNotEmpty());
}

// Neither pad is given a sound: unlike delete or normalize, mute and solo work on an empty pad.
TEST(PadActions, MuteAndSoloAreUndoSteps)
{
    PadActionRig r;
    const int before = r.undoNames().size();
    r.panel.requestMutePad(3);
    EXPECT_TRUE(r.panel.isPadMuted(3));
    EXPECT_EQ(r.undoNames()[0], "Mute Pad");
    EXPECT_EQ(r.muteSoloPushes, 1);
    r.panel.requestMutePad(3);
    EXPECT_EQ(r.undoNames()[0], "Unmute Pad");
    r.panel.requestSoloPad(4);
    EXPECT_EQ(r.undoNames()[0], "Solo Pad");
    EXPECT_EQ(r.undoNames().size(), before + 3);
    // The first undo takes back the solo, the second the unmute, which leaves pad 3 muted by the
    // one step that remains.
    r.processor.getEditHistory().getUndoManager().undo();
    r.processor.getEditHistory().getUndoManager().undo();
    EXPECT_TRUE(r.panel.isPadMuted(3));
    EXPECT_FALSE(r.panel.isPadSoloed(4));
    // Three requests and two undos: an undo has to notify the mixer just as the request did.
    EXPECT_EQ(r.muteSoloPushes, 5);
}

TEST(PadActions, ReverseAndRestoreShowTheirMessages)
{
    PadActionRig r;
    r.giveTone(0);
    const auto original = r.sampleOf(0);
    r.panel.requestReverseSound(0);
    EXPECT_EQ(r.row(1).trim(), "Reversed Pad A1") << r.row(0) << "|" << r.row(1);
    EXPECT_NE(r.sampleOf(0), original);
    EXPECT_EQ(r.undoNames()[0], "Reverse");
    // The same request works as a toggle: on a reversed pad it brings back the sample the pad had
    // before, with the same id text.
    r.panel.requestReverseSound(0);
    EXPECT_EQ(r.row(1).trim(), "Pad A1 Restored");
    EXPECT_EQ(r.sampleOf(0), original);

    // Dialog verbs go to the owner with the pad.
    std::vector<int> renamed;
    // Collects each call, so a request for pad 40 that got through would show as a second entry.
    // Pad 7 has no sound, which renaming does not need.
    r.pads.script.onRenamePad = [&renamed](int pad) { renamed.push_back(pad); };
    r.panel.requestRenamePad(7);
    r.panel.requestRenamePad(40);
    EXPECT_EQ(renamed, std::vector<int>{7});
    int loadedTo = -1;
    r.panel.services.pads.loadSampleHook = [&loadedTo](int pad) { loadedTo = pad; };
    r.panel.requestLoadSound(12);
    EXPECT_EQ(loadedTo, 12);
    // Asking to load a sound also selects the pad, on top of calling the hook.
    EXPECT_EQ(r.processor.getPadManager().getSelectedPad(), 12);
}
