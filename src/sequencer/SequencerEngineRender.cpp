/*
 * Plays the published buffer one audio block at a time and leaves a sorted trigger list for the
 * block. The entry point picks segment mode, which derives its ticks from the transport, or song
 * mode, which advances a position of its own at each step's tempo. Both queue note-ons and put the
 * end of gated notes in a shared list of pending releases that lives on between blocks. Releases
 * are emitted after the hits are queued, so a short gate can start and end in one block. Since the
 * list's ticks belong to one timeline, a new buffer or a jump backwards empties it before new hits
 * are queued.
 */
#include "sequencer/SequencerEngine.h"

#include "model/PadNumbering.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
static_assert(numPads <= 32, "the held and downbeat pad masks keep a bit a pad");
// The block render (audio thread): no lock, no allocation, no system call.

namespace
{
int clampOffset(double offset, int numSamples) noexcept
{
    // The negated test also sends a value that is not a number to sample 0.
    if (!(offset > 0.0))
        return 0;
    const double rounded = std::round(offset);
    // The comparison comes before the cast, so a huge offset cannot overflow the int. In a block
    // of 512, an offset of 511.6 gives 511.
    if (rounded >= static_cast<double>(numSamples - 1))
        return numSamples - 1;
    return static_cast<int>(rounded);
}
} // namespace

int SequencerEngine::render(const TransportPosition& position, int numSamples, double sampleRate) noexcept
{
    // These results describe one block, so they are cleared on all paths, including those that
    // play nothing.
    mTriggerCount = 0;
    mSongFinished = false;
    mMixChangeCount = 0;
    mBlockMixSoFar = -1;

    const PatternBuffer* buffer = mPublished.read();
    // Generation 0 stands for no buffer, as published ones count from 1.
    mGenerationInUse.store(buffer != nullptr ? buffer->generation : 0, std::memory_order_release);

    if (buffer != nullptr && buffer->isSong())
        renderSong(*buffer, position, numSamples, sampleRate);
    else
        renderSegment(buffer, position, numSamples, sampleRate);

    finishBlock();
    return mTriggerCount;
}

bool SequencerEngine::emitRelease(const PendingRelease& release, int offset, bool flushed) noexcept
{
    // On a full array the caller must keep the release pending, or the note would lose its end.
    if (mTriggerCount >= maxTriggersPerBlock)
        return false;
    SequencerTrigger& t = mTriggers[static_cast<size_t>(mTriggerCount++)];
    t = SequencerTrigger{};
    t.sampleOffset = offset;
    t.pad = release.pad;
    t.velocity = 0.0f;
    t.noteOn = false;
    t.pitchOffset = release.pitchOffset;
    // Callers pass true when a note is ended because its ticks no longer apply or its release is
    // late. They pass false for a release on time, a stop, a relocation or the end of a song.
    t.flushed = flushed;
    return true;
}

void SequencerEngine::flushPendingReleases(int offset, bool flushed) noexcept
{
    // A release that finds the block's array full stays scheduled: it is behind the next
    // block, which emits it at once.
    int kept = 0;
    // The list is compacted in place: kept never passes i, so no entry is overwritten before it is
    // read.
    for (int i = 0; i < mPendingReleaseCount; ++i)
        if (!emitRelease(mPendingReleases[static_cast<size_t>(i)], offset, flushed))
            mPendingReleases[static_cast<size_t>(kept++)] = mPendingReleases[static_cast<size_t>(i)];
    mPendingReleaseCount = kept;
}

bool SequencerEngine::scheduleRelease(int pad, int64_t releaseTick, float pitchOffset) noexcept
{
    // The result ends up in the trigger's gateQueued, which tells whether a release really is
    // pending.
    if (mPendingReleaseCount >= maxPendingReleases)
        return false;
    mPendingReleases[static_cast<size_t>(mPendingReleaseCount++)] = {pad, releaseTick, pitchOffset};
    return true;
}

