/*
 * Words the missing-audio part of a read report for the user, as a full notice or a short count;
 * both texts are empty when no label is missing.
 */
#include "project/ReadReport.h"

namespace ovra::project
{
juce::String describeMissingAudio(const ProjectReadReport& report)
{
    const auto& labels = report.missingPads;
    if (labels.isEmpty())
        return {};

    juce::StringArray shown;
    for (int i = 0; i < juce::jmin(4, labels.size()); ++i)
        shown.add(labels[i]);

    // At most four labels are named: with 6 missing, the list ends in ", +2 more".
    juce::String text = "Missing audio: " + shown.joinIntoString(", ");
    if (labels.size() >= 5)
        text << ", +" << (labels.size() - 4) << " more";
    text << ".";

    // Silent pads are counted apart from the labels, which also cover gain bases; a count of 0
    // adds no sentence.
    if (report.silentPads == 1)
        text << " That pad is silent.";
    else if (report.silentPads >= 2)
        text << " Those pads are silent.";

    if (report.missingExplained)
        text << (report.audioOnOtherDevice
                     ? " This session's pad audio lives in Ovra's shared store on iPad and isn't available here."
                     : " The shared sample store was cleaned or Ovra was reinstalled.");
    return text;
}

juce::String missingPadsSummary(const ProjectReadReport& report)
{
    const auto count = report.missingPads.size();
    if (count == 0)
        return {};
    if (count == 1)
        return "1 pad missing";
    return juce::String(count) + " pads missing";
}
} // namespace ovra::project
