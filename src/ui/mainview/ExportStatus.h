#pragma once

#include "project/CaptureStatus.h"

#include <juce_core/juce_core.h>

namespace ovra::project
{
class ProjectDocument;
}

namespace ovra::ui::mainview
{
// The front panel's number for a capture's state: -2 finishing, -1 no capture (an offline
// export shows its bar), 0 waiting for the transport, n >= 1 recording for n - 1 seconds.
long long exportCaptureStateOnPanel(const project::CaptureStatus& status);

// The running export in words, for the menus and the boxes that wait for it: "Record Beat is
// waiting for Play", "Record Beat is recording (00:12)", "Record Beat is finishing the file",
// "An export is running (45%)"; empty when no export runs.
juce::String exportStatusText(const project::ProjectDocument& document);

// Where a finished export went, shortened for a notice: the folder of `file` with the home
// folder written as "~".
juce::String exportFolderText(const juce::File& file);
} // namespace ovra::ui::mainview