SequencerTrigger* SequencerEngine::appendNoteOn(const CompiledEvent& event, int offset) noexcept
{
    if (mTriggerCount >= maxTriggersPerBlock)
        return nullptr;
    SequencerTrigger& t = mTriggers[static_cast<size_t>(mTriggerCount++)];
    t = SequencerTrigger{};
    t.sampleOffset = offset;
    t.pad = event.pad;
    t.velocity = event.velocity;
    t.noteOn = true;
    t.pitchOffset = event.pitchOffset;
    t.hasStartOverride = event.hasStartOverride;
    t.startOverride = event.startOverride;
    t.hasEndOverride = event.hasEndOverride;
    t.endOverride = event.endOverride;
    t.hasCapturedBasePitch = event.hasCapturedBasePitch;
    t.capturedBasePitch = event.capturedBasePitch;
    // The pointer is good only until the block is sorted, which moves the entries; callers finish
    // filling the trigger straight away.
    return &t;
}

void SequencerEngine::clearSongDisplay() noexcept
{
    mCurrentStepIndex.store(-1, std::memory_order_relaxed);
    mSongTickForDisplay.store(-1, std::memory_order_relaxed);
    mMixIdForEngine.store(-1, std::memory_order_relaxed);
    mMixIdForViews.store(-1, std::memory_order_relaxed);
}

void SequencerEngine::finishBlock() noexcept
{
    std::sort(mTriggers.begin(), mTriggers.begin() + mTriggerCount,
              [](const SequencerTrigger& a, const SequencerTrigger& b)
              {
                  if (a.sampleOffset != b.sampleOffset)
                      return a.sampleOffset < b.sampleOffset;
                  // When a pad is struck again on the sample where its last note ends, the release
                  // must come first, or it would end the new note.
                  return !a.noteOn && b.noteOn;
              });
    // The mask is built after the block's releases were taken out, so it holds the pads whose
    // gates run on into a later block.
    uint32_t held = 0;
    for (int i = 0; i < mPendingReleaseCount; ++i)
    {
        const int pad = mPendingReleases[static_cast<size_t>(i)].pad;
        if (isValidPadNumber(pad))
            held |= 1u << pad;
    }
    mHeldPadMask = held;
}

//==============================================================================
// Segment mode: the pattern loops locked to the transport position.

void SequencerEngine::queueSegmentHit(const CompiledEvent& event, double tick, int64_t releaseBase,
                                      const TransportPosition& position, int numSamples, double sampleRate,
                                      int q) noexcept
{
    // With 96 ticks a quarter, 120 bpm and 48000 Hz, a hit at tick 48 and a transport at 0.495
    // quarters are 0.005 quarters apart, which is 120 samples.
    const double offset = (tick / q - position.ppqPosition) * (60.0 / position.bpm) * sampleRate;
    // The release base is separate from the tick because a caught-up hit sounds later than its
    // tick, and its gate must run from when it sounds.
    SequencerTrigger* noteOn = appendNoteOn(event, clampOffset(offset, numSamples));
    if (noteOn == nullptr)
        return;
    // A release is scheduled only for a hit that sounds, so no stray release ends a note
    // that the sequencer did not start.
    if (event.gateLength > 0)
        noteOn->gateQueued = scheduleRelease(event.pad, releaseBase + event.gateLength, event.pitchOffset);
}

