// The waveform editor's cut, copy, paste, trim and trim silence on real pads: the audio, ids,
// play ranges, cursor and status texts they leave.
#include "ui/waveform/WaveformEditorRig.h"

#include "model/Identifiers.h"
#include "model/PadRegion.h"
#include "padedit/BufferSplice.h"
#include "support/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using ovra::ui::waveform::endFadersOf;
using ovra::ui::waveform::positionOfFraction;

namespace ovra::test
{
namespace
{
// Compares bit for bit with memcmp, so even 0.0 and -0.0 count as different. The caller must keep
// both ranges inside their buffers, since nothing here checks the lengths. Buffers with different
// channel counts never match.
bool sameFrames(const juce::AudioBuffer<float>& a, int aStart, const juce::AudioBuffer<float>& b, int bStart, int count)
{
    if (a.getNumChannels() != b.getNumChannels())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp(a.getReadPointer(c, aStart), b.getReadPointer(c, bStart), sizeof(float) * static_cast<size_t>(count)) != 0)
            return false;
    return true;
}

// Holds the frames by value, so a test can still compare with them after an edit has given the pad
// another sound. A pad without a sound gives an empty buffer.
juce::AudioBuffer<float> copyOf(const juce::AudioBuffer<float>* sound)
{
    return sound != nullptr ? juce::AudioBuffer<float>(*sound) : juce::AudioBuffer<float>();
}

// GoogleTest builds a new fixture for each test, so pads, editor and step count do not carry over
// from one test to the next.
struct Edits : ::testing::Test
{
    WaveformEditorRig rig;

    void showBusy(int pad, int samples)
    {
        rig.loadBusy(pad, samples);
        rig.show(pad);
    }
    // Scales the pad's stored start fraction by the length the editor shows, so the answer only
    // makes sense for the pad on show. Gives -1 when the editor has no sample.
    int64_t startFrame(int pad) { return rig.editor.sampleLength() > 0 ? positionOfFraction(rig.pad(pad).mirror().getFloat(PadMirrorField::startPoint), rig.editor.sampleLength()) : -1; }
    // The end is the last frame that plays, not the one after it: 899 for a 900-frame sample that
    // plays whole. There is no check for an empty editor here, so call it only with a sample
    // shown.
    int64_t endFrame(int pad) { return positionOfFraction(rig.pad(pad).mirror().getFloat(PadMirrorField::endPoint), rig.editor.sampleLength()); }
};
} // namespace

TEST_F(Edits, CopyAndCutOfAHundredFrames)
{
    showBusy(0, 1000);
    const auto original = copyOf(rig.soundOf(0));
    const auto oldId = rig.idOf(0);
    // Both bounds are inclusive: 100 to 199 is 100 frames, the count the status texts give.
    rig.setPlayRange(0, 100, 199);
    ASSERT_TRUE(rig.editor.canCutOrCopy());

    rig.editor.copySelection();
    EXPECT_EQ(rig.editor.statusText(), "Copied 100 samples");
    EXPECT_EQ(rig.editor.statusTicksLeft(), 120);
    auto clip = ui::waveform::WaveformClipboard::instance().content();
    ASSERT_NE(clip.audio, nullptr);
    ASSERT_EQ(clip.audio->getNumSamples(), 100);
    EXPECT_TRUE(sameFrames(*clip.audio, 0, original, 100, 100));
    EXPECT_DOUBLE_EQ(clip.rate, 26040.0);

    rig.editor.cutSelection();
    // Whatever is queued runs first, so the checks below see the pad and the editor once they have
    // settled.
    deliverQueuedMessages();
    EXPECT_EQ(rig.editor.statusText(), "Cut 100 samples");
    const auto* cut = rig.soundOf(0);
    ASSERT_NE(cut, nullptr);
    ASSERT_EQ(cut->getNumSamples(), 900);
    EXPECT_TRUE(sameFrames(*cut, 0, original, 0, 100));
    // Frames 200 to 999 close up behind frame 99, which gives 100 + 800 = 900 frames.
    EXPECT_TRUE(sameFrames(*cut, 100, original, 200, 800));
    // The cursor stands where the removed frames began, so a paste right after the cut would put
    // them back.
    EXPECT_EQ(rig.editor.cursor(), 100);
    EXPECT_EQ(rig.editor.display().mCursorPosition, 100);
    // The old id, "#edit:" and 32 lowercase hexadecimal digits.
    const auto id = rig.idOf(0);
    ASSERT_TRUE(id.startsWith(oldId + "#edit:"));
    // Each further edit adds a tag of its own, so only the text after the last one belongs to this
    // cut.
    const auto unique = id.fromLastOccurrenceOf("#edit:", false, false);
    EXPECT_EQ(unique.length(), 32);
    EXPECT_TRUE(unique.containsOnly("0123456789abcdef"));
    // The whole new sample plays; its regions are gone; the clipboard holds the cut.
    EXPECT_EQ(startFrame(0), 0);
    EXPECT_EQ(endFrame(0), 899);
    clip = ui::waveform::WaveformClipboard::instance().content();
    EXPECT_TRUE(sameFrames(*clip.audio, 0, original, 100, 100));
    EXPECT_EQ(rig.editor.sampleLength(), 900);
}

