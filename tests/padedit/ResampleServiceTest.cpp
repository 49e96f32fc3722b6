// The resample service's checks and texts, and what the resample step installs and undoes.
#include "PadEditRig.h"

#include "padedit/ResampleCommand.h"
#include "padedit/ResampleService.h"
#include "support/EffectSlotTrees.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
// Stands in for the editor: hands the service the rig's own undo history and records which pads it
// was told about.
struct FixedEditor : IResampleEditor
{
    explicit FixedEditor(EditHistory& h)
        : history(h)
    {
    }
    EditHistory* editHistory() override { return &history; }
    void padResampled(int pad) override { resampled.push_back(pad); }
    EditHistory& history;
    std::vector<int> resampled;
};

// Counts its performs and undos.
struct CountingEdit : juce::UndoableAction
{
    explicit CountingEdit(int& counter)
        : counter(counter)
    {
    }
    // Perform adds one and undo takes one away, so the counter shows how many of these edits are
    // in force, and 0 means all were undone.
    bool perform() override { return ++counter, true; }
    bool undo() override { return --counter, true; }
    int& counter;
};

// Wires a resample service to a real processor but holds back the rendering, so a test decides
// when a render ends and with what result.
struct ServiceRig
{
    ServiceRig()
        : editor(rig.history())
    {
        service.padManager = &rig.processor.getPadManager();
        service.action.padManager = &rig.processor.getPadManager();
        service.action.committer = &rig.processor.getEngine();
        service.action.sampleCache = &rig.cache();
        service.action.createCheckpoint = [this](const juce::String& name)
        {
            checkpoints.add(name);
            // No checkpoint number is given back; the resample must go on without one.
            return std::optional<int>();
        };
        service.editor = &editor;
        // Keeps the completion instead of rendering. Nothing is installed until the test calls
        // pending[n] with a result.
        service.runner = [this](int pad, ResampleService::Completion done)
        {
            requested.push_back(pad);
            pending.push_back(std::move(done));
        };
        service.notify = [this](const juce::String& text) { told.add(text); };
    }

    // A silent stereo result. The failure cases vary its length, ok flag and error text.
    static ResampleService::RenderedSample render(int samples, bool ok = true, const juce::String& error = {})
    {
        ResampleService::RenderedSample rendered;
        rendered.audio.setSize(2, samples);
        rendered.audio.clear();
        rendered.sampleRate = 26040.0;
        rendered.ok = ok;
        rendered.error = error;
        return rendered;
    }

    // The order of these members matters: the editor holds a reference to the rig's history and
    // the service points into both, so the rig has to be built first and destroyed last.
    PadEditRig rig;
    FixedEditor editor;
    ResampleService service;
    std::vector<int> requested;
    std::vector<ResampleService::Completion> pending;
    juce::StringArray told;
    juce::StringArray checkpoints;
};
} // namespace

TEST(ResampleService, RequestsForPadsThatCannotBeRenderedStartNothing)
{
    ServiceRig s;
    s.rig.pad(3).resetSampleInfo("test:x");
    s.rig.pad(3).getTree().setProperty(ids::loading, true, nullptr);
    // 32 and -1 are out of range, pad 2 has no sample, and pad 3 has one but is still loading. All
    // four are turned down without a message.
    for (const int pad : {32, -1, 2, 3})
        s.service.startResample(pad);
    EXPECT_TRUE(s.requested.empty());
    EXPECT_TRUE(s.told.isEmpty());
}

TEST(ResampleService, FailedRendersAreToldWithTheirReason)
{
    ServiceRig s;
    s.rig.pad(0).resetSampleInfo("test:x");
    // A second request for the same pad is accepted while the first is still pending, so three
    // completions are waiting.
    for (int n = 0; n < 3; ++n)
        s.service.startResample(0);
    ASSERT_EQ(s.pending.size(), 3u);
    // The reason follows a colon only when there is one. A render that says ok but holds 0 samples
    // also counts as failed, and the pad keeps its sample.
    s.pending[0](0, ServiceRig::render(100, false, "Pad has no sample"));
    s.pending[1](0, ServiceRig::render(100, false));
    s.pending[2](0, ServiceRig::render(0, true));
    EXPECT_EQ(s.told.joinIntoString("|"),
              "Resample failed: Pad has no sample|Resample failed|Resample failed");
    EXPECT_EQ(s.rig.idOf(0), "test:x");
}