SequencerEngine::SegmentEventSpans SequencerEngine::segmentEventSpans(const PatternBuffer& buffer,
                                                                      double earliest, double latest,
                                                                      bool catchUp) noexcept
{
    SegmentEventSpans result;
    const int count = buffer.eventCount;
    const int64_t length = buffer.lengthTicks;
    // The address alone is not enough, since a later buffer may be allocated where a freed one
    // was.
    if (&buffer != mIndexedBuffer || buffer.generation != mIndexedGeneration)
    {
        // Once per buffer: the compiled events lie in rising tick order within the length.
        mIndexedBuffer = &buffer;
        mIndexedGeneration = buffer.generation;
        bool inOrder = length > 0;
        for (int i = 0; i < count && inOrder; ++i)
        {
            const int32_t tick = buffer.events[static_cast<size_t>(i)].tick;
            inOrder = tick >= 0 && tick < length &&
                      (i == 0 || buffer.events[static_cast<size_t>(i - 1)].tick <= tick);
        }
        mIndexedInOrder = inOrder;
    }
    // The extra tick at both ends makes the range a little too wide rather than too narrow; the
    // exact test by sample comes later.
    const double from = earliest - 1.0;
    const double to = latest + 1.0;
    const auto span = static_cast<double>(length);
    // The binary search needs ordered ticks and a window shorter than one pass. Otherwise the
    // whole list is scanned.
    if (mScansEveryEvent || !mIndexedInOrder || !std::isfinite(from) || !std::isfinite(to) ||
        !(to - from < span))
    {
        result.spans[0] = {0, count};
        return result;
    }
    // The first event whose tick is the given one or later.
    const auto firstFrom = [&buffer, count](double tick)
    {
        const CompiledEvent* begin = buffer.events.data();
        const CompiledEvent* found = std::lower_bound(begin, begin + count, tick,
                                                      [](const CompiledEvent& e, double t)
                                                      { return static_cast<double>(e.tick) < t; });
        return static_cast<int>(found - begin);
    };
    // The block's ticks within a pass: from a on, the width of the block, past the length
    // again from the pass's start.
    const double a = from - std::floor(from / span) * span;
    // With a length of 384, a window from 380 to 390 gives a = 380 and b = 390. It runs past the
    // end, so it splits into the events from 380 on and those before tick 6. A window that starts
    // at -3 has a = 381.
    const double b = a + (to - from);
    std::array<std::pair<int, int>, 3> parts{};
    size_t n = 0;
    // Ticks are whole numbers, so the search for 0.5 ends just behind the events on tick 0.
    if (catchUp)
        parts[n++] = {0, firstFrom(0.5)};
    if (b <= span)
        parts[n++] = {firstFrom(a), firstFrom(b)};
    else
    {
        parts[n++] = {0, firstFrom(b - span)};
        parts[n++] = {firstFrom(a), count};
    }
    // Sorting and merging keep each event in one range at most, visited in the same order as a
    // full scan. Without the merge, an event on tick 0 could be visited twice when the catch-up
    // range and the window overlap.
    std::sort(parts.begin(), parts.begin() + static_cast<ptrdiff_t>(n));
    size_t kept = 0;
    for (size_t k = 0; k < n; ++k)
    {
        const auto [first, last] = parts[k];
        if (first >= last)
            continue;
        if (kept > 0 && first <= result.spans[kept - 1].second)
            result.spans[kept - 1].second = std::max(result.spans[kept - 1].second, last);
        else
            result.spans[kept++] = {first, last};
    }
    // Unused entries stay {0, 0} and loop over nothing.
    return result;
}

// One segment-mode block: the transport's position, the block's ticks and the sample each
// tick rounds to.
struct SequencerEngine::SegmentBlock
{
    // A reference, so the struct must not outlive the render call that was given the position.
    const TransportPosition& position;
    int numSamples = 0;
    double sampleRate = 0.0;
    int q = 0;
    double start = 0.0;
    double earliest = 0.0;
    double latest = 0.0;
    bool newBuffer = false;

    // A tick belongs to the block whose sample it rounds to. The transport's position is a
    // sum of block lengths with rounding errors, so a tick at a block boundary may lie a
    // hair inside either block; the rounded sample decides for both blocks alike.
    double sampleOf(double tick) const noexcept
    {
        return std::round((tick / q - position.ppqPosition) * (60.0 / position.bpm) * sampleRate);
    }
    bool inBlock(double tick) const noexcept
    {
        const double sample = sampleOf(tick);
        // The end is exclusive. In a block of 512, a tick at 511.6 rounds to 512 and is left out;
        // the next block sees it at -0.4, which rounds to sample 0, so it plays once.
        return sample >= 0.0 && sample < static_cast<double>(numSamples);
    }
};