TEST_F(Edits, TheWholeSampleCannotBeCut)
{
    showBusy(0, 1000);
    EXPECT_FALSE(rig.editor.hasPlayRangeSelection());
    EXPECT_FALSE(rig.editor.canCutOrCopy());
    // Called directly, past the check above: the edit itself must refuse too, leaving all 1000
    // frames and no step to undo.
    rig.editor.cutSelection();
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 1000);
    EXPECT_EQ(rig.stepCount(), 0);
}

TEST_F(Edits, PasteReplacesTheSelectionOrGoesInAtTheCursor)
{
    showBusy(0, 1000);
    const auto original = copyOf(rig.soundOf(0));
    juce::AudioBuffer<float> clip(2, 5);
    // Rising values from 0.1 to 0.5 make each frame different, so a paste that is shifted or
    // reordered shows. The clip has the pad's rate and channel count, so its frames must arrive
    // unchanged.
    for (int i = 0; i < 5; ++i)
        for (int c = 0; c < 2; ++c)
            clip.setSample(c, i, 0.1f * static_cast<float>(i + 1));
    ui::waveform::WaveformClipboard::instance().store(clip, 26040.0);

    // A selection of frames 10..19 and a 5-frame clip: 5 frames shorter, the paste selected.
    rig.setPlayRange(0, 10, 19);
    ASSERT_TRUE(rig.editor.canPaste());
    rig.editor.pasteAtCursor();
    deliverQueuedMessages();
    // 1000 - 10 + 5 = 995. The old frames 20 to 999 now start at frame 15, right after the clip.
    ASSERT_EQ(rig.soundOf(0)->getNumSamples(), 995);
    EXPECT_TRUE(sameFrames(*rig.soundOf(0), 10, clip, 0, 5));
    EXPECT_TRUE(sameFrames(*rig.soundOf(0), 15, original, 20, 980));
    EXPECT_EQ(startFrame(0), 10);
    EXPECT_EQ(endFrame(0), 14);
    EXPECT_TRUE(rig.editor.statusText().isEmpty());

    // Cutting the tail leaves the cursor at the new end; a paste there appends.
    rig.setPlayRange(0, 900, 994);
    rig.editor.cutSelection();
    deliverQueuedMessages();
    ASSERT_EQ(rig.soundOf(0)->getNumSamples(), 900);
    ASSERT_EQ(rig.editor.cursor(), 900);
    // A copy by value, so the comparison after the paste does not depend on what the clipboard
    // holds by then.
    const auto tail = *ui::waveform::WaveformClipboard::instance().content().audio;
    ASSERT_TRUE(rig.editor.canPaste());
    rig.editor.pasteAtCursor();
    deliverQueuedMessages();
    ASSERT_EQ(rig.soundOf(0)->getNumSamples(), 995);
    EXPECT_TRUE(sameFrames(*rig.soundOf(0), 900, tail, 0, 95));
}

