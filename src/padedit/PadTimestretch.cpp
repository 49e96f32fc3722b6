/*
 * Stretches a pad's sound in time and installs the result under a sample id whose tags spell out
 * its edits. timestretchPadSample drives the work: planStretch reads the current id's tags and
 * picks a source, a factor and the new id, then stretchedSound renders that plan unless the result
 * can be reused. The pad itself changes only in the last step, so a failure on the way leaves it
 * as it was. Level edits made after an earlier stretch are folded into the plan and rendered again
 * on top of the new one.
 */
#include "padedit/DerivedSampleEdits.h"

#include "dsp/RoundHalfEven.h"
#include "engine/SampleCache.h"
#include "model/EditTags.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/BufferEdits.h"
#include "padedit/DerivedSampleInstall.h"
#include "padedit/PadSampleServices.h"
#include "padedit/TimestretchTags.h"

#include <cmath>
#include <memory>
#include <new>
#include <optional>

namespace ovra
{
namespace
{
using StretchKind = EditStep::Kind;

// Where a new stretch starts from and what is done after it.
struct StretchPlan
{
    juce::String sourceId;
    juce::String newId;
    double factor = 100.0; // percent of the source's length
    int gain = 0;
    bool noMakeup = false;
    bool normalize = false;
    bool reverse = false;
};

// Compares at one decimal of a percent: 100.04 gives 1000.4, rounds to 1000 and counts as unity,
// while 100.06 rounds to 1001 and does not.
bool roundsToUnity(double percent)
{
    return roundHalfEven(10.0 * percent) == 1000.0;
}

// Prefers to start again from the earlier sound that editsThroughLastStretch names, which avoids
// stretching a stretched sound. When that is not possible it stretches the current sound by the
// remaining ratio. Returns nothing when that ratio is out of range.
std::optional<StretchPlan> planStretch(const PadSampleServices& services, const juce::String& id,
                                       const TimeStretchEngine::Options& options)
{
    const auto tags = parseEditTags(id);
    const auto& steps = tags.steps;
    size_t afterStretch = 0; // index of the first step after the last stretch
    // Walks back to the last stretch. For the steps ts, ig, norm it stops with afterStretch at 1;
    // without a ts it stays 0 and all steps count as later ones.
    for (size_t n = steps.size(); n > 0; --n)
        if (steps[n - 1].kind == StretchKind::ts)
        {
            afterStretch = n;
            break;
        }

    // Stays true when no step follows. One step of another kind is enough to rule out the restart,
    // because stretchedSound can redo only gain, normalize and reverse.
    bool onlyLevelSteps = true;
    for (size_t n = afterStretch; n < steps.size(); ++n)
    {
        const auto kind = steps[n].kind;
        onlyLevelSteps = onlyLevelSteps && (kind == StretchKind::norm || kind == StretchKind::rev ||
                                            kind == StretchKind::ig || kind == StretchKind::nomk);
    }

    StretchPlan plan;
    const auto unstretched = editsThroughLastStretch(tags);
    if (onlyLevelSteps && services.sampleCache->getBuffer(unstretched) != nullptr)
    {
        plan.sourceId = unstretched;
        plan.factor = options.percent;
        // The latest gain wins and gains are not added up: ig 3, norm, ig 6 gives 6.
        for (size_t n = steps.size(); n > afterStretch; --n)
        {
            const auto kind = steps[n - 1].kind;
            if (kind == StretchKind::norm || kind == StretchKind::rev || kind == StretchKind::nomk)
                continue;
            if (kind == StretchKind::ig)
                plan.gain = steps[n - 1].db;
            break;
        }
        // The last step that is neither norm nor rev decides: ig, nomk, rev gives true, but nomk
        // followed by a newer ig gives false.
        for (size_t n = steps.size(); n > afterStretch; --n)
        {
            const auto kind = steps[n - 1].kind;
            if (kind == StretchKind::norm || kind == StretchKind::rev)
                continue;
            plan.noMakeup = kind == StretchKind::nomk;
            break;
        }
        // One normalize is enough, however many there were, while reversals cancel in pairs: rev,
        // norm, rev gives normalize without reverse.
        for (size_t n = afterStretch; n < steps.size(); ++n)
        {
            plan.normalize = plan.normalize || steps[n].kind == StretchKind::norm;
            plan.reverse = plan.reverse != (steps[n].kind == StretchKind::rev);
        }
        // The tags follow the order in which stretchedSound applies the steps, whatever order the
        // user made them in, so equal plans share one id. A gain of 6 without makeup, then
        // normalized, ends in #ig6#nomk#norm.
        plan.newId = unstretched + timestretchTagUnlessUnity(options);
        if (plan.gain > 0)
            plan.newId += "#ig" + juce::String(plan.gain) + (plan.noMakeup ? "#nomk" : "");
        if (plan.normalize)
            plan.newId += "#norm";
        if (plan.reverse)
            plan.newId += "#rev";
        return plan;
    }

    const double old = timestretchPercentOfTags(tags);
    // The current sound already has the old stretch in it, so only the ratio is left to do: from
    // 150 to 120 percent means a factor of 80. The negated range test below also turns away NaN.
    const double relative = options.percent / old * 100.0;
    if (old <= 0.0 || !(relative >= 10.0 && relative <= 800.0))
        return std::nullopt;
    auto relativeOptions = options;
    // Held to one decimal, and the same rounded value goes into both the factor and the tag: from
    // 150 to 100 percent gives 66.7.
    relativeOptions.percent = static_cast<float>(roundHalfEven(10.0 * relative) / 10.0);
    plan.sourceId = id;
    plan.factor = relativeOptions.percent;
    plan.newId = id + timestretchTagUnlessUnity(relativeOptions);
    return plan;
}

std::unique_ptr<juce::AudioBuffer<float>> stretchedSound(const juce::AudioBuffer<float>& source,
                                                         const TimeStretchEngine::Options& options,
                                                         const StretchPlan& plan,
                                                         const ConditioningSettings& switches, double rate)
{
    std::unique_ptr<juce::AudioBuffer<float>> result;
    if (roundsToUnity(plan.factor))
    {
        // A copy, because the steps below work in place and must not alter the cached source.
        result = std::make_unique<juce::AudioBuffer<float>>(source);
    }
    else
    {
        auto stretchOptions = options;
        stretchOptions.percent = static_cast<float>(plan.factor);
        result = TimeStretchEngine::process(source, stretchOptions, rate);
    }
    if (result == nullptr)
        return nullptr;
    if (plan.gain > 0)
        applyInputGainStage(*result, plan.gain, plan.noMakeup, switches, rate);
    if (plan.normalize)
    {
        const float peak = bufferPeak(*result);
        // Leaves silence, peaks of 1 or more and peaks already within 0.0001 of 0.95 as they are;
        // a peak of 0.5 is normalized.
        if (peak > 0.0f && peak < 1.0f && std::abs(peak - 0.95f) > 0.0001f)
            normalizeBufferToPeak(*result);
    }
    if (plan.reverse)
        reverseBuffer(*result, result->getNumSamples());
    return result;
}
} // namespace

// Returns 0 when the new sound was installed, 1 when the pad already has the requested one, and 2
// when the request was refused or failed.
int timestretchPadSample(PadSampleServices& services, int pad, TimeStretchEngine::Options options)
{
    if (services.sampleCache == nullptr || services.committer == nullptr || services.padManager == nullptr ||
        !isValidPadNumber(pad))
        return 2;
    auto& params = services.padManager->padParameters(pad);
    const auto id = params.sampleIdSnapshot();
    if (id.isEmpty())
        return 2;

    // Rounded before planning, so that the id, the rendering and the BPM below all work from the
    // same percentage.
    options = roundedStretchOptions(options);
    const auto plan = planStretch(services, id, options);
    if (!plan)
        return 2;
    if (plan->newId == id)
        return 1;

    // Must be captured before the install, which needs the old content for the undo step and for
    // the values put back below.
    const auto before = PadContentState::capture(params);
    const auto padName = params.getPadName();
    const auto* source = usableCachedSound(services, plan->sourceId);
    if (source == nullptr)
        return 2;

    try
    {
        // A sound already stored under the new id is used again without rendering.
        if (!isDerivedSoundReusable(services, plan->newId))
        {
            const double rate = cachedRateOf(services, plan->sourceId);
            auto result = stretchedSound(*source, options, *plan,
                                         services.sampleCache->getConditioner().settings(), rate);
            if (result == nullptr)
                return 2;
            if (!storeDerivedSound(services, plan->newId, plan->sourceId, std::move(*result), rate))
                return 2;
        }
    }
    catch (const std::bad_alloc&)
    {
        // Running out of memory counts as a plain failure; installDerivedSound has not run yet.
        return 2;
    }

    const double oldPercent = timestretchPercentOfTags(id);
    const double newPercent = options.percent;
    // The lambda holds the local before by reference, so it may run only during this call.
    installDerivedSound(services, pad, before, plan->newId,
                        {"Stretch", "Timestretch", padName,
                         [&before, oldPercent, newPercent](PadParameters& p)
                         {
                             p.replaceCuePoints(before.cuePoints);
                             if (before.bpm > 0.0)
                             {
                                 // Tempo moves against length: 120 BPM at 100 percent becomes 60
                                 // at 200 percent. Cue points and key go back with their old
                                 // values.
                                 p.setPadBpm(before.bpm * oldPercent / newPercent);
                                 p.setPadBpmManual(before.bpmManual);
                             }
                             if (before.key.isNotEmpty())
                             {
                                 p.setPadKey(before.key);
                                 p.setPadKeyManual(before.keyManual);
                             }
                         }});
    return 0;
}
} // namespace ovra
