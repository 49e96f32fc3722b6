/*
 * Checks a loaded bundle in two passes that share one report: the state tree first, then the
 * declared values of each pad. The length limit is worked out once from the engine rate and serves
 * pads and bases alike. A channel or length fault ends a pad's checks, while a bad source rate is
 * zeroed or a bad base dropped and the pad stays usable.
 */
#include "project/BundleSanitiser.h"

#include "project/EditList.h"
#include "project/StateTreeSanitiser.h"

#include <cmath>

namespace ovra::project
{
int64_t maxEntrySamples(double engineRate)
{
    // NaN fails the comparison and infinity the second test; neither could be cast to int64_t with
    // a defined result.
    if (!(engineRate > 0.0) || !std::isfinite(engineRate))
        return 15624000;
    return static_cast<int64_t>(engineRate * 600.0);
}

SanitiseReport sanitiseBundle(ProjectBundle& bundle)
{
    auto report = sanitiseStateTree(bundle.state, bundle.embedSettings);
    const auto limit = maxEntrySamples(bundle.engineRate);
    if (bundle.ignoredPadEntries > 0)
        addDropNote(report, "manifest/pads",
                    juce::String(bundle.ignoredPadEntries) +
                        (bundle.ignoredPadEntries == 1 ? " entry" : " entries") +
                        " ignored (a pad listed again, or a pad the machine does not have)");

    for (auto& entry : bundle.pads)
    {
        // An entry that is already missing keeps its earlier reason.
        if (entry.missing)
            continue;
        const auto path = "manifest/" + sampleSourceKey(entry);

        if (entry.channels != 1 && entry.channels != 2)
        {
            entry.missing = true;
            entry.missingReason = "channels out of range";
            addDropNote(report, path, entry.missingReason);
            continue;
        }
        if (entry.lengthSamples <= 0 || entry.lengthSamples > limit)
        {
            entry.missing = true;
            entry.missingReason = "lengthSamples out of range";
            addDropNote(report, path, entry.missingReason);
            continue;
        }
        if (!std::isfinite(entry.sourceRate) || entry.sourceRate < 0.0)
        {
            entry.sourceRate = 0.0;
            addRepairNote(report, path + "/sourceRate", "non-finite -> 0");
        }
        if (entry.base.has_value())
        {
            // The length is tested only when the layers pass, so a base that fails both gets a
            // single note.
            if (!isEditPrefix(entry.base->layers, entry.layers))
            {
                entry.base.reset();
                addDropNote(report, path + "/base", "base.layers is not a prefix of edits.layers");
            }
            else if (entry.base->lengthSamples < 1 || entry.base->lengthSamples > limit)
            {
                entry.base.reset();
                addDropNote(report, path + "/base", "lengthSamples out of range");
            }
        }
    }
    return report;
}
} // namespace ovra::project