TEST_F(Edits, AClipAtAnotherRateAndChannelCountIsConformedFirst)
{
    showBusy(0, 1000);
    juce::AudioBuffer<float> clip(1, 441);
    for (int i = 0; i < 441; ++i)
        clip.setSample(0, i, 0.3f * std::sin(0.05f * static_cast<float>(i)));
    ui::waveform::WaveformClipboard::instance().store(clip, 44100.0);
    rig.setPlayRange(0, 200, 299);
    rig.editor.pasteAtCursor();
    deliverQueuedMessages();
    // The expected frames come from the same conversion the paste should use. This checks that the
    // paste converts before it splices, not how good the conversion sounds.
    const auto conformed = conformClipBuffer(clip, 2, 44100.0, 26040.0);
    ASSERT_TRUE(conformed.has_value());
    // 441 * 26040 / 44100 = 260.4, which rounds to 260 frames. With 100 frames replaced, the pad
    // ends up at 900 + 260 = 1160.
    ASSERT_EQ(conformed->getNumSamples(), std::llround(441 * 26040.0 / 44100.0));
    ASSERT_EQ(rig.soundOf(0)->getNumSamples(), 900 + conformed->getNumSamples());
    EXPECT_TRUE(sameFrames(*rig.soundOf(0), 200, *conformed, 0, conformed->getNumSamples()));
    // The added 1 is there because the end frame is inclusive.
    EXPECT_EQ(endFrame(0) - startFrame(0) + 1, conformed->getNumSamples());
}

TEST_F(Edits, APasteOntoAnEmptyPadHeldToTheMemoryAllowance)
{
    rig.loadBusy(1, 60000);
    rig.show(1);
    rig.setPlayRange(1, 0, 49999);
    rig.editor.copySelection();
    // Lowered only after the loading and copying, so that it bears on the paste alone.
    rig.allowance = 30000;
    rig.show(4);
    ASSERT_TRUE(rig.editor.canPaste());
    rig.editor.pasteAtCursor();
    deliverQueuedMessages();
    ASSERT_NE(rig.soundOf(4), nullptr);
    // The allowance shortens what plays, not what is stored: all 50000 frames are kept and the end
    // point goes to 30000 / 50000 = 0.6.
    EXPECT_EQ(rig.soundOf(4)->getNumSamples(), 50000);
    const auto& mirror = rig.pad(4).mirror();
    EXPECT_FLOAT_EQ(mirror.getFloat(PadMirrorField::endPoint), 0.6f);
    // The two end faders must agree with the shortened end point, so their expected values are
    // worked out from the same frame, 30000 of 50000.
    const auto [coarse, fine] = endFadersOf(30000, 50000);
    EXPECT_EQ(mirror.getInt(PadMirrorField::coarseEndFader), coarse);
    EXPECT_EQ(mirror.getInt(PadMirrorField::fineEndFader), fine);
    EXPECT_EQ(rig.checkpoints.back(), "Paste A5");
}

TEST_F(Edits, APadPlayingAnInstrumentTakesNoPaste)
{
    juce::AudioBuffer<float> clip(1, 10);
    clip.clear();
    ui::waveform::WaveformClipboard::instance().store(clip, 26040.0);
    rig.show(3);
    // The pad can take a paste at first, which shows that the instrument child added next is what
    // turns it away.
    EXPECT_TRUE(rig.editor.canPaste());
    rig.pad(3).getTree().appendChild(juce::ValueTree(ids::padInstrument), nullptr);
    EXPECT_FALSE(rig.editor.canPaste());
}

TEST_F(Edits, APasteTooLongForTheEngineIsRefusedBeforeAnythingIsMade)
{
    // 1000 frames recorded at 0.2 Hz would become 130 million frames at 26040 Hz: over the
    // 115,200,000 the engine holds. Nothing is converted, stored or recorded.
    showBusy(0, 1000);
    juce::AudioBuffer<float> slow(2, 1000);
    slow.clear();
    ui::waveform::WaveformClipboard::instance().store(slow, 0.2);
    rig.setPlayRange(0, 100, 199);
    // Taken after the play range is set, because that changes the pad too and would otherwise
    // count as a change made by the paste.
    const auto before = rig.pads.capture();
    const int cached = rig.cache().size();
    rig.editor.pasteAtCursor();
    deliverQueuedMessages();
    EXPECT_EQ(rig.editor.statusText(), "Paste failed: sample too long");
    EXPECT_EQ(rig.stepCount(), 0);
    EXPECT_EQ(rig.cache().size(), cached);
    rig.pads.expectWorld(before, "after the refused paste");

    // No usable rate: plainly failed.
    slow.setSize(2, 10);
    // With a rate of 0 there is no ratio to convert by. The clip is now only 10 frames long, and
    // the text gives no reason.
    ui::waveform::WaveformClipboard::instance().store(slow, 0.0);
    rig.editor.pasteAtCursor();
    EXPECT_EQ(rig.editor.statusText(), "Paste failed");
}

