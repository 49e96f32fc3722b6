// Opening the waveform editor on a pad, following the pad and the history, and closing it, with
// the faults a naive editor has: a sound replaced under it, a close in the middle of a gesture,
// menus left open when it goes.
#include "ui/waveform/WaveformEditorRig.h"

#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "model/MultiModeSnapshot.h"
#include "padedit/PadPointCommands.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>

#include <functional>

namespace ovra::test
{
namespace
{
// Google Test builds a new fixture for each test, so the pads, the history and the editor in the
// rig start fresh and no test depends on the order of the others.
struct Lifecycle : ::testing::Test
{
    WaveformEditorRig rig;
    IPadManager& manager() { return rig.pads.processor.getPadManager(); }
};

// An editor of its own in a window of the default size, showing pad 0, so that a test can
// destroy it with a menu open.
struct EditorOwnWindow
{
    // Declared before the editor and so destroyed after it: the window must still stand when
    // menuGoesWithTheEditor() or the destructor takes the editor away.
    FaceStage stage{894, 671};
    std::unique_ptr<ui::waveform::WaveformEditorComponent> editor = std::make_unique<ui::waveform::WaveformEditorComponent>();
    UiDriver driver{stage};

    // Google Test's ASSERT macros return from the function and cannot be used in a constructor, so
    // a failed wait is recorded with EXPECT and the test goes on.
    EditorOwnWindow(IPadManager& pads, SampleCache& cache)
    {
        editor->setPadManager(&pads);
        editor->services.sampleCache = &cache;
        stage.addAndMakeVisible(*editor);
        editor->setBounds(stage.getLocalBounds());
        editor->showForPad(0);
        stage.toFront(true);
        EXPECT_TRUE(pumpMessagesUntil([this] { return stage.getPeer()->isFocused(); }, 30.0));
        // The window system's focus events for the window come through before the first click.
        EXPECT_TRUE(waitForWindowSystem());
    }

    // Clicks the point and returns the menu that comes up (null when none does).
    juce::Component* menuOpenedBy(juce::Point<int> at)
    {
        driver.click(at);
        juce::Component* menu = nullptr;
        pumpMessagesUntil(
            [&]
            {
                menu = juce::Component::getCurrentlyModalComponent();
                return menu != nullptr && menu->isShowing();
            },
            30.0);
        return menu;
    }

    // Destroys the editor and tells whether the menu went with it.
    bool menuGoesWithTheEditor(juce::Component* menu)
    {
        // A SafePointer turns null when its component is deleted, so the menu can be asked about
        // after the editor is gone, when the plain pointer may dangle.
        juce::Component::SafePointer<juce::Component> watched(menu);
        editor.reset();
        // Looked at before any message is pumped: the menu must be deleted or hidden by the
        // editor's destruction itself, not some time later.
        const bool gone = watched == nullptr || !watched->isVisible();
        // Its modal state ends by a message.
        const bool modalEnded =
            waitUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 30000);
        // Both values are worked out before this line, so the wait for the modal state runs even
        // when the menu stayed.
        return gone && modalEnded;
    }
};
} // namespace

// Pads count from 0 in banks of eight, while titles count from 1: pad 9 is 1 * 8 + 1, the second
// pad of bank B, hence B2.
TEST_F(Lifecycle, ShowingAPadSelectsItAndTitlesTheEditor)
{
    rig.loadBusy(9, 2000);
    rig.pad(9).setPadName("Snare");
    EXPECT_FALSE(rig.editor.isVisible());
    rig.show(9);
    EXPECT_EQ(manager().getSelectedPad(), 9);
    EXPECT_TRUE(rig.editor.isVisible());
    EXPECT_TRUE(rig.editor.isTimerRunning());
    EXPECT_EQ(rig.editor.getTimerInterval(), 16);
    EXPECT_EQ(rig.editor.padTitle(), "B2 - Snare");
    EXPECT_EQ(rig.editor.shownPad(), 9);
    // The fields are the sample's length, then the start and the end of the part in view: {2000,
    // 0, 2000} is all of a 2000-sample sound.
    EXPECT_EQ(rig.editor.view(), (ui::waveform::ViewRange{2000, 0, 2000}));
    EXPECT_EQ(rig.editor.display().mPeaks.getNumSamples(), 2000);

    // Without a name the sample's label stands; an empty pad shows its pad label alone.
    rig.pad(9).setPadName({});
    rig.editor.reloadFromPad();
    EXPECT_TRUE(rig.editor.padTitle().startsWith("B2 - pad9"));
    rig.show(10);
    EXPECT_EQ(rig.editor.padTitle(), "B3");
    EXPECT_EQ(rig.editor.shownPad(), -1);
    EXPECT_EQ(rig.editor.view(), (ui::waveform::ViewRange{}));

    rig.editor.closeEditor();
    EXPECT_FALSE(rig.editor.isVisible());
    EXPECT_FALSE(rig.editor.isTimerRunning());
}

