/*
 * Spreads the sounds of one drop over pads, starts their loads and reports once when the last has
 * finished. The plan is fixed before any load starts, so a load that finishes early cannot change
 * which pads count as free. The completions share one progress record, and whichever brings its
 * count to the total builds the summary.
 */
#include "ui/pads/PadDropAuthoring.h"

#include "engine/ISampleLoader.h"
#include "frontpanel/LcdTexts.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "platform/LogLine.h"
#include "ui/padservices/ISampleLoadUI.h"

#include <memory>

namespace ovra::ui::machine
{
namespace
{
// Shared by the completions of one drop; touched only on the message thread.
struct LoadProgress
{
    // Set before the first load starts, so no completion can compare against 0.
    int total = 0;
    int done = 0;
    int loaded = 0;
    // Holds the failure that completed last, which need not belong to the last pad.
    juce::String lastError;
};
} // namespace

std::vector<PadAssignment> planDropOntoPads(int startPad, const std::vector<juce::URL>& sounds,
                                            const IPadManager& padManager)
{
    std::vector<PadAssignment> plan;
    if (!isValidPadNumber(startPad) || sounds.empty())
        return plan;
    // The start pad takes the first sound without a check for an existing sample; only the pads
    // after it must be empty.
    plan.emplace_back(startPad, sounds.front());
    size_t next = 1;
    // The sound index moves only when a pad is free. Four sounds dropped on pad 29 with pad 30
    // full give pads 29 and 31, and two sounds are left over.
    for (int pad = startPad + 1; pad < numPads && next < sounds.size(); ++pad)
        if (padManager.padParameters(pad).sampleIdSnapshot().isEmpty())
            plan.emplace_back(pad, sounds[next++]);
    return plan;
}

juce::String dropSummaryText(int loaded, int total, const juce::String& lastError, bool single, int startPad)
{
    // Comes first so that a total failure is worded as one, with the reason if there is any.
    if (loaded == 0)
        return lastError.isNotEmpty() ? "Load failed: " + ovra::frontpanel::shortenPathMessage(lastError)
                                      : juce::String("Load failed");
    if (loaded == total)
    {
        // The pad is named only for a lone load; more loads give a count.
        if (total == 1 && single)
            return "Loaded to pad " + padDisplayName(startPad);
        return "Loaded " + juce::String(loaded) + " samples";
    }
    return "Loaded " + juce::String(loaded) + "/" + juce::String(total);
}

std::vector<PadAssignment> authorDropOntoPads(int startPad, const std::vector<juce::URL>& sounds,
                                              ISampleLoader& loader, IPadManager& padManager,
                                              ISampleLoadUI* ui,
                                              std::function<void(int pad, const LoadResult&)> onEach)
{
    auto plan = planDropOntoPads(startPad, sounds, padManager);
    if (plan.empty())
        return plan;
    if (plan.size() < sounds.size())
        platform::logLine("Pads", juce::String(static_cast<int>(sounds.size() - plan.size())) +
                                  " dropped sound(s) found no free pad after pad " + juce::String(startPad) +
                                  " and were not loaded");

    auto progress = std::make_shared<LoadProgress>();
    progress->total = static_cast<int>(plan.size());
    // Counts planned loads, not dropped sounds: two sounds of which one found a pad still name
    // that pad.
    const bool single = plan.size() == 1;
    for (const auto& [pad, sound] : plan)
    {
        // Each completion holds a share of the progress, which therefore outlives this function.
        // The ui is held as a plain pointer and must last until the loads are done.
        loader.assignSampleToPadAsync(pad, sound,
                                      [ui, progress, startPad, single, pad = pad, onEach](LoadResult result)
                                      {
                                          // Runs before the counting, so the last pad's result is
                                          // delivered ahead of the summary.
                                          if (onEach)
                                              onEach(pad, result);
                                          ++progress->done;
                                          if (result.ok)
                                              ++progress->loaded;
                                          else
                                              progress->lastError = result.error;
                                          if (progress->done < progress->total || ui == nullptr)
                                              return;
                                          const auto summary = dropSummaryText(
                                              progress->loaded, progress->total, progress->lastError, single,
                                              startPad);
                                          if (progress->loaded == 0)
                                              ui->showFailure(summary);
                                          else
                                              ui->showMessage(summary);
                                      });
    }
    // The loads may still be running when the plan is returned.
    return plan;
}
} // namespace ovra::ui::machine