// A paste whose memory cannot be had fails as a paste, not as the program: checked in a child
// process whose address space is too small for the converted clip (700 MB).
TEST_F(Edits, APasteWithoutTheMemoryItNeedsFailsAndChangesNothing)
{
    // Sanitizers reserve huge stretches of address space for their own records, so a limit on it
    // would stop the process before the paste is even tried.
    if constexpr (ovra::test::sanitized)
    {
        GTEST_SKIP() << "address-space limits do not work under sanitizers";
    }
    showBusy(0, 1000);
    juce::AudioBuffer<float> slow(2, 1000);
    slow.clear();
    // Below the 115,200,000 frames the engine holds, so the length check lets it pass and the
    // failure has to come from the allocation: 86.8 million frames * 2 channels * 4 bytes is about
    // 694 MB.
    ui::waveform::WaveformClipboard::instance().store(slow, 0.3); // 86.8 million frames at 26040 Hz
    rig.setPlayRange(0, 100, 199);
    const auto before = rig.pads.capture();

    // The limit must not reach the tests that run later in this process. The child gets its own
    // copy of the rig, and its exit code is all that comes back.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::alarm(60);
        // The first number in statm is the process's total size in pages, which is what RLIMIT_AS
        // limits.
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r"))
        {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        // What is mapped already plus 128 MiB: enough for small allocations on the way, far too
        // little for the converted clip.
        const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(getpagesize()) + (rlim_t(128) << 20);
        rlimit limit{room, room};
        setrlimit(RLIMIT_AS, &limit);
        try
        {
            rig.editor.pasteAtCursor();
        }
        catch (...)
        {
            // _exit skips the exit handlers and the flushing of stdio buffers inherited from the
            // parent, and keeps the child from returning into the test runner. 3 means an
            // exception got out of the paste, 2 a wrong status or a changed pad, 0 the expected
            // failure.
            _exit(3);
        }
        const bool failedAsAPaste = rig.editor.statusText() == "Paste failed";
        const bool unchanged = rig.soundOf(0) != nullptr && rig.soundOf(0)->getNumSamples() == 1000 &&
                               rig.stepCount() == 0;
        _exit(failedAsAPaste && unchanged ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal, such as the alarm's after 60 seconds, has no exit code to read,
    // so this is checked first.
    ASSERT_TRUE(WIFEXITED(status)) << "child died with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    rig.pads.expectWorld(before, "in the test process");
}

TEST_F(Edits, TrimKeepsThePlayRangeUnderATaggedId)
{
    showBusy(0, 1000);
    const auto original = copyOf(rig.soundOf(0));
    const auto oldId = rig.idOf(0);
    rig.pad(0).setPadName("Loop");
    rig.pad(0).setPadBpm(100.0);
    // Name, tempo and regions are set so the trim has something to keep or drop: the name stays,
    // while the tempo and the regions go.
    rig.pad(0).replaceRegions({{0.0f, 0.5f, 0, "Chop 1"}});
    rig.setPlayRange(0, 100, 599);
    rig.editor.trimToPlayRange();
    deliverQueuedMessages();
    // The tag gives the end as one past the last frame, so the inclusive range 100 to 599 reads
    // 100-600, which is 500 frames.
    EXPECT_EQ(rig.idOf(0), oldId + "#trim:100-600");
    ASSERT_EQ(rig.soundOf(0)->getNumSamples(), 500);
    EXPECT_TRUE(sameFrames(*rig.soundOf(0), 0, original, 100, 500));
    EXPECT_EQ(rig.pad(0).getPadName(), "Loop");
    EXPECT_FALSE(rig.pad(0).getPadBpm() > 0.0);
    EXPECT_EQ(rig.pad(0).regionCount(), 0);
    EXPECT_EQ(rig.checkpoints.back(), "Crop A1");

    // Ranges outside the sample keep at least one sample.
    const auto* trimmed = rig.soundOf(0);
    // From 100 to 100 is empty, so it is widened to one frame and tagged 100-101. The new tag
    // follows the first instead of replacing it.
    rig.editor.cropToSelection(0, *trimmed, 100, 100, "Trim");
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 1);
    EXPECT_TRUE(rig.idOf(0).endsWith("#trim:100-600#trim:100-101"));
}

TEST_F(Edits, TrimSilenceCropsToTheLoudFrames)
{
    rig.cleanImports();
    // Exact zeros in frames 0 to 49 and 970 to 999 leave 50 to 969 as the loud part, hence the tag
    // 50-970.
    rig.loadSound(0, 2, 1000, [](int c, int i) { return i < 50 || i >= 970 ? 0.0f : WaveformEditorRig::busy(c, i); });
    rig.show(0);
    const auto oldId = rig.idOf(0);
    rig.editor.trimSilence();
    deliverQueuedMessages();
    EXPECT_EQ(rig.idOf(0), oldId + "#trim:50-970");
    EXPECT_EQ(rig.lastStepName(), "Trim Silence");

    // A sound loud from its first to its last frame is left alone.
    rig.loadBusy(1, 1000);
    rig.show(1);
    rig.editor.trimSilence();
    deliverQueuedMessages();
    // Still the one step from the first pad: a trim with nothing to remove must not leave an empty
    // undo step.
    EXPECT_EQ(rig.stepCount(), 1);
}

TEST_F(Edits, CuttingFromAZoomedViewKeepsTheZoom)
{
    showBusy(0, 10000);
    rig.editor.zoomIn();
    rig.editor.zoomIn();
    const auto zoomed = rig.editor.view();
    ASSERT_LT(zoomed.end - zoomed.start, 10000);
    rig.setPlayRange(0, 4000, 4999);
    rig.editor.cutSelection();
    deliverQueuedMessages();
    EXPECT_EQ(rig.editor.view().totalSamples, 9000);
    // Only the width of the view is compared, since the cut may move where it starts.
    EXPECT_EQ(rig.editor.view().end - rig.editor.view().start, zoomed.end - zoomed.start);

    rig.editor.showWholeSample();
    rig.setPlayRange(0, 100, 199);
    rig.editor.cutSelection();
    deliverQueuedMessages();
    // A view of the whole sample stays whole: 9000 - 100 = 8900, from 0 to the new end.
    EXPECT_EQ(rig.editor.view(), (ui::waveform::ViewRange{8900, 0, 8900}));
}

TEST_F(Edits, ThirtyCutsInARowLeaveThePadPlayingItsSample)
{
    showBusy(0, 26040);
    // Each cut adds "#edit:" and 32 digits, 38 characters, so 30 cuts add 1140 and take the id
    // past 1023 bytes. The sample ends at 11040 frames, so the range 100 to 599 exists every time.
    for (int i = 0; i < 30; ++i)
    {
        rig.setPlayRange(0, 100, 599);
        rig.editor.cutSelection();
        deliverQueuedMessages();
    }
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 26040 - 30 * 500);
    // The audio thread finds the pad's sound through the pad's id block (the id has grown past
    // the block's 1023 bytes and travels as its key).
    PadSampleIdBlock::Copy copy;
    ASSERT_NE(rig.pad(0).sampleIdBlock().read(copy), PadSampleIdBlock::ReadStatus::busy);
    // Compares pointers, not audio: the text read from the block must lead to the very buffer the
    // pad holds.
    EXPECT_EQ(rig.cache().find(copy.text()).buffer, rig.soundOf(0));
    // One undo for each cut, with messages delivered only once at the end, so the steps must also
    // unwind back to back.
    for (int i = 0; i < 30; ++i)
        rig.editor.undo();
    deliverQueuedMessages();
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 26040);
}