void SequencerEngine::markDownbeat(int pad, int64_t pass) noexcept
{
    // The mask holds for one pass of the pattern; the first mark of another pass clears it.
    if (mDownbeatPass != pass)
    {
        mDownbeatPass = pass;
        mDownbeatMask = 0;
    }
    if (isValidPadNumber(pad))
        mDownbeatMask |= 1u << pad;
}

void SequencerEngine::queueSegmentEvents(const PatternBuffer& buffer, const SegmentBlock& block) noexcept
{
    const int64_t length = buffer.lengthTicks;
    const double start = block.start;
    // Catching up needs a buffer not rendered before whose publish carried the restart request.
    const bool catchUp = block.newBuffer && buffer.restart && length > 0 && start >= 0.0;
    const int64_t pass = length > 0 ? static_cast<int64_t>(std::floor(start / length)) : 0;
    const double passStart = static_cast<double>(pass) * length;
    // Caught-up notes count their gate from the block's start, because their own tick has already
    // passed.
    const int64_t releaseBase = std::llround(start);
    const TransportPosition& position = block.position;
    const int numSamples = block.numSamples;
    const double sampleRate = block.sampleRate;
    const int q = block.q;

    const auto visit = [&](int i)
    {
        const CompiledEvent& event = buffer.events[static_cast<size_t>(i)];
        if (catchUp && event.tick == 0 && start > passStart)
        {
            // The mask outlives the change of buffer, so a pad whose downbeat already sounded from
            // the old buffer in this pass is not struck again.
            const bool fired =
                event.pad <= 31 && mDownbeatPass == pass && ((mDownbeatMask >> event.pad) & 1u) != 0;
            if (!fired)
            {
                queueSegmentHit(event, passStart, releaseBase, position, numSamples, sampleRate, q);
                markDownbeat(event.pad, pass);
            }
        }
        if (length <= 0)
            return;
        const double tick = event.tick;
        // This is the first repeat that is not before the window. With length 384, tick 96 and
        // earliest 1000, 904 / 384 rounds up to 3 and the hit falls on 1248. Starting at 0 keeps
        // hits out of the time before transport tick 0.
        int64_t k =
            block.earliest > tick ? static_cast<int64_t>(std::ceil((block.earliest - tick) / length)) : 0;
        // A pattern shorter than the block can queue the same event several times.
        for (double occ = static_cast<double>(k) * length + tick;
             occ < block.latest && mTriggerCount < maxTriggersPerBlock;
             ++k, occ = static_cast<double>(k) * length + tick)
        {
            // The window is a sample wider at both ends than the block, so an occurrence may
            // belong to a neighbouring block.
            if (!block.inBlock(occ))
                continue;
            const auto occTick = static_cast<int64_t>(occ);
            queueSegmentHit(event, occ, occTick, position, numSamples, sampleRate, q);
            if (event.tick == 0)
                markDownbeat(event.pad, occTick / length);
        }
    };

    // The events in index order, each as the loop over all of them would see it: only those
    // that can queue a hit, the block's ticks and the downbeat's catch-up.
    const auto spans = segmentEventSpans(buffer, block.earliest, block.latest, catchUp);
    // A full trigger array ends the scan, and the remaining hits of the block are not queued.
    for (const auto& [from, to] : spans.spans)
        for (int i = from; i < to && mTriggerCount < maxTriggersPerBlock; ++i)
            visit(i);
}

