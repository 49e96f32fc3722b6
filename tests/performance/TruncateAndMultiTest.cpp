/*
 * Checks the truncate faders, the cut they prepare and the multi modes of a bank. Sounds are
 * generated sines stored in the engine's cache under an id, and the pads hold that id with start
 * and end points as fractions of the length. The tests turn the fractions back into frames to
 * check spans and zero crossings. A commit replaces the pad's id with that of a new, shorter
 * sound, while a multi mode gives the bank eight instances made from the selected pad. Both go
 * through the project's history, so undo must restore sounds, points and modes alike.
 */
#include "engine/SampleCache.h"
#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "performance/ModeRig.h"
#include "support/MessagePump.h"

#include <algorithm>
#include <cmath>

using ovra::PadMirrorField;
using ovra::test::ModeRig;

namespace
{
// Turns a stored fraction into a frame that exists. The end point 1.0 of a sound of 10000 frames
// would be frame 10000, one past the last, and is clamped to 9999. The length must be at least 1.
int frameOf(ModeRig& rig, int pad, PadMirrorField field, int length)
{
    return std::clamp(static_cast<int>(std::lround(rig.mirror(pad).getFloat(field) * length)), 0, length - 1);
}

// A crossing is a change of sign between a frame and the one before it, with 0 counted as
// positive. Frame 0 has no frame before it and is never one.
bool isCrossing(const juce::AudioBuffer<float>& sound, int frame)
{
    if (frame <= 0 || frame >= sound.getNumSamples())
        return false;
    return (sound.getSample(0, frame - 1) < 0.0f) != (sound.getSample(0, frame) < 0.0f);
}
} // namespace

TEST(TruncateFaders, ThePadsAllowanceBoundsTheSpanBothWays)
{
    ModeRig rig;
    constexpr int length = 10000;
    rig.giveSound(0, "long", ModeRig::sine(length, 100.0), 26040.0);
    // Allows a tenth of the sound, so an end point left where it was would soon break the limit.
    rig.manager.maxPadSpanFrames = [](int) { return 1000; };
    rig.project.pads.setSelectedPad(0);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::truncateMode);
    // Moving the start down widens the span, so the end has to follow it.
    for (int v : {64, 10, 0})
    {
        rig.manager.handleFaderInput(0, v);
        const int span = frameOf(rig, 0, PadMirrorField::endPoint, length) -
                         frameOf(rig, 0, PadMirrorField::startPoint, length);
        EXPECT_LE(span, 1000) << "start fader at " << v;
    }
    // Brings both points to the front, so that raising the end fader now has to pull the start
    // along. Position 40 alone is some 3150 frames in, well over the 1000 allowed.
    rig.manager.handleFaderInput(2, 0);
    rig.manager.handleFaderInput(0, 0);
    for (int v : {40, 90, 127})
    {
        rig.manager.handleFaderInput(2, v);
        const int span = frameOf(rig, 0, PadMirrorField::endPoint, length) -
                         frameOf(rig, 0, PadMirrorField::startPoint, length);
        EXPECT_LE(span, 1000) << "end fader at " << v;
        // Keeping within the allowance must not close the span altogether.
        EXPECT_GE(span, 1);
    }
}

TEST(TruncateFaders, TheStartSnapsToAZeroCrossingAfterAPauseOrAtRelease)
{
    ModeRig rig;
    constexpr int length = 20000;
    // A period of 400 frames has a crossing every 200, so there is always one within 100 frames of
    // the start point.
    rig.giveSound(0, "sine", ModeRig::sine(length, 400.0), 26040.0);
    const auto* sound = rig.project.engine.getSampleCache().getBuffer("sine");
    ASSERT_NE(sound, nullptr);
    rig.project.pads.setZeroCrossingSnapEnabled(true);
    rig.project.pads.setSelectedPad(0);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::truncateMode);
    // 26040 x 5.8 / 1000 = 151 frames, the farthest the snap may move the point.
    const int radius = static_cast<int>(std::lround(26040.0 * 5.8 / 1000.0));

    // This move comes without a gesture, so no release will trigger the snap and it stays pending
    // until the timer fires.
    rig.manager.handleFaderInput(0, 50);
    const int moved = frameOf(rig, 0, PadMirrorField::startPoint, length);
    EXPECT_TRUE(rig.manager.isSnapPending());
    // The pause: the snap comes on a timer.
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !rig.manager.isSnapPending(); }, 60.0));
    const int snapped = frameOf(rig, 0, PadMirrorField::startPoint, length);
    EXPECT_TRUE(isCrossing(*sound, snapped)) << snapped;
    EXPECT_LE(std::abs(snapped - moved), radius);
    EXPECT_EQ(rig.mirror(0).getInt(PadMirrorField::coarseStartFader), 50) << "the snap leaves the faders";

    rig.manager.beginFaderGesture(0);
    rig.manager.handleFaderInput(0, 90);
    // The release snaps at once instead of waiting for the timer. It has to happen before the step
    // is made, or redo would bring back the point without the snap.
    rig.manager.endFaderGesture(0);
    EXPECT_FALSE(rig.manager.isSnapPending());
    EXPECT_TRUE(isCrossing(*sound, frameOf(rig, 0, PadMirrorField::startPoint, length)));
    EXPECT_EQ(rig.lastStep(), "Truncate") << "the step holds the snapped point";
    const float snappedAtRelease = rig.mirror(0).getFloat(PadMirrorField::startPoint);
    rig.project.history.undo();
    EXPECT_EQ(rig.mirror(0).getInt(PadMirrorField::coarseStartFader), 50);
    rig.project.history.redo();
    EXPECT_EQ(rig.mirror(0).getFloat(PadMirrorField::startPoint), snappedAtRelease);
}

