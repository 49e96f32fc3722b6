// The plug-in scan a question started, followed in the main view's toast: that it runs, how
// far it is, and what it found.
#include "ui/mainview/MachineView.h"

#include "hosting/PluginSettings.h"
#include "hosting/ScanController.h"
#include "processor/PluginProcessor.h"
#include "ui/mainview/MainViewToast.h"

#include <functional>

namespace ovra::ui
{
namespace
{
constexpr int scanFollowMs = 250;
// Long enough to outlast the next look: refreshed every tick while the scan runs.
constexpr int scanToastTicks = 5 * scanFollowMs / ovra::ui::MainViewToast::tickMs;
// What the scan found stays for six seconds.
constexpr int scanResultTicks = 6000 / ovra::ui::MainViewToast::tickMs;

class ScanFollowTimer final : public juce::Timer
{
public:
    explicit ScanFollowTimer(std::function<bool()> tick)
        : mTick(std::move(tick))
    {
    }
    void timerCallback() override
    {
        if (!mTick())
            stopTimer();
    }

private:
    std::function<bool()> mTick;
};

juce::String scanFoundText(ovra::ScanController& scans, ovra::PluginSettings& settings)
{
    if (scans.wasHelperUnavailable())
        return "Plug-in scan failed: the scanner could not be started";
    if (scans.wasCancelled())
        return "Plug-in scan cancelled";
    int effects = 0;
    int instruments = 0;
    for (const auto& type : settings.knownPlugins().getTypes())
        ++(type.isInstrument ? instruments : effects);
    if (effects + instruments == 0)
        return "Plug-in scan finished: no plug-ins found";
    return "Plug-in scan finished: " + juce::String(effects) + (effects == 1 ? " effect, " : " effects, ") +
           juce::String(instruments) + (instruments == 1 ? " instrument" : " instruments");
}
} // namespace

void MachineView::followPluginScan()
{
    auto& scans = mProcessor.getScanController();
    auto& settings = mProcessor.getPluginSettings();
    mScanFollower = std::make_unique<ScanFollowTimer>(
        [this, &scans, &settings]
        {
            if (scans.isScanning())
            {
                const auto progress = scans.getProgress();
                auto text = "Scanning plug-ins " + juce::String(progress.done) + " / " + juce::String(progress.total);
                if (const auto item = progress.item.trim(); item.isNotEmpty())
                    text << ": "
                         << (juce::File::isAbsolutePath(item) ? juce::File(item).getFileNameWithoutExtension() : item);
                mParts.toast->show(text, scanToastTicks);
                return true;
            }
            mParts.toast->show(scanFoundText(scans, settings), scanResultTicks);
            return false;
        });
    if (!scans.isScanning())
    {
        mScanFollower.reset();
        // A fast scan can end before its follow begins: what it found is kept, so say it.
        if (scans.finishedRuns() > 0)
            mParts.toast->show(scanFoundText(scans, settings), scanResultTicks);
        return;
    }
    mParts.toast->show("Scanning plug-ins...", scanToastTicks);
    mScanFollower->startTimer(scanFollowMs);
}
} // namespace ovra::ui