void SequencerEngine::emitSegmentReleases(const SegmentBlock& block) noexcept
{
    int kept = 0;
    for (int i = 0; i < mPendingReleaseCount; ++i)
    {
        const PendingRelease& release = mPendingReleases[static_cast<size_t>(i)];
        const double sample = block.sampleOf(static_cast<double>(release.releaseTick));
        bool emitted = false;
        // A release in a later block stays pending, one in this block gets its exact sample, and
        // one already passed ends its note at sample 0. The last case covers forward jumps and
        // releases held back by a full array.
        if (sample >= static_cast<double>(block.numSamples))
            emitted = false;
        else if (sample >= 0.0)
            emitted = emitRelease(release, static_cast<int>(sample), false);
        else
            emitted = emitRelease(release, 0, true);
        if (!emitted)
            mPendingReleases[static_cast<size_t>(kept++)] = release;
    }
    mPendingReleaseCount = kept;
}

void SequencerEngine::renderSegment(const PatternBuffer* buffer, const TransportPosition& position,
                                    int numSamples, double sampleRate) noexcept
{
    const int q = buffer != nullptr && buffer->ticksPerQuarter > 0 ? buffer->ticksPerQuarter : ovra::ticksPerQuarter;
    // Forgetting the song length makes a later change to a newly published song start at its
    // beginning.
    mLastSongLength = -1;
    clearSongDisplay();

    // The negated comparison also treats a sample rate that is not a number as stopped.
    const bool stopped = numSamples <= 0 || !position.isPlaying || !(sampleRate > 0.0) ||
                         !isPositiveNormal(position.bpm) || !std::isfinite(position.ppqPosition);
    if (stopped)
    {
        // Notes are released in the first stopped block; a release that finds the array full is
        // left for later.
        if (mWasPlaying)
            flushPendingReleases(0, false);
        mWasPlaying = false;
        // The end follows the transport while it stands still, so playing on from a new place is
        // not taken for a jump backwards.
        mLastBlockEndTick = q * (std::isfinite(position.ppqPosition) ? position.ppqPosition : 0.0);
        mDownbeatPass = -1;
        mDownbeatMask = 0;
        return;
    }

    SegmentBlock block{position, numSamples, sampleRate, q};
    const double start = position.ppqPosition * q;
    const double end = (position.ppqPosition + position.bpm / 60.0 * numSamples / sampleRate) * q;
    // At 120 bpm, 96 ticks a quarter and 48000 Hz this is 0.004, so a block of 512 samples covers
    // 2.048 ticks.
    const double ticksPerSample = position.bpm / 60.0 * q / sampleRate;
    block.start = start;
    block.earliest = start - ticksPerSample;
    block.latest = end + ticksPerSample;

    // Must be read before the last generation is updated below, or no buffer would ever count as
    // new.
    block.newBuffer = buffer != nullptr && buffer->generation != mLastGeneration;
    if (block.newBuffer)
        flushPendingReleases(0, true);
    // The small margin absorbs rounding in the transport's position. After a real jump back, old
    // releases would lie too far ahead and hold their notes, so they end here and the downbeat
    // record starts afresh.
    if (mLastBlockEndTick - 0.000001 > start)
    {
        flushPendingReleases(0, true);
        mDownbeatPass = -1;
        mDownbeatMask = 0;
    }

    mWasPlaying = true;
    mLastBlockEndTick = end;
    if (buffer != nullptr)
    {
        mLastGeneration = buffer->generation;
        if (buffer->eventCount > 0)
            queueSegmentEvents(*buffer, block);
    }
    // Runs after the queueing so that gates ending in this block are released in it, and runs
    // without a buffer too so that notes still end.
    emitSegmentReleases(block);
}

//==============================================================================
// Song mode: the song runs on its own clock at each step's tempo.

namespace
{
double songStepEnd(const SongStepSpan& step) noexcept
{
    return static_cast<double>(step.startTick) + static_cast<double>(step.repeats) * step.spanTicks;
}

const MixSnapshot* songStepMix(const PatternBuffer& buffer, const SongStepSpan& step) noexcept
{
    // A step without a mix gives null, which callers treat as no mix rather than as a silent one.
    if (step.mixIndex < 0 || static_cast<size_t>(step.mixIndex) >= buffer.mixes.size())
        return nullptr;
    return &buffer.mixes[static_cast<size_t>(step.mixIndex)];
}
} // namespace