// A commit copies the frames from start to end into a sound with an id of its own and gives that
// to the pad. The points then span the whole new sound, and the name of the pad stays.
TEST(TruncateFaders, CommittingCutsTheKeptFramesIntoANewSoundAsOneStep)
{
    ModeRig rig;
    rig.giveSound(0, "thousand", ModeRig::sine(1000, 50.0), 26040.0);
    rig.pad(0).setPadName("Kick");
    rig.project.pads.setSelectedPad(0);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::truncateMode);
    rig.pad(0).setStartPoint(0.1f);
    rig.pad(0).setEndPoint(0.5f);
    juce::StringArray messages;
    rig.manager.onTruncateMessage = [&messages](const juce::String& text) { messages.add(text); };

    ASSERT_EQ(rig.manager.commitTruncate(),
              ovra::performance::PerformanceModeManager::TruncateOutcome::committed);
    EXPECT_EQ(messages, juce::StringArray("Truncate A1"));
    EXPECT_EQ(rig.pad(0).sampleIdSnapshot(), "thousand#trunc:100-500");
    const auto* cut = rig.project.engine.getSampleCache().getBuffer("thousand#trunc:100-500");
    ASSERT_NE(cut, nullptr);
    // Both end frames are kept: 0.1 and 0.5 of 1000 are frames 100 and 500, and 500 - 100 + 1 =
    // 401.
    EXPECT_EQ(cut->getNumSamples(), 401);
    EXPECT_EQ(rig.pad(0).getPadName(), "Kick");
    EXPECT_EQ(rig.mirror(0).getFloat(PadMirrorField::startPoint), 0.0f);
    EXPECT_EQ(rig.mirror(0).getFloat(PadMirrorField::endPoint), 1.0f);
    EXPECT_EQ(rig.lastStep(), "Truncate A1");

    // The cut is an undo step of its own: an earlier fraction never lands on the shorter sound.
    rig.project.history.undo();
    EXPECT_EQ(rig.pad(0).sampleIdSnapshot(), "thousand");
    EXPECT_FLOAT_EQ(rig.mirror(0).getFloat(PadMirrorField::startPoint), 0.1f);
    EXPECT_FLOAT_EQ(rig.mirror(0).getFloat(PadMirrorField::endPoint), 0.5f);
    EXPECT_EQ(rig.pad(0).getPadName(), "Kick");
    // The uncut sound has to stay in the cache, because undo only puts its id back on the pad.
    EXPECT_NE(rig.project.engine.getSampleCache().getBuffer("thousand"), nullptr);
    rig.project.history.redo();
    EXPECT_EQ(rig.pad(0).sampleIdSnapshot(), "thousand#trunc:100-500");

    // Equal points leave no span to cut. The pad now holds the cut sound, so these fractions refer
    // to its 401 frames.
    rig.pad(0).setStartPoint(0.3f);
    rig.pad(0).setEndPoint(0.3f);
    EXPECT_EQ(rig.manager.commitTruncate(),
              ovra::performance::PerformanceModeManager::TruncateOutcome::nothingToDo);
    rig.pad(0).setStartPoint(0.0f);
    rig.pad(0).setEndPoint(1.0f);
    EXPECT_EQ(rig.manager.commitTruncate(),
              ovra::performance::PerformanceModeManager::TruncateOutcome::nothingToDo)
        << "the whole sound is no cut";
}

