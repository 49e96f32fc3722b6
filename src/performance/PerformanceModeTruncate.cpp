/*
 * Turns truncate fader moves into the selected pad's start, end and loop points, which are kept as
 * fractions of the sample length, and can cut the sample down to them. A move stores the fader
 * position, derives the point from the coarse and fine pair, and records in mSnapTarget which
 * point snapToZeroCrossing is to shift. The opposite way, syncTruncateFaders fills mFaderPositions
 * from the pad and re-derives stale positions of a multi entry from its points. commitTruncate
 * copies the chosen frames into a new sample and puts the points and faders back to match it.
 */
#include "performance/PerformanceModeManager.h"

#include "dsp/ZeroCrossing.h"
#include "engine/SampleCache.h"
#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/DerivedSampleInstall.h"
#include "padedit/FaderPositions.h"
#include "padedit/PadSampleServices.h"
#include "performance/FaderScales.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace ovra::performance
{
namespace
{
using ovra::performance::faders::roundHalfAway;

// The frame a fraction of the sample falls on, within 0..length - 1.
int frameOf(float fraction, int length)
{
    // The length must be at least 1, because std::clamp is undefined when its upper bound is below
    // its lower one. A fraction of 1.0 lands one past the end and is pulled back: with 1000 frames
    // it gives 999.
    return std::clamp(roundHalfAway(static_cast<double>(fraction) * length), 0, length - 1);
}

// The grid of the truncate faders over a sample: the coarse step is length / 127 frames, the
// fine step sixteen coarse steps over the fine fader's travel.
struct TruncateGrid
{
    // With 12700 frames the coarse step is 100 frames and the fine step about 12.6, so the whole
    // fine travel covers 1600 frames.
    explicit TruncateGrid(int length)
        : step(length / 127.0)
        , fineStep(16.0 * (length / 127.0) / 127.0)
    {
    }
    double step;
    double fineStep;
};
} // namespace

// Handles faders 0 and 1 for the start, 2 and 3 for the end, 4 and 5 for the loop, the coarse one
// first in each pair. The point opposite the moved one stays fixed, and the loop point is worked
// out again after every move.
void PerformanceModeManager::moveTruncateFader(int fader, int v)
{
    if (fader > 5)
        return;
    auto* pad = resolve(truncateTarget());
    if (pad == nullptr)
        return;

    const int length = selectedSampleLength();
    // With no frames there is nothing to divide by, so the moved value is dropped and the faders
    // go to the positions that span a whole sample.
    if (length < 1)
    {
        const ovra::PadParameters::ScopedMirrorBatch batch(*pad);
        pad->setCoarseStartFader(0);
        pad->setFineStartFader(0);
        pad->setCoarseEndFader(127);
        pad->setFineEndFader(127);
        pad->setLoopFader(0);
        pad->setFineLoopFader(0);
        pad->setLoopPoint(0.0f);
        return;
    }

    // The new position is stored before any arithmetic, since the code below reads both faders of
    // the pair back from the mirror.
    switch (fader)
    {
        case 0:
            pad->setCoarseStartFader(v);
            break;
        case 1:
            pad->setFineStartFader(v);
            break;
        case 2:
            pad->setCoarseEndFader(v);
            break;
        case 3:
            pad->setFineEndFader(v);
            break;
        case 4:
            pad->setLoopFader(v);
            break;
        default:
            pad->setFineLoopFader(v);
            break;
    }

    const auto& m = pad->mirror();
    using Field = ovra::PadMirrorField;
    const TruncateGrid grid(length);
    const int span = maxSpanForSelectedPad();
    // A window of 0 stands for no limit on the distance between start and end.
    const int window = span >= 1 ? span : 0;
    // A coarse move keeps one coarse step between start and end, a fine move a single frame. At
    // 12700 frames that is 100 against 1; at 100 frames the step rounds to 1, so both keep 1.
    const auto minGapFor = [&grid](bool fineMoved)
    { return fineMoved || roundHalfAway(grid.step) < 2 ? 1 : roundHalfAway(grid.step); };

    if (fader == 0 || fader == 1)
    {
        const int end = frameOf(m.getFloat(Field::endPoint), length);
        const int coarse = ovra::performance::faders::clampPosition(m.getInt(Field::coarseStartFader));
        const int fine = ovra::performance::faders::clampPosition(m.getInt(Field::fineStartFader));
        // The fine start fader adds to the coarse one: at 12700 frames, coarse 10 and fine 64 give
        // 1000 + 806.3, so frame 1806.
        const int pos = std::clamp(roundHalfAway(coarse * grid.step + fine * grid.fineStep), 0, length - 1);
        int newStart = std::min(pos, end - minGapFor(fader == 1));
        // A start too far ahead of the end is drawn in to the limit. With the end at 5000 and a
        // window of 3000, a start at 1000 becomes 2000.
        if (window >= 1 && end - window >= newStart)
            newStart = end - window;
        // The clamp comes last because the gap can push the start below 0 when the end lies near
        // the front.
        pad->setStartPoint(static_cast<float>(std::clamp(newStart, 0, length - 1)) /
                           static_cast<float>(length));
    }
    else if (fader == 2 || fader == 3)
    {
        const int start = frameOf(m.getFloat(Field::startPoint), length);
        const int coarse = ovra::performance::faders::clampPosition(m.getInt(Field::coarseEndFader));
        const int fine = ovra::performance::faders::clampPosition(m.getInt(Field::fineEndFader));
        // The fine end fader counts down from its top, so 127 takes nothing away. At 12700 frames,
        // coarse 127 with fine 127 gives 12700, clamped to 12699, while fine 0 gives 11100.
        const int pos =
            std::clamp(roundHalfAway(coarse * grid.step - (127 - fine) * grid.fineStep), 0, length - 1);
        int newEnd = std::max(pos, start + minGapFor(fader == 3));
        if (window >= 1 && newEnd >= start + window)
            newEnd = start + window;
        // The sample's last frame outranks the gap: with the start already on it, the end lands on
        // the same frame, and the loop step below then yields 0.
        pad->setEndPoint(static_cast<float>(std::clamp(newEnd, 0, length - 1)) / static_cast<float>(length));
    }

    // The loop follows every truncate fader.
    {
        // A start or end move takes the fine gap for the loop when the fine loop fader is off
        // zero. Moving the coarse loop fader takes the coarse gap whatever the fine one says.
        const bool fineActive = fader == 5 || (fader < 4 && m.getInt(Field::fineLoopFader) > 0);
        const int lc = ovra::performance::faders::clampPosition(m.getInt(Field::loopFader));
        const int lf = ovra::performance::faders::clampPosition(m.getInt(Field::fineLoopFader));
        // Both points are read again here, so the loop is measured against the region as the move
        // has just left it.
        const int start = frameOf(m.getFloat(Field::startPoint), length);
        const int end = frameOf(m.getFloat(Field::endPoint), length);
        float loopPoint = 0.0f;
        // With both loop faders at zero, or start and end less than two frames apart, the loop
        // point becomes 0, a value snapToZeroCrossing leaves alone.
        if ((lc != 0 || lf != 0) && end - start >= 2)
        {
            // The loop grid spans the region and not the sample. For a region from 1000 to 11160
            // the step is 80 frames, so loop fader 64 with fine 0 gives 1000 + 5120 = 6120.
            const double cs = (end - start) / 127.0;
            const double fs = 16.0 * cs / 127.0;
            const int keep = fineActive || roundHalfAway(cs) < 2 ? 1 : roundHalfAway(cs);
            // The loop point stays a gap short of the end but never falls before the start. In the
            // same region, coarse fader 127 would reach 11160 and is held at 11080.
            const int upper = std::max(end - keep, start);
            const int p = roundHalfAway(lc * cs + lf * fs);
            const int loop = p < 0 ? start : std::min(upper, start + p);
            loopPoint = static_cast<float>(loop) / static_cast<float>(length);
        }
        pad->setLoopPoint(loopPoint);
    }

    // 0 selects the start, 1 the end and 2 the loop point; snapToZeroCrossing reads the same
    // numbers.
    mSnapTarget = fader <= 1 ? 0 : (fader <= 3 ? 1 : 2);
    // Starting a running JUCE timer begins its interval anew, so moves that follow each other
    // within 100 ms keep putting it off.
    mSnapTimer.startTimer(100);
}

// Brings the shown fader positions in line with the pad. Stored positions are taken as they are,
// except for a multi entry whose points have drifted from its faders; there new positions are
// derived and written to the pad first.
void PerformanceModeManager::syncTruncateFaders()
{
    auto& positions = mFaderPositions;
    const auto target = truncateTarget();
    auto* pad = resolve(target);
    if (pad == nullptr)
    {
        positions.fill(0);
        return;
    }
    using Field = ovra::PadMirrorField;
    const auto& m = pad->mirror();
    const int length = selectedSampleLength();
    if (target.isMultiEntry && length >= 1)
    {
        const TruncateGrid grid(length);
        const int start = frameOf(m.getFloat(Field::startPoint), length);
        const int end = frameOf(m.getFloat(Field::endPoint), length);
        // This rounds and clamps as moveTruncateFader does, so a point set by the faders alone
        // compares equal to its positions.
        const auto at = [length](double frame) { return std::clamp(roundHalfAway(frame), 0, length - 1); };
        const int startFromFaders = at(m.getInt(Field::coarseStartFader) * grid.step +
                                       m.getInt(Field::fineStartFader) * grid.fineStep);
        const int endFromFaders = at(m.getInt(Field::coarseEndFader) * grid.step -
                                     (127 - m.getInt(Field::fineEndFader)) * grid.fineStep);
        // One coarse step of difference is accepted, since a zero-crossing snap moves a point and
        // leaves its faders where they were. At 12700 frames, faders at 1000 agree with a start at
        // 1050 but not with one at 1150. The loop point is not compared.
        const bool agree =
            std::abs(startFromFaders - start) <= grid.step && std::abs(endFromFaders - end) <= grid.step;
        if (!agree)
        {
            // The coarse part is rounded down because the fine start fader can only add. A start
            // at 1890 on a step of 100 gives coarse 18, and the 90 frames left over give fine 7.
            const int coarse =
                grid.step > 0.0 ? std::clamp(static_cast<int>(std::floor(start / grid.step)), 0, 127) : 0;
            const int fine =
                grid.fineStep > 0.0
                    ? std::clamp(roundHalfAway(std::max(start - coarse * grid.step, 0.0) / grid.fineStep), 0,
                                 127)
                    : 0;
            const auto [coarseEnd, fineEnd] = ovra::positionToCoarseFine(end, length);
            int loopFader = 0;
            // The check for more than one frame also keeps the division below from dividing by
            // zero. The coarse fader alone carries the loop here: in a region from 1000 to 11160,
            // a loop at 6150 gives 64.4, so 64, and the fine fader goes to 0.
            if (m.getFloat(Field::loopPoint) > m.getFloat(Field::startPoint) && end - start > 1)
                loopFader = std::clamp(roundHalfAway((frameOf(m.getFloat(Field::loopPoint), length) - start) /
                                                     ((end - start) / 127.0)),
                                       0, 127);
            const ovra::PadParameters::ScopedMirrorBatch batch(*pad);
            pad->setCoarseStartFader(coarse);
            pad->setFineStartFader(fine);
            pad->setCoarseEndFader(coarseEnd);
            pad->setFineEndFader(fineEnd);
            pad->setLoopFader(loopFader);
            pad->setFineLoopFader(0);
        }
    }
    // Read after the block above, so that positions it has just derived are the ones shown.
    positions[0] = ovra::performance::faders::clampPosition(m.getInt(Field::coarseStartFader));
    positions[1] = ovra::performance::faders::clampPosition(m.getInt(Field::fineStartFader));
    positions[2] = ovra::performance::faders::clampPosition(m.getInt(Field::coarseEndFader));
    positions[3] = ovra::performance::faders::clampPosition(m.getInt(Field::fineEndFader));
    positions[4] = ovra::performance::faders::clampPosition(m.getInt(Field::loopFader));
    positions[5] = ovra::performance::faders::clampPosition(m.getInt(Field::fineLoopFader));
    // Truncate uses six faders; the last two rest at zero.
    positions[6] = 0;
    positions[7] = 0;
}

// Moves the point of the last fader move to the zero crossing found near it, then applies the
// order and span rules again, because the shift may break them. The fader positions are not
// touched.
void PerformanceModeManager::snapToZeroCrossing()
{
    if (mSampleCache == nullptr || !mPadManager.isZeroCrossingSnapEnabled())
        return;
    auto* pad = resolve(truncateTarget());
    const auto id = selectedSampleId();
    const auto* sound = cachedSound(id);
    if (pad == nullptr || sound == nullptr || sound->getNumSamples() < 1)
        return;
    const int length = sound->getNumSamples();

    using Field = ovra::PadMirrorField;
    const auto& m = pad->mirror();
    const float point = mSnapTarget == 0
                            ? m.getFloat(Field::startPoint)
                            : (mSnapTarget == 1 ? m.getFloat(Field::endPoint) : m.getFloat(Field::loopPoint));
    // A loop point at 0 must stay there: the loop branch below would otherwise raise it to the
    // start.
    if (mSnapTarget == 2 && point <= 0.0f)
        return;
    const int p = roundHalfAway(static_cast<double>(point) * length);
    const double rate = mSampleCache->getRate(id).value_or(0.0);
    // The search reaches 5.8 ms to use the sample's own rate: 256 frames at 44100 Hz and 278 at
    // 48000 Hz. When the rate is unknown, 256 is used.
    const int radius = rate > 0.0 ? std::max(1, roundHalfAway(rate * 5.8 / 1000.0)) : 256;
    const int z = std::clamp(ovra::findNearestZeroCrossing(*sound, p, radius), 0, length - 1);
    const int s = frameOf(m.getFloat(Field::startPoint), length);
    const int e = frameOf(m.getFloat(Field::endPoint), length);
    const int span = maxSpanForSelectedPad();

    if (mSnapTarget == 0)
    {
        // A crossing at or past the end is given up for the frame just before the end, or for
        // frame 0 when the end is at 0 or 1.
        int newStart = z < e ? z : (e < 2 ? 0 : e - 1);
        // The snap can widen the region beyond the pad's limit. With the end at 5000 and a span of
        // 3000, a start snapped to 1980 goes back to 2000, even if no crossing lies there.
        if (span >= 1 && e - span >= newStart)
            newStart = e - span;
        pad->setStartPoint(static_cast<float>(newStart) / static_cast<float>(length));
    }
    else if (mSnapTarget == 1)
    {
        // A crossing at or before the start is replaced by the next frame after the start, unless
        // the start is already the last frame.
        int newEnd = z > s ? z : std::min(s + 1, length - 1);
        if (span >= 1 && newEnd >= s + span)
            newEnd = s + span;
        pad->setEndPoint(static_cast<float>(newEnd) / static_cast<float>(length));
    }
    else
    {
        // The loop point is held between the start and the frame before the end; when start and
        // end coincide, it takes the start.
        const int newLoop = z < s ? s : std::min(std::max(e - 1, s), z);
        pad->setLoopPoint(static_cast<float>(newLoop) / static_cast<float>(length));
    }
}

// Works in a fixed order: check the region, copy it, store the copy, then install it on the pad.
// Until the store has succeeded the pad keeps its sample and its points, so a failed store needs
// no undoing.
PerformanceModeManager::TruncateOutcome PerformanceModeManager::commitTruncate()
{
    const int padIndex = selectedPad();
    if (padIndex < 0 || mSampleCache == nullptr || mSampleCommitter == nullptr)
        return TruncateOutcome::nothingToDo;
    // Eight pads make a bank, so pad index 13 belongs to bank 1.
    if (isBankInMulti(padIndex / 8))
    {
        // The faders edit the bank's instance there, not the pad's own sample.
        if (onTruncateMessage)
            onTruncateMessage("Exit Multi mode first");
        return TruncateOutcome::refusedInMultiBank;
    }

    auto& pad = mPadManager.padParameters(padIndex);
    const auto sourceId = pad.sampleIdSnapshot();
    const auto* sound = cachedSound(sourceId);
    const int length = sound != nullptr ? sound->getNumSamples() : 0;
    if (length < 1)
        return TruncateOutcome::nothingToDo;

    using Field = ovra::PadMirrorField;
    const int first = frameOf(pad.mirror().getFloat(Field::startPoint), length);
    const int last = frameOf(pad.mirror().getFloat(Field::endPoint), length);
    // Both bounds are inclusive. A region of one frame is not cut, and one from 0 to the last
    // frame would only copy the sample.
    if (first >= last || (first == 0 && last == length - 1))
        return TruncateOutcome::nothingToDo;

    // The last frame is kept too, hence the 1: frames 100 to 299 make 200.
    const int kept = last - first + 1;
    juce::AudioBuffer<float> cut(sound->getNumChannels(), kept);
    for (int ch = 0; ch < sound->getNumChannels(); ++ch)
        cut.copyFrom(ch, 0, *sound, ch, first, kept);
    // The id names its source and bounds, as in "#trunc:100-299" after the source id, so the same
    // cut of the same source gives the same id.
    const auto newId = sourceId + "#trunc:" + juce::String(first) + "-" + juce::String(last);
    const auto label = "Truncate " + ovra::padDisplayName(padIndex);

    if (onTruncateMessage)
        onTruncateMessage(label);

    ovra::PadSampleServices services;
    services.padManager = &mPadManager;
    services.sampleCache = mSampleCache;
    services.committer = mSampleCommitter;
    services.history = mEditHistory;
    services.derived = mDerivedSamples;
    // Captured before anything is written to the pad, so that the install receives the state from
    // before the cut.
    const auto before = ovra::PadContentState::capture(pad);
    const double rate = mSampleCache->getRate(sourceId).value_or(0.0);
    if (!ovra::storeDerivedSound(services, newId, sourceId, std::move(cut), rate))
        return TruncateOutcome::storeFailed;

    // A timer still running from a fader move is stopped, so it cannot fire for that move once the
    // pad holds the shorter sample.
    mSnapTimer.stopTimer();
    const auto* stored = cachedSound(newId);
    const int newLength = stored != nullptr ? stored->getNumSamples() : kept;
    const int allowance = maxSpanForSelectedPad();
    int coarseEnd = 127;
    int fineEnd = 127;
    float endPoint = 1.0f;
    // A new sample longer than the pad's allowance gets an earlier end: 600 allowed out of 1000
    // frames puts the end point at 0.6.
    if (allowance >= 1 && allowance < newLength)
    {
        std::tie(coarseEnd, fineEnd) = ovra::positionToCoarseFine(allowance, newLength);
        endPoint = static_cast<float>(allowance) / static_cast<float>(newLength);
    }

    ovra::DerivedInstall install;
    install.verb = "Truncate";
    install.undoName = label;
    install.padName = pad.getPadName();
    // The first kept frame is now frame 0, so the old fractions no longer fit. The end values are
    // captured by copy and do not depend on this method's locals.
    install.alsoWrite = [endPoint, coarseEnd, fineEnd](ovra::PadParameters& p)
    {
        p.setStartPoint(0.0f);
        p.setEndPoint(endPoint);
        p.setCoarseStartFader(0);
        p.setFineStartFader(0);
        p.setCoarseEndFader(coarseEnd);
        p.setFineEndFader(fineEnd);
        p.setLoopFader(0);
        p.setFineLoopFader(0);
        p.setLoopPoint(0.0f);
    };
    ovra::installDerivedSound(services, padIndex, before, newId, install);

    // The faders are read only after the install, when the pad holds its new positions, and before
    // the callback runs.
    syncFaderPositions();
    if (onPadSampleChanged)
        onPadSampleChanged();
    return TruncateOutcome::committed;
}
} // namespace ovra::performance