// One stretch of a song block within one repeat of one step: the song ticks x to chunkEnd
// (and never past repEnd), starting at the block's sample c.
struct SequencerEngine::SongChunk
{
    double x = 0.0;
    double chunkEnd = 0.0;
    double repEnd = 0.0;
    // Event ticks count from the segment's start, so this is added to them to get song ticks.
    int64_t repStart = 0;
    double ticksPerSample = 0.0;
    int c = 0;
    int numSamples = 0;
};

bool SequencerEngine::startSongBlock(const PatternBuffer& buffer, const TransportPosition& position,
                                     int numSamples, double sampleRate, int q) noexcept
{
    const int64_t length = buffer.songLengthTicks;
    // This return comes before the relocation is taken, so a jump requested while stopped waits
    // for the first playing block.
    if (numSamples <= 0 || !(sampleRate > 0.0) || !position.isPlaying)
    {
        if (mWasPlaying)
            flushPendingReleases(0, false);
        mWasPlaying = false;
        clearSongDisplay();
        return false;
    }

    // Releases still scheduled from before (another mode's ticks, or kept back by a full
    // block) end their notes now rather than never.
    if (!mWasPlaying)
    {
        // Song play starts from tick 0 after a stop, unless a relocation further down sets another
        // place.
        mSongPosition = 0.0;
        flushPendingReleases(0, true);
    }
    if (buffer.generation != mLastGeneration)
    {
        // Republishing a song while it plays keeps the position if it still fits: at tick 500, a
        // new length of 384 restarts at 0, while a length of 768 plays on.
        if (!(mLastSongLength > 0 && mSongPosition >= 0.0 && mSongPosition < static_cast<double>(length)))
            mSongPosition = 0.0;
        // The new song's ticks do not match the old releases: they end their notes here.
        flushPendingReleases(0, true);
        mLastGeneration = buffer.generation;
    }
    mLastSongLength = length;

    // Song mode keeps the segment mode's end tick current from the transport, so a switch to a
    // segment does not look like a jump backwards.
    if (isPositiveNormal(position.bpm) && std::isfinite(position.ppqPosition))
        mLastBlockEndTick = q * (position.ppqPosition + position.bpm / 60.0 * numSamples / sampleRate);

    // The exchange takes the request and clears it in one step, so it is carried out once and a
    // request stored afterwards is not lost. An empty song uses it up too.
    const int64_t relocate = mRelocateTick.exchange(-1);
    if (length <= 0)
    {
        clearSongDisplay();
        return false;
    }
    if (relocate >= 0)
    {
        if (mWasPlaying)
            flushPendingReleases(0, false);
        // The tick may have been looked up in an earlier buffer; one beyond this song's end goes
        // to the start.
        mSongPosition = relocate < length ? static_cast<double>(relocate) : 0.0;
    }
    mWasPlaying = true;
    return true;
}

void SequencerEngine::publishSongMix(const PatternBuffer& buffer, double x) noexcept
{
    int32_t blockMix = -1;
    // Steps lie end to end and their ends are exclusive, so a boundary tick belongs to the step
    // that starts there.
    for (const auto& step : buffer.steps)
        if (x >= static_cast<double>(step.startTick) && x < songStepEnd(step))
        {
            if (const MixSnapshot* mix = songStepMix(buffer, step))
                blockMix = mix->mixId;
            break;
        }
    mMixIdForEngine.store(blockMix, std::memory_order_relaxed);
    mMixIdForViews.store(blockMix, std::memory_order_relaxed);
    // The mix at the block's start is the base against which later changes in the block are
    // compared.
    mBlockMixSoFar = blockMix;
}