// Pad index 9 is named B2: with eight pads to a bank, 9 is one bank and one pad past A1.
TEST(ResampleService, TheEndFollowsTheAllowanceAndTheStepIsNamedAfterThePad)
{
    ServiceRig s;
    s.rig.pad(9).resetSampleInfo("test:x");
    s.rig.pad(9).setPadName("Loop");
    s.rig.pad(9).setPadBpm(100.0);
    s.rig.pad(9).setFilterCutoff(900.0f);
    // The allowance caps the end at 50500 of the 127000 rendered samples, so the end point is
    // 50500 / 127000 = 0.39764 and the faders read 51 and 123.
    s.service.action.regionAllowance = [](int, double) { return 50500; };
    s.service.startResample(9);
    ASSERT_EQ(s.pending.size(), 1u);
    s.pending[0](9, ServiceRig::render(127000));

    EXPECT_EQ(s.told.joinIntoString("|"), "Resampled Pad B2");
    EXPECT_EQ(s.checkpoints.joinIntoString("|"), "Resample B2");
    EXPECT_EQ(s.rig.history().getUndoManager().getUndoDescriptions()[0], "Resample");
    EXPECT_EQ(s.editor.resampled, std::vector<int>{9});
    // This is a reference to the live mirror, so the same name shows the restored cutoff after the
    // undo below.
    const auto& m = s.rig.pad(9).mirror();
    EXPECT_EQ(s.rig.idOf(9), "test:x#rs");
    EXPECT_NEAR(m.getFloat(PadMirrorField::endPoint), 0.39764f, 1e-5f);
    EXPECT_EQ(m.getInt(PadMirrorField::coarseEndFader), 51);
    EXPECT_EQ(m.getInt(PadMirrorField::fineEndFader), 123);
    // The cutoff goes from 900 to 500 and the tempo is cleared, while the pad's name is kept. One
    // undo brings both values back along with the old sample.
    EXPECT_FLOAT_EQ(m.getFloat(PadMirrorField::filterCutoff), 500.0f);
    EXPECT_EQ(s.rig.pad(9).getPadName(), "Loop");
    EXPECT_FALSE(s.rig.pad(9).hasPadBpm());

    ASSERT_TRUE(s.rig.history().undo());
    EXPECT_EQ(s.rig.idOf(9), "test:x");
    EXPECT_DOUBLE_EQ(s.rig.pad(9).getPadBpm(), 100.0);
    EXPECT_FLOAT_EQ(m.getFloat(PadMirrorField::filterCutoff), 900.0f);
    ASSERT_TRUE(s.rig.history().redo());
    EXPECT_EQ(s.rig.idOf(9), "test:x#rs");
}

TEST(ResampleService, APitchedPadRevertsItsSampleAndItsRecordedPitchInOneStep)
{
    ServiceRig s;
    s.rig.pad(1).resetSampleInfo("test:x");
    s.rig.pad(1).setPitch(3.0f);
    int shifted = 0;
    float delta = 0.0f;
    // The hook is given the pad's pitch before the resample and returns the edits that belong in
    // the same undo step.
    s.service.action.rebasePitch = [&](int, float pitchDelta)
    {
        delta = pitchDelta;
        // The null entry has to be skipped, so two edits run. The undo history owns the others
        // once they are performed, which is why they are made with new.
        return std::vector<juce::UndoableAction*>{new CountingEdit(shifted), nullptr,
                                                  new CountingEdit(shifted)};
    };
    s.service.startResample(1);
    s.pending[0](1, ServiceRig::render(500));
    EXPECT_FLOAT_EQ(delta, 3.0f);
    EXPECT_EQ(shifted, 2);
    EXPECT_EQ(s.rig.history().getUndoManager().getUndoDescriptions().size(), 1);
    // The service closes the transaction it opened itself; left open, later edits would join this
    // undo step.
    EXPECT_FALSE(s.rig.history().isTransactionOpen());
    ASSERT_TRUE(s.rig.history().undo());
    EXPECT_EQ(shifted, 0);
    EXPECT_EQ(s.rig.idOf(1), "test:x");
    EXPECT_FLOAT_EQ(s.rig.pad(1).mirror().getFloat(PadMirrorField::pitch), 3.0f);
}

