// The sampling pages of fader mode 10: choose the pad, record from the input (meter, arm,
// monitor, input device), input level, threshold, sample length, and the speed of a file played
// through the sampling path. The audio side sits behind the panel's sampling services.
#include "ui/frontpanel/MasterControlComponent.h"

#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadParameters.h"

#include "frontpanel/LcdTexts.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
struct SpeedRow
{
    const char* label;
    double factor;
};
constexpr SpeedRow speedRows[7] = {{"33rpm -16%", 0.84}, {"33rpm -8%", 0.92},  {"33rpm", 1.0},
                                   {"45rpm", 1.35},      {"45rpm +8%", 1.458}, {"45rpm +16%", 1.566},
                                   {"78rpm", 2.34}};
constexpr juce::juce_wchar fullBlock = 0x2588;

int markerColumn(float threshold)
{
    return juce::jlimit(0, 19, static_cast<int>(std::floor(20.0f * juce::jlimit(0.0f, 1.0f, threshold))));
}
} // namespace

void MasterControlComponent::showRowOneMessage(const juce::String& text, int durationMs)
{
    juce::StringArray lines;
    lines.add({});
    lines.add(text);
    showLcdLinesTransient(lines, durationMs);
}

int MasterControlComponent::meterCells() const
{
    const float level = services.sampling.getInputLevel ? services.sampling.getInputLevel() : 0.0f;
    const double db =
        level > 0.0f ? juce::jmax(20.0 * std::log10(static_cast<double>(level)), -100.0) + 60.0 : -40.0;
    // A hair of tolerance so that a level stored as a float still lights the cell it stands on.
    return static_cast<int>(std::floor(20.0 * juce::jlimit(0.0, 1.0, db / 60.0) + 1e-6));
}

void MasterControlComponent::drawInputMeter(int row)
{
    const int bars = meterCells();
    for (int column = 0; column < 20; ++column)
    {
        const juce::juce_wchar c = column < bars ? fullBlock : juce::juce_wchar(' ');
        if (mLcd->cellAt(column, row) != c)
            mLcd->setCell(column, row, c);
    }
}

int MasterControlComponent::samplingTargetPad() const
{
    if (mPadManager == nullptr)
        return 0;
    const int pad = mPadManager->getSelectedPad();
    if (const auto* multi = mPadManager->bankMultiMode(pad / 8);
        multi != nullptr && multi->getActiveMode() != 0)
        return (pad / 8) * 8 + multi->getSourcePad();
    return pad;
}