void SequencerEngine::noteMixAt(int sampleOffset, int32_t mixId) noexcept
{
    // A step that starts inside the block brings its mix in at its first sample.
    if (mixId == mBlockMixSoFar || sampleOffset <= 0 || mMixChangeCount >= maxMixChanges)
        return;
    // Reached only for a real change after sample 0; the mix at sample 0 is already the block's
    // own.
    mMixChanges[static_cast<size_t>(mMixChangeCount++)] = {sampleOffset, mixId};
    mBlockMixSoFar = mixId;
}

void SequencerEngine::queueSongEvents(const PatternBuffer& buffer, const SongStepSpan& step,
                                      const SongChunk& chunk) noexcept
{
    const MixSnapshot* mix = songStepMix(buffer, step);
    for (int32_t i = 0; i < step.eventCount && mTriggerCount < maxTriggersPerBlock; ++i)
    {
        const size_t index = static_cast<size_t>(step.firstEvent) + static_cast<size_t>(i);
        if (index >= buffer.songEvents.size())
            break;
        const CompiledEvent& event = buffer.songEvents[index];
        const double t = static_cast<double>(event.tick) + static_cast<double>(chunk.repStart);
        // Both ends are exclusive, so a hit on a boundary goes to the stretch that starts there.
        // The repeat's end is tested as well because rounding up to whole samples can carry
        // chunkEnd past it.
        if (!(chunk.x <= t && t < chunk.chunkEnd && t < chunk.repEnd))
            continue;
        const bool withMix = mix != nullptr && isValidPadNumber(event.pad);
        if (withMix)
        {
            const PadMixOverride& padMix = mix->pads[static_cast<size_t>(event.pad)];
            // A mute wins over a solo on the same pad. The skip comes before the note-on, so a
            // silenced hit schedules no release either.
            if (padMix.padMuted || (mix->soloCount > 0 && !padMix.padSoloed))
                continue;
        }
        // The distance into the stretch is added to the stretch's own first sample: 2 ticks in at
        // 0.004 ticks a sample is 500 samples after c.
        SequencerTrigger* noteOn = appendNoteOn(
            event, clampOffset((t - chunk.x) / chunk.ticksPerSample + chunk.c, chunk.numSamples));
        if (noteOn == nullptr)
            break;
        if (withMix)
        {
            noteOn->hasMix = true;
            noteOn->mix = mix->pads[static_cast<size_t>(event.pad)];
        }
        if (event.gateLength > 0)
            noteOn->gateQueued =
                scheduleRelease(event.pad, std::llround(t) + event.gateLength, event.pitchOffset);
    }
}

void SequencerEngine::emitSongReleases(const SongChunk& chunk) noexcept
{
    int kept = 0;
    for (int i = 0; i < mPendingReleaseCount; ++i)
    {
        const PendingRelease& release = mPendingReleases[static_cast<size_t>(i)];
        const auto rt = static_cast<double>(release.releaseTick);
        bool emitted = false;
        // Releases are in song ticks, so a gate can run on across repeats and steps. One already
        // behind the stretch ends at sample 0.
        if (rt >= chunk.chunkEnd)
            emitted = false;
        else if (rt >= chunk.x)
            emitted = emitRelease(
                release, clampOffset((rt - chunk.x) / chunk.ticksPerSample + chunk.c, chunk.numSamples),
                false);
        else
            emitted = emitRelease(release, 0, true);
        if (!emitted)
            mPendingReleases[static_cast<size_t>(kept++)] = release;
    }
    mPendingReleaseCount = kept;
}

