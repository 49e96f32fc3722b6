// The plug-in scan followed in the main view's toast.
#include "ui/mainview/PluginScanFollow.h"

#include "hosting/PluginSettings.h"
#include "hosting/ScanController.h"
#include "ui/mainview/MainViewToast.h"

namespace ovra::ui::mainview
{
namespace
{
constexpr int scanFollowMs = 250;
// Long enough to outlast the next look: refreshed every tick while the scan runs.
constexpr int scanToastTicks = 5 * scanFollowMs / MainViewToast::tickMs;
// What the scan found stays for six seconds.
constexpr int scanResultTicks = 6000 / MainViewToast::tickMs;
} // namespace

PluginScanFollow::PluginScanFollow(ScanController& scans, PluginSettings& settings, Show show)
    : mScans(scans)
    , mSettings(settings)
    , mShow(std::move(show))
{
}

PluginScanFollow::~PluginScanFollow()
{
    stopTimer();
}

juce::String PluginScanFollow::foundText() const
{
    if (mScans.wasHelperUnavailable())
        return "Plug-in scan failed: the scanner could not be started";
    if (mScans.wasCancelled())
        return "Plug-in scan cancelled";
    int effects = 0;
    int instruments = 0;
    for (const auto& type : mSettings.knownPlugins().getTypes())
        ++(type.isInstrument ? instruments : effects);
    if (effects + instruments == 0)
        return "Plug-in scan finished: no plug-ins found";
    return "Plug-in scan finished: " + juce::String(effects) + (effects == 1 ? " effect, " : " effects, ") +
           juce::String(instruments) + (instruments == 1 ? " instrument" : " instruments");
}

void PluginScanFollow::follow()
{
    if (!mScans.isScanning())
    {
        stopTimer();
        // A fast scan can end before its follow begins: what it found is kept, so say it.
        if (mScans.finishedRuns() > 0)
            mShow(foundText(), scanResultTicks);
        return;
    }
    mShow("Scanning plug-ins...", scanToastTicks);
    startTimer(scanFollowMs);
}

void PluginScanFollow::timerCallback()
{
    if (mScans.isScanning())
    {
        const auto progress = mScans.getProgress();
        auto text = "Scanning plug-ins " + juce::String(progress.done) + " / " + juce::String(progress.total);
        if (const auto item = progress.item.trim(); item.isNotEmpty())
            text << ": "
                 << (juce::File::isAbsolutePath(item) ? juce::File(item).getFileNameWithoutExtension()
                                                      : item);
        mShow(text, scanToastTicks);
        return;
    }
    stopTimer();
    mShow(foundText(), scanResultTicks);
}
} // namespace ovra::ui::mainview
