// Every change of what a pad plays is one undo step that brings back the exact audio and
// settings: a table of edits on pads loaded from real WAV files through the processor's loader.
#include "PadEditRig.h"

#include "effectcontrol/EffectsController.h"
#include "model/ExportCommand.h"
#include "padedit/ChopExport.h"
#include "padedit/DerivedSampleEdits.h"
#include "padedit/EngineResampleRunner.h"
#include "padedit/PadPointCommands.h"
#include "padedit/PadTransferCommand.h"
#include "padedit/ResampleService.h"
#include "support/EffectSlotTrees.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
// Hands the rig's own history to the resample service, so that its undo step lands in the history
// the test counts and undoes. It holds a reference, so the history must outlive it.
struct HistoryRecordingEditor : IResampleEditor
{
    explicit HistoryRecordingEditor(EditHistory& history)
        : history(history)
    {
    }
    EditHistory* editHistory() override { return &history; }
    void padResampled(int) override {}
    EditHistory& history;
};

// One row of the table. Whatever prepare does is part of the state the undo has to return to; edit
// must add exactly one undo step.
struct EditCase
{
    const char* name;
    // May be empty, and the test then skips it.
    std::function<void(PadEditRig&)> prepare;
    std::function<void(PadEditRig&)> edit;
};

// Counts the steps that can be undone now. The test compares two counts, so steps recorded while
// preparing do no harm.
int undoStepsOf(PadEditRig& rig)
{
    return rig.history().getUndoManager().getUndoDescriptions().size();
}

// A failed ASSERT leaves this helper alone. The test notices it through HasFatalFailure() after
// the edit has run.
void stretch(PadEditRig& rig, int algorithm, float percent, float cycleMs, bool mono)
{
    TimeStretchEngine::Options options;
    options.algorithm = algorithm;
    options.percent = percent;
    options.cycleMs = cycleMs;
    options.mono = mono;
    ASSERT_EQ(timestretchPadSample(rig.services, 0, options), 0);
}

// The export changes the pads first; the undo step is then built from the pad states taken before
// and after it. Here the command is handed to the history with the pads already in their final
// state.
void recordChopExport(PadEditRig& rig, int sourcePad, int bank)
{
    auto& pads = rig.processor.getPadManager();
    std::vector<ExportCommand::PadState> before;
    // Must run before the export. It takes all eight pads of the bank because the number of chops
    // is not known yet: for bank 2 these are pads 16 to 23.
    for (int k = 0; k < 8; ++k)
        before.emplace_back(pads.padParameters(bank * 8 + k), bank * 8 + k);
    ChopExportServices chops;
    chops.padManager = &pads;
    chops.sampleCache = &rig.cache();
    chops.sampleCommitter = &rig.processor.getEngine();
    chops.derived = &rig.processor.getDerivedSamples();
    const auto result = exportChopsToPads(chops, sourcePad, bank, false);
    ASSERT_EQ(result.status, 0) << result.message;
    std::vector<ExportCommand::PadState> after;
    // Covers just the pads that received a chop: three chops to bank 2 give pads 16, 17 and 18.
    for (int k = 0; k < result.count; ++k)
        after.emplace_back(pads.padParameters(bank * 8 + k), bank * 8 + k);
    // The lambda copies this pointer because the command stays in the history after this function
    // has returned; a reference to the local would dangle.
    auto* engine = &rig.processor.getEngine();
    // The same bank is given for before and after, so undoing the export has no bank change to
    // make.
    rig.history().perform(new ExportCommand(
                              &pads, [engine](int pad) { engine->cutPad(pad); }, before, after,
                              pads.getActiveBank(), pads.getActiveBank()),
                          sourcePad, "Export Chops");
}

