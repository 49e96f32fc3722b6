/*
 * Turns stretch settings into tag text and reads them, and the input gain, back out of parsed edit
 * steps. The tag text, the unity test and the rounded settings share the same holding and rounding
 * helpers, so all three agree on one percentage in tenths. The readers work from the end of the
 * step list, because later steps decide what the earlier ones still mean for the sound.
 */
#include "padedit/TimestretchTags.h"

#include "dsp/RoundHalfEven.h"

#include <cmath>

namespace ovra
{
namespace
{
using StepKind = EditStep::Kind;

double heldPercent(double percent)
{
    // Tested before the clamp because jlimit lets NaN through, and NaN must not reach the cast to
    // int in percentTenthsOf. Infinity also becomes 100, not 800.
    if (!std::isfinite(percent))
        return 100.0;
    return juce::jlimit(10.0, 800.0, percent);
}

double heldCycleMs(double cycleMs)
{
    if (!std::isfinite(cycleMs))
        return 25.0;
    return juce::jlimit(5.0, 50.0, cycleMs);
}

// The result lies in 100..8000; 133.34 % gives 1333.4 and so 1333.
int percentTenthsOf(double percent)
{
    return static_cast<int>(roundHalfEven(10.0 * heldPercent(percent)));
}
} // namespace

TimeStretchEngine::Options roundedStretchOptions(const TimeStretchEngine::Options& options)
{
    TimeStretchEngine::Options rounded = options;
    rounded.percent = static_cast<float>(percentTenthsOf(options.percent) / 10.0);
    rounded.cycleMs = static_cast<float>(roundHalfEven(heldCycleMs(options.cycleMs)));
    return rounded;
}

juce::String formatTimestretchTag(const TimeStretchEngine::Options& options)
{
    juce::String tag = "#ts:" + juce::String(percentTenthsOf(options.percent));
    if (options.algorithm == 0)
        return tag + "-c";
    if (options.mono)
        return tag + "-v-m";
    return tag + "-v-c" + juce::String(static_cast<int>(roundHalfEven(heldCycleMs(options.cycleMs))));
}

juce::String timestretchTagUnlessUnity(const TimeStretchEngine::Options& options)
{
    // Compared after rounding, so 100.04 % counts as no stretch while 100.06 % gives 1001 and a
    // tag.
    if (percentTenthsOf(options.percent) == 1000)
        return {};
    return formatTimestretchTag(options);
}

double timestretchPercentOfTags(const EditTags& tags)
{
    const auto& steps = tags.steps;
    size_t last = steps.size();
    while (last > 0 && steps[last - 1].kind != StepKind::ts)
        --last;
    double percent = 100.0;
    // Multiplies back only to the first step of another kind. With ts 500, rev, ts 2000, ts 1500
    // the result is 100 * 2.0 * 1.5 = 300, and the 500 before rev has no part in it. The range is
    // applied to the final product only, not to each factor.
    for (size_t n = last; n > 0 && steps[n - 1].kind == StepKind::ts; --n)
        if (steps[n - 1].permille > 0)
            percent *= steps[n - 1].permille / 1000.0;
    return juce::jlimit(10.0, 800.0, percent);
}

double timestretchPercentOfTags(const juce::String& sampleId)
{
    return timestretchPercentOfTags(parseEditTags(sampleId));
}

TimeStretchEngine::Options readTimestretchTag(const juce::String& sampleId)
{
    TimeStretchEngine::Options options;
    options.algorithm = 0;
    options.percent = 100.0f;
    options.cycleMs = 25.0f;
    options.mono = false;

    const auto tags = parseEditTags(sampleId);
    const EditStep* last = nullptr;
    for (const auto& step : tags.steps)
        if (step.kind == StepKind::ts)
            last = &step;
    if (last == nullptr)
        return options;

    // The percentage covers the whole run of stretches, while method, mono and cycle come from the
    // last step alone.
    options.percent = static_cast<float>(roundHalfEven(10.0 * timestretchPercentOfTags(tags)) / 10.0);
    options.algorithm = last->algo ? 1 : 0;
    if (last->algo)
    {
        options.mono = last->mono;
        options.cycleMs = static_cast<float>(last->cycleMs ? *last->cycleMs : 25);
    }
    options.cycleMs = static_cast<float>(roundHalfEven(heldCycleMs(options.cycleMs)));
    return options;
}

int inputGainOfTags(const EditTags& tags)
{
    // Steps ig 6, rev, ts give 6, since rev and ts are passed over; ig 6, trim give 0, since the
    // walk ends at trim.
    for (size_t n = tags.steps.size(); n > 0; --n)
    {
        const auto& step = tags.steps[n - 1];
        switch (step.kind)
        {
            case StepKind::norm:
            case StepKind::rev:
            case StepKind::nomk:
            case StepKind::ts:
                continue;
            case StepKind::ig:
                return step.db;
            case StepKind::trunc:
            case StepKind::trim:
            case StepKind::chop:
            case StepKind::rs:
                return 0;
        }
    }
    return 0;
}
} // namespace ovra