// With a transaction already open, the resample adds its edits to that one. Closing it is left to
// whoever opened it, and the step keeps the name Outer.
TEST(ResampleService, AResampleInsideAnOpenTransactionJoinsItAndLeavesItOpen)
{
    ServiceRig s;
    s.rig.pad(1).resetSampleInfo("test:x");
    s.rig.pad(1).setPitch(-2.0f);
    int shifted = 0;
    s.service.action.rebasePitch = [&](int, float)
    { return std::vector<juce::UndoableAction*>{new CountingEdit(shifted)}; };
    s.rig.history().beginTransaction("Outer");
    s.service.startResample(1);
    s.pending[0](1, ServiceRig::render(500));
    EXPECT_TRUE(s.rig.history().isTransactionOpen());
    s.rig.history().endTransaction();
    EXPECT_EQ(s.rig.history().getUndoManager().getUndoDescriptions()[0], "Outer");
}

// Slots 11 and 13 are listed as baked into the sound, so perform hands on a chain with just slot
// 12. Undo hands on all three, with 13 last again.
TEST(ResampleCommand, BakedSlotsLeaveTheChainAndComeBackInOrder)
{
    PadEditRig rig;
    rig.pad(0).resetSampleInfo("test:x");
    juce::ValueTree chain(ids::effectChain);
    chain.appendChild(makeGainSlot(11, 1.0), nullptr);
    chain.appendChild(makeGainSlot(12, 2.0), nullptr);
    chain.appendChild(makeGainSlot(13, 3.0), nullptr);
    juce::ValueTree applied;
    auto before = ResampleCommand::PadState::capture(rig.pad(0));
    // The state to install is worked out from the captured one, with the new sample id put in.
    auto after = ResampleCommand::PadState::afterResample(before, "test:x#rs");
    juce::AudioBuffer<float> audio(2, 1000000);
    audio.clear();
    // The audio is moved in, so the command owns it from here; the hook copies each chain it gets,
    // to keep what was handed over at that moment.
    ResampleCommand command(&rig.processor.getPadManager(), &rig.processor.getEngine(), 0, before, after,
                            26040.0, std::move(audio), chain,
                            [&applied](int, const juce::ValueTree& t) { applied = t.createCopy(); },
                            {11, 13});
    // The size is that of the audio: 2 channels * 1000000 samples * 4 bytes a float.
    EXPECT_EQ(command.getSizeInUnits(), 8000000);
    ASSERT_TRUE(command.perform());
    ASSERT_EQ(applied.getNumChildren(), 1);
    EXPECT_EQ(static_cast<juce::int64>(applied.getChild(0).getProperty(ids::effectInstanceId)), 12);
    ASSERT_TRUE(command.undo());
    ASSERT_EQ(applied.getNumChildren(), 3);
    EXPECT_EQ(static_cast<juce::int64>(applied.getChild(2).getProperty(ids::effectInstanceId)), 13);
    // Performing again after an undo has to work from what the command still holds, since the
    // test's own buffer was moved away.
    ASSERT_TRUE(command.perform());
    EXPECT_TRUE(command.isCommitted());
    EXPECT_EQ(rig.idOf(0), "test:x#rs");
}
} // namespace ovra::test
