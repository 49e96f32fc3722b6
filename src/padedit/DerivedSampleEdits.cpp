/*
 * Edits a pad's sound by keeping a new cached sound under an id that carries the edit in its tags,
 * then pointing the pad at that id. The new id is worked out first, and audio is computed only
 * when no reusable sound already has it. Refusals return before installDerivedSound is called, so
 * the pad is written only once its sound is in the cache. The tags are the memory between edits:
 * reverse and input gain read them back to take off or rebuild earlier steps.
 */
#include "padedit/DerivedSampleEdits.h"

#include "engine/SampleCache.h"
#include "model/EditTags.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/BufferEdits.h"
#include "padedit/DerivedSampleInstall.h"
#include "padedit/DerivedSampleLedger.h"
#include "padedit/PadSampleServices.h"
#include "padedit/TimestretchTags.h"

#include <cmath>
#include <new>

namespace ovra
{
namespace
{
using EditKind = EditStep::Kind;

// The protocol's guards: cache, committer and pad manager present, pad 0..31, a sample id.
juce::String editableSampleId(const PadSampleServices& services, int pad)
{
    // An empty result stands for a refusal. The manager and the pad number are checked before
    // padParameters is called with them.
    if (services.sampleCache == nullptr || services.committer == nullptr || services.padManager == nullptr ||
        !isValidPadNumber(pad))
        return {};
    return services.padManager->padParameters(pad).sampleIdSnapshot();
}

bool isPeakAtTarget(float peak)
{
    // The tolerance absorbs float rounding: a peak of 0.95005 counts as normalized, 0.9502 does
    // not.
    return std::abs(peak - 0.95f) <= 0.0001f;
}

// Whether a trailing "#rev" can be taken off by going back to the sound it was made from.
bool canRestoreUnreversed(const PadSampleServices& services, const juce::String& reversedId,
                          const juce::String& sourceId)
{
    if (usableCachedSound(services, sourceId) == nullptr)
        return false;
    if (services.derived == nullptr)
        return true;
    // A source that was itself derived must still be reusable; an underived one goes on to the
    // next check.
    if (!services.derived->isReusable(sourceId) && services.derived->isDerived(sourceId))
        return false;
    // Without a ledger entry for the reversed id there is nothing to compare, so the tag alone is
    // believed.
    return services.derived->sourceStillHolds(reversedId).value_or(true);
}
} // namespace

int normalizePadSample(PadSampleServices& services, int pad)
{
    const auto id = editableSampleId(services, pad);
    // An empty id gives null here, so this one check also covers the guards on the pad manager
    // used next.
    const auto* source = usableCachedSound(services, id);
    if (source == nullptr)
        return 3;
    auto& params = services.padManager->padParameters(pad);
    // Captured before any write, because the undo step goes back to this state.
    const auto before = PadContentState::capture(params);

    if (source->hasBeenCleared())
        return 1;
    const float peak = bufferPeak(*source);
    if (peak == 0.0f)
        return 1;
    // A NaN peak would fail both comparisons and go on to be scaled, hence the isfinite test.
    if (!std::isfinite(peak) || peak >= 1.0f || isPeakAtTarget(peak))
        return 2;

    const auto newId = id + "#norm";
    // Copying a long sound can run out of memory. The pad is still untouched at that point, so
    // returning the status is enough.
    try
    {
        if (!isDerivedSoundReusable(services, newId))
        {
            juce::AudioBuffer<float> normalized(*source);
            normalizeBufferToPeak(normalized);
            if (!storeDerivedSound(services, newId, id, std::move(normalized), cachedRateOf(services, id)))
                return 3;
        }
    }
    catch (const std::bad_alloc&)
    {
        return 3;
    }
    installDerivedSound(services, pad, before, newId, {"Normalize", "Normalize", params.getPadName(), {}});
    return 0;
}

int reversePadSample(PadSampleServices& services, int pad)
{
    const auto id = editableSampleId(services, pad);
    if (id.isEmpty())
        return 2;
    auto& params = services.padManager->padParameters(pad);
    const auto before = PadContentState::capture(params);
    const auto padName = params.getPadName();

    // Points and regions are mirrored in the same write as the switch of sound, so they keep
    // marking the same audio.
    const auto install = [&](const juce::String& newId, int samples)
    {
        installDerivedSound(
            services, pad, before, newId,
            {"Reverse", "Reverse", padName, [samples](PadParameters& p)
             {
                 mirrorPointFaders(p, samples);
                 mirrorRegions(p);
             }});
    };

    juce::String newId = id + "#rev";
    int status = 0;
    if (id.endsWith("#rev"))
    {
        // The tag has 4 characters, so 5 is the shortest id that leaves a source: "a#rev" gives
        // "a", while a bare "#rev" is refused.
        const auto sourceId = id.length() >= 5 ? id.dropLastCharacters(4) : juce::String();
        if (sourceId.isEmpty())
            return 2;
        if (canRestoreUnreversed(services, id, sourceId))
        {
            install(sourceId, usableCachedSound(services, sourceId)->getNumSamples());
            return 1;
        }
        // The unreversed sound is gone: reversing this one brings it back. When its id now
        // names another sound (its source was replaced since), that id is left alone and the
        // tag is added instead.
        const bool sourceReplaced = services.sampleCache->getBuffer(sourceId) != nullptr;
        if (!sourceReplaced)
        {
            newId = sourceId;
            status = 1;
        }
    }

    const auto* source = usableCachedSound(services, id);
    if (source == nullptr)
        return 2;
    const int samples = source->getNumSamples();
    try
    {
        // For "x#rev" with "x" gone from the cache, newId is "x" and the status 1. With "x" cached
        // but not restorable, newId is "x#rev#rev" and the status 0. Either way the audio is the
        // current sound reversed.
        if (!isDerivedSoundReusable(services, newId))
        {
            juce::AudioBuffer<float> reversed(*source);
            reverseBuffer(reversed, samples);
            if (!storeDerivedSound(services, newId, id, std::move(reversed), cachedRateOf(services, id)))
                return 2;
        }
    }
    catch (const std::bad_alloc&)
    {
        return 2;
    }
    install(newId, samples);
    return status;
}

int applySpInputGain(PadSampleServices& services, int pad, int gainDb)
{
    const auto id = editableSampleId(services, pad);
    if (id.isEmpty())
        return 3;
    auto& params = services.padManager->padParameters(pad);
    const auto padName = params.getPadName();
    const bool makeup = services.padManager->isMakeupGainEnabled();
    // Clamped before the comparison with the tags, so asking for 55 on a sound already at 40 is no
    // change if the make-up switch is the same.
    const int gain = juce::jlimit(0, 40, gainDb);

    const auto tags = parseEditTags(id);
    bool recordedNoMakeup = false;
    // Walks back over later edits to the step that tells how the gain was made: "#ig12#nomk#norm"
    // skips norm and stops at nomk, while "#ig12#norm" stops at the gain, which means make-up was
    // on.
    for (size_t n = tags.steps.size(); n > 0; --n)
    {
        const auto kind = tags.steps[n - 1].kind;
        if (kind == EditKind::norm || kind == EditKind::rev || kind == EditKind::ts)
            continue;
        recordedNoMakeup = kind == EditKind::nomk;
        break;
    }
    // The two flags have opposite senses, so equal values mean the switch has moved since. At gain
    // 0 make-up has no effect and is ignored.
    const bool makeupChanged = gain > 0 && recordedNoMakeup == makeup;
    if (inputGainOfTags(tags) == gain && !makeupChanged)
        return 2;

    const auto before = PadContentState::capture(params);
    // Rebuilding from this id makes a new gain replace the old one instead of adding to it.
    const auto base = tagsThroughLastStretch(tags);
    const auto kept = stepsThroughLastStretch(tags.steps).size();
    bool normalize = false;
    bool reverse = false;
    // Repeated normalizes collapse into one and reverses cancel in pairs: rev, norm, rev leaves
    // normalize true and reverse false.
    for (size_t n = kept; n < tags.steps.size(); ++n)
    {
        normalize = normalize || tags.steps[n].kind == EditKind::norm;
        reverse = reverse != (tags.steps[n].kind == EditKind::rev);
    }

    juce::String newId = base;
    // The fixed tag order gives equal results equal ids. Gain 12 without make-up, then normalize
    // and reverse, adds "#ig12#nomk#norm#rev".
    if (gain > 0)
        newId += "#ig" + juce::String(gain) + (makeup ? "" : "#nomk");
    if (normalize)
        newId += "#norm";
    if (reverse)
        newId += "#rev";

    const auto* source = usableCachedSound(services, base);
    // With gain 0 and nothing to repeat, the base is already the result and needs no computing or
    // storing.
    if (newId == base && services.sampleCache->getBuffer(base) != nullptr)
    {
        installDerivedSound(
            services, pad, before, base,
            {"Input Gain", "SP Input Gain", padName, [](PadParameters& p) { p.setInputGainDb(0); }});
        return 1;
    }
    if (source == nullptr)
        return 3;

    try
    {
        if (!isDerivedSoundReusable(services, newId))
        {
            const double rate = cachedRateOf(services, base);
            juce::AudioBuffer<float> result(*source);
            // The steps run in the order of the tags; normalizing must follow the gain, since the
            // gain changes the peak.
            applyInputGainStage(result, gain, !makeup, services.sampleCache->getConditioner().settings(),
                                rate);
            if (normalize)
                normalizeBufferToPeak(result);
            if (reverse)
                reverseBuffer(result, result.getNumSamples());
            if (!storeDerivedSound(services, newId, base, std::move(result), rate))
                return 3;
        }
    }
    catch (const std::bad_alloc&)
    {
        return 3;
    }
    // The pad's setting gets the clamped gain, so it agrees with the number in the tag.
    installDerivedSound(
        services, pad, before, newId,
        {"Input Gain", "SP Input Gain", padName, [gain](PadParameters& p) { p.setInputGainDb(gain); }});
    return 0;
}
} // namespace ovra
