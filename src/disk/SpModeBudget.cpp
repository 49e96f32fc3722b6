/*
 * Estimates how much of the machine's memory the live project would take, without changing the
 * project. Pads are measured one by one into a kit list, while segments, songs and mixes go
 * through the export converters and are written to a scratch buffer to see how full the region
 * gets. memoryStatus then joins both results into seconds left and a warning level, and
 * formatMemoryReadout turns the seconds into text. Pad numbers here count bank x 8 + position and
 * are turned into hardware slots where the export needs them.
 */
#include "disk/SpModeBudget.h"

#include "disk/SequenceRegion.h"
#include "disk/Sp12SequenceExport.h"
#include "disk/Sp12Slots.h"
#include "model/Identifiers.h"
#include "model/TreeValues.h"

#include <algorithm>
#include <cmath>

namespace ovra::disk
{
namespace
{
constexpr int32_t samplesPerSegment = 65'530;

// The 2^(p / 12) factor of a pad's clean turntable pitch; 1 when absent, 0 or not finite.
double turntablePitchFactor(const juce::ValueTree& pad)
{
    const double p = readDouble(pad, ids::turntableCleanPitch, 0.0);
    if (p == 0.0 || !std::isfinite(p))
        return 1.0;
    // The clamp bounds the factor to 2^-10..2^10. A pitch of 12 gives 2, which halves the pad's
    // length in measurePad.
    return std::pow(2.0, std::clamp(p, -120.0, 120.0) / 12.0);
}

// A copy of the children of `source` of type `type` whose `child` holds at least one node.
juce::ValueTree filteredCopy(const juce::ValueTree& source, const juce::Identifier& rootType,
                             const juce::Identifier& type, const juce::Identifier& child)
{
    juce::ValueTree copy(rootType);
    for (int i = 0; i < source.getNumChildren(); ++i)
    {
        const auto node = source.getChild(i);
        // Nodes are deep-copied because a ValueTree node can have only one parent; the project
        // keeps its own.
        if (node.hasType(type) && node.getChildWithName(child).getNumChildren() > 0)
            copy.appendChild(node.createCopy(), nullptr);
    }
    return copy;
}
} // namespace

// A missing index reads as -1 and so matches no real bank or position. If nothing matches, the
// result is an invalid tree, which measurePad reports as none.
juce::ValueTree SpModeBudget::findPadTree(const juce::ValueTree& pads, int bank, int position)
{
    for (int b = 0; b < pads.getNumChildren(); ++b)
    {
        const auto bankTree = pads.getChild(b);
        if (!bankTree.hasType(ids::bank) || readInt(bankTree, ids::bankIndex, -1) != bank)
            continue;
        for (int p = 0; p < bankTree.getNumChildren(); ++p)
        {
            const auto pad = bankTree.getChild(p);
            if (pad.hasType(ids::pad) && readInt(pad, ids::index, -1) == position)
                return pad;
        }
    }
    return {};
}

// Without a length function, a pad with a sample counts as measured with length 0, which is enough
// to tell that the slot is in use. An instrument pad or one without a sample is none; a sample
// whose frame count is not above 0 is unmeasured.
SpModeBudget::PadMeasure SpModeBudget::measurePad(const juce::ValueTree& pad, const LengthFunction& lengthOf,
                                                  int padIndex)
{
    using Kind = PadMeasure::Kind;
    if (!pad.isValid() || pad.getChildWithName(ids::padInstrument).isValid()
        || pad.getProperty(ids::sampleId).toString().isEmpty())
        return {Kind::none, 0};
    if (!lengthOf)
        return {Kind::measured, 0};

    const PadLengthInfo info = lengthOf(padIndex);
    if (info.frameCount <= 0)
        return {Kind::unmeasured, 0};
    const auto frames = static_cast<double>(info.frameCount);
    const float startPoint = narrowToFloat(readDouble(pad, ids::startPoint, 0.0));
    const float endPoint = narrowToFloat(readDouble(pad, ids::endPoint, 1.0));
    // Turns a 0..1 fraction into a whole frame within the audio. NaN is caught first because clamp
    // would pass it through.
    auto point = [frames](float fraction) {
        const double product = static_cast<double>(fraction) * frames;
        return std::isnan(product) ? 0.0 : std::clamp(std::round(product), 0.0, frames);
    };
    // The absolute difference accepts an end point that lies before the start point.
    double length = std::abs(point(endPoint) - point(startPoint));
    if (length < 4)
        return {Kind::none, 0};

    const double rate =
        (info.sampleRate > 0.0 ? info.sampleRate : sp12MachineRate) * turntablePitchFactor(pad);
    // Rescales to the machine rate unless the two are within 0.5 Hz. Half of a 48,000-frame sample
    // at 48 kHz is 24,000 frames, which become 24,000 x 26,040 / 48,000 = 13,020. Pitching up
    // raises the rate and so shortens the result.
    if (rate > 0.0 && std::abs(rate - sp12MachineRate) > 0.5)
        length = std::ceil(length * sp12MachineRate / rate);
    // Tested again because rescaling can shrink the sound below the minimum: 4 frames at twice the
    // machine rate become 2.
    if (length < 4)
        return {Kind::none, 0};
    // Capped before the cast, since converting a double that does not fit in int32_t is undefined.
    return {Kind::measured, static_cast<int32_t>(std::min(length, 2'147'483'647.0))};
}

SpModeBudget::KitPads SpModeBudget::collectPads(const juce::ValueTree& project, const LengthFunction& lengthOf,
                                                int excludedPad)
{
    KitPads result;
    if (!lengthOf)
        return result;
    const auto pads = project.getChildWithName(ids::pads);
    for (int i = 0; i < 32; ++i)
    {
        // A number outside 0..31, such as -1, leaves out no pad.
        if (i == excludedPad)
            continue;
        const auto measure = measurePad(findPadTree(pads, i / 8, i % 8), lengthOf, i);
        if (measure.kind == PadMeasure::Kind::measured)
            result.items.push_back({measure.length, 0, sp12SlotLabel(hardwareSlotForPad(i)).toStdString()});
        else if (measure.kind == PadMeasure::Kind::unmeasured)
            result.lengthUnknown = true;
    }
    return result;
}

SpModeBudget::SequenceUse SpModeBudget::measureSequenceRegion(const juce::ValueTree& project,
                                                              const LengthFunction& lengthOf, double projectBpm)
{
    // The converters require a list for their notes; the measurement has no use for them.
    juce::StringArray discarded;
    juce::ValueTree sequencer(ids::sequencer);
    sequencer.appendChild(filteredCopy(project.getChildWithName(ids::sequencer).getChildWithName(ids::segments),
                                       ids::segments, ids::segment, ids::events),
                          nullptr);

    SlotPitchInfo info;
    const auto pads = project.getChildWithName(ids::pads);
    for (int i = 0; i < 32; ++i)
    {
        const auto pad = findPadTree(pads, i / 8, i % 8);
        // Unmeasured pads stay in, so events on a pad whose audio is not loaded still count
        // towards the region.
        if (measurePad(pad, lengthOf, i).kind == PadMeasure::Kind::none)
            continue;
        const auto slot = static_cast<size_t>(hardwareSlotForPad(i));
        const auto tuning = padTuning(pad);
        info.present[slot] = true;
        info.padSemitones[slot] = tuning.semitones;
        info.decayMode[slot] = tuning.decayMode;
    }

    SequenceRegion region;
    // Needs the pad data filled in above, and must run before convertSegments, which receives the
    // same info.
    computeTuneLocks(sequencer, info, discarded);
    region.segments = convertSegments(sequencer, discarded, &info, nullptr);
    const auto songs = filteredCopy(project.getChildWithName(ids::songs), ids::songs, ids::song, ids::steps);
    region.songs = convertSongs(songs, discarded, projectBpm > 0.0 ? projectBpm : 90.0);
    auto mixes = project.getChildWithName(ids::mixes);
    region.mixTable = convertMixes(mixes.isValid() ? mixes : juce::ValueTree(ids::mixes), discarded);

    SequenceUse use;
    use.valid = true;
    std::vector<uint8_t> bytes;
    // A layout that the reader cannot decode again would lose data on the machine: it does not fit.
    std::sort(region.segments.begin(), region.segments.end(),
              [](const Sp12Segment& a, const Sp12Segment& b) { return a.index < b.index; });
    std::sort(region.songs.begin(), region.songs.end(),
              [](const Sp12Song& a, const Sp12Song& b) { return a.index < b.index; });
    if (writeSequenceRegion(region, bytes).ok && sequenceRegionReadsBack(region, bytes, false))
    {
        // Both header words are stored low byte first, so 0x34 0x12 reads as 0x1234. Subtracting
        // the base makes them relative to the start of the region.
        use.used = (bytes[0] | (bytes[1] << 8)) - sequenceRegionBase;
        use.limit = (bytes[2] | (bytes[3] << 8)) - sequenceRegionBase + 1;
        use.fits = true;
    }
    else
    {
        // Equal values leave no room in the region, but it is the fits flag that makes
        // memoryStatus report level 2.
        use.used = use.limit = sequenceRegionSize;
        use.fits = false;
    }
    return use;
}

SpModeBudget::MemoryStatus SpModeBudget::memoryStatus(bool allSegments, const KitPads& pads,
                                                      const SequenceUse& sequence)
{
    // Four segments hold 262,120 samples, about 10 seconds at the machine rate; eight hold twice
    // that.
    const int64_t segments = allSegments ? 8 : 4;
    const auto plan = KitBudget::plan(pads.items, allSegments);
    const int64_t remaining = segments * samplesPerSegment - KitBudget::paddedTotal(pads.items);
    const int32_t allowance = plan.ok ? KitBudget::regionAllowance(allSegments, pads.items) : 0;

    MemoryStatus status;
    // The remainder is negative when the kit is too long; the read-out then shows 0.
    status.remainingSeconds = static_cast<double>(std::max<int64_t>(0, remaining)) / sp12MachineRate;
    status.largestFreeSeconds = static_cast<double>(std::max(0, allowance)) / sp12MachineRate;
    // Over budget is tested first so that it wins over low. A sequence measurement not marked
    // valid is ignored in both tests.
    if ((sequence.valid && (!sequence.fits || sequence.limit < sequence.used)) || !plan.ok)
        status.level = 2;
    else if (remaining < segments * 6'553 || (sequence.valid && sequence.limit - sequence.used < 3'712))
        status.level = 1;
    status.lengthUnknown = pads.lengthUnknown;
    return status;
}

juce::String formatMemoryReadout(double remainingSeconds, double largestFreeSeconds)
{
    auto tenths = [](double seconds) {
        // Rounds down so that the read-out does not promise more than there is: 4.49 shows as 4.4.
        return juce::String(std::floor(std::max(seconds, 0.0) * 10.0) / 10.0, 1);
    };
    const juce::String a = tenths(remainingSeconds);
    const juce::String b = tenths(largestFreeSeconds);
    juce::String text = "Memory " + a + "s";
    // Compares the rounded texts, so 12.34 and 12.31 both read 12.3 and are shown once.
    if (b != a)
        text += "/" + b + "s";
    return text;
}
} // namespace ovra::disk