void SequencerEngine::renderSong(const PatternBuffer& buffer, const TransportPosition& position,
                                 int numSamples, double sampleRate) noexcept
{
    const int q = buffer.ticksPerQuarter > 0 ? buffer.ticksPerQuarter : ovra::ticksPerQuarter;
    const int64_t length = buffer.songLengthTicks;
    if (!startSongBlock(buffer, position, numSamples, sampleRate, q))
        return;

    const auto L = static_cast<double>(length);
    double x = std::isfinite(mSongPosition) ? mSongPosition : 0.0;
    // A block that ended exactly on the song's end leaves the position there. Wrapping first lets
    // the mix lookup find the first step.
    if (buffer.loop && x >= L)
    {
        // The song wrapped at the end of the last block: releases beyond its end end here.
        flushPendingReleases(0, true);
        x = std::fmod(x, L);
    }
    publishSongMix(buffer, x);

    const size_t numSteps = buffer.steps.size();
    size_t cursor = 0;
    int c = 0;
    // Each turn plays one stretch inside a single repeat, where the tempo is constant, and ends at
    // the repeat's end or the block's.
    while (c < numSamples)
    {
        if (x >= L)
        {
            if (buffer.loop)
            {
                // Releases beyond the song's end would never fall due: they end here.
                flushPendingReleases(std::min(c, numSamples - 1), true);
                x -= L;
                if (x < 0.0 || x >= L)
                    x = 0.0;
                // The step search only moves forward, so a wrap has to send it back to the first
                // step.
                cursor = 0;
            }
            else
            {
                flushPendingReleases(std::min(std::max(0, c), numSamples - 1), false);
                mSongFinished = true;
                // The rest of the block after the song's end is rendered without a stored mix.
                noteMixAt(c, -1);
                break;
            }
        }

        // The cursor is kept between turns, so later stretches do not search the steps again from
        // the start.
        while (cursor < numSteps && !(songStepEnd(buffer.steps[cursor]) > x))
            ++cursor;
        if (cursor >= numSteps)
            break;
        const SongStepSpan& step = buffer.steps[cursor];
        mCurrentStepIndex.store(step.stepIndex, std::memory_order_relaxed);
        // At sample 0 the mix was already published for the whole block, so only later starts are
        // noted.
        if (const MixSnapshot* mix = songStepMix(buffer, step); c > 0)
            noteMixAt(c, mix != nullptr ? mix->mixId : -1);

        SongChunk chunk;
        chunk.ticksPerSample = step.tempo / 60.0 * q / sampleRate;
        // A rate of zero or a step without length could not move the position forward, so the
        // block ends here.
        if (!isPositiveNormal(chunk.ticksPerSample) || step.spanTicks <= 0)
            break;

        const auto xi = std::max(static_cast<int64_t>(x), step.startTick);
        // For a step at 768 with a span of 384 and x at 1200.5, xi is 1200 and 432 % 384 leaves
        // 48, so this repeat runs from 1152 to 1536.
        chunk.repStart = xi - ((xi - step.startTick) % step.spanTicks);
        chunk.repEnd = std::min(L, static_cast<double>(chunk.repStart + step.spanTicks));
        // The tolerance keeps a boundary that falls on a whole sample on that sample.
        const double need = std::max(1.0, std::ceil((chunk.repEnd - x) / chunk.ticksPerSample - 1.0e-7));
        // With 10 ticks left at 0.004 ticks a sample, need is 2500; a slightly longer rest rounds
        // up to 2501. The minimum of one sample guarantees that the loop advances.
        const int remaining = numSamples - c;
        // The comparison is made in double, so a count too large for an int is never cast.
        const int samples = need < static_cast<double>(remaining) ? static_cast<int>(need) : remaining;
        chunk.x = x;
        chunk.chunkEnd = x + samples * chunk.ticksPerSample;
        chunk.c = c;
        chunk.numSamples = numSamples;

        // Hits go first because they may schedule releases that fall due within this same stretch.
        queueSongEvents(buffer, step, chunk);
        emitSongReleases(chunk);

        // A finished repeat sets the position to its exact end, so rounding up to whole samples
        // does not add up over repeats. The next one starts on a whole sample.
        x = need <= static_cast<double>(remaining) ? chunk.repEnd : chunk.chunkEnd;
        c += samples;
    }

    mSongTickForDisplay.store(std::clamp<int64_t>(static_cast<int64_t>(x), 0, length), std::memory_order_relaxed);
    // The position keeps its fraction of a tick for the next block, while the displayed tick is
    // cut to a whole number within the song.
    mSongPosition = x;
}
} // namespace ovra