TEST(TruncateFaders, CommittingInAMultiBankIsRefused)
{
    ModeRig rig;
    rig.giveSound(2, "snare", ModeRig::sine(1000, 50.0), 26040.0);
    rig.project.pads.setSelectedPad(2);
    ASSERT_EQ(rig.manager.enableMultiLevel().status, 0);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::truncateMode);
    // The faders are moved so that there would be something to cut, and the refusal can only come
    // from the multi mode.
    rig.manager.handleFaderInput(0, 40);
    rig.manager.handleFaderInput(2, 100);
    juce::StringArray messages;
    rig.manager.onTruncateMessage = [&messages](const juce::String& text) { messages.add(text); };
    // Counted after the setup, since enabling the multi mode makes a step too.
    const int stepsBefore = rig.undoSteps();
    EXPECT_EQ(rig.manager.commitTruncate(),
              ovra::performance::PerformanceModeManager::TruncateOutcome::refusedInMultiBank);
    EXPECT_EQ(messages, juce::StringArray("Exit Multi mode first"));
    EXPECT_EQ(rig.pad(2).sampleIdSnapshot(), "snare");
    EXPECT_EQ(rig.undoSteps(), stepsBefore);
}

// The status is 0 when the mode was entered, 1 when the pad lacks the sound it needs and 2 when
// the bank is already in a multi mode, in which case the result also names the bank.
TEST(MultiModes, EnablesRefuseABusyBankAndAPadWithoutSound)
{
    ModeRig rig;
    rig.giveSound(0, "kick", ModeRig::sine(2000, 80.0), 26040.0);
    rig.project.pads.setSelectedPad(0);
    EXPECT_EQ(rig.manager.enableMultiPitch(0, false).status, 0);
    EXPECT_EQ(rig.lastStep(), "Multi-Pitch");
    const int steps = rig.undoSteps();
    const auto result = rig.manager.enableMultiLevel();
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.bank, 0);
    EXPECT_EQ(rig.undoSteps(), steps) << "a refused enable makes no step";
    EXPECT_EQ(rig.project.pads.bankMultiMode(0)->getActiveMode(), ovra::multimode::pitch);

    // An instrument without a sample may be played at pitches, but not levelled or chopped.
    rig.pad(9).getTree().appendChild(juce::ValueTree(ovra::ids::padInstrument), nullptr);
    // Pad 9 lies in bank 1, which is free, so the refusals below are about the missing sample and
    // not about a busy bank.
    rig.project.pads.setSelectedPad(9);
    EXPECT_EQ(rig.manager.enableMultiLevel().status, 1);
    EXPECT_EQ(rig.manager.enableMultiChop().status, 1);
    EXPECT_EQ(rig.manager.enableMultiPitch(0, false).status, 0);
}

// Exiting keeps what was changed on the instances, and entering the same mode again brings it
// back. The start point is different: it is taken anew from the source pad.
TEST(MultiModes, LeftInstancesComeBackWithTheSourcesPointsAndExitIsUndoable)
{
    ModeRig rig;
    int changes = 0;
    rig.manager.onMultiModeChanged = [&changes] { ++changes; };
    rig.giveSound(0, "kick", ModeRig::sine(2000, 80.0), 26040.0);
    rig.project.pads.setSelectedPad(0);
    ASSERT_EQ(rig.manager.enableMultiLevel().status, 0);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::mixMode);
    rig.drag(3, {20});
    // The pointer is used across exit, re-entry and undo, so the bank's object has to outlive the
    // mode it is in.
    auto* multi = rig.project.pads.bankMultiMode(0);
    const float changed = multi->instance(3)->mirror().getFloat(PadMirrorField::volume);
    ASSERT_FLOAT_EQ(changed, 20.0f / 127.0f);

    ASSERT_TRUE(rig.manager.exitMultiMode());
    EXPECT_EQ(rig.lastStep(), "Exit Multi");
    EXPECT_EQ(multi->getActiveMode(), 0);
    // Outside a multi mode there is nothing to exit. The call returns false and does not count as
    // a change.
    EXPECT_FALSE(rig.manager.exitMultiMode());
    // Changed while the mode is off, so the instances can learn of it only when the mode is
    // entered again.
    rig.pad(0).setStartPoint(0.25f);
    ASSERT_EQ(rig.manager.enableMultiLevel().status, 0);
    EXPECT_FLOAT_EQ(multi->instance(3)->mirror().getFloat(PadMirrorField::volume), changed);
    for (int k = 0; k < 8; ++k)
        EXPECT_FLOAT_EQ(multi->instance(k)->mirror().getFloat(PadMirrorField::startPoint), 0.25f);

    rig.project.history.undo(); // the second enable
    rig.project.history.undo(); // the exit
    EXPECT_EQ(multi->getActiveMode(), ovra::multimode::level) << "undoing the exit re-enters the mode";
    rig.project.history.redo();
    EXPECT_EQ(multi->getActiveMode(), 0);
    // Two enables, one exit, two undos and one redo make six, so history moves are reported just
    // like direct calls.
    EXPECT_EQ(changes, 6);
}