// Pad 12 has no sound of its own; its title joins its own label B5 with the name of pad 8, and the
// length is that of pad 8's sound.
TEST_F(Lifecycle, AMultiModeBankShowsItsSourcePad)
{
    rig.loadBusy(8, 3000);
    rig.pad(8).setPadName("Loop");
    auto& multi = *manager().bankMultiMode(1);
    multi.ensureMultiModeTree();
    MultiModeSnapshot snapshot;
    snapshot.mode = 1;
    multi.applySnapshot(snapshot);
    ASSERT_EQ(multi.getSourcePadNumber(), 8);
    rig.show(12);
    EXPECT_EQ(rig.editor.padTitle(), "B5 - Loop (Multi)");
    EXPECT_EQ(rig.editor.sampleLength(), 3000);
    EXPECT_FALSE(rig.editor.canEditSample()) << "the instance plays the sound; the sound is not edited here";
}

// A pad's view comes back as long as its sample has the same length; once 10000 samples have
// become 8000, the old range could reach past the end.
TEST_F(Lifecycle, EachPadKeepsItsViewWhileItsLengthStays)
{
    rig.loadBusy(0, 10000);
    rig.loadBusy(1, 10000);
    rig.show(0);
    rig.editor.zoomIn();
    const auto zoomed = rig.editor.view();
    rig.show(1);
    EXPECT_EQ(rig.editor.view(), (ui::waveform::ViewRange{10000, 0, 10000}));
    rig.show(0);
    EXPECT_EQ(rig.editor.view(), zoomed);

    // Another length: the whole sample again.
    rig.loadBusy(0, 8000);
    rig.show(0);
    EXPECT_EQ(rig.editor.view(), (ui::waveform::ViewRange{8000, 0, 8000}));
}

// The gesture writes to the pad while it goes on, so when a bank switch ends it the old values
// must be written back, and the later release must find nothing to finish.
TEST_F(Lifecycle, ABankSwitchDuringADragPutsThePointsBack)
{
    rig.loadBusy(0, 1000);
    rig.show(0);
    rig.setPlayRange(0, 100, 599);
    const auto points = PadPointState::capture(rig.pad(0));
    auto& canvas = rig.editor.display();
    canvas.onPress(rig.xOf(100));
    canvas.onDrag(rig.xOf(300));
    EXPECT_TRUE(rig.editor.isBusy());
    EXPECT_NE(rig.pad(0).mirror().getFloat(PadMirrorField::startPoint), points.startPoint)
        << "live while dragged";

    manager().setActiveBank(2);
    deliverQueuedMessages();
    const auto now = PadPointState::capture(rig.pad(0));
    EXPECT_EQ(now.startPoint, points.startPoint);
    EXPECT_EQ(now.endPoint, points.endPoint);
    // The faders are compared as well as the points: a start point put back with its coarse and
    // fine faders left at the dragged value would disagree with them.
    EXPECT_EQ(now.coarseStartFader, points.coarseStartFader);
    EXPECT_EQ(now.fineStartFader, points.fineStartFader);
    EXPECT_EQ(now.coarseEndFader, points.coarseEndFader);
    EXPECT_EQ(now.fineEndFader, points.fineEndFader);
    EXPECT_FALSE(rig.editor.isBusy());
    // The button comes up after the gesture was called off; taken as a normal end it would leave a
    // trim step in the history.
    canvas.onRelease(rig.xOf(300));
    EXPECT_EQ(rig.stepCount(), 0);
}