const std::vector<EditCase>& editCases()
{
    // Built at the first call and kept, so references into it stay valid. A row's position is the
    // test parameter. Reversing a second time returns 1 where the first time returns 0, and it
    // still has to be one undo step.
    static const std::vector<EditCase> cases{
        {"normalize", {}, [](PadEditRig& rig) { ASSERT_EQ(normalizePadSample(rig.services, 0), 0); }},
        {"reverse", {}, [](PadEditRig& rig) { ASSERT_EQ(reversePadSample(rig.services, 0), 0); }},
        {"reverse back", [](PadEditRig& rig) { ASSERT_EQ(reversePadSample(rig.services, 0), 0); },
         [](PadEditRig& rig) { ASSERT_EQ(reversePadSample(rig.services, 0), 1); }},
        {"input gain 12, makeup on",
         {},
         [](PadEditRig& rig) { ASSERT_EQ(applySpInputGain(rig.services, 0, 12), 0); }},
        {"input gain 12, makeup off",
         [](PadEditRig& rig) { rig.processor.getPadManager().setMakeupGainEnabled(false); },
         [](PadEditRig& rig) { ASSERT_EQ(applySpInputGain(rig.services, 0, 12), 0); }},
        {"Clean 150 %", {}, [](PadEditRig& rig) { stretch(rig, 0, 150.0f, 25.0f, false); }},
        {"S950 Poly 75 % c12", {}, [](PadEditRig& rig) { stretch(rig, 1, 75.0f, 12.0f, false); }},
        {"S950 Mono 200 %", {}, [](PadEditRig& rig) { stretch(rig, 1, 200.0f, 25.0f, true); }},
        {"load onto a full pad",
         {},
         [](PadEditRig& rig) { rig.load(0, rig.writeTone("other.wav", 0.3f, 9000, 1)); }},
        {"delete with two effects",
         [](PadEditRig& rig)
         {
             // Gives the pad an effect chain, a pitch and a mix group besides its sound, so the
             // undo of a delete has more than the sample to bring back.
             juce::ValueTree chain(ids::effectChain);
             chain.appendChild(makeGainSlot(71, -3.0), nullptr);
             chain.appendChild(makeGainSlot(72, 2.0), nullptr);
             rig.processor.getEffectsController().applyChainState(EffectChainTarget::Pad, 0, chain);
             rig.pad(0).setPitch(2.0f);
             rig.pad(0).setMixGroup(7);
         },
         [](PadEditRig& rig) { rig.processor.getSampleLoader().deletePadSample(0); }},
        {"copy",
         {},
         [](PadEditRig& rig)
         {
             auto command = PadTransferCommand::makeCopy(rig.processor.getPadManager(), 0, 1);
             ASSERT_NE(command, nullptr);
             // Has to come before release(), after which this pointer no longer reaches the
             // command.
             command->holdSamples(&rig.processor.getDerivedSamples());
             ASSERT_TRUE(rig.history().perform(command.release(), 1, "Copy Pad"));
         }},
        {"swap",
         {},
         [](PadEditRig& rig)
         {
             auto command = PadTransferCommand::makeSwap(rig.processor.getPadManager(), 0, 1);
             ASSERT_NE(command, nullptr);
             ASSERT_TRUE(rig.history().perform(command.release(), 1, "Swap Pad"));
         }},
        {"trim",
         {},
         [](PadEditRig& rig)
         {
             const auto before = PadPointState::capture(rig.pad(0));
             // The coarse values follow the points in steps of 1/128: 0.25 * 128 = 32 and 0.75 *
             // 128 = 96.
             const PadPointState after{0.25f, 0.75f, 32, 3, 96, 120};
             ASSERT_TRUE(rig.history().perform(
                 new TrimCommand(&rig.processor.getPadManager(), {0, 0, 0, 0}, before, after), 0, "Trim"));
         }},
        {"truncate",
         {},
         [](PadEditRig& rig)
         {
             const auto before = TruncateState::capture(rig.pad(0));
             // Starts as a copy of the old state, so the fields not set below stay as they are.
             TruncateState after = before;
             after.endPoint = 0.5f;
             after.loopPoint = 0.125f;
             after.coarseEndFader = 64;
             after.loopFader = 16;
             ASSERT_TRUE(rig.history().perform(
                 new TruncateCommand({}, &rig.processor.getPadManager(), {0, 0, 0, 0}, before, after), 0,
                 "Truncate"));
         }},
        {"region",
         {},
         [](PadEditRig& rig)
         {
             // The command carries the region list and the pad's points together, and one undo has
             // to restore both. The new points run from the start of the first region, 0.1, to the
             // end of the last, 0.9.
             const auto points = PadPointState::capture(rig.pad(0));
             std::vector<PadRegion> regions{{0.1f, 0.4f, 2, "Hit"}, {0.5f, 0.9f, 3, ""}};
             ASSERT_TRUE(
                 rig.history().perform(new RegionCommand(&rig.processor.getPadManager(), 0, {}, regions,
                                                         points, {0.1f, 0.9f, 13, 0, 115, 127}),
                                       0, "Add Region"));
         }},
        {"resample at pitch +3",
         [](PadEditRig& rig)
         {
             rig.processor.prepareToPlay(26040.0, 512);
             rig.processor.cancelPendingStockKitLoad(); // the first prepare would fill the empty pads
             rig.pad(0).setPitch(3.0f);
         },
         [](PadEditRig& rig)
         {
             // The service keeps plain pointers to this editor and to the rig's objects, so they
             // must live until the pump below has seen the result.
             HistoryRecordingEditor editor(rig.history());
             ResampleService service;
             service.padManager = &rig.processor.getPadManager();
             service.action.padManager = &rig.processor.getPadManager();
             service.action.committer = &rig.processor.getEngine();
             service.action.sampleCache = &rig.cache();
             service.action.derived = &rig.processor.getDerivedSamples();
             service.editor = &editor;
             service.runner = engineResampleRunner(rig.processor.getEngine());
             juce::String told;
             service.notify = [&told](const juce::String& text) { told = text; };
             service.startResample(0);
             // The resample finishes later and reports through notify. Any message ends the wait,
             // a refusal too, so the text is compared afterwards to make sure it worked.
             ASSERT_TRUE(PadEditRig::pumpUntil([&told] { return told.isNotEmpty(); }));
             ASSERT_EQ(told, "Resampled Pad A1");
         }},
        {"three chops to bank C",
         [](PadEditRig& rig)
         {
             // Bank 2 begins at pad 16, which holds hat.wav, so the undo must bring back one full
             // pad as well as two empty ones.
             rig.pad(0).replaceRegions(
                 {{0.0f, 0.2f, 0, "Chop 1"}, {0.3f, 0.5f, 1, "Chop 2"}, {0.6f, 1.0f, 2, "Chop 3"}});
         },
         [](PadEditRig& rig) { recordChopExport(rig, 0, 2); }},
    };
    return cases;
}
} // namespace