void MasterControlComponent::refreshSamplingPage()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    const auto label = mPadManager != nullptr ? selectedPadLabel(mPadManager) : juce::String("A1");
    switch (mSamplingPage)
    {
        case 0:
        {
            mLcd->setLine(0, "Select Pad", alignCentre);
            mLcd->setLine(1, label, alignCentre);
            const int target = samplingTargetPad();
            const bool taken = mPadManager != nullptr && (padSampleIdText(mPadManager, target).isNotEmpty() ||
                                                          padHostsInstrument(target));
            mLcd->setLine(3, taken ? "Overwrite? (yes/no)" : "Confirm? (yes/no)", alignCentre);
            return;
        }
        case 1:
        {
            const bool monitoring = services.sampling.isInputMonitoring && services.sampling.isInputMonitoring();
            mLcd->setLine(0, label + "   Monitor: " + (monitoring ? "ON " : "OFF") + "(8)", alignLeft);
            drawInputMeter(1);
            if (services.sampling.isLiveRecording && services.sampling.isLiveRecording())
                mLcd->setLine(2, "[ Enter = Stop ]", alignCentre);
            else if (services.sampling.isSamplingArmed && services.sampling.isSamplingArmed())
            {
                mLcd->setCell(markerColumn(mThreshold), 1, '|');
                mLcd->setLine(2, "[ Armed  7=cancel ]", alignCentre);
            }
            else
                mLcd->setLine(2, "[Enter = Record]", alignCentre);
            mLcd->setLine(3,
                          mSamplingSource == 1 ? "<File: " + mSampleFileName.substring(0, 12) + ">"
                                               : "<Input: " + mInputName.substring(0, 11) + ">",
                          alignCentre);
            return;
        }
        case 2:
            mLcd->setLine(0, "Input Gain +" + ovra::frontpanel::twoDigits(mGainIndex * 5) + "db",
                          alignCentre);
            mLcd->setLine(1, "Use < and >", alignCentre);
            drawInputMeter(2);
            if (mGainIndex != mGainIndexOnOpen)
                mLcd->setLine(3, "< Confirm? (y/n) >", alignCentre);
            return;
        case 3:
        {
            mLcd->setLine(0, "Set Threshold", alignCentre);
            const int column = markerColumn(mThreshold);
            auto text = juce::String::repeatedString(" ", column) + "|";
            if (!mThresholdFaderMoved && column <= 6)
                text += " Use Fader #1";
            mLcd->setLine(1, text.substring(0, 20), alignLeft);
            drawInputMeter(2);
            if (mThreshold != mThresholdOnOpen)
                mLcd->setLine(3, "Confirm? (yes/no)", alignCentre);
            return;
        }
        case 4:
            mLcd->setLine(0, "Sample Length", alignCentre);
            mLcd->setLine(1,
                          mSampleLength <= 0.0f
                              ? juce::String("Length: Free")
                              : "Length: " + juce::String(maxLengthSeconds(mSampleLength), 1) + "sec",
                          alignCentre);
            mLcd->setLine(2, "Use Fader #1", alignCentre);
            if (mSampleLength != mSampleLengthOnOpen)
                mLcd->setLine(3, "Confirm? (yes/no)", alignCentre);
            return;
        case 5:
            mLcd->setLine(0, "Set Speed", alignCentre);
            mLcd->setLine(1, juce::String("< ") + speedRows[juce::jlimit(0, 6, mSpeedIndex)].label + " >",
                          alignCentre);
            mLcd->setLine(2, mSampleFileName.substring(0, 20), alignCentre);
            mLcd->setLine(3, mFileSamplingLoading ? "Loading..." : "Confirm? (yes/no)", alignCentre);
            return;
        default:
            return;
    }
}

void MasterControlComponent::showSamplingPage(int page)
{
    mSamplingPage = page;
    refreshSamplingPage();
}

void MasterControlComponent::onSamplingNavKey(int key)
{
    const int step = key == leftKeyNumber ? -1 : 1;
    switch (mSamplingPage)
    {
        case 0:
            if (key == enterKeyNumber)
                launchFileSamplingPicker();
            return;
        case 1:
            if (key == enterKeyNumber)
                return toggleLiveRecording();
            return cycleSamplingInput(step);
        case 2:
            if (key == enterKeyNumber)
                return showSamplingPage(1);
            if (const int next = juce::jlimit(0, 4, mGainIndex + step); next != mGainIndex)
            {
                mGainIndex = next;
                if (services.sampling.setInputGain)
                    services.sampling.setInputGain(inputGainOfStep(mGainIndex));
            }
            return refreshSamplingPage();
        case 3:
        case 4:
            if (key == enterKeyNumber)
                showSamplingPage(1);
            return;
        case 5:
            if (key == enterKeyNumber)
                return dispatchFileSamplingDecode();
            if (!mFileSamplingLoading)
                if (const int next = juce::jlimit(0, 6, mSpeedIndex + step); next != mSpeedIndex)
                {
                    mSpeedIndex = next;
                    refreshSamplingPage();
                }
            return;
        default:
            return;
    }
}

void MasterControlComponent::onSamplingTempoKey()
{
    switch (mSamplingPage)
    {
        case 2:
            return revertInputGain();
        case 3:
            return revertThreshold();
        case 4:
            return revertSampleLength();
        case 5:
            if (!mFileSamplingLoading)
                cancelFileSampling();
            return;
        default:
            mPerformance->setFaderMode(0);
            return;
    }
}