TEST_F(Edits, UndoAndRedoOfACutKeepTheZoom)
{
    showBusy(0, 10000);
    rig.editor.zoomIn();
    rig.editor.zoomIn();
    const auto zoomed = rig.editor.view();
    const int64_t span = zoomed.end - zoomed.start;
    ASSERT_LT(span, 10000);
    // 100 frames starting 10 frames inside the left edge of the view, so the cut falls within the
    // part looked at.
    rig.setPlayRange(0, zoomed.start + 10, zoomed.start + 109);
    rig.editor.cutSelection();
    deliverQueuedMessages();
    ASSERT_EQ(rig.editor.view().totalSamples, 9900);
    EXPECT_EQ(rig.editor.view().end - rig.editor.view().start, span);

    rig.editor.undo();
    deliverQueuedMessages();
    EXPECT_EQ(rig.editor.view().totalSamples, 10000);
    EXPECT_EQ(rig.editor.view().start, zoomed.start) << "the undo keeps the part looked at";
    EXPECT_EQ(rig.editor.view().end, zoomed.end);
    // The overview and the canvas each report a view start of their own, so both are checked
    // against the editor's.
    EXPECT_EQ(rig.editor.overview().getViewStart(), zoomed.start);
    EXPECT_EQ(rig.editor.display().mViewStart, zoomed.start) << "the canvas draws that part";

    rig.editor.redo();
    deliverQueuedMessages();
    EXPECT_EQ(rig.editor.view().totalSamples, 9900);
    EXPECT_EQ(rig.editor.view().end - rig.editor.view().start, span);

    // The whole sample seen stays the whole sample.
    rig.editor.showWholeSample();
    // The view covers all 9900 frames here. The undo must widen it to 10000 instead of keeping the
    // old width.
    rig.editor.undo();
    deliverQueuedMessages();
    EXPECT_EQ(rig.editor.view(), (ui::waveform::ViewRange{10000, 0, 10000}));
}