// The parameter is an index into editCases(), which both the test body and the name generator look
// up.
class PadEditUndoExactness : public ::testing::TestWithParam<size_t>
{
};

TEST_P(PadEditUndoExactness, OneStepUndoesToTheExactBytesAndRedoesToThem)
{
    const auto& edit = editCases()[GetParam()];
    SCOPED_TRACE(edit.name);
    PadEditRig rig;
    rig.load(0, rig.writeTone("kick.wav", 0.5f));
    // Another length and sample rate than pad 0, so a copy or swap that kept the old pad's values
    // would show.
    rig.load(1, rig.writeTone("snare.wav", 0.4f, 13000, 1, 44100.0));
    rig.load(16, rig.writeTone("hat.wav", 0.2f, 5000, 2, 48000.0));
    // Settings away from a fresh pad's, so an undo that merely reset the pad would not pass for
    // one that restored it.
    rig.pad(0).setPadName("Kick");
    rig.pad(0).setPadBpm(120.0);
    rig.pad(0).setPadKey("C#m");
    rig.pad(0).setCoarseStartFader(10);
    rig.pad(0).setFineStartFader(5);
    rig.pad(0).setCoarseEndFader(100);
    rig.pad(0).setFineEndFader(120);
    if (edit.prepare)
        edit.prepare(rig);
    // A failed ASSERT inside a lambda or helper returns from that function alone. Without this
    // check the test would go on from a half-prepared pad.
    if (::testing::Test::HasFatalFailure())
        return;

    // Taken after prepare, so that the undo is measured against the prepared state and not the
    // freshly loaded one.
    const auto before = rig.capture();
    const int steps = undoStepsOf(rig);
    edit.edit(rig);
    if (::testing::Test::HasFatalFailure())
        return;
    const auto after = rig.capture();
    EXPECT_EQ(undoStepsOf(rig), steps + 1);

    // The second undo is there for commands that work once but lose or overwrite their stored
    // state while redoing.
    ASSERT_TRUE(rig.history().undo());
    rig.expectWorld(before, "after undo");
    ASSERT_TRUE(rig.history().redo());
    rig.expectWorld(after, "after redo");
    ASSERT_TRUE(rig.history().undo());
    rig.expectWorld(before, "after a second undo");
}

// The upper bound is exclusive, so the indices 0 to 16 match the 17 rows; a new row is not run
// until the bound is raised.
INSTANTIATE_TEST_SUITE_P(Edits, PadEditUndoExactness, ::testing::Range<size_t>(0, 17),
                         [](const ::testing::TestParamInfo<size_t>& info)
                         {
                             // Test names may not contain spaces or signs, so "Clean 150 %"
                             // becomes "Clean150". Row names must still differ after this, since
                             // GoogleTest rejects duplicates.
                             juce::String name(editCases()[info.param].name);
                             return name
                                 .retainCharacters(
                                     "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
                                 .toStdString();
                         });
} // namespace ovra::test