void MasterControlComponent::routeSamplingDigit(int digit)
{
    switch (mSamplingPage)
    {
        case 0:
            if (digit == 7)
                return mPerformance->setFaderMode(0);
            if (digit == 9)
                return launchFileSamplingPicker();
            break;
        case 1:
            if (digit == 7)
                return toggleSamplingArm();
            if (digit == 8)
                return toggleSamplingMonitor();
            if (digit == 9)
                return toggleLiveRecording();
            break;
        case 3:
            if (digit == 7)
                return revertThreshold();
            if (digit == 9)
                return showSamplingPage(1);
            break;
        case 4:
            if (digit == 7)
                return revertSampleLength();
            if (digit == 9)
                return showSamplingPage(1);
            break;
        case 5:
            if (digit == 7)
                return cancelFileSampling();
            if (digit == 9)
                return dispatchFileSamplingDecode();
            break;
        default:
            break;
    }
    const int ownItem[6] = {1, 1, 3, 4, 5, 2};
    if (mSamplingPage < 0 || mSamplingPage > 5 || digit == ownItem[mSamplingPage] || mMenuNav == nullptr)
        return;
    for (const auto& item : mMenuNav->menu(frontpanel::MenuNavigationManager::sampleMenu)->items)
        if (item.number == digit)
            return submenuSelected(frontpanel::MenuNavigationManager::sampleMenu, digit);
}

void MasterControlComponent::revertInputGain()
{
    mGainIndex = mGainIndexOnOpen;
    if (services.sampling.setInputGain)
        services.sampling.setInputGain(inputGainOfStep(mGainIndex));
    showSamplingPage(1);
}

void MasterControlComponent::revertThreshold()
{
    mThreshold = mThresholdOnOpen;
    if (services.sampling.setSamplingThreshold)
        services.sampling.setSamplingThreshold(thresholdGain(mThreshold));
    showSamplingPage(1);
}

void MasterControlComponent::revertSampleLength()
{
    mSampleLength = mSampleLengthOnOpen;
    if (services.sampling.setMaxSampleLength)
        services.sampling.setMaxSampleLength(maxLengthSeconds(mSampleLength));
    showSamplingPage(1);
}

void MasterControlComponent::cancelFileSampling()
{
    if (mFileSamplingLoading)
        return;
    mSampleFile = juce::File();
    mSamplingReturnPage = 1;
    showSamplingPage(0);
}

//==============================================================================
void MasterControlComponent::launchFileSamplingPicker()
{
    if (services.sampling.setSamplingTargetPad && mPadManager != nullptr)
        services.sampling.setSamplingTargetPad(mPadManager->getSelectedPad());
    if (mSamplingSource == 0 || (services.sampling.isFileSamplingBusy && services.sampling.isFileSamplingBusy()))
        return showSamplingPage(mSamplingReturnPage);
    const auto label = mPadManager != nullptr ? selectedPadLabel(mPadManager) : juce::String("A1");
    juce::WeakReference<MasterControlComponent> self(this);
    chooseAudioFile("Sample from file to pad " + label,
                    [self](const juce::File& file)
                    {
                        if (auto* panel = self.get())
                            panel->fileChosenForSampling(file);
                    });
}

void MasterControlComponent::fileChosenForSampling(const juce::File& file)
{
    if (!file.existsAsFile() || faderMode() != 10 || mSamplingSource != 1 || mSamplingPage != 0)
        return;
    mSampleFile = file;
    mSampleFileName = file.getFileName();
    mSpeedIndex = 2;
    showSamplingPage(5);
}

void MasterControlComponent::dispatchFileSamplingDecode()
{
    if (mFileSamplingLoading || !mSampleFile.existsAsFile() || !services.sampling.startFileSampling)
        return;
    mSampleFileName = mSampleFile.getFileName();
    const int token = ++mFileSamplingToken;
    mFileSamplingLoading = true;
    juce::WeakReference<MasterControlComponent> self(this);
    services.sampling.startFileSampling(mSampleFile, speedRows[juce::jlimit(0, 6, mSpeedIndex)].factor,
                      [self, token](bool ok, juce::String error)
                      {
                          auto* panel = self.get();
                          if (panel == nullptr || token != panel->mFileSamplingToken)
                              return;
                          panel->fileSamplingDone(ok, error);
                      });
    refreshSamplingPage();
}

void MasterControlComponent::fileSamplingDone(bool ok, const juce::String& error)
{
    mFileSamplingLoading = false;
    mSampleFile = juce::File();
    if (faderMode() != 10 || mSamplingSource != 1)
        return;
    if (ok)
    {
        if (mSamplingPage == 5)
            mSamplingPage = 1;
        else if (mSamplingPage == 0)
            mSamplingPage = mSamplingReturnPage;
        return refreshSamplingPage();
    }
    mSamplingPage = 0;
    mSamplingReturnPage = 1;
    showRowOneMessage(error.isNotEmpty() ? error : juce::String("Decode failed"), 1400);
}