TEST_F(Edits, ReverseMirrorsTheChopsAsOneStep)
{
    showBusy(0, 1000);
    // The last quarter has no chop, so the mirrored chops must start at 0.25 and not at 0.
    rig.pad(0).replaceRegions({{0.0f, 0.3f, 0, "Chop 1"}, {0.3f, 0.6f, 1, "Kick"}, {0.6f, 0.75f, 2, "Chop 3"}});
    deliverQueuedMessages();
    const auto before = rig.pad(0).getRegions();
    // The reverse is counted from here, so any step the setup made does not matter.
    const int steps = rig.stepCount();
    rig.editor.reverse();
    deliverQueuedMessages();
    EXPECT_EQ(rig.stepCount(), steps + 1);
    EXPECT_EQ(rig.lastStepName(), "Reverse");
    const auto regions = rig.pad(0).getRegions();
    ASSERT_EQ(regions.size(), 3u);
    // Leftmost first: the last chop's audio now opens the sound.
    EXPECT_NEAR(regions[0].start, 0.25f, 1e-6f);
    // A chop from start to end moves to 1 - end to 1 - start: 0.6 to 0.75 becomes 0.25 to 0.4.
    EXPECT_NEAR(regions[0].end, 0.4f, 1e-6f);
    // The colour travels with the chop, but numbered labels follow the new order: the old "Chop 3"
    // keeps colour 2 and is now "Chop 1". A name such as "Kick" stays with its chop.
    EXPECT_EQ(regions[0].colorIndex, 2);
    EXPECT_EQ(regions[0].label, "Chop 1");
    EXPECT_NEAR(regions[1].start, 0.4f, 1e-6f);
    EXPECT_NEAR(regions[1].end, 0.7f, 1e-6f);
    EXPECT_EQ(regions[1].label, "Kick");
    EXPECT_NEAR(regions[2].start, 0.7f, 1e-6f);
    EXPECT_NEAR(regions[2].end, 1.0f, 1e-6f);
    EXPECT_EQ(regions[2].colorIndex, 0);
    EXPECT_EQ(regions[2].label, "Chop 3");
    // The canvas shows them where they now stand.
    const auto& shown = rig.editor.display().mRegions;
    ASSERT_EQ(shown.size(), 3u);
    // The canvas holds its regions in frames, not fractions: 0.25 * 1000 = 250, give or take one
    // frame for rounding.
    EXPECT_NEAR(static_cast<double>(shown[0].start), 250.0, 1.0);
    EXPECT_NEAR(static_cast<double>(shown[2].end), 1000.0, 1.0);

    rig.editor.undo();
    deliverQueuedMessages();
    EXPECT_EQ(rig.pad(0).getRegions(), before);
    rig.editor.reverse();
    deliverQueuedMessages();
    rig.editor.reverse();
    deliverQueuedMessages();
    EXPECT_EQ(rig.pad(0).getRegions(), before) << "reversed twice, the chops are back";
}
} // namespace ovra::test