TEST_F(Lifecycle, ClosingInTheMiddleOfAGestureLeavesNoLiveValuesAndNoBusyFlag)
{
    rig.loadBusy(0, 1000);
    rig.show(0);
    rig.setPlayRange(0, 100, 599);
    const auto before = rig.pads.capture();
    auto& canvas = rig.editor.display();

    // A point drag, then Escape.
    canvas.onPress(rig.xOf(100));
    canvas.onDrag(rig.xOf(300));
    ASSERT_TRUE(rig.editor.isBusy());
    EXPECT_TRUE(rig.editor.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(rig.editor.isVisible());
    EXPECT_FALSE(rig.editor.isBusy());
    canvas.onRelease(rig.xOf(300));
    deliverQueuedMessages();
    rig.pads.expectWorld(before, "after closing during a point drag");
    EXPECT_EQ(rig.stepCount(), 0);

    // A region created with the secondary gesture, and a loop drag.
    rig.show(0);
    canvas.onSecondaryPress(rig.xOf(700));
    canvas.onSecondaryDrag(rig.xOf(800));
    EXPECT_TRUE(rig.editor.isBusy());
    rig.editor.closeEditor();
    EXPECT_FALSE(rig.editor.isBusy());
    canvas.onSecondaryRelease(rig.xOf(800));
    rig.show(0);
    // Sample 400 lies inside the play range 100 to 599, where a plain press would take hold of the
    // selection; loop mode makes the same press set the loop point.
    rig.editor.toggleSetLoopMode();
    canvas.onPress(rig.xOf(400));
    canvas.onDrag(rig.xOf(450));
    rig.editor.closeEditor();
    canvas.onRelease(rig.xOf(450));
    deliverQueuedMessages();
    rig.pads.expectWorld(before, "after closing during a region and a loop gesture");
    EXPECT_EQ(rig.stepCount(), 0);
    // Undo works again.
    rig.show(0);
    rig.editor.addChop();
    rig.editor.undo();
    EXPECT_EQ(rig.pad(0).regionCount(), 0);
}

// A host closing the plug-in's window destroys the editor with a button still held: the values
// from before the gesture go back, as on closing, and no step is left.
TEST(LifecycleOnDestruction, DestroyedInTheMiddleOfAGestureLeavesNoLiveValues)
{
    struct Case
    {
        const char* name;
        std::function<void(WaveformEditorRig&)> run;
    };
    const Case cases[] = {
        {"point drag",
         [](WaveformEditorRig& r)
         {
             r.editor.display().onPress(r.xOf(100));
             r.editor.display().onDrag(r.xOf(300));
         }},
        {"region made with the secondary gesture",
         [](WaveformEditorRig& r)
         {
             r.editor.display().onSecondaryPress(r.xOf(700));
             r.editor.display().onSecondaryDrag(r.xOf(800));
         }},
        {"loop drag",
         [](WaveformEditorRig& r)
         {
             r.editor.toggleSetLoopMode();
             r.editor.display().onPress(r.xOf(400));
             r.editor.display().onDrag(r.xOf(450));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WaveformEditorRig rig;
        rig.loadBusy(0, 1000);
        rig.show(0);
        rig.setPlayRange(0, 100, 599);
        const auto before = rig.pads.capture();
        c.run(rig);
        // Without a live change there would be nothing to put back, and the comparison after the
        // destruction would pass for no reason.
        ASSERT_FALSE(rig.pad(0).getTree().isEquivalentTo(before.trees[0])) << "the gesture wrote live";
        rig.destroyEditor();
        deliverQueuedMessages();
        rig.pads.expectWorld(before, c.name);
        EXPECT_EQ(rig.stepCount(), 0);
    }
}

TEST_F(Lifecycle, ASoundReplacedUnderTheEditorIsShownAndEditedAsItIsNow)
{
    rig.loadBusy(0, 26040);
    rig.show(0);
    rig.setPlayRange(0, 1000, 1999);
    const auto id = rig.idOf(0);
    // The engine changes its rate: the cached sound is converted again, the old one retired.
    auto rerated = std::make_unique<juce::AudioBuffer<float>>(2, 48000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 48000; ++i)
            rerated->setSample(c, i, WaveformEditorRig::busy(c, i));
    // The id stays the same and the buffer behind it changes, so comparing ids alone would not
    // show that the sound is another one.
    rig.cache().reconditionEntry(id, rerated, 48000.0);
    ASSERT_EQ(rig.cache().getBuffer(id)->getNumSamples(), 48000);

    // One tick by hand instead of waiting for the timer: the tick is where the editor finds out
    // that the sound changed.
    rig.editor.timerCallback();
    EXPECT_EQ(rig.editor.sampleLength(), 48000);
    EXPECT_DOUBLE_EQ(rig.editor.sampleRate(), 48000.0);
    EXPECT_EQ(rig.editor.display().mPeaks.getNumSamples(), 48000);

    // A cut now works on the sound the id holds (it did nothing with the old length).
    rig.setPlayRange(0, 1000, 1999);
    rig.editor.cutSelection();
    deliverQueuedMessages();
    // Both ends count: 1000 to 1999 is 1000 samples, and 48000 - 1000 leaves 47000.
    EXPECT_EQ(rig.editor.statusText(), "Cut 1000 samples");
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 47000);
}

TEST_F(Lifecycle, APadMenuLeftOpenGoesWithTheEditor)
{
    rig.loadBusy(0, 1000);
    EditorOwnWindow window(manager(), rig.cache());
    auto* menu = window.menuOpenedBy(window.editor->mControls.padSelector.getCentre());
    ASSERT_NE(menu, nullptr);
    ComponentSnapshot::renderAndWrite(*menu, "waveform-editor-pad-menu");
    EXPECT_EQ(menu->getHeight(), 26) << "one bank submenu row, no border";

    // The menu is gone with the editor, before the looks it draws with are.
    EXPECT_TRUE(window.menuGoesWithTheEditor(menu));
}

TEST_F(Lifecycle, TheKeyAndBankMenusLeftOpenGoWithTheEditor)
{
    rig.loadBusy(0, 1000);
    // A region is its start and end as fractions of the sample, a colour index and a label: 0.3 to
    // 0.6 of 1000 samples is 300 to 600.
    rig.pad(0).replaceRegions({{0.0f, 0.3f, 0, "Chop 1"}, {0.3f, 0.6f, 1, "Chop 2"}});
    for (const auto area : {&ui::waveform::WaveformEditorComponent::ControlBounds::keyReadout,
                            &ui::waveform::WaveformEditorComponent::ControlBounds::exportToBank})
    {
        EditorOwnWindow window(manager(), rig.cache());
        auto* menu = window.menuOpenedBy((window.editor->mControls.*area).getCentre());
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(window.menuGoesWithTheEditor(menu));
    }
}

// The cache alone is not enough: pads are reached through the manager, so without it the editor
// has no pad, no peaks and no regions.
TEST_F(Lifecycle, WithoutAPadManagerTheCanvasIsEmpty)
{
    ui::waveform::WaveformEditorComponent editor;
    editor.setSize(894, 671);
    editor.services.sampleCache = &rig.cache();
    editor.showForPad(0);
    EXPECT_EQ(editor.view(), (ui::waveform::ViewRange{}));
    EXPECT_EQ(editor.display().mPeaks.getNumLanes(), 0);
    EXPECT_TRUE(editor.display().mRegions.empty());
    EXPECT_FALSE(editor.canEditSample());
    EXPECT_FALSE(editor.canPaste());
    // Nothing is checked after these calls; each has to return quietly without a pad manager to
    // work on.
    editor.cutSelection();
    editor.addChop();
    editor.requestAutoChopAsync();
    editor.undo();
}

// Two separate questions: the hook for the input stage decides whether the knob is visible, and a
// shown pad decides whether it is enabled.
TEST_F(Lifecycle, TheInputGainKnobFollowsTheInputStage)
{
    rig.loadBusy(0, 1000);
    rig.show(0);
    EXPECT_TRUE(rig.editor.inputGainKnob().isVisible()) << "no hook counts as on";
    EXPECT_TRUE(rig.editor.inputGainKnob().isEnabled());
    rig.editor.services.isInputStageEnabled = [] { return false; };
    rig.editor.reloadFromPad();
    EXPECT_FALSE(rig.editor.inputGainKnob().isVisible());
    rig.editor.services.isInputStageEnabled = [] { return true; };
    rig.show(5);
    EXPECT_TRUE(rig.editor.inputGainKnob().isVisible());
    EXPECT_FALSE(rig.editor.inputGainKnob().isEnabled()) << "no pad shown";
}

// The preview writes the pitch to the pad while the dialog is open. Closing counts as giving up,
// so the pitch goes from the previewed 35 back to 10.
TEST_F(Lifecycle, ClosingWhileTheFinePitchPreviewsPutsThePitchBack)
{
    rig.loadBusy(0, 1000);
    rig.pad(0).setFinePitchCents(10.0f);
    rig.show(0);
    auto& dialog = rig.editor.finePitchDialog();
    dialog.setVisible(true);
    rig.editor.reloadFromPad(); // the open dialog follows the shown pad
    EXPECT_FLOAT_EQ(dialog.baselineCents(), 10.0f);
    dialog.onCentsChanged(35.0f);
    EXPECT_FLOAT_EQ(rig.pad(0).mirror().getFloat(PadMirrorField::finePitchCents), 35.0f);
    rig.editor.closeEditor();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FLOAT_EQ(rig.pad(0).mirror().getFloat(PadMirrorField::finePitchCents), 10.0f);

    // A fine pitch that is not a number (a damaged file) counts as 0.
    rig.pad(1).getTree().setProperty(ids::finePitchCents, std::numeric_limits<double>::quiet_NaN(), nullptr);
    rig.loadBusy(1, 1000);
    // Written again after loading, so the property is not a number when the pad is shown, whatever
    // the load did to it.
    rig.pad(1).getTree().setProperty(ids::finePitchCents, std::numeric_limits<double>::quiet_NaN(), nullptr);
    rig.show(1);
    dialog.setVisible(true);
    rig.editor.reloadFromPad();
    // NaN equals nothing, itself included, so a baseline that let it through would fail here.
    EXPECT_FLOAT_EQ(dialog.baselineCents(), 0.0f);
}

//==============================================================================
TEST_F(Lifecycle, UndoingAnotherPadsStepTakesTheEditorThere)
{
    rig.loadBusy(1, 1000);
    rig.loadBusy(8, 1000);
    rig.show(1);
    rig.editor.addChop();
    rig.show(8);
    ASSERT_EQ(manager().getActiveBank(), 0);
    // The step on top is pad 1's chop, made before pad 8 was shown; the undo has to select the pad
    // it changes and move the editor to it.
    rig.editor.undo();
    deliverQueuedMessages();
    EXPECT_EQ(manager().getSelectedPad(), 1);
    EXPECT_EQ(manager().getActiveBank(), 0);
    EXPECT_EQ(rig.editor.shownPad(), 1);
    EXPECT_EQ(rig.notices.back(), "Undo: Add Region (A2)");
    EXPECT_EQ(rig.pad(1).regionCount(), 0);
}

TEST_F(Lifecycle, UndoingARegionMoveStaysAndSelectsTheMatchingRegion)
{
    // With snapping on, edges could settle on nearby zero crossings and the exact numbers below
    // would not hold.
    rig.pads.processor.getPadManager().setZeroCrossingSnapEnabled(false);
    rig.loadBusy(3, 1000);
    rig.pad(3).replaceRegions({{0.1f, 0.2f, 0, "Chop 1"}, {0.5f, 0.6f, 1, "Chop 2"}});
    rig.show(3);
    rig.editor.selectChop(1);
    // The grab at 550 is inside the second chop, 500 to 600. The drag moves it by 700 - 550 = 150,
    // to 650 and 750.
    rig.dragOnCanvas(550, 700);
    ASSERT_EQ(rig.lastStepName(), "Move Region");
    EXPECT_EQ(rig.editor.regionSampleRanges(rig.pad(3))[1], (ui::waveform::SampleRange{650, 750}));
    EXPECT_EQ(rig.editor.display().mSelectionStart, 650) << "the selected chop took the play range along";
    const auto id = rig.idOf(3);
    rig.editor.undo();
    deliverQueuedMessages();
    EXPECT_EQ(rig.idOf(3), id);
    EXPECT_EQ(rig.editor.selectedRegion(), 1);
    EXPECT_EQ(rig.editor.display().mSelectionStart, 500);
    EXPECT_EQ(rig.notices.back(), "Undo: Move Region (A4)");
    rig.editor.redo();
    EXPECT_EQ(rig.notices.back(), "Redo: Move Region (A4)");
}

TEST_F(Lifecycle, UndoingACropShowsTheSampleFromBefore)
{
    rig.loadBusy(0, 1000);
    rig.show(0);
    rig.setPlayRange(0, 100, 299);
    rig.editor.trimToPlayRange();
    deliverQueuedMessages();
    EXPECT_EQ(rig.editor.sampleLength(), 200);
    rig.editor.undo();
    deliverQueuedMessages();
    EXPECT_EQ(rig.editor.sampleLength(), 1000);
    EXPECT_EQ(rig.editor.shownSampleId(), rig.idOf(0));
}

TEST_F(Lifecycle, AnEditMadeElsewhereReachesTheCanvas)
{
    rig.loadBusy(0, 1000);
    rig.show(0);
    // The front panel's truncate moves the start point as its own step.
    PadPointState after = PadPointState::capture(rig.pad(0));
    after.startPoint = 0.25f;
    // The step goes into the rig's history without passing through the editor: a start of 0.25 on
    // 1000 samples is sample 250.
    rig.history().perform(
        new TrimCommand(&manager(), {0, 0, 0, 0}, PadPointState::capture(rig.pad(0)), after), 0, "Truncate");
    EXPECT_NE(rig.editor.display().mSelectionStart, 250)
        << "the history tells at once; the editor looks later";
    deliverQueuedMessages();
    EXPECT_EQ(rig.editor.display().mSelectionStart, 250);
    EXPECT_TRUE(rig.editor.canUndoNow());
}

TEST_F(Lifecycle, TheEditorsOwnHistoryStandsInUntilTheProjectsIsGiven)
{
    ui::waveform::WaveformEditorComponent editor;
    auto* own = editor.editHistory();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(static_cast<IResampleEditor&>(editor).editHistory(), own);
    editor.setEditHistory(&rig.history());
    EXPECT_EQ(editor.editHistory(), &rig.history());
    editor.setEditHistory(&rig.history());
    EXPECT_EQ(editor.editHistory(), &rig.history());
    // Null brings back the very object from the start, so the editor has to keep its own history
    // alive while another is in use.
    editor.setEditHistory(nullptr);
    EXPECT_EQ(editor.editHistory(), own);
}

TEST_F(Lifecycle, AnUndoWithoutANameNamesThePadOnly)
{
    rig.loadBusy(0, 1000);
    rig.show(0);
    // The points before and after are the same, yet the step is recorded; with an empty name the
    // notice drops the colon and the name.
    rig.editor.performEdit(new TrimCommand(&manager(), {0, 0, 0, 0}, PadPointState::capture(rig.pad(0)),
                                           PadPointState::capture(rig.pad(0))),
                           {});
    rig.editor.undo();
    EXPECT_EQ(rig.notices.back(), "Undo (A1)");
}

TEST_F(Lifecycle, AResampleOfTheShownPadReloadsIt)
{
    rig.loadBusy(0, 1000);
    rig.show(0);
    // Another sound on the pad; the editor has not heard of it yet.
    rig.pads.load(0, rig.pads.writeWav("second.wav", 2, 2000, 26040.0, &WaveformEditorRig::busy));
    EXPECT_EQ(rig.editor.sampleLength(), 1000);
    rig.editor.padResampled(5);
    EXPECT_EQ(rig.editor.sampleLength(), 1000);
    // The reload happens within the call: the new length is there without a message being
    // delivered.
    rig.editor.padResampled(0);
    EXPECT_EQ(rig.editor.sampleLength(), 2000);
}
} // namespace ovra::test

namespace ovra::test
{
TEST_F(Lifecycle, TheDialogsAnswerThroughTheEditorsHistory)
{
    rig.loadBusy(0, 26040);
    rig.show(0);
    // The time-stretch dialog's apply.
    TimeStretchEngine::Options same;
    // The default options ask for no change, and the answer must then be a status text without a
    // step in the history.
    rig.editor.timestretchDialog().onApply(same);
    EXPECT_EQ(rig.editor.statusText(), "No change");
    EXPECT_EQ(rig.stepCount(), 0);
    TimeStretchEngine::Options longer;
    longer.percent = 150.0f;
    rig.editor.timestretchDialog().onApply(longer);
    deliverQueuedMessages();
    EXPECT_EQ(rig.stepCount(), 1);
    // 150 percent would make about 39060 samples of 26040, but the exact count is left open: the
    // test asks for a longer sound and for the editor and the cache to agree.
    EXPECT_EQ(rig.editor.sampleLength(), rig.soundOf(0)->getNumSamples());
    EXPECT_GT(rig.editor.sampleLength(), 26040);

    // The fine-pitch dialog's commit: one "Fine Pitch" step on the shown pad.
    auto& dialog = rig.editor.finePitchDialog();
    dialog.setVisible(true);
    rig.editor.reloadFromPad();
    dialog.onCentsChanged(35.0f);
    // The commit brings the old value along. The preview has already written 35 to the pad, so the
    // pad itself can no longer tell that undo must return to 0.
    dialog.onCommit(0.0f, 35.0f);
    EXPECT_EQ(rig.lastStepName(), "Fine Pitch");
    rig.editor.undo();
    EXPECT_FLOAT_EQ(rig.pad(0).mirror().getFloat(PadMirrorField::finePitchCents), 0.0f);
}
} // namespace ovra::test
