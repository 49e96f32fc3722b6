#pragma once

#include "project/ProjectBundle.h"
#include "project/ReadReport.h"

namespace ovra::project
{
class IProjectProcessor;

// A pad's label for the load report: "B3", then a blank and its display name when it has
// one (the live pad's name, else a name made from the record's source).
juce::String missingPadLabel(const PadAudioEntry& record, const juce::ValueTree& livePads);

// The last step of a read: lists the pads and gain bases whose audio is missing, keeps the
// records a store receipt stands for, the receipts still referenced and the history, and
// hands them to the document.
void runMissingAudioPass(const ProjectBundle& bundle, IProjectProcessor& processor, ProjectReadReport& report);
} // namespace ovra::project