void MasterControlComponent::toggleLiveRecording()
{
    if (!services.sampling.isLiveRecording)
        return;
    if (services.sampling.isLiveRecording() || (services.sampling.hasLiveTake && services.sampling.hasLiveTake()))
    {
        mWasRecording = false;
        if (services.sampling.commitLiveTake && services.sampling.commitLiveTake())
            return finishLiveSampling();
        return refreshSamplingPage();
    }
    if (services.sampling.startLiveRecording)
        services.sampling.startLiveRecording();
    refreshSamplingPage();
}

void MasterControlComponent::toggleSamplingArm()
{
    if (!services.sampling.isSamplingArmed || !services.sampling.setSamplingArmed || (services.sampling.isLiveRecording && services.sampling.isLiveRecording()))
        return;
    services.sampling.setSamplingArmed(!services.sampling.isSamplingArmed());
    refreshSamplingPage();
}

void MasterControlComponent::toggleSamplingMonitor()
{
    if (!services.sampling.setInputMonitoring || !services.sampling.isInputMonitoring)
        return;
    services.sampling.setInputMonitoring(!services.sampling.isInputMonitoring());
    refreshSamplingPage();
}

void MasterControlComponent::cycleSamplingInput(int direction)
{
    if (mSamplingSource == 1)
        return;
    if (services.sampling.cycleInputDevice && !services.sampling.cycleInputDevice(direction))
    {
        mPerformance->setFaderMode(0);
        return showRowOneMessage("No input device", 1200);
    }
    if (services.sampling.getInputDeviceName)
        mInputName = services.sampling.getInputDeviceName();
    refreshSamplingPage();
}

void MasterControlComponent::finishLiveSampling()
{
    if (services.pads.padFlashCallback && mPadManager != nullptr)
        services.pads.padFlashCallback(mPadManager->getSelectedPad());
    if (mPerformance != nullptr)
        mPerformance->setFaderMode(0);
    closeOpenMenu();
    showRowOneMessage("Sample is good", 1000);
}

//==============================================================================
void MasterControlComponent::startSamplingVuTimer()
{
    auto timer = std::make_unique<SaveProgressTimer>();
    juce::WeakReference<MasterControlComponent> self(this);
    timer->action = [self]
    {
        if (auto* panel = self.get())
            panel->samplingVuTick();
    };
    mSamplingVuTimer = std::move(timer);
    mSamplingVuTimer->startTimer(33);
}

void MasterControlComponent::samplingVuTick()
{
    if (faderMode() != 10)
        return;
    juce::WeakReference<MasterControlComponent> self(this);
    // A lost input device ends sampling from the input; a file plays without one.
    if (mSamplingSource == 0 && services.sampling.isSamplingInputActive && !services.sampling.isSamplingInputActive())
    {
        mWasRecording = false;
        juce::MessageManager::callAsync(
            [self]
            {
                if (auto* panel = self.get(); panel != nullptr && panel->faderMode() == 10)
                    panel->mPerformance->setFaderMode(0);
            });
        return;
    }
    const bool recording = services.sampling.isLiveRecording && services.sampling.isLiveRecording();
    if (mSamplingPage == 0 || mSamplingPage == 5)
    {
        mWasRecording = false;
        return;
    }
    if (mSamplingPage == 1 && mWasRecording && !recording)
    {
        mWasRecording = false;
        juce::MessageManager::callAsync(
            [self]
            {
                auto* panel = self.get();
                if (panel == nullptr || panel->faderMode() != 10 || !panel->services.sampling.hasLiveTake ||
                    !panel->services.sampling.hasLiveTake())
                    return;
                panel->mWasRecording = false;
                if (panel->services.sampling.commitLiveTake && panel->services.sampling.commitLiveTake())
                    return panel->finishLiveSampling();
                panel->refreshSamplingPage();
            });
        return;
    }
    mWasRecording = recording;
    if (!isTransientShowing())
        refreshSamplingPage();
}
} // namespace ovra::ui
