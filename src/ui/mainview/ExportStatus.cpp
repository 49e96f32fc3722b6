/*
 * Turns the state of a running or finished export into a number for the front panel and into text
 * for menus, boxes and notices. The functions are stateless: each call reads the status, document
 * or file it is given, so callers must ask again to follow progress.
 */
#include "ui/mainview/ExportStatus.h"

#include "project/ProjectDocument.h"

#include <cmath>

namespace ovra::ui::mainview
{
namespace
{
// Rounds down and treats a negative time as 0: 75.9 gives "01:15". Minutes are not wrapped into
// hours, so 6000 seconds give "100:00".
juce::String minutesAndSeconds(double seconds)
{
    const auto whole = static_cast<int>(std::floor(std::max(0.0, seconds)));
    return juce::String(whole / 60).paddedLeft('0', 2) + ":" + juce::String(whole % 60).paddedLeft('0', 2);
}
} // namespace

long long exportCaptureStateOnPanel(const project::CaptureStatus& status)
{
    using Phase = project::CaptureStatus::Phase;
    switch (status.phase)
    {
    case Phase::none:
        return -1;
    case Phase::waiting:
        return 0;
    case Phase::recording:
        // The 1 added here keeps the first second of a recording apart from waiting, which is 0:
        // 0.4 seconds give 1 and 12.7 seconds give 13.
        return 1 + static_cast<long long>(std::floor(std::max(0.0, status.seconds)));
    case Phase::finishing:
        return -2;
    }
    return -1;
}

juce::String exportStatusText(const project::ProjectDocument& document)
{
    if (!document.isExporting())
        return {};
    using Phase = project::CaptureStatus::Phase;
    const auto status = document.captureStatus();
    switch (status.phase)
    {
    case Phase::waiting:
        return "Record Beat is waiting for Play";
    case Phase::recording:
        return "Record Beat is recording (" + minutesAndSeconds(status.seconds) + ")";
    case Phase::finishing:
        return "Record Beat is finishing the file";
    // An export without a capture leaves the switch and is described by its percentage instead; a
    // progress of 0.45 reads "45%".
    case Phase::none:
        break;
    }
    return "An export is running (" + juce::String(juce::roundToInt(100.0f * document.exportProgress())) + "%)";
}

juce::String exportFolderText(const juce::File& file)
{
    const auto folder = file.getParentDirectory().getFullPathName();
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName();
    // The slash after the home path keeps a sibling with a longer name out: with home "/home/u",
    // "/home/u/Music" becomes "~/Music" and "/home/u2/Music" stays whole. The home folder itself
    // becomes "~".
    if (home.isNotEmpty() && home != "/" && (folder == home || folder.startsWith(home + "/")))
        return "~" + folder.substring(home.length());
    return folder;
}
} // namespace ovra::ui::mainview
